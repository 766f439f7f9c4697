#ifndef TESTJOB_H
#define TESTJOB_H

#include "job.h"

#include <QThreadPool>

#include <functional>

// A job for the tests of the jobs and of the program's end: its work is one
// call on a folder, run on a pool of its own and watched as a job's call on
// a share is; once the call has returned, the job ends (stopped or not).
class TestJob : public Job
{
    Q_OBJECT
public:
    explicit TestJob(const QString &title = QStringLiteral("测试任务"), QObject *parent = nullptr);
    ~TestJob() override;

    // Runs `work` on `folder` and ends when it has returned; `doing` is its line.
    void start(std::function<void()> work, const QString &folder, const QString &doing = QString());
    int stopsAsked() const { return m_stopsAsked; }
    // A piece of its work in hand, for a test that hands it to a worker
    // (the job runs from then on, and ends only by a stop).
    JobPiece pieceInHand();

    using Job::setDoing;
    using Job::setStallAfter;
    using Job::setUnrecorded;

protected:
    void stopping() override { ++m_stopsAsked; }

private:
    QThreadPool *m_pool = nullptr;
    int m_stopsAsked = 0;
};

#endif // TESTJOB_H
