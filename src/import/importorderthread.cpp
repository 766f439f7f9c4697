#include "importorderthread.h"

#include "fileoperation.h"
#include "importlog.h"
#include "importowedreport.h"
#include "pathutil.h"
#include "photostore.h"
#include "placedphotos.h"
#include "platform.h"
#include "safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThreadPool>

#include <atomic>
#include <memory>

ImportOrderThread::ImportOrderThread(ImportJob job, QObject *parent)
    : QThread(parent)
    , m_job(std::move(job))
    , m_workerCount(Platform::usableCores())
{
    qRegisterMetaType<ImportOrderThread::Result>("ImportOrderThread::Result");
    qRegisterMetaType<ImportJob::Preparation>("ImportJob::Preparation");
    qRegisterMetaType<OrderFolderTree>("OrderFolderTree");
}

ImportOrderThread::~ImportOrderThread()
{
}

void ImportOrderThread::run()
{
    m_result = Result();
    const bool counted = m_job.counts && m_job.type != ImportKind::N8Dir;
    bool refused = false;
    {
        const ShareWatch::Call making(m_job.watch, m_job.shareFolder());
        m_job.makeFolders(&m_result.preparation);
        m_result.folders = m_job.folders;
        refused = m_result.preparation.refusal != ImportJob::Refusal::None;
    }
    emit prepared(m_result.preparation, m_job.folders);
    if (refused) {
        emit jobDone(m_result);
        return;
    }
    if (m_job.owed)
        ImportOwedReport::setFolders(*m_job.owed, m_job.folders);
    if (m_job.type == ImportKind::N8Dir) {
        const ShareWatch::Call planning(m_job.watch, m_job.shareFolder());
        copyN8DirToSer(m_job.n8Dir);
    } else {
        importOrdersByType();
    }
    if (counted) {
        const ShareWatch::Call counting(m_job.watch, m_job.shareFolder());
        m_result.after = ImportCounts::of(m_job.folders.serverFolder(), m_job.folders.backupFolder(), m_job.type);
    }
    emit jobDone(m_result);
}

bool ImportOrderThread::stopped() const
{
    return m_job.stop.isStopped();
}

PhotoStore *ImportOrderThread::newStore(bool pooled)
{
    PhotoStore::Options options;
    // On the pool every core has a photo of its own; a single file uses them
    // for its three encodes.
    options.parallelEncodes = !pooled;
    options.tree = m_job.folders;
    options.kind = m_job.type;
    options.alsoFinished = m_job.type == ImportKind::Photos && m_job.targets.yptbcp == QLatin1String("1");
    // Only photos are weighed against the free space of the server root.
    if (ImportKinds::isPicture(m_job.type))
        options.freeSpaceRoot = m_job.targets.picRoot;
    // The run's report owes a photo from the moment it takes its name: it is
    // kept before, so a program that ends at any instant leaves it owed.
    // The run names what the record holds at once: a photo whose
    // thumbnails wait on the share is owed all the same.
    if (const auto record = PlacedPhotos::recordInto(m_job.owed)) {
        options.claiming = [this, record](const PhotoStore::Claiming &claiming) {
            record(claiming);
            emit photoKept();
        };
    }
    return new PhotoStore(options);
}

void ImportOrderThread::importOrdersByType()
{
    const int n = qMin(m_job.files.size(), m_job.names.size());
    m_result.total = n;
    if (n == 0)
        return;
    // Without its folders every file is skipped silently; videos need no
    // backup folder.
    const bool video = ImportKinds::isVideo(m_job.type);
    if (m_job.folders.serverFolder().isEmpty() || (!video && m_job.folders.backupFolder().isEmpty()))
        return;
    const int workers = qMin(m_workerCount, n);
    const std::unique_ptr<PhotoStore> store(newStore(workers > 1));
    {
        // What an import killed mid-file left behind would stay for good.
        const ShareWatch::Call clearing(m_job.watch, m_job.shareFolder());
        store->removeLeftovers();
    }
    std::atomic<int> next{0};
    auto worker = [&] {
        while (!stopped()) {
            const int i = next.fetch_add(1);
            if (i >= n)
                return;
            storeOne(*store, m_job.files.at(i), m_job.names.at(i));
        }
    };
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    for (int w = 1; w < workers; ++w)
        pool.start(worker);
    worker();  // this thread is one of the workers
    pool.waitForDone();
    // Photos of an earlier import whose thumbnails it did not get to write
    // (stopped, or the share failed, in between) get them now.
    if (!stopped()) {
        ShareWatch::Call writing(m_job.watch, m_job.shareFolder());
        const QStringList without = store->writeMissingThumbnails([this, &writing] {
            writing.moved();
            return !stopped();
        });
        if (!without.isEmpty())
            qCWarning(lcImport) << "photos left without their thumbnails:" << without;
    }
}

// Stages one file (the heavy part, in parallel with the other workers), then
// places it, and reports it under the report lock: a stop that came
// meanwhile drops the file instead, and the counts go up one at a time. The
// placing holds no other worker: a file whose copies wait on the share
// waits alone.
void ImportOrderThread::storeOne(PhotoStore &store, const QString &picPath, const QString &newName)
{
    // One photo stored is one call on the share, from its first byte
    // staged to its place taken (or given up); each piece copied moves it
    // on, so a video of gigabytes on a slow share is not named as a share
    // that does not answer; the call names the side it waits on, the picked
    // file's folder or the order's.
    ShareWatch::Call storing(m_job.watch, m_job.shareFolder());
    PhotoStore::Staged staged =
            store.stage(picPath, newName, storing.copying(QFileInfo(picPath).path(), m_job.shareFolder()));
    QMutexLocker lock(&m_reportMutex);
    if (staged.status() == PhotoStore::Status::DiskFull) {
        store.discard(staged);
        if (stopped())
            return;
        qCDebug(lcImport) << "服务器空间不足" << picPath;
        // A full disk stops the whole start, not only this order.
        m_job.stop.stop();
        m_result.diskFullAt = picPath;
        return;
    }
    if (stopped()) {
        store.discard(staged);
        return;
    }
    lock.unlock();
    const PhotoStore::Result result = store.commit(staged);
    lock.relock();
    if (!result.stored()) {
        qCDebug(lcImport) << "import failed:" << picPath << result.error;
        m_result.failed << picPath;
        return;
    }
    if (m_job.type == ImportKind::Finished)
        qCDebug(lcImport) << "isOk==" << result.decoded;
    ++m_result.stored;
    emit fileStoredSigl(picPath, result.name);
    emit hasImportedImgCount(ushort(m_result.stored), ushort(m_result.total));
}

// --- Shooting date -------------------------------------------------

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

void ImportOrderThread::copyN8DirToSer(const QString &n8Dir)
{
    qCDebug(lcImport) << "N8Dir=" << n8Dir << "importServN8Path=" << m_job.targets.n8Path;
    // No picked folder: listing "" would walk the working folder.
    if (n8Dir.trimmed().isEmpty())
        return;
    const QString endStr = n8Dir.split(QLatin1Char('/')).last();
    qCDebug(lcImport) << "endStr=" << endStr;
    const QString target = m_job.targets.n8Path + QLatin1Char('\\') + endStr;
    qCDebug(lcImport) << "导片的根目录是:" << target;
    const QString local = PathUtil::normalize(target);
    if (QDir(local).exists() || FileOperation::makeDir(local))
        copyDir(n8Dir, target);
}

void ImportOrderThread::copyDir(const QString &fromDir, const QString &toDir)
{
    m_result.n8DirExists = QDir(PathUtil::normalize(fromDir)).exists();
    walkN8Dir(fromDir, toDir, false);
    m_result.n8Planned = true;
    m_result.n8Folder = toDir;
}

void ImportOrderThread::copyDir2(const QString &fromDir, const QString &toDir)
{
    walkN8Dir(fromDir, toDir, true);
}

void ImportOrderThread::walkN8Dir(const QString &fromDir, const QString &toDir, bool subFolder)
{
    const QString localTo = PathUtil::normalize(toDir);
    if (!QDir(localTo).exists()) {
        QDir().mkdir(QDir(localTo).absolutePath());
        qCDebug(lcImport) << "创建文件夹=" << QDir(localTo).absolutePath();
    }
    // The share root takes the place of the picked folder's parent. An order
    // without that parent recorded uses the picked folder's own parent, so no
    // file is ever planned onto itself (such a copy would count as done).
    QString n8Str2 = m_job.n8Parent;
    if (n8Str2.isEmpty() && !m_job.n8Dir.isEmpty())
        n8Str2 = QFileInfo(QDir::cleanPath(m_job.n8Dir)).absolutePath();
    const QFileInfoList entries = QDir(fromDir).entryInfoList(
        QDir::Files | QDir::Dirs | QDir::Drives | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        // A folder whose name Windows reads as a device ("CON") is not walked:
        // planned like a file, its copy task refuses it and it counts as failed.
        if (entry.isDir() && SafePath::isPlainName(entry.fileName())) {
            copyDir2(entry.filePath(), toDir + QLatin1Char('/') + entry.fileName());
            continue;
        }
        const QString target = n8Str2.isEmpty() ? entry.filePath()
                                                : QString(entry.filePath()).replace(n8Str2, m_job.targets.n8Path);
        m_result.n8Plan.append(N8FileInfo(entry.filePath(), target));
        if (subFolder)
            qCDebug(lcImport) << "导入路径1：" << n8Str2 << "----" << m_job.targets.n8Path << entry.filePath();
        else
            qCDebug(lcImport) << "原路径：" << entry.filePath() << "导入生成路径：" << n8Str2 << "----" << m_job.targets.n8Path
                     << "导入路径：" << target;
    }
}
