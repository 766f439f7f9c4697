#ifndef IMPORTORDERTHREAD_H
#define IMPORTORDERTHREAD_H

#include "importcounts.h"
#include "importjob.h"
#include "jobwork.h"
#include "n8fileinfo.h"

#include <QList>
#include <QMetaType>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class PhotoStore;
class QThreadPool;

// The file work of one order, as pieces of the job that imports it (the
// batch import's run, or a test's job): it is handed the order's job
// (ImportJob: files, names, folders, targets, stop) and, as it starts, a
// piece of that job to work as and the pool its pieces run on. Its steps,
// each a piece on the pool, all of them in hand as a group held by that
// piece (the job's layer, JobGroup):
//  - the folders a described job leaves to it are made (telling how with
//    `prepared`), and what an import killed mid-file left there removed;
//  - every picked file of the job's type is stored through one PhotoStore,
//    each photo a member of the step's group, side by side as far as the
//    pool lets them (a worker waiting for its jpegtran process counts as
//    the core that process uses); once every one is back (the group's
//    join), the thumbnails the photos of the kind's folder lack are written
//    and the folders counted again where the job asks (neither after a
//    stop); or
//  - the copy of a picked N8 directory is planned (the run copies the files).
// It reads nothing of the order but its job, writes nothing but the files,
// and tells how the job ended once, last, with jobDone, when every piece of
// it is back: params in, a result out, as the photo store does for one file.
// No piece waits for another, and nothing of it has a pool or a thread of
// its own. Each piece on the share is a call of the job's watch, so that a
// share that stops answering is named by the run's job.
//
// Progress keeps its order-wide contract: hasImportedImgCount(n, total)
// counts up by one per stored file, right after that file's fileStoredSigl,
// both from the worker that placed it, under one lock. A stop is obeyed
// within one file per worker: a file that is not yet in place when the stop
// comes is dropped, never left half written.
//
// How it answers: prepared and jobDone come on the job's thread, as answers
// of its pieces (none once the job has gone on to another step: the job
// drops them); the per-file signals come from the workers, and a receiver
// connects them queued (fileStoredSigl alone runs on the worker, touching
// nothing but a record shared with it). The object outlives its pieces: its
// job keeps it until jobDone, or until the job has ended.
class ImportOrderThread : public QObject
{
    Q_OBJECT
public:
    // How a job ended. A job of files is complete when every file is stored;
    // a full disk, a stop or a file that could not be stored leaves it not.
    struct Result
    {
        int total = 0;          // picked files of the job
        int stored = 0;         // stored (each reported by fileStoredSigl)
        QStringList failed;     // picked files that could not be stored
        QString diskFullAt;     // the photo the server's disk had no room for: the job stopped there
        // Type 5: whether the picked directory was planned (its target
        // folder exists), the plan in walking order and the target folder.
        bool n8Planned = false;
        QList<N8FileInfo> n8Plan;
        QString n8Folder;
        // Type 5: the picked directory is there (a plan without files is
        // then a complete copy).
        bool n8DirExists = false;
        // How the job's folders were made, the folders, and (a job that
        // counts, not stopped) what they held of the type after it.
        ImportJob::Preparation preparation;
        OrderFolderTree folders;
        ImportCounts::Counts after;

        bool complete() const { return total > 0 && stored == total; }
        bool diskFull() const { return !diskFullAt.isEmpty(); }
    };

    explicit ImportOrderThread(ImportJob job, QObject *parent = nullptr);
    ~ImportOrderThread() override;

    // The one stop the work obeys: its job's (the stop of the piece of the
    // run it is), which a full disk also pulls.
    StopToken stop() const { return m_job.stop; }

    // Starts the work, on the job's thread, as `held` (a piece of the job
    // that imports the order, one a stop lets finish), on `pool`: the files
    // go side by side as far as the pool lets them. Once.
    void start(const JobPiece &held, QThreadPool *pool);

    // Finds an EXIF-style date "20yy:mm:dd hh:mm:ss" in the first bytes of a
    // file and stores it without the century. Nothing in the program calls it.
    static bool readImgShotDate(QString path, QString &date);

signals:
    void hasImportedImgCount(ushort count, ushort total);
    // A picked file is stored, under `storedName` (numbered when its own name
    // was taken). Emitted on a worker right before its hasImportedImgCount.
    void fileStoredSigl(QString picPath, QString storedName);
    // A file about to take its name is in the record of what the run owes
    // (ImportJob::owed), before it counts as stored: the run names what the
    // record holds. Emitted on a worker.
    void photoKept();
    // The job's folders are made (or refused: the job ends with nothing
    // stored). Emitted first, before any file is stored.
    void prepared(ImportJob::Preparation preparation, OrderFolderTree folders);
    // The job is over: emitted once, last, when every piece is back.
    void jobDone(ImportOrderThread::Result result);

private:
    // What the pieces share: the job as the first piece left it, the store
    // of its files and the result so far (the workers' part under `report`).
    struct Work;

    // The steps, each an answer of the one before on the job's thread;
    // `order` is the group every piece of the job is in.
    void prepare(const JobGroup &order);
    void folderMade(const JobGroup &order);
    void storeFiles(const JobGroup &order);
    void filesBack(const JobGroup &order);
    // The one store of the job's files; `pooled`: files go side by side.
    static PhotoStore *newStore(const ImportJob &job, bool pooled, ImportOrderThread *emitter);

    ImportJob m_job;
    std::shared_ptr<Work> m_work;
    QThreadPool *m_pool = nullptr;
};

Q_DECLARE_METATYPE(ImportOrderThread::Result)
Q_DECLARE_METATYPE(ImportJob::Preparation)
Q_DECLARE_METATYPE(OrderFolderTree)

#endif // IMPORTORDERTHREAD_H
