#ifndef IMPORTN8COPY_H
#define IMPORTN8COPY_H

#include "n8fileinfo.h"
#include "n8importthread.h"

#include <QList>
#include <QString>
#include <QThreadPool>

#include <functional>

// The N8 copy of a batch import's order: one copy task per file of the plan
// the order's thread made, on a pool of the run's own, and the tally of
// their reports. Each task answers the run as a piece of its work (an
// answer the run makes); the run hands each report here and learns whether
// the copy is still going, complete, or ended with failures.
//
// Its own class because the copies have a pool of their own: a stopped run
// drops the copies not begun and stops the running ones through its stop,
// and ends only once every task has returned (its pieces), so nothing of
// the run is left on the share when it ends.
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

    // Starts one task per planned file (`row` and `toDir` travel with each
    // report), each answering through an answer `answer` makes. A plan
    // without files is complete at once when the picked folder is there,
    // failed when it is gone: a missing folder is never reported as copied.
    State start(int row, const QList<N8FileInfo> &plan, const QString &toDir, bool pickedDirExists,
                const std::function<N8ImportThread::Answer()> &answer);
    // One task reported: `stored` whether it stored its file, out of `total`.
    Tally reported(bool stored, int total);

private:
    QThreadPool m_pool;
    Tally m_tally;
};

#endif // IMPORTN8COPY_H
