#ifndef JOBTRACKER_H
#define JOBTRACKER_H

#include <QList>
#include <QObject>
#include <QSet>

class Job;

// Every job of the program, and the ones whose window let them go. The
// program's end asks it whether a job is still active and is told when the
// last one ends; the ending window lists what each still does.
//
// A job enters when it is made and leaves when it is deleted. A job its
// window let go (Job::release) while active is held here and deleted once it
// has ended. Lives on the GUI thread, as the jobs do.
class JobTracker : public QObject
{
    Q_OBJECT
public:
    static JobTracker &instance();

    // Every job there is, in the order they were made.
    QList<Job *> jobs() const { return m_jobs; }
    // The jobs running or stopping.
    QList<Job *> active() const;
    bool isIdle() const { return active().isEmpty(); }

signals:
    // A job started, moved on, waits on a share, ended, or went.
    void changed();
    // The last active job has ended.
    void idle();

private:
    friend class Job;
    JobTracker() = default;
    void add(Job *job);
    void remove(Job *job);
    void adopt(Job *job);
    void stateChanged(Job *job);
    void doingChanged(Job *job);

    QList<Job *> m_jobs;
    QSet<Job *> m_adopted;
    bool m_wasIdle = true;
};

#endif // JOBTRACKER_H
