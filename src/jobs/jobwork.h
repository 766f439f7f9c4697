#ifndef JOBWORK_H
#define JOBWORK_H

#include "stoptoken.h"

#include <QtGlobal>

#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

class Job;
class ShareWatch;

namespace JobWork {
struct Ticket;
struct Group;
struct GroupDoor;
}

// One piece of a job's work in hand: a call on a share run on a pool, a
// request to the back end, a worker's task, a question to the window. The
// job starts each through Job::piece() (or a helper on top of it: onPool,
// startThread, the back end's request) and holds it until every copy of the
// piece has gone; a job that is stopping or done ends by itself once no
// piece is left (Job::finish). So a job knows all of its work is back
// without counting it itself, and no work of it outlives it unseen.
//
// A piece answers through answer(), from any thread: the answer runs on the
// job's thread, unless by then the job has gone, the start or step the piece
// belongs to is over (Scope), or the job was stopped and the piece is one a
// stop drops (OnStop). Dropped answers are never seen by the job's code, so
// a job needs no counter of its own against stale answers.
//
// Copies share the one piece; thread-safe.
class JobPiece
{
public:
    // What a stop of the job does to the piece.
    enum class OnStop {
        Drop,    // not begun: it does not run; its answers go unread
        Finish   // it runs to its end and its answers are taken (a report, a record)
    };
    // How long the piece's answers are the job's.
    enum class Scope {
        Step,    // the step it was started in (Job::enterStep)
        Run      // the start it was started in
    };

    JobPiece() = default;
    bool isNull() const { return !m_ticket; }

    // The job was stopped and a stop drops this piece: a worker going file
    // after file stops between two, a queued task does not begin.
    bool isStopped() const;
    // A stop of the job drops the piece (OnStop::Drop).
    bool dropsOnStop() const;
    // The job's stop of the piece's start, for a worker that asks it itself.
    StopToken stopToken() const;
    // The job's watch of its calls on the shares.
    std::shared_ptr<ShareWatch> watch() const;

    // On the job's thread: an answer of the piece now would be taken.
    bool isCurrent() const;
    // Runs `call` later on the job's thread as an answer of the piece (see
    // the class comment). From any thread.
    void answer(std::function<void()> call) const;
    // On the job's thread, while the piece is in hand: what a stop of the job
    // does to it besides its token (a request aborted, a thread asked to
    // stop). Runs once, on the job's thread. It must not hold the piece.
    void onStop(std::function<void()> reaction) const;

private:
    friend class Job;
    friend class JobGroup;
    explicit JobPiece(std::shared_ptr<JobWork::Ticket> ticket) : m_ticket(std::move(ticket)) {}
    // A piece of no job, stopped: its work does not begin, its answers go nowhere.
    static JobPiece droppedPiece();

    std::shared_ptr<JobWork::Ticket> m_ticket;
};

// A typed answer of a piece, for a worker: it calls the answer with its
// values from any thread, and the job's method runs with them on the job's
// thread, as JobPiece::answer says. The compiler checks the types on both
// sides; copies share the piece.
template <class... Args>
class JobAnswer
{
public:
    JobAnswer() = default;
    template <class J, class... Params>
    JobAnswer(JobPiece piece, J *job, void (J::*method)(Params...))
        : m_piece(std::move(piece)), m_call([job, method](Args... args) { (job->*method)(std::move(args)...); })
    {
        static_assert(sizeof...(Params) == sizeof...(Args), "an answer passes every argument of its method");
    }

    explicit operator bool() const { return !m_piece.isNull(); }
    const JobPiece &piece() const { return m_piece; }
    bool isStopped() const { return m_piece.isStopped(); }

    void operator()(Args... args) const
    {
        if (m_piece.isNull())
            return;
        m_piece.answer([call = m_call, values = std::make_tuple(std::move(args)...)]() mutable {
            std::apply(call, std::move(values));
        });
    }

private:
    JobPiece m_piece;
    std::function<void(Args...)> m_call;
};

// Pieces a step of a job starts together and waits for as one, as a task
// tree's parallel group: the step starts the group with what comes after it
// (Job::group, its join) and each member from the group (piece(), handed to
// any helper that takes a piece: Job::onPoolAs, JobAnswer, JobRequest::post,
// Job::startThread). The join runs once, on the job's thread, when the group
// is closed and every member has returned: all their answers have run, and
// none comes after the join, as an answer holds its piece. So a run counts
// no answers of its own.
//
// A group is closed by name (close(), on any copy: it is closed for all of
// them), or when its last copy goes (a group made and filled in one call).
// A closed group starts no member: asking it for one is a mistake of the
// code that asks, which the layer asserts (and, built without asserts,
// logs; the member it gives then is one a stop dropped, whose work no
// helper begins).
//
// The join is the group's answer: it goes unread as a piece's does (Scope:
// the step left or a new start; the job gone), and a stop drops the join of
// a group a stop drops (OnStop::Drop). A group a stop finishes is told once
// its members are back, the dropped ones too; its join finds the job
// stopping (Job::isStopping). A group of none is told too, from the event
// loop, never inside the call that closed it. The job ends no sooner than
// its groups are told: each is in hand as a piece until its join has run.
//
// The join must not hold its group (it would never close). Copies share the
// one group; on the job's thread.
class JobGroup
{
public:
    JobGroup() = default;
    // A group held by a piece in hand, for a part of a job that is handed a
    // piece rather than the job (Job::group makes the piece itself): the join
    // is the piece's answer, and the members take its start and step.
    JobGroup(const JobPiece &hold, std::function<void()> joined);
    // Members may still be started: made and not closed.
    bool isOpen() const;

    // A member, started now: its answers are taken as its own OnStop says,
    // while the group's start and step last. The group must be open.
    JobPiece piece(JobPiece::OnStop onStop = JobPiece::OnStop::Drop) const;
    // A group inside this one: one member, told when its own members are back.
    JobGroup group(std::function<void()> joined, JobPiece::OnStop onStop = JobPiece::OnStop::Drop) const;
    // No member is started any more: the join runs once the members are
    // back. For every copy; nothing for a group closed already or never made.
    void close();

private:
    std::shared_ptr<JobWork::GroupDoor> m_door;
};

#endif // JOBWORK_H
