#ifndef IMPORTN8COPY_H
#define IMPORTN8COPY_H

#include "n8fileinfo.h"
#include "n8importthread.h"

#include <QList>
#include <QString>
#include <QThreadPool>

#include <functional>

// The N8 copy of a batch import's order: one copy task per file of the plan
// the order's thread made, on a pool of the run's own, and what their
// reports say. The run starts the tasks as a group of its Copying step (each
// answers through an answer `answer` makes of one member) and is told once
// every task is back; then it asks whether the copy is complete.
//
// Its own class because the copies have a pool of their own: a stopped run
// drops the copies not begun and stops the running ones through its stop,
// and ends only once every task has returned (its pieces), so nothing of
// the run is left on the share when it ends.
class ImportN8Copy
{
public:
    // Starts one task per planned file (`row` and `toDir` travel with each
    // report), each answering through an answer `answer` makes.
    // `pickedDirExists`: the picked folder is there, so a plan without files
    // is a complete copy; a missing folder is never reported as copied.
    void start(int row, const QList<N8FileInfo> &plan, const QString &toDir, bool pickedDirExists,
               const std::function<N8ImportThread::Answer()> &answer);
    // One task reported, `stored` whether it stored its file. Returns the
    // reports so far, for the progress shown.
    int reported(bool stored);

    // Once every task is back: every planned file was stored (a task that
    // did not report counts as a copy that failed).
    bool complete() const;
    // The planned files not stored.
    int failed() const { return m_planned - m_stored; }

private:
    QThreadPool m_pool;
    int m_planned = 0;
    int m_reported = 0;
    int m_stored = 0;
    bool m_pickedDirExists = false;
};

#endif // IMPORTN8COPY_H
