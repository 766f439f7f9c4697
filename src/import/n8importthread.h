#ifndef N8IMPORTTHREAD_H
#define N8IMPORTTHREAD_H

#include "n8fileinfo.h"
#include "sharewatch.h"
#include "windowrelay.h"

#include <QRunnable>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

// What the copy tasks of an N8 directory report to their receiver (the batch
// import's run, its window, a test's stand-in), on the receiver's thread.
class N8CopyReceiver
{
public:
    virtual ~N8CopyReceiver() = default;
    // Before the copy: whether the file's folder had to be made.
    virtual void slt_n8threadmsg(QString message) = 0;
    // After a copy that stored the file.
    virtual void importCopyN8ProgressSlot(int row, int current, int total, QString toDir) = 0;
    // After a copy that did not. A receiver that only counts copies leaves
    // this to the progress report, so each file still reports once.
    virtual void importCopyN8FailedSlot(int row, int current, int total, QString toDir, QString /*sourcePath*/)
    {
        importCopyN8ProgressSlot(row, current, total, toDir);
    }
};

// One pool task per planned file of an N8 directory copy. Copies the file
// (creating its folder) and reports to the receiver, queued, through the
// relay the receiver holds (WindowRelay::of): slt_n8threadmsg before the
// copy, then importCopyN8ProgressSlot after a copy that stored the file or
// importCopyN8FailedSlot after one that did not.
// A target that already holds the same bytes counts as stored (re-import);
// one with other content is left alone and the copy fails, and so does one
// whose name Windows reads as a device: it is never opened.
class N8ImportThread : public QRunnable
{
public:
    N8ImportThread(int row, int current, int total, const QString &toDir, const N8FileInfo &file,
                   RelayTo<N8CopyReceiver> receiver);
    ~N8ImportThread() override = default;

    void run() override;

    // The copy is `call` on the shares: it names the folder the copy waits
    // on, and moves on with each piece copied.
    bool copyFile(QString src, QString dst, ShareWatch::Call &call);

    // A copy whose run ends for good (its window closes) stops within a few
    // megabytes, leaves nothing of the file and reports nothing; one not
    // begun yet returns at once.
    void setCancel(std::shared_ptr<const std::atomic<bool>> cancelled) { m_cancelled = std::move(cancelled); }
    // The copy is a call of `watch` (its job's) on the shares, naming the
    // folder it waits on and moving on with each piece copied.
    void setWatch(std::shared_ptr<ShareWatch> watch) { m_watch = std::move(watch); }

private:

    int row;
    int current;
    int total;
    QString toDir;
    N8FileInfo fileInfo;
    // The receiver's: it may go while tasks are still queued on the pool.
    RelayTo<N8CopyReceiver> relay;
    std::shared_ptr<const std::atomic<bool>> m_cancelled;
    std::shared_ptr<ShareWatch> m_watch;
};

#endif // N8IMPORTTHREAD_H
