#include "importorderthread.h"

#include "fileoperation.h"
#include "globals.h"
#include "imageoperation.h"
#include "importfiles.h"
#include "importordermodel.h"
#include "pathutil.h"
#include "photothumbnails.h"
#include "platform.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <future>

namespace {
const QString kImportMode = QStringLiteral("importordersphotodlg");
const QString kDeleteMode = QStringLiteral("searchorder");
} // namespace

ImportOrderThread::ImportOrderThread(ImportOrderModel *model, ImportTypeEnum type, QObject *parent)
    : QThread(parent)
    , orderModel(model)
    , importType(type)
    , runMode(kImportMode)
    , m_picPath(g_picPath)
    , m_bakPicPath(g_bakPicPath)
    , m_yptbcp(g_yptbcp)
    , m_n8Path(g_n8Path)
{
    qDebug() << "thread-start";
    if (type >= ImportPhoto && type <= ImportFineVideo && model)
        fileCount = quint16(model->fileListOfType(type).size());
    // Every run starts afresh: a stop left over from an earlier order (disk
    // full, missing folder) must not stop this one before its first file.
    g_importStopFlag = QStringLiteral("go");
}

ImportOrderThread::ImportOrderThread(OrderInfo order, QObject *parent)
    : QThread(parent)
    , deleteDir(order.orderPath)
    , runMode(kDeleteMode)
    , orderId(order.orderPhotoId)
{
}

ImportOrderThread::~ImportOrderThread()
{
    qDebug() << "import thread delete";
}

void ImportOrderThread::run()
{
    if (runMode == kImportMode) {
        if (importType != ImportN8Dir)
            createOrderDir(m_picPath, m_bakPicPath);
        importOrdersByType();
    } else if (runMode == kDeleteMode) {
        qDebug() << "deleteDir==" << deleteDir;
        startDelete();
    }
}

void ImportOrderThread::importOrdersByType()
{
    if (!orderModel)
        return;
    if (importType == ImportN8Dir) {
        copyN8DirToSer(orderModel->getN8Str1());
        return;
    }
    const QStringList files = orderModel->fileListOfType(importType);
    const QStringList names = orderModel->getImportImgNames(files, importType);
    handledCount = 0;
    storedCount = 0;
    for (int i = 0; i < files.size(); ++i) {
        // The process-wide flag stops every import; an interruption stops only
        // this thread (its window is closing).
        if (g_importStopFlag.isStop() || isInterruptionRequested())
            break;
        ++handledCount;
        const QString orderFolder = orderModel->getCurOrderPath();
        const QString backupFolder = orderModel->getCurOrderBakPath();
        if (importType == ImportTrialVideo || importType == ImportFineVideo)
            importVideo(orderFolder, backupFolder, files.at(i), names.at(i));
        else
            importImage(orderFolder, backupFolder, files.at(i), names.at(i));
    }
}

void ImportOrderThread::reportStored()
{
    ++storedCount;
    emit hasImportedImgCount(storedCount, fileCount);
    if (storedCount == fileCount)
        emit hasFinishedImportSigl(storedCount);
}

void ImportOrderThread::reportFailed(const QString &picPath)
{
    qDebug() << "import failed:" << picPath;
    emit importFileFailedSigl(picPath);
}

// --- Folder tree ---------------------------------------------------------------

void ImportOrderThread::createOrderDir(QString serverRoot, QString backupRoot)
{
    serverRoot = serverRoot.trimmed();
    const QString localServerRoot = PathUtil::normalize(serverRoot);
    const QString localBackupRoot = PathUtil::normalize(backupRoot);
    if (!QDir(localServerRoot).exists() && !QDir().mkpath(localServerRoot)) {
        qDebug() << "服务器路径错误:" << serverRoot;
        emit importImageThreadError(1);
        return;
    }
    if (!QDir(localBackupRoot).exists() && !QDir().mkdir(localBackupRoot)) {
        emit importImageThreadError(2);
        return;
    }
    if (!orderModel)
        return;
    qDebug() << "orderpath" << orderModel->getCurOrderPath() << "orderbackpath" << orderModel->getCurOrderBakPath();
    if (!orderModel->getCurOrderPath().isEmpty() || !orderModel->getCurOrderBakPath().isEmpty())
        return;

    const QString orderName = cleanFileName(orderModel->getOrderFolderName().trimmed());
    const QString suffix = importType == ImportN8Dir ? QString() : orderModel->folderSuffixOfType(importType);
    const QString appendName = suffix.isEmpty() ? QString() : cleanFileName((QLatin1Char('-') + suffix).trimmed());
    const QString shotDate = orderModel->getShotDate();
    const QString month = shotDate.section(QLatin1Char('-'), 0, 1);
    const QString day = shotDate.section(QLatin1Char('-'), 2, 2);
    const QString datePath = month + QLatin1Char('/') + day;
    const QString relative = datePath + QLatin1Char('/') + orderName + appendName;
    qDebug() << "path==" << datePath << "orderName==" << orderName << "appendName_doc==" << appendName;
    // Without a shooting date the tree would start with "/": an absolute path,
    // so its folders would be made at the top of the drive. The order stops
    // like one whose folder cannot be made.
    if (month.isEmpty()) {
        g_importStopFlag = QStringLiteral("no");
        emit checkOrderPicPathSigl();
        return;
    }

    QDir server(localServerRoot);
    QDir backup(localBackupRoot);
    server.mkdir(month);
    backup.mkdir(month);
    server.mkdir(datePath);
    server.mkdir(relative);

    static const char *const kVisible[] = {"/照片/", "/照片/新建文件夹", "/成品/", "/汰片/", "/设计/", "/试拍视频/",
                                           "/精修视频/"};
    static const char *const kHidden[] = {"/thumbnail/",     "/thumbnail100/",     "/thumbnail2250/",
                                          "/成品缩略图/",    "/成品缩略图100/",    "/成品缩略图2250/",
                                          "/设计缩略图/",    "/设计缩略图100/",    "/设计缩略图2250/"};
    for (const char *sub : kVisible)
        server.mkdir(relative + QString::fromUtf8(sub));
    for (const char *sub : kHidden) {
        server.mkdir(relative + QString::fromUtf8(sub));
        FileOperation::hideDir(serverRoot + relative + QString::fromUtf8(sub));
    }

    backup.mkdir(datePath);
    backup.mkdir(relative);
    backup.mkdir(relative + QStringLiteral("/照片/"));

    // Plain concatenation: the roots end in a separator, and a root without
    // one must not silently put the order somewhere else.
    const QString serverOrderFolder = serverRoot + relative + QLatin1Char('/');
    const QString backupOrderFolder = backupRoot + relative + QLatin1Char('/');
    qDebug() << "orderBackupPathCrt===" << backupOrderFolder;
    if (QDir(PathUtil::normalize(serverOrderFolder)).exists()) {
        orderModel->setCurOrderPath(serverOrderFolder);
        orderModel->setCurOrderBakPath(backupOrderFolder);
    } else {
        g_importStopFlag = QStringLiteral("no");
        emit checkOrderPicPathSigl();
    }
}

void ImportOrderThread::createN8Dir(QString path)
{
    qDebug() << "创建N8目录" << path;
    const QString local = PathUtil::normalize(path);
    if (QDir(local).exists())
        return;
    qDebug() << "创建N8目录1";
    if (QDir().mkpath(local))
        return;
    qDebug() << "创建N8目录2";
    emit importDirN8ThreadError();
}

// --- Free space ------------------------------------------------------------------

bool ImportOrderThread::judgeDiskSize(qint64 size, QString path)
{
    const qint64 available = Platform::freeBytes(PathUtil::normalize(path));
    if (available < 0)
        return true;
    qDebug() << "服务器路径" << m_picPath;
    qDebug() << "磁盘空闲容量: " << available;
    return quint64(size) < quint64(available);
}

bool ImportOrderThread::judgeMemorySize(QString picPath)
{
    const qint64 size = QFileInfo(picPath).size();
    qDebug() << "picSize=" << size;
    qDebug() << "mypicPath=" << picPath;
    return judgeDiskSize(size, m_picPath);
}

// --- Photo and video steps ----------------------------------------------------

bool ImportOrderThread::storeServerCopies(const QString &picPath, int direction, const QStringList &targets)
{
    if (targets.isEmpty())
        return false;
    bool stored = false;
    if (direction != 1) {
        stored = ImageOperation::saveRotatedOriginal(picPath, targets, direction, nullptr);
        if (!stored)
            qDebug() << "rotation failed, storing the photo as shot:" << picPath;
    }
    if (!stored) {
        // Upright photos, and photos that could not be turned: the photo as
        // shot is better than no photo.
        stored = true;
        for (const QString &target : targets)
            stored = FileOperation::copyFile(picPath, target, true) && stored;
    }
    return stored && QFileInfo(targets.first()).isFile();
}

void ImportOrderThread::importImage(QString orderFolder, QString backupFolder, QString picPath, QString newName)
{
    qDebug() << "orderBackupPath=" << backupFolder;
    qDebug() << "orderPath=" << orderFolder;
    if (orderFolder.isEmpty() || backupFolder.isEmpty() || picPath.isEmpty())
        return;
    if (!judgeMemorySize(picPath)) {
        g_importStopFlag = QStringLiteral("no");
        emit checkDiskSizeSigl(picPath);
        return;
    }

    // The order folders may be written with backslashes (back-end paths, the
    // tree built on such a root); off Windows those are real sub-folders.
    orderFolder = PathUtil::normalize(orderFolder);
    backupFolder = PathUtil::normalize(backupFolder);

    const ImportFiles::TypeFolders folders = ImportFiles::foldersOf(importType);
    const bool alsoFine = importType == ImportPhoto && m_yptbcp == QLatin1String("1");
    auto serverTargets = [&](const QString &name) {
        QStringList targets{orderFolder + folders.store + name};
        if (alsoFine)
            targets << orderFolder + QStringLiteral("成品/") + name;
        targets.removeDuplicates();
        return targets;
    };
    const int direction = ImageOperation::getDirection(picPath);
    QStringList targets = serverTargets(newName);

    // A photo already stored under this name, in any of its server folders and
    // whatever the letter case (the shares ignore it), stays unless it is this
    // very photo (a re-import): a different photo gets the next free numbered
    // name, and so do its thumbnails.
    QString staged;
    QStringList existing;
    if (importType == ImportPhoto) {
        for (const QString &target : qAsConst(targets)) {
            const QString found = PathUtil::findExisting(target);
            if (!found.isEmpty())
                existing << found;
        }
    }
    if (!existing.isEmpty()) {
        QString candidate = picPath;
        bool same = true;
        if (direction != 1) {
            staged = orderFolder + folders.store + QStringLiteral(".importing-") + newName;
            QFile::remove(staged);
            same = storeServerCopies(picPath, direction, {staged});
            candidate = staged;
        }
        for (const QString &found : qAsConst(existing))
            same = same && ImportFiles::sameContent(candidate, found);
        if (!same) {
            QStringList nameFolders{orderFolder + folders.store, orderFolder + folders.thumb2250,
                                    orderFolder + folders.thumb1000, orderFolder + folders.thumb200};
            if (alsoFine)
                nameFolders << orderFolder + QStringLiteral("成品/");
            newName = ImportFiles::freeNumberedName(newName, nameFolders);
            targets = serverTargets(newName);
        }
    }

    // The copies stream on a helper thread while this one decodes the photo
    // once, reduced, and writes the thumbnails.
    auto copies = std::async(std::launch::async, [&]() {
        if (importType == ImportPhoto)
            FileOperation::copyFile(picPath, backupFolder + QStringLiteral("照片/") + newName, false);
        if (staged.isEmpty())
            return storeServerCopies(picPath, direction, targets);
        bool placed = QFileInfo(staged).isFile();
        if (placed) {
            const QString old = PathUtil::findExisting(targets.first());
            if (!old.isEmpty())
                QFile::remove(old);
            placed = QFile::rename(staged, targets.first()) || FileOperation::copyFile(staged, targets.first(), true);
            QFile::remove(staged);
            for (int i = 1; i < targets.size(); ++i)
                FileOperation::copyFile(targets.first(), targets.at(i), true);
        }
        return placed && QFileInfo(targets.first()).isFile();
    });

    const QString thumb2250 = orderFolder + folders.thumb2250 + newName;
    const QString thumb1000 = orderFolder + folders.thumb1000 + newName;
    const QString thumb200 = orderFolder + folders.thumb200 + newName;
    bool decoded = false;
    const bool thumbsOk = PhotoThumbnails::write(picPath, direction, thumb2250, thumb1000, thumb200, &decoded);
    if (!decoded) {
        qDebug() << "picPath=" << picPath;
        FileOperation::copyFile(picPath, thumb1000, true);
        FileOperation::copyFile(picPath, thumb2250, true);
    } else if (importType == ImportFine) {
        qDebug() << "isOk==" << thumbsOk;
    }

    if (copies.get())
        reportStored();
    else
        reportFailed(picPath);
}

void ImportOrderThread::importVideo(QString orderFolder, QString backupFolder, QString picPath, QString newName)
{
    Q_UNUSED(backupFolder)
    if (orderFolder.isEmpty() || picPath.isEmpty())
        return;
    orderFolder = PathUtil::normalize(orderFolder);
    const QString target = orderFolder + ImportFiles::foldersOf(importType).store + newName;
    // The same clip imported again is already there; another clip of that
    // name is never replaced, and then this one is not counted.
    if (copyFile(picPath, target) || ImportFiles::sameContent(picPath, target))
        reportStored();
    else
        reportFailed(picPath);
}

bool ImportOrderThread::copyFile(QString src, QString dst)
{
    qDebug() << "toDir=" << dst;
    if (src == dst)
        return true;
    if (!QFile::exists(src))
        return false;
    return QFile::copy(src, dst);
}

bool ImportOrderThread::readImgShotDate(QString path, QString &date)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    auto scan = [&]() {
        for (int pass = 0; pass < 500; ++pass) {
            char c;
            if (!file.getChar(&c))
                return false;
            if (QString::fromLatin1(&c, c ? 1 : 0).trimmed() != QLatin1String("2"))
                continue;
            if (!file.getChar(&c))
                return false;
            if (QString::fromLatin1(&c, c ? 1 : 0).trimmed() != QLatin1String("0"))
                continue;
            const QByteArray rest = file.read(17);
            const int zero = rest.indexOf('\0');
            date = QString::fromLatin1(zero < 0 ? rest : rest.left(zero)).trimmed();
            return true;
        }
        return false;
    };
    if (!scan() && file.seek(2000))
        scan();
    file.close();
    return true;
}

// --- N8 copy plan ----------------------------------------------------------------

void ImportOrderThread::copyN8DirToSer(QString n8Dir)
{
    qDebug() << "N8Dir=" << n8Dir << "importServN8Path=" << m_n8Path;
    // No picked folder: listing "" would walk the working folder.
    if (n8Dir.trimmed().isEmpty())
        return;
    const QString endStr = n8Dir.split(QLatin1Char('/')).last();
    qDebug() << "endStr=" << endStr;
    const QString target = m_n8Path + QLatin1Char('\\') + endStr;
    qDebug() << "导片的根目录是:" << target;
    const QString local = PathUtil::normalize(target);
    if (QDir(local).exists() || FileOperation::makeDir(local))
        copyDir(n8Dir, target);
}

void ImportOrderThread::copyDir(QString fromDir, QString toDir)
{
    copyDir2(fromDir, toDir);
    emit startImportDirN8ThreadSigl(n8FileList, toDir);
}

void ImportOrderThread::copyDir2(QString fromDir, QString toDir)
{
    const QString localTo = PathUtil::normalize(toDir);
    if (!QDir(localTo).exists()) {
        QDir().mkdir(QDir(localTo).absolutePath());
        qDebug() << "创建文件夹=" << QDir(localTo).absolutePath();
    }
    // The share root takes the place of the picked folder's parent. An order
    // without that parent recorded uses the picked folder's own parent, so no
    // file is ever planned onto itself (such a copy would count as done).
    QString n8Str2 = orderModel ? orderModel->getN8Str2() : QString();
    if (n8Str2.isEmpty() && orderModel && !orderModel->getN8Str1().isEmpty())
        n8Str2 = QFileInfo(QDir::cleanPath(orderModel->getN8Str1())).absolutePath();
    const QFileInfoList entries = QDir(fromDir).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir()) {
            copyDir2(entry.filePath(), toDir + QLatin1Char('/') + entry.fileName());
            continue;
        }
        const QString target = n8Str2.isEmpty() ? entry.filePath()
                                                : QString(entry.filePath()).replace(n8Str2, m_n8Path);
        n8FileList.append(N8FileInfo(entry.filePath(), target));
        qDebug() << "原路径：" << entry.filePath() << "导入路径：" << target;
    }
}

// --- Delete mode -------------------------------------------------------------------

void ImportOrderThread::startDelete()
{
    // Only a real order folder is ever removed: an empty, relative or root
    // path (a row without a folder, a malformed reply) deletes nothing.
    if (!PathUtil::isDeletableFolderPath(deleteDir)) {
        qDebug() << "refusing to delete" << deleteDir;
        return;
    }
    const QString local = PathUtil::normalize(deleteDir);
    if (!FileOperation::isDirExist(local))
        return;
    const bool removed = FileOperation::removeDir(local);
    qDebug() << "isDelete" << removed;
    if (removed)
        emit deleteSucceed(orderId, deleteDir);
}
