#include "importorderthread.h"

#include "fileoperation.h"
#include "importlog.h"
#include "job.h"
#include "importowedreport.h"
#include "pathutil.h"
#include "photostore.h"
#include "placedphotos.h"
#include "platform.h"
#include "safepath.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QThreadPool>

// What the pieces share. The first piece makes the folders into `job`;
// every later piece starts from its answer, on the job's thread, so each
// reads what the one before wrote. The workers storing files side by side
// share `store` and count into `result` under `report`.
struct ImportOrderThread::Work
{
    ImportJob job;
    Result result;
    std::unique_ptr<PhotoStore> store;
    // Serialises the look at the stop before a file is placed, and the
    // report of each file placed, so counts and the stop are exact under
    // parallel workers (the placing itself runs outside it).
    QMutex report;

    bool stopped() const { return job.stop.isStopped(); }
    void storeOne(ImportOrderThread *emitter, const QString &picPath, const QString &newName);
    QStringList writeMissingThumbnails();

    // N8 copy plan: copyN8DirToSer finds the target folder of the picked
    // directory, copyDir walks it (creating the target folders) and records
    // the plan, copyDir2 walks a sub-folder.
    void copyN8DirToSer(const QString &n8Dir);
    void copyDir(const QString &fromDir, const QString &toDir);
    void copyDir2(const QString &fromDir, const QString &toDir);
    void walkN8Dir(const QString &fromDir, const QString &toDir, bool subFolder);
};

ImportOrderThread::ImportOrderThread(ImportJob job, QObject *parent)
    : QObject(parent), m_job(std::move(job))
{
    qRegisterMetaType<ImportOrderThread::Result>("ImportOrderThread::Result");
    qRegisterMetaType<ImportJob::Preparation>("ImportJob::Preparation");
    qRegisterMetaType<OrderFolderTree>("OrderFolderTree");
}

ImportOrderThread::~ImportOrderThread() = default;

void ImportOrderThread::start(const JobPiece &held, QThreadPool *pool)
{
    Q_ASSERT(!m_work);
    m_pool = pool;
    m_work = std::make_shared<Work>();
    m_work->job = m_job;
    // Every piece of the order is in this group, each handing it on to the
    // next: once the last is back, the job is done. A step its job left
    // goes no further, and the group closes as its last copy goes.
    const JobGroup order(held, [this, work = m_work] { emit jobDone(work->result); });
    prepare(order);
}

// The folders.
void ImportOrderThread::prepare(const JobGroup &order)
{
    Job::onPoolAs(
        order.piece(JobPiece::OnStop::Finish), m_pool, m_job.shareFolder(),
        [work = m_work] {
            ImportJob &job = work->job;
            job.makeFolders(&work->result.preparation);
            work->result.folders = job.folders;
            if (work->result.preparation.refusal == ImportJob::Refusal::None && job.owed)
                ImportOwedReport::setFolders(*job.owed, job.folders);
        },
        [this, order] { folderMade(order); });
}

void ImportOrderThread::folderMade(const JobGroup &order)
{
    const Result &result = m_work->result;
    emit prepared(result.preparation, result.folders);
    if (result.preparation.refusal != ImportJob::Refusal::None)
        return;
    if (m_job.type == ImportKind::N8Dir) {
        Job::onPoolAs(
            order.piece(JobPiece::OnStop::Finish), m_pool, m_work->job.shareFolder(),
            [work = m_work] { work->copyN8DirToSer(work->job.n8Dir); }, [] {});
        return;
    }
    storeFiles(order);
}

// The store, then every picked file, each a member of the step's group,
// whose join goes on once every one is back.
void ImportOrderThread::storeFiles(const JobGroup &order)
{
    const int n = qMin(m_job.files.size(), m_job.names.size());
    m_work->result.total = n;
    // Without its folders every file is skipped silently; videos need no
    // backup folder.
    const OrderFolderTree &folders = m_work->job.folders;
    const bool video = ImportKinds::isVideo(m_job.type);
    if (n == 0 || folders.serverFolder().isEmpty() || (!video && folders.backupFolder().isEmpty())) {
        filesBack(order);
        return;
    }
    const QString folder = m_work->job.shareFolder();
    // What an import killed mid-file left behind would stay for good.
    Job::onPoolAs(
        order.piece(JobPiece::OnStop::Finish), m_pool, folder,
        [work = m_work, pooled = n > 1 && m_pool->maxThreadCount() > 1, emitter = this] {
            work->store.reset(newStore(work->job, pooled, emitter));
            work->store->removeLeftovers();
        },
        [this, order, n, folder] {
            const JobGroup files = order.group([this, order] { filesBack(order); }, JobPiece::OnStop::Finish);
            for (int i = 0; i < n; ++i) {
                Job::onPoolAs(
                    files.piece(JobPiece::OnStop::Finish), m_pool, folder,
                    [work = m_work, emitter = this, picPath = m_job.files.at(i), name = m_job.names.at(i)] {
                        if (!work->stopped())
                            work->storeOne(emitter, picPath, name);
                    },
                    [] {});
            }
        });
}

PhotoStore *ImportOrderThread::newStore(const ImportJob &job, bool pooled, ImportOrderThread *emitter)
{
    PhotoStore::Options options;
    // On the pool every core has a photo of its own; a single file uses them
    // for its three encodes.
    options.parallelEncodes = !pooled;
    options.tree = job.folders;
    options.kind = job.type;
    options.alsoFinished = job.type == ImportKind::Photos && job.targets.yptbcp == QLatin1String("1");
    // Only photos are weighed against the free space of the server root.
    if (ImportKinds::isPicture(job.type))
        options.freeSpaceRoot = job.targets.picRoot;
    // The run's report owes a photo from the moment it takes its name: it is
    // kept before, so a program that ends at any instant leaves it owed.
    // The run names what the record holds at once: a photo whose
    // thumbnails wait on the share is owed all the same.
    if (const auto record = PlacedPhotos::recordInto(job.owed)) {
        options.claiming = [emitter, record](const PhotoStore::Claiming &claiming) {
            record(claiming);
            emit emitter->photoKept();
        };
    }
    return new PhotoStore(options);
}

// What comes after the files, unless stopped: the thumbnails photos of an
// earlier import lack (stopped, or the share failed, in between), and the
// folders counted again where the job asks. A stopped order's count is read
// by nobody (its report counts its records), and would only hold up the
// report and the program's end on a share that is slow to list.
void ImportOrderThread::filesBack(const JobGroup &order)
{
    const bool thumbnails = m_work->store && !m_work->stopped();
    const bool counted = m_job.counts && !m_work->stopped();
    if (!thumbnails && !counted)
        return;
    Job::onPoolAs(
        order.piece(JobPiece::OnStop::Finish), m_pool, m_work->job.shareFolder(),
        [work = m_work, thumbnails, counted] {
            if (thumbnails) {
                const QStringList without = work->writeMissingThumbnails();
                if (!without.isEmpty())
                    qCWarning(lcImport) << "photos left without their thumbnails:" << without;
            }
            const ImportJob &job = work->job;
            if (counted && !work->stopped())
                work->result.after = ImportCounts::of(job.folders.serverFolder(), job.folders.backupFolder(), job.type);
        },
        [] {});
}

QStringList ImportOrderThread::Work::writeMissingThumbnails()
{
    ShareWatch::Call writing(job.watch, job.shareFolder());
    return store->writeMissingThumbnails([this, &writing] {
        writing.moved();
        return !stopped();
    });
}

// Stages one file (the heavy part, in parallel with the other workers), then
// places it, and reports it under the report lock: a stop that came
// meanwhile drops the file instead, and the counts go up one at a time. The
// placing holds no other worker: a file whose copies wait on the share
// waits alone.
void ImportOrderThread::Work::storeOne(ImportOrderThread *emitter, const QString &picPath, const QString &newName)
{
    // One photo stored is one call on the share, from its first byte
    // staged to its place taken (or given up); each piece copied moves it
    // on, so a video of gigabytes on a slow share is not named as a share
    // that does not answer; the call names the side it waits on, the picked
    // file's folder or the order's.
    ShareWatch::Call storing(job.watch, job.shareFolder());
    PhotoStore::Staged staged =
            store->stage(picPath, newName, storing.copying(QFileInfo(picPath).path(), job.shareFolder()));
    QMutexLocker lock(&report);
    if (staged.status() == PhotoStore::Status::DiskFull) {
        store->discard(staged);
        if (stopped())
            return;
        qCDebug(lcImport) << "服务器空间不足" << picPath;
        // A full disk stops the whole start, not only this order.
        job.stop.stop();
        result.diskFullAt = picPath;
        return;
    }
    if (stopped()) {
        store->discard(staged);
        return;
    }
    lock.unlock();
    const PhotoStore::Result stored = store->commit(staged);
    lock.relock();
    if (!stored.stored()) {
        qCDebug(lcImport) << "import failed:" << picPath << stored.error;
        result.failed << picPath;
        return;
    }
    if (job.type == ImportKind::Finished)
        qCDebug(lcImport) << "isOk==" << stored.decoded;
    ++result.stored;
    emit emitter->fileStoredSigl(picPath, stored.name);
    emit emitter->hasImportedImgCount(ushort(result.stored), ushort(result.total));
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

void ImportOrderThread::Work::copyN8DirToSer(const QString &n8Dir)
{
    qCDebug(lcImport) << "N8Dir=" << n8Dir << "importServN8Path=" << job.targets.n8Path;
    // No picked folder: listing "" would walk the working folder.
    if (n8Dir.trimmed().isEmpty())
        return;
    const QString endStr = n8Dir.split(QLatin1Char('/')).last();
    qCDebug(lcImport) << "endStr=" << endStr;
    const QString target = job.targets.n8Path + QLatin1Char('\\') + endStr;
    qCDebug(lcImport) << "导片的根目录是:" << target;
    const QString local = PathUtil::normalize(target);
    if (QDir(local).exists() || FileOperation::makeDir(local))
        copyDir(n8Dir, target);
}

void ImportOrderThread::Work::copyDir(const QString &fromDir, const QString &toDir)
{
    result.n8DirExists = QDir(PathUtil::normalize(fromDir)).exists();
    walkN8Dir(fromDir, toDir, false);
    result.n8Planned = true;
    result.n8Folder = toDir;
}

void ImportOrderThread::Work::copyDir2(const QString &fromDir, const QString &toDir)
{
    walkN8Dir(fromDir, toDir, true);
}

void ImportOrderThread::Work::walkN8Dir(const QString &fromDir, const QString &toDir, bool subFolder)
{
    const QString localTo = PathUtil::normalize(toDir);
    if (!QDir(localTo).exists()) {
        QDir().mkdir(QDir(localTo).absolutePath());
        qCDebug(lcImport) << "创建文件夹=" << QDir(localTo).absolutePath();
    }
    // The share root takes the place of the picked folder's parent. An order
    // without that parent recorded uses the picked folder's own parent, so no
    // file is ever planned onto itself (such a copy would count as done).
    QString n8Str2 = job.n8Parent;
    if (n8Str2.isEmpty() && !job.n8Dir.isEmpty())
        n8Str2 = QFileInfo(QDir::cleanPath(job.n8Dir)).absolutePath();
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
                                                : QString(entry.filePath()).replace(n8Str2, job.targets.n8Path);
        result.n8Plan.append(N8FileInfo(entry.filePath(), target));
        if (subFolder)
            qCDebug(lcImport) << "导入路径1：" << n8Str2 << "----" << job.targets.n8Path << entry.filePath();
        else
            qCDebug(lcImport) << "原路径：" << entry.filePath() << "导入生成路径：" << n8Str2 << "----" << job.targets.n8Path
                     << "导入路径：" << target;
    }
}
