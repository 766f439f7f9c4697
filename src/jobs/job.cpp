#include "job.h"

#include "jobslog.h"
#include "jobtracker.h"

#include <QEventLoopLocker>

namespace {

// How often a job looks at its calls on the shares: the seconds it names
// count up one by one.
constexpr int kStallCheckMs = 1000;

bool allowed(Job::State from, Job::State to)
{
    using S = Job::State;
    switch (to) {
    case S::Running:
        return from == S::Ready || from == S::Ended;
    case S::Stopping:
        return from == S::Running;
    case S::Ended:
        return from == S::Running || from == S::Stopping;
    case S::Ready:
        return false;
    }
    return false;
}

} // namespace

Job::Job(const QString &title, QObject *parent)
    : QObject(parent), m_title(title), m_watch(std::make_shared<ShareWatch>())
{
    m_stallCheck.setInterval(kStallCheckMs);
    connect(&m_stallCheck, &QTimer::timeout, this, &Job::checkStall);
    JobTracker::instance().add(this);
}

Job::~Job()
{
    JobTracker::instance().remove(this);
}

void Job::attach(QObject *window)
{
    if (m_window && m_window != window)
        detach();
    m_window = window;
}

void Job::detach()
{
    if (!m_window)
        return;
    QObject *window = m_window;
    m_window.clear();
    disconnect(this, nullptr, window, nullptr);
    for (QObject *part : window->findChildren<QObject *>())
        disconnect(this, nullptr, part, nullptr);
}

void Job::release()
{
    detach();
    if (m_released)
        return;
    m_released = true;
    if (isActive()) {
        qCInfo(lcJobs) << "goes on without its window:" << m_title << m_doing;
        JobTracker::instance().adopt(this);
    } else {
        setParent(nullptr);
        deleteLater();
    }
}

void Job::stop()
{
    if (m_state != State::Running)
        return;
    setState(State::Stopping);
    stopping();
}

void Job::setRunning()
{
    setState(State::Running);
}

void Job::setEnded()
{
    m_doing.clear();
    m_unrecorded.clear();
    m_kept.clear();
    setState(State::Ended);
}

void Job::setState(State state)
{
    if (state == m_state)
        return;
    if (!allowed(m_state, state)) {
        qCWarning(lcJobs) << m_title << "cannot go from" << m_state << "to" << state;
        Q_ASSERT_X(false, "Job::setState", "a transition the job does not have");
        return;
    }
    m_state = state;
    if (isActive()) {
        if (!m_keepsProgram)
            m_keepsProgram = std::make_unique<QEventLoopLocker>();
        m_stallCheck.start();
    } else {
        m_stallCheck.stop();
        if (!m_stall.isEmpty()) {
            m_stall.clear();
            emit doingChanged();
        }
    }
    JobTracker::instance().stateChanged(this);
    emit stateChanged(state);
    if (state == State::Ended) {
        emit ended();
        // Last: the program may end as soon as no job keeps it.
        m_keepsProgram.reset();
    }
}

void Job::setDoing(const QString &text)
{
    if (text == m_doing)
        return;
    m_doing = text;
    emit doingChanged();
    JobTracker::instance().doingChanged(this);
}

void Job::setUnrecorded(const QStringList &lines)
{
    m_unrecorded = lines;
}

void Job::setKept(const QStringList &lines)
{
    m_kept = lines;
}

QString Job::stallText(const ShareWatch &watch, int afterMs)
{
    const std::optional<ShareWatch::Waiting> waiting = watch.longestWaiting();
    if (!waiting || waiting->waitedMs < afterMs)
        return QString();
    return QStringLiteral("服务器没有响应（已等待%1秒）：%2").arg(waiting->waitedMs / 1000).arg(waiting->folder);
}

void Job::checkStall()
{
    const QString text = stallText(*m_watch, m_stallMs);
    if (text == m_stall)
        return;
    if (m_stall.isEmpty())
        qCWarning(lcJobs).noquote() << m_title << text;
    else if (text.isEmpty())
        qCInfo(lcJobs) << m_title << "the share answers again";
    m_stall = text;
    emit doingChanged();
    JobTracker::instance().doingChanged(this);
}
