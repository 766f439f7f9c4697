#include "job.h"

#include "jobslog.h"
#include "jobtracker.h"

#include <QCoreApplication>
#include <QEventLoopLocker>
#include <QMutex>
#include <QMutexLocker>

#include <atomic>

namespace {

// How often a job looks at its calls on the shares: the seconds it names
// count up one by one.
constexpr int kStallCheckMs = 1000;

std::atomic<int> g_stallAfterMs{Job::kStallMs};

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

namespace JobWork {

// The job's side of its pieces, which outlives the job: a piece that
// answers or returns after the job has gone finds it cut and goes unseen.
class Link
{
public:
    explicit Link(Job *job) : m_job(job) {}

    // From now on nothing reaches the job. On the job's thread.
    void cut()
    {
        QMutexLocker lock(&m_mutex);
        m_job = nullptr;
    }

    // Runs `call` with the job later on the job's thread, unless cut by then.
    void post(std::function<void(Job *)> call)
    {
        // The ending application deletes the calls still queued under the
        // lock of its queue: a call whose captures post again as they go (a
        // piece's last copy, a hold whose end is the job's work) would wait
        // on that lock for ever. Nobody waits for a job then: the call is
        // dropped, before this link's own lock is taken.
        if (QCoreApplication::closingDown())
            return;
        // Held while the call is queued: the job cannot go in between.
        QMutexLocker lock(&m_mutex);
        if (!m_job)
            return;
        Job *job = m_job;
        QMetaObject::invokeMethod(
                job,
                [job, call = std::move(call)] {
                    // The event reached the job, so it is there; a job in its
                    // destructor has cut its link already.
                    if (job->m_link->isOpen())
                        call(job);
                },
                Qt::QueuedConnection);
    }

    // The piece `id` has returned.
    void returned(quint64 id)
    {
        post([id](Job *job) { job->pieceReturned(id); });
    }

    bool isOpen() const
    {
        QMutexLocker lock(&m_mutex);
        return m_job != nullptr;
    }
    // The job, on its own thread only.
    Job *job() const
    {
        QMutexLocker lock(&m_mutex);
        return m_job;
    }

private:
    mutable QMutex m_mutex;
    Job *m_job = nullptr;
};

// A group of pieces: its members and its door (while open) hold it, and as
// the last of them goes, the join is the answer of the group's own piece
// (the hold), which keeps the group in hand until the join has run.
struct Group
{
    JobPiece hold;
    std::function<void()> joined;

    ~Group()
    {
        if (joined)
            hold.answer(std::move(joined));
    }
};

// What the copies of a JobGroup share: the group while it is open. Closing
// lets go of it for every copy; so does the last copy as it goes.
struct GroupDoor
{
    std::shared_ptr<Group> group;
};

// A link to no job: the pieces on it answer nowhere.
const std::shared_ptr<Link> &noJob()
{
    static const std::shared_ptr<Link> link = std::make_shared<Link>(nullptr);
    return link;
}

// One piece in hand: what it belongs to, and the job to tell when its last
// copy goes.
struct Ticket
{
    std::shared_ptr<Link> link;
    quint64 id = 0;
    int start = 0;
    quint64 stepEpoch = 0;
    JobPiece::OnStop onStop = JobPiece::OnStop::Drop;
    JobPiece::Scope scope = JobPiece::Scope::Step;
    StopToken stop;
    std::shared_ptr<ShareWatch> watch;
    // The group it is a member of; let go after the job is told the piece
    // has returned, so the group's join comes after.
    std::shared_ptr<Group> group;

    // The last copy may go with an answer that the ending program drops
    // unread (Link::post).
    ~Ticket() { link->returned(id); }
};

} // namespace JobWork

// --- JobPiece -----------------------------------------------------------------------

bool JobPiece::isStopped() const
{
    return m_ticket && m_ticket->onStop == OnStop::Drop && m_ticket->stop.isStopped();
}

bool JobPiece::dropsOnStop() const
{
    return m_ticket && m_ticket->onStop == OnStop::Drop;
}

StopToken JobPiece::stopToken() const
{
    return m_ticket ? m_ticket->stop : StopToken();
}

std::shared_ptr<ShareWatch> JobPiece::watch() const
{
    return m_ticket ? m_ticket->watch : nullptr;
}

bool JobPiece::isCurrent() const
{
    if (!m_ticket)
        return false;
    const Job *job = m_ticket->link->job();
    if (!job || m_ticket->start != job->m_start)
        return false;
    if (m_ticket->scope == Scope::Step && m_ticket->stepEpoch != job->m_stepEpoch)
        return false;
    return !isStopped();
}

void JobPiece::answer(std::function<void()> call) const
{
    if (!m_ticket)
        return;
    // The answer holds the piece: it is in hand until the answer has run.
    m_ticket->link->post([piece = *this, call = std::move(call)](Job *) {
        if (piece.isCurrent())
            call();
    });
}

void JobPiece::onStop(std::function<void()> reaction) const
{
    if (!m_ticket)
        return;
    Job *job = m_ticket->link->job();
    if (!job)
        return;
    Q_ASSERT(QThread::currentThread() == job->thread());
    if (job->m_state == Job::State::Stopping) {
        reaction();
        return;
    }
    job->m_stopReactions[m_ticket->id] << std::move(reaction);
}

// --- JobGroup -----------------------------------------------------------------------

JobPiece JobPiece::droppedPiece()
{
    auto ticket = std::make_shared<JobWork::Ticket>();
    ticket->link = JobWork::noJob();
    ticket->stop.stop();
    return JobPiece(std::move(ticket));
}

JobGroup::JobGroup(const JobPiece &hold, std::function<void()> joined) : m_door(std::make_shared<JobWork::GroupDoor>())
{
    Q_ASSERT(!hold.isNull());
    m_door->group = std::make_shared<JobWork::Group>();
    m_door->group->hold = hold;
    m_door->group->joined = std::move(joined);
}

bool JobGroup::isOpen() const
{
    return m_door && m_door->group;
}

void JobGroup::close()
{
    if (m_door)
        m_door->group.reset();
}

JobPiece JobGroup::piece(JobPiece::OnStop onStop) const
{
    if (!isOpen()) {
        qCCritical(lcJobs) << "a member asked of a group that is closed";
        Q_ASSERT_X(false, "JobGroup::piece", "a member asked of a group that is closed");
        return JobPiece::droppedPiece();
    }
    const std::shared_ptr<JobWork::Group> &group = m_door->group;
    const JobWork::Ticket &hold = *group->hold.m_ticket;
    Job *job = hold.link->job();
    // The job has gone (only a test's job goes before its work): the member
    // answers nowhere and its work does not begin.
    if (!job)
        return JobPiece::droppedPiece();
    // A member belongs to the group's start and step, whenever it starts.
    JobPiece member = job->piece(onStop, hold.scope);
    member.m_ticket->start = hold.start;
    member.m_ticket->stepEpoch = hold.stepEpoch;
    member.m_ticket->stop = hold.stop;
    member.m_ticket->group = group;
    return member;
}

JobGroup JobGroup::group(std::function<void()> joined, JobPiece::OnStop onStop) const
{
    return JobGroup(piece(onStop), std::move(joined));
}

// --- Job ----------------------------------------------------------------------------

Job::Job(const QString &title, QObject *parent)
    : QObject(parent), m_title(title), m_watch(std::make_shared<ShareWatch>()),
      m_link(std::make_shared<JobWork::Link>(this))
{
    m_stallCheck.setInterval(kStallCheckMs);
    connect(&m_stallCheck, &QTimer::timeout, this, &Job::checkStall);
    JobTracker::instance().add(this);
}

Job::~Job()
{
    // A piece still in hand (only a test's job goes before its work is back)
    // answers nowhere.
    m_link->cut();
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
    detached();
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
    m_stop.stop();
    setState(State::Stopping);
    // Each reaction once; a piece that returns meanwhile has none left.
    const QHash<quint64, QList<std::function<void()>>> reactions = std::exchange(m_stopReactions, {});
    for (const QList<std::function<void()>> &list : reactions) {
        for (const std::function<void()> &reaction : list)
            reaction();
    }
    stopping();
    endWhenBack();
}

void Job::setRunning()
{
    ++m_start;
    m_stop = StopToken();
    m_step = -1;
    ++m_stepEpoch;
    m_finishing = false;
    m_end = JobEnd::Done;
    setState(State::Running);
}

void Job::finish()
{
    if (!isActive())
        return;
    m_finishing = true;
    endWhenBack();
}

void Job::setEnded()
{
    if (m_inHand > 0)
        qCWarning(lcJobs) << m_title << "ends with" << m_inHand << "pieces of its work in hand";
    m_end = settleEnd(m_state == State::Stopping);
    if (!hasWindow()) {
        const EndLine line = endLine();
        if (line.warning)
            qCWarning(lcJobs).noquote() << m_title << line.text;
        else if (!line.text.isEmpty())
            qCInfo(lcJobs).noquote() << m_title << line.text;
    }
    m_step = -1;
    ++m_stepEpoch;
    m_doing.clear();
    m_unrecorded.clear();
    m_kept.clear();
    setState(State::Ended);
}

JobPiece Job::piece(JobPiece::OnStop onStop, JobPiece::Scope scope)
{
    Q_ASSERT(QThread::currentThread() == thread());
    if (!isActive())
        qCWarning(lcJobs) << m_title << "starts a piece of work while not running";
    auto ticket = std::make_shared<JobWork::Ticket>();
    ticket->link = m_link;
    ticket->id = m_nextPiece++;
    ticket->start = m_start;
    ticket->stepEpoch = m_stepEpoch;
    ticket->onStop = onStop;
    ticket->scope = scope;
    ticket->stop = m_stop;
    ticket->watch = m_watch;
    ++m_inHand;
    return JobPiece(std::move(ticket));
}

void Job::pieceMissing(const char *where)
{
    qCCritical(lcJobs) << where << "is handed work without a piece of a job";
    Q_ASSERT_X(false, where, "work handed without a piece of a job");
}

void Job::startThread(QThread *thread, const JobPiece &piece)
{
    if (piece.isNull()) {
        pieceMissing("Job::startThread");
        thread->deleteLater();
        return;
    }
    piece.onStop([thread = QPointer<QThread>(thread)] {
        if (thread)
            thread->requestInterruption();
    });
    // In hand until the thread has finished; the thread goes after it.
    auto inHand = std::make_shared<JobPiece>(piece);
    connect(thread, &QThread::finished, this, [inHand] { *inHand = JobPiece(); });
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    thread->start();
}

void Job::pieceReturned(quint64 id)
{
    --m_inHand;
    m_stopReactions.remove(id);
    endWhenBack();
}

void Job::endWhenBack()
{
    if (m_inHand > 0 || !isActive() || !(m_finishing || isStopping()) || m_endQueued)
        return;
    // Ends from the event loop, never inside the code that let go of the
    // last piece: that code goes on as it was.
    m_endQueued = true;
    QMetaObject::invokeMethod(
            this,
            [this] {
                m_endQueued = false;
                if (m_inHand > 0 || !isActive() || !(m_finishing || isStopping()))
                    return;
                concluding();
                setEnded();
            },
            Qt::QueuedConnection);
}

void Job::enterStepValue(int step)
{
    if (!isActive()) {
        qCWarning(lcJobs) << m_title << "enters step" << step << "while not running";
        return;
    }
    const auto rule = m_stepRules.constFind(step);
    const bool declared = rule != m_stepRules.constEnd();
    const bool allowed = declared && (rule->isEmpty() ? m_step == -1 : rule->contains(m_step));
    if (!allowed && !(declared && m_step == step)) {
        qCWarning(lcJobs) << m_title << "cannot go from step" << m_step << "to" << step;
        Q_ASSERT_X(false, "Job::enterStep", "a transition the job did not declare");
    }
    m_step = step;
    ++m_stepEpoch;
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
        // A stall time shorter than the check (tests) is looked at as often.
        m_stallCheck.start(qMin(kStallCheckMs, stallMs()));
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

int Job::stallAfterMs()
{
    return g_stallAfterMs.load();
}

void Job::setStallAfterMsForTests(int ms)
{
    g_stallAfterMs = ms > 0 ? ms : kStallMs;
}

QString Job::stallText(const ShareWatch &watch, int afterMs)
{
    const std::optional<ShareWatch::Waiting> waiting = watch.longestWaiting();
    if (!waiting || waiting->waitedMs < afterMs)
        return QString();
    const QString words = waiting->on == ShareWatch::On::Backend ? QStringLiteral("后台没有响应（已等待%1秒）：%2")
                                                                 : QStringLiteral("服务器没有响应（已等待%1秒）：%2");
    return words.arg(waiting->waitedMs / 1000).arg(waiting->folder);
}

void Job::checkStall()
{
    const QString text = stallText(*m_watch, stallMs());
    if (text == m_stall)
        return;
    if (m_stall.isEmpty())
        qCWarning(lcJobs).noquote() << m_title << text;
    else if (text.isEmpty())
        qCInfo(lcJobs) << m_title << "answered again";
    m_stall = text;
    emit doingChanged();
    JobTracker::instance().doingChanged(this);
}
