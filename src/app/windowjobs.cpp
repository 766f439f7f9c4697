#include "windowjobs.h"

#include "job.h"
#include "stallline.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <algorithm>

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
    m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), [](const Held &held) { return !held.job; }),
                 m_jobs.end());
    m_jobs << Held{job, view.stallLine};
    job->attach(m_window);
    const auto changed = [this, changed = std::move(view.changed), line = QPointer<QLabel>(view.stallLine)] {
        if (line)
            showStall(line);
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
    const auto held = std::find_if(m_jobs.begin(), m_jobs.end(), [job](const Held &h) { return job && h.job == job; });
    if (held == m_jobs.end())
        return;
    m_jobs.erase(held);
    goOnAlone(job);
}

void WindowJobs::letGo()
{
    for (const Held &held : std::exchange(m_jobs, {})) {
        if (held.job)
            goOnAlone(held.job);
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
    QList<Job *> jobs;
    for (const Held &held : m_jobs) {
        if (held.job)
            jobs << held.job;
    }
    return jobs;
}

void WindowJobs::showStall(QLabel *line) const
{
    QString stall;
    for (const Held &held : m_jobs) {
        if (held.job && held.stallLine == line && !held.job->stall().isEmpty()) {
            stall = held.job->stall();
            break;
        }
    }
    StallLine::show(line, stall);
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
