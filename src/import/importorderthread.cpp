#include "importorderthread.h"

#include "fileoperation.h"
#include "importordermodel.h"
#include "pathutil.h"
#include "photostore.h"
#include "platform.h"
#include "safepath.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThreadPool>

#include <atomic>
#include <memory>

ImportOrderThread::ImportOrderThread(ImportOrderModel *model, ImportTypeEnum type, const Targets &targets,
                                     QObject *parent)
    : QThread(parent)
    , orderModel(model)
    , importType(type)
    , m_picPath(targets.picRoot)
    , m_bakPicPath(targets.bakPicRoot)
    , m_yptbcp(targets.yptbcp)
    , m_n8Path(targets.n8Path)
    , m_stop(ImportStop::followingProcessFlag())
    , m_workerCount(Platform::usableCores())
{
    qDebug() << "thread-start";
    if (!model)
        return;
    m_hasOrder = true;
    if (type >= ImportPhoto && type <= ImportFineVideo) {
        m_files = model->fileListOfType(type);
        m_names = model->getImportImgNames(m_files, type);
        fileCount = quint16(m_files.size());
    }
    takeFolderValues(model);
    m_n8Str1 = model->getN8Str1();
    m_n8Str2 = model->getN8Str2();
}

// What the order folder builder reads of the order.
void ImportOrderThread::takeFolderValues(const ImportOrderModel *model)
{
    m_shotDate = model->getShotDate();
    m_orderFolderName = model->getOrderFolderName();
    m_folderSuffix = importType == ImportN8Dir ? QString() : model->folderSuffixOfType(importType);
    m_serverFolder = model->getCurOrderPath();
    m_backupFolder = model->getCurOrderBakPath();
}

ImportOrderThread::~ImportOrderThread()
{
    qDebug() << "import thread delete";
}

void ImportOrderThread::run()
{
    if (importType != ImportN8Dir)
        createOrderDir(m_picPath, m_bakPicPath);
    importOrdersByType();
}

bool ImportOrderThread::stopped() const
{
    return (m_stop && m_stop->isRequested()) || isInterruptionRequested();
}

OrderFolderTree ImportOrderThread::tree() const
{
    // Folders the back end named are written to only when they are usable.
    if (!orderFolderRefusal().isEmpty())
        return OrderFolderTree();
    return OrderFolderTree(m_serverFolder, m_backupFolder);
}

PhotoStore *ImportOrderThread::newStore(const OrderFolderTree &folders, bool pooled) const
{
    PhotoStore::Options options;
    // On the pool every core has a photo of its own; a single file uses them
    // for its three encodes.
    options.parallelEncodes = !pooled;
    options.tree = folders;
    options.kind = importType;
    options.alsoFinished = importType == ImportPhoto && m_yptbcp == QLatin1String("1");
    // Only photos are weighed against the free space of the server root.
    if (importType <= ImportDesign)
        options.freeSpaceRoot = m_picPath;
    return new PhotoStore(options);
}

void ImportOrderThread::importOrdersByType()
{
    if (importType == ImportN8Dir) {
        copyN8DirToSer(m_n8Str1);
        return;
    }
    handledCount = 0;
    storedCount = 0;
    const int n = m_files.size();
    if (n == 0)
        return;
    // Without its folders (a root was refused) every file is skipped silently;
    // videos need no backup folder.
    const OrderFolderTree folders = tree();
    const bool video = importType == ImportTrialVideo || importType == ImportFineVideo;
    if (folders.serverFolder().isEmpty() || (!video && folders.backupFolder().isEmpty())) {
        handledCount = quint16(n);
        return;
    }
    const int workers = qMin(m_workerCount, n);
    const std::unique_ptr<PhotoStore> store(newStore(folders, workers > 1));
    // What an import killed mid-file left behind would stay for good.
    store->removeLeftovers();
    std::atomic<int> next{0};
    auto worker = [&] {
        while (!stopped()) {
            const int i = next.fetch_add(1);
            if (i >= n)
                return;
            storeOne(*store, m_files.at(i), m_names.at(i));
        }
    };
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    for (int w = 1; w < workers; ++w)
        pool.start(worker);
    worker();  // this thread is one of the workers
    pool.waitForDone();
}

// Stages one file (the heavy part, in parallel with the other workers), then
// places and reports it under the report lock: a stop that came meanwhile
// drops the file instead, and the counts go up one at a time.
void ImportOrderThread::storeOne(PhotoStore &store, const QString &picPath, const QString &newName)
{
    PhotoStore::Staged staged = store.stage(picPath, newName);
    QMutexLocker lock(&m_reportMutex);
    ++handledCount;
    if (staged.status() == PhotoStore::Status::DiskFull) {
        store.discard(staged);
        if (stopped())
            return;
        qDebug() << "服务器空间不足" << picPath;
        if (m_stop)
            m_stop->request();
        emit checkDiskSizeSigl(picPath);
        return;
    }
    if (stopped()) {
        store.discard(staged);
        return;
    }
    const PhotoStore::Result result = store.commit(staged);
    if (!result.stored()) {
        qDebug() << "import failed:" << picPath << result.error;
        emit importFileFailedSigl(picPath);
        return;
    }
    if (importType == ImportFine)
        qDebug() << "isOk==" << result.decoded;
    ++storedCount;
    emit fileStoredSigl(picPath, result.name);
    emit hasImportedImgCount(storedCount, fileCount);
    if (storedCount == fileCount)
        emit hasFinishedImportSigl(storedCount);
}

// --- Folder tree ---------------------------------------------------------------

void ImportOrderThread::createOrderDir(QString serverRoot, QString backupRoot)
{
    OrderFolderTree::Making making;
    making.serverRoot = serverRoot.trimmed();
    making.backupRoot = backupRoot;
    making.serverRootWithParents = true;
    // A root that is missing or not usable is refused before anything is made.
    const auto rootError = [&](OrderFolderTree::Failure failure) {
        if (failure == OrderFolderTree::Failure::ServerRoot)
            qDebug() << "服务器路径错误:" << making.serverRoot;
        emit importImageThreadError(failure == OrderFolderTree::Failure::ServerRoot ? 1 : 2);
    };
    const OrderFolderTree::Failure unusable = OrderFolderTree::unusableRoot(making.serverRoot, making.backupRoot);
    if (unusable != OrderFolderTree::Failure::None)
        return rootError(unusable);
    // On the order's own thread (the window builds the tree before the thread
    // starts) the order is read as it is now; the worker keeps its copy.
    if (m_hasOrder) {
        if (ImportOrderModel *model = orderModel.data()) {
            if (model->thread() == QThread::currentThread())
                takeFolderValues(model);
        }
    }
    // The order's names become folders: an order that cannot have its tree
    // is refused before anything is written for it.
    if (m_hasOrder) {
        QString refusal;
        qDebug() << "orderpath" << m_serverFolder << "orderbackpath" << m_backupFolder;
        if (!m_serverFolder.isEmpty() || !m_backupFolder.isEmpty())
            refusal = orderFolderRefusal();
        else
            making.relative =
                OrderFolderTree::relativePath(m_shotDate, m_orderFolderName, m_folderSuffix, &refusal);
        if (!refusal.isEmpty()) {
            emit orderRefusedSigl(refusal);
            return;
        }
    }
    OrderFolderTree::Failure failure = OrderFolderTree::Failure::None;
    const OrderFolderTree built = OrderFolderTree::make(making, &failure);
    if (failure == OrderFolderTree::Failure::NotMade) {
        if (m_stop)
            m_stop->request();
        emit checkOrderPicPathSigl();
        return;
    }
    if (failure != OrderFolderTree::Failure::None)
        return rootError(failure);
    if (!making.relative.isEmpty())
        recordFolders(built);
}

QString ImportOrderThread::orderFolderRefusal() const
{
    for (const QString &folder : {m_serverFolder, m_backupFolder}) {
        const QString why = folder.isEmpty() ? QString() : SafePath::rootRefusal(folder);
        if (!why.isEmpty())
            return QStringLiteral("订单路径不可用：%1（%2）").arg(folder, why);
    }
    return QString();
}

// The folders go into the thread's copy at once and into the order model on
// the model's own thread: directly when that is this one (the window builds
// the tree before the thread starts), queued otherwise.
void ImportOrderThread::recordFolders(const OrderFolderTree &built)
{
    m_serverFolder = built.serverFolder();
    m_backupFolder = built.backupFolder();
    emit orderFoldersMadeSigl(m_serverFolder, m_backupFolder);
    ImportOrderModel *model = orderModel.data();
    if (!model)
        return;
    const QString server = m_serverFolder;
    const QString backup = m_backupFolder;
    auto apply = [model, server, backup] {
        model->setCurOrderPath(server);
        model->setCurOrderBakPath(backup);
    };
    if (model->thread() == QThread::currentThread())
        apply();
    else
        QMetaObject::invokeMethod(model, apply, Qt::QueuedConnection);
}

void ImportOrderThread::createN8Dir(QString path)
{
    qDebug() << "创建N8目录" << path;
    // The folder is "<store's N8 share>\选版服务器": a usable root in a
    // usable root, or a share root itself.
    const QString why = SafePath::subFolderRefusal(path);
    if (!why.isEmpty()) {
        emit orderRefusedSigl(QStringLiteral("N8路径不可用：%1（%2）").arg(path, why));
        emit importDirN8ThreadError();
        return;
    }
    const QString local = PathUtil::normalize(path);
    if (QDir(local).exists())
        return;
    qDebug() << "创建N8目录1";
    if (QDir().mkpath(local))
        return;
    qDebug() << "创建N8目录2";
    emit importDirN8ThreadError();
}

// --- Plain copy and shooting date -------------------------------------------------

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
    walkN8Dir(fromDir, toDir, false);
    emit startImportDirN8ThreadSigl(n8FileList, toDir);
}

void ImportOrderThread::copyDir2(QString fromDir, QString toDir)
{
    walkN8Dir(fromDir, toDir, true);
}

void ImportOrderThread::walkN8Dir(const QString &fromDir, const QString &toDir, bool subFolder)
{
    const QString localTo = PathUtil::normalize(toDir);
    if (!QDir(localTo).exists()) {
        QDir().mkdir(QDir(localTo).absolutePath());
        qDebug() << "创建文件夹=" << QDir(localTo).absolutePath();
    }
    // The share root takes the place of the picked folder's parent. An order
    // without that parent recorded uses the picked folder's own parent, so no
    // file is ever planned onto itself (such a copy would count as done).
    QString n8Str2 = m_n8Str2;
    if (n8Str2.isEmpty() && !m_n8Str1.isEmpty())
        n8Str2 = QFileInfo(QDir::cleanPath(m_n8Str1)).absolutePath();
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
        if (subFolder)
            qDebug() << "导入路径1：" << n8Str2 << "----" << m_n8Path << entry.filePath();
        else
            qDebug() << "原路径：" << entry.filePath() << "导入生成路径：" << n8Str2 << "----" << m_n8Path
                     << "导入路径：" << target;
    }
}
