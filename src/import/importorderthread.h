#ifndef IMPORTORDERTHREAD_H
#define IMPORTORDERTHREAD_H

#include "importcounts.h"
#include "importjob.h"
#include "n8fileinfo.h"

#include <QList>
#include <QMetaType>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

class PhotoStore;

// The file work of one order off the GUI thread: it is handed the order's
// job (ImportJob: files, names, folders, targets, stop), makes the folders a
// described job leaves to it (telling how with `prepared`), counts the
// type's files in them where the job asks, and
//  - stores every picked file of the job's type through one PhotoStore, on a
//    bounded pool of workers (one per core; a worker waiting for its jpegtran
//    process counts as the core that process uses), and then writes the
//    thumbnails the photos of the kind's folder lack, or
//  - plans the copy of a picked N8 directory (the run copies the files).
// It reads nothing of the order but its job, writes nothing but the files,
// and tells how the job ended once, last, with jobDone: params in, a result
// out, as the photo store does for one file. Each piece of its work on the
// share (the folders made and counted, a photo stored, the thumbnails
// written, the N8 plan walked) is a call of the job's watch, so that a share
// that stops answering is named by the run's job.
//
// Progress keeps its order-wide contract: hasImportedImgCount(n, total)
// counts up by one per stored file, right after that file's fileStoredSigl.
// A stop is obeyed within one file per worker: a file that is not yet in
// place when the stop comes is dropped, never left half written.
//
// How it answers: by its own signals, which is the way of this family of
// workers (a thread that is an object of its own, the ImportOrderThread of
// a batch import run). Its receiver connects each of them with itself as the
// context object, queued (fileStoredSigl alone runs on the thread, with the
// thread as context, and touches nothing but a record shared with it), so a
// receiver that goes takes its connections along and no answer reaches it
// afterwards. The thread itself may outlive its receiver: asked to stop, it
// ends after the files in work, and its receiver has it deleted once it
// has finished.
class ImportOrderThread : public QThread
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
        // counts) what they held of the type after it.
        ImportJob::Preparation preparation;
        OrderFolderTree folders;
        ImportCounts::Counts after;

        bool complete() const { return total > 0 && stored == total; }
        bool diskFull() const { return !diskFullAt.isEmpty(); }
    };

    explicit ImportOrderThread(ImportJob job, QObject *parent = nullptr);
    ~ImportOrderThread() override;

    // The one stop the thread obeys: its job's (the stop of the piece of
    // the run it is), which a full disk also pulls.
    StopToken stop() const { return m_job.stop; }
    // Workers storing files at once; one per usable core unless set.
    void setWorkerCount(int count) { m_workerCount = qMax(1, count); }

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
    // The job is over: emitted once, last, from the thread.
    void jobDone(ImportOrderThread::Result result);

protected:
    void run() override;

private:
    void importOrdersByType();
    bool stopped() const;
    PhotoStore *newStore(bool pooled);
    void storeOne(PhotoStore &store, const QString &picPath, const QString &newName);

    // N8 copy plan: copyN8DirToSer finds the target folder of the picked
    // directory, copyDir walks it (creating the target folders) and records
    // the plan, copyDir2 walks a sub-folder.
    void copyN8DirToSer(const QString &n8Dir);
    void copyDir(const QString &fromDir, const QString &toDir);
    void copyDir2(const QString &fromDir, const QString &toDir);
    void walkN8Dir(const QString &fromDir, const QString &toDir, bool subFolder);

    ImportJob m_job;
    Result m_result;
    int m_workerCount;
    // Serialises the look at the stop before a file is placed, and the
    // report of each file placed, so counts and the stop are exact under
    // parallel workers (the placing itself runs outside it).
    QMutex m_reportMutex;
};

Q_DECLARE_METATYPE(ImportOrderThread::Result)
Q_DECLARE_METATYPE(ImportJob::Preparation)
Q_DECLARE_METATYPE(OrderFolderTree)

#endif // IMPORTORDERTHREAD_H
