#include "jobtracker.h"

#include "job.h"
#include "jobslog.h"

JobTracker &JobTracker::instance()
{
    // Never deleted: jobs let go may still end while the program leaves.
    static auto *const tracker = new JobTracker;
    return *tracker;
}

QList<Job *> JobTracker::active() const
{
    QList<Job *> going;
    for (Job *job : m_jobs) {
        if (job->isActive())
            going << job;
    }
    return going;
}

void JobTracker::add(Job *job)
{
    m_jobs << job;
}

void JobTracker::remove(Job *job)
{
    m_jobs.removeOne(job);
    m_adopted.remove(job);
    emit changed();
    // A job deleted while active (its owner went without letting it go)
    // keeps the program no longer.
    if (!m_wasIdle && isIdle()) {
        m_wasIdle = true;
        emit idle();
    }
}

void JobTracker::adopt(Job *job)
{
    job->setParent(this);
    m_adopted.insert(job);
}

void JobTracker::stateChanged(Job *job)
{
    if (job->isActive()) {
        m_wasIdle = false;
    } else if (m_adopted.contains(job)) {
        m_adopted.remove(job);
        qCInfo(lcJobs) << "ended without its window:" << job->title();
        job->deleteLater();
    }
    emit changed();
    if (!m_wasIdle && isIdle()) {
        m_wasIdle = true;
        emit idle();
    }
}

void JobTracker::doingChanged(Job *)
{
    emit changed();
}
