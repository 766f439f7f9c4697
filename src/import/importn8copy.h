#ifndef IMPORTN8COPY_H
#define IMPORTN8COPY_H

#include "n8fileinfo.h"
#include "n8importthread.h"
#include "sharewatch.h"
#include "windowrelay.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <memory>

// The N8 copy of a batch import's order: one copy task per file of the plan
// the order's thread made, on a pool of the run's own, and the tally of
// their reports. The tasks report through the relay of their receiver (the
// run, an N8CopyReceiver); the receiver hands each report here and learns
// whether the copy is still going, complete, or ended with failures.
//
// Its own class because the copies outlive the order: a stopped run drops
// the copies not begun and stops the running ones, and ends only once every
// task has returned (returned(), then none is under way), so nothing of the
// run is left on the share when it ends.
class ImportN8Copy : public QObject
{
    Q_OBJECT
public:
    enum class State { Copying, Complete, Failed };
    struct Tally
    {
        State state = State::Copying;
        int done = 0;    // reports so far
        int failed = 0;  // of them, copies that did not store their file
    };

    explicit ImportN8Copy(QObject *parent);
    ~ImportN8Copy() override;

    // A new run: the copies of an earlier run that was stopped stay stopped.
    void renew();
    // Starts one task per planned file (`row` and `toDir` travel with each
    // report), each a call of `watch` on the N8 share. A plan without files
    // is complete at once when the picked folder is there, failed when it is
    // gone: a missing folder is never reported as copied.
    State start(int row, const QList<N8FileInfo> &plan, const QString &toDir, bool pickedDirExists,
                RelayTo<N8CopyReceiver> receiver, const std::shared_ptr<ShareWatch> &watch);
    // One task reported: `stored` whether it stored its file, out of `total`.
    Tally reported(bool stored, int total);
    // The copies not begun return at once, the running ones stop within a
    // few megabytes; none reports.
    void drop();
    // Copy tasks that have not returned yet.
    bool underWay() const { return m_underWay > 0; }

signals:
    // A copy task has returned (after its report, if it made one).
    void returned();

private:
    QThreadPool m_pool;
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    Tally m_tally;
    int m_underWay = 0;
};

#endif // IMPORTN8COPY_H
