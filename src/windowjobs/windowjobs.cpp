#include "windowjobs.h"

#include "job.h"
#include "stallline.h"
#include "windowrelay.h"
#include "windowwork.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

#include <algorithm>

namespace {
const QString kHolderName = QStringLiteral("WindowJobs");
} // namespace

WindowJobs *WindowJobs::of(QWidget *window)
{
    if (auto *held = window->findChild<WindowJobs *>(kHolderName, Qt::FindDirectChildrenOnly))
        return held;
    return new WindowJobs(window);
}

WindowJobs::WindowJobs(QWidget *window) : QObject(window), m_window(window)
{
    setObjectName(kHolderName);
    window->installEventFilter(this);
    // Closed, the window takes no more answers: those of its own work and
    // the replies it waits for are dropped unread.
    WindowRelay::cutOnClose(window);
}

// A window deleted without being closed lets go here at the latest (its
// relay is cut as it goes); its own work, which it no longer calls, goes to
// the program then.
WindowJobs::~WindowJobs()
{
    letGoJobs();
    for (WindowWork *work : std::exchange(m_work, {})) {
        work->stop();
        work->release();
    }
}

void WindowJobs::show(Job *job, OnClose onClose, View view)
{
    m_jobs.erase(std::remove_if(m_jobs.begin(), m_jobs.end(), [](const Held &held) { return !held.job; }),
                 m_jobs.end());
    m_jobs << Held{job, onClose, view.stallLine};
    job->attach(m_window);
    const auto changed = [this, changed = std::move(view.changed), line = QPointer<QLabel>(view.stallLine)] {
        if (line)
            showStall(line);
        if (changed)
            changed();
    };
    connect(job, &Job::stateChanged, this, changed);
    connect(job, &Job::doingChanged, this, changed);
    std::function<void()> ended = std::move(view.ended);
    if (view.untilEnded) {
        ended = [this, job = QPointer<Job>(job), told = std::move(ended)] {
            if (told)
                told();
            letGo(job);
        };
    }
    if (view.endedLater && ended) {
        // Through the window's relay: dropped once the window has closed,
        // which lets go of the job itself.
        ended = [window = m_window, told = std::move(ended)] { WindowRelay::of(window)->post(told); };
    }
    if (ended)
        connect(job, &Job::ended, this, std::move(ended));
}

WindowWork *WindowJobs::work(const QString &title, int threads, QLabel *stallLine)
{
    auto *work = new WindowWork(title, m_window, threads);
    m_work << work;
    if (stallLine) {
        m_workLines.insert(work, stallLine);
        const auto changed = [this, line = QPointer<QLabel>(stallLine)] {
            if (line)
                showStall(line);
        };
        connect(work, &Job::stateChanged, this, changed);
        connect(work, &Job::doingChanged, this, changed);
    }
    return work;
}

void WindowJobs::letGo(Job *job)
{
    const auto held = std::find_if(m_jobs.begin(), m_jobs.end(), [job](const Held &h) { return job && h.job == job; });
    if (held == m_jobs.end())
        return;
    const Held going = *held;
    m_jobs.erase(held);
    goOnAlone(going);
}

void WindowJobs::letGo()
{
    letGoJobs();
    // Its answers go nowhere now; what is in hand goes on (the ending
    // window names it), a later call of a window shown again starts anew.
    for (WindowWork *work : qAsConst(m_work))
        work->stop();
    // Also for a window closed without having been shown (no hide follows).
    WindowRelay::of(m_window)->cut();
    WindowRelay::dropPending(m_window);
}

void WindowJobs::letGoJobs()
{
    for (const Held &held : std::exchange(m_jobs, {})) {
        if (held.job)
            goOnAlone(held);
    }
}

void WindowJobs::goOnAlone(const Held &held)
{
    // Let go first: a job that stops speaks to no window that closes.
    disconnect(held.job, nullptr, this, nullptr);
    held.job->release();
    if (held.onClose == OnClose::Stop)
        held.job->stop();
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
    for (WindowWork *work : m_work) {
        if (!stall.isEmpty())
            break;
        if (m_workLines.value(work) == line)
            stall = work->stall();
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
