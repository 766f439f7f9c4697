#ifndef N8IMPORTTHREAD_H
#define N8IMPORTTHREAD_H

#include "n8fileinfo.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <atomic>
#include <memory>

class WindowRelay;

// One pool task per planned file of an N8 directory copy. Copies the file
// (creating its folder) and reports to the receiver by slot name, queued,
// through the relay the receiver holds (WindowRelay::of):
//   "slt_n8threadmsg"(QString)                       before the copy
//   "importCopyN8ProgressSlot"(int row, int current, int total, QString toDir)
//                                                    after a copy that stored the file
//   "importCopyN8FailedSlot"(int row, int current, int total, QString toDir, QString sourcePath)
//                                                    after a copy that did not, when the
//                                                    receiver has that slot (else the
//                                                    progress slot, so each file reports once)
// A target that already holds the same bytes counts as stored (re-import);
// one with other content is left alone and the copy fails.
class N8ImportThread : public QRunnable
{
public:
    N8ImportThread(int row, int current, int total, const QString &toDir, const N8FileInfo &file,
                   QObject *receiver);
    ~N8ImportThread() override = default;

    void run() override;

    bool copyFile(QString src, QString dst);

    // A copy whose run ends for good (its window closes) stops within a few
    // megabytes, leaves nothing of the file and reports nothing.
    void setCancel(std::shared_ptr<const std::atomic<bool>> cancelled) { m_cancelled = std::move(cancelled); }

private:

    int row;
    int current;
    int total;
    QString toDir;
    N8FileInfo fileInfo;
    // The receiver's: it may go while tasks are still queued on the pool.
    std::shared_ptr<WindowRelay> relay;
    bool takesFailures = false;  // the receiver has importCopyN8FailedSlot
    std::shared_ptr<const std::atomic<bool>> m_cancelled;
};

#endif // N8IMPORTTHREAD_H
