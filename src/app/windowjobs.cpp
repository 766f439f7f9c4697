#include "windowjobs.h"

#include "job.h"
#include "stallline.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

WindowJobs::WindowJobs(QWidget *window, OnClose onClose) : QObject(window), m_window(window), m_onClose(onClose)
{
    window->installEventFilter(this);
}

// A window deleted without being closed lets its jobs go here at the
// latest; a window whose handlers read its own members lets them go in its
// destructor, before those members go.
WindowJobs::~WindowJobs()
{
    letGo();
}

void WindowJobs::show(Job *job, View view)
{
    m_jobs.removeAll(nullptr);
    m_jobs << job;
    job->attach(m_window);
    const auto changed = [job, changed = std::move(view.changed), line = QPointer<QLabel>(view.stallLine)] {
        if (line)
            StallLine::show(line, job->stall());
        if (changed)
            changed();
    };
    connect(job, &Job::stateChanged, this, changed);
    connect(job, &Job::doingChanged, this, changed);
    if (view.ended)
        connect(job, &Job::ended, this, std::move(view.ended));
}

void WindowJobs::letGo(Job *job)
{
    if (job && m_jobs.removeAll(job) > 0)
        goOnAlone(job);
}

void WindowJobs::letGo()
{
    for (const QPointer<Job> &job : std::exchange(m_jobs, {})) {
        if (job)
            goOnAlone(job);
    }
}

void WindowJobs::goOnAlone(Job *job)
{
    // Let go first: a job that stops speaks to no window that closes.
    disconnect(job, nullptr, this, nullptr);
    job->release();
    if (m_onClose == OnClose::Stop)
        job->stop();
}

QList<Job *> WindowJobs::jobs() const
{
    QList<Job *> held;
    for (const QPointer<Job> &job : m_jobs) {
        if (job)
            held << job;
    }
    return held;
}

QString WindowJobs::withStall(const QString &text, const Job *job)
{
    const QString stall = job ? job->stall() : QString();
    return stall.isEmpty() ? text : text + QLatin1Char('\n') + stall;
}

bool WindowJobs::eventFilter(QObject *watched, QEvent *event)
{
    // Closed: hidden by the program (a minimized window is not), or about to
    // be deleted without having been closed.
    if (watched == m_window
        && ((event->type() == QEvent::Hide && !event->spontaneous()) || event->type() == QEvent::DeferredDelete))
        letGo();
    return false;
}
