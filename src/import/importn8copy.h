#ifndef IMPORTN8COPY_H
#define IMPORTN8COPY_H

#include "n8fileinfo.h"
#include "n8importthread.h"
#include "windowrelay.h"

#include <QList>
#include <QString>

#include <atomic>
#include <memory>

class QThreadPool;

// The N8 copy of a batch import's order: one copy task per file of the plan
// the order's thread made, on a pool of the run's own, and the tally of
// their reports. The tasks answer through the relay of their receiver (the
// run, an N8CopyReceiver); the receiver hands each report here and learns
// whether the copy is still going, complete, or ended with failures.
//
// Its own class because the copies outlive the order and even the run: a
// closing window drops the queued copies and stops the running ones, and the
// pool goes only once they have ended (left to LeftoverWork), which the run
// itself need not follow.
class ImportN8Copy
{
public:
    enum class State { Copying, Complete, Failed };
    struct Tally
    {
        State state = State::Copying;
        int done = 0;    // reports so far
        int failed = 0;  // of them, copies that did not store their file
    };

    ImportN8Copy();
    ~ImportN8Copy();
    ImportN8Copy(const ImportN8Copy &) = delete;
    ImportN8Copy &operator=(const ImportN8Copy &) = delete;

    // A new run: the copies of an earlier run that was stopped stay stopped.
    void renew();
    // Starts one task per planned file (`row` and `toDir` travel with each
    // report). A plan without files is complete at once when the picked
    // folder is there, failed when it is gone: a missing folder is never
    // reported as copied.
    State start(int row, const QList<N8FileInfo> &plan, const QString &toDir, bool pickedDirExists,
                RelayTo<N8CopyReceiver> receiver);
    // One task reported: `stored` whether it stored its file, out of `total`.
    Tally reported(bool stored, int total);
    // The queued copies are dropped, the running ones stop within a few
    // megabytes and report nothing.
    void drop();
    // The same, then returns when the running ones have ended.
    void dropAndWait();

private:
    QThreadPool *m_pool;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    Tally m_tally;
};

#endif // IMPORTN8COPY_H
