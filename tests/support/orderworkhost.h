#ifndef ORDERWORKHOST_H
#define ORDERWORKHOST_H

#include "job.h"

#include <QThreadPool>

class ImportOrderThread;

// Runs an order's file work (ImportOrderThread) as a batch import run does:
// as a piece of a job (the host's own) that a stop lets finish, its files
// side by side on a pool of the host's, `workers` at once (0: one per core).
// The host waits for its pool as it goes.
class OrderWorkHost
{
public:
    explicit OrderWorkHost(int workers = 0);
    ~OrderWorkHost();

    void start(ImportOrderThread &work);
    // Waits, events going, for the work's end (jobDone); false after `ms`.
    static bool waitForEnd(ImportOrderThread &work, int ms = 120000);
    // The job the work is a piece of: a test stops it, as a closing window
    // stops its run.
    Job &job() { return m_job; }

private:
    class HostJob : public Job
    {
    public:
        // It runs from the start: the work's stop is its own from then on.
        HostJob() : Job(QStringLiteral("导片工具")) { setRunning(); }
        JobPiece held() { return piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run); }
    };

    QThreadPool m_pool;
    HostJob m_job;
};

#endif // ORDERWORKHOST_H
