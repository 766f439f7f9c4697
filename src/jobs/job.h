#ifndef JOB_H
#define JOB_H

#include "jobwork.h"
#include "sharewatch.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <initializer_list>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

class QEventLoopLocker;

namespace JobWork {
class Link;
}

// How a job's run ended; every job's result says it first (JobOutcome).
enum class JobEnd {
    Done,      // it did what it set out to do (what it left is in its result)
    Stopped,   // stopped before its end (its window closed, the user said so)
    Failed,    // it could not go on (a request that failed, a full disk)
    Refused    // it did not start its work: a check refused it
};

// The part of a job's result that is the same for every job.
struct JobOutcome
{
    JobEnd end = JobEnd::Done;
};

// One run of a tool as the program sees it: a batch or single-order import,
// a sorting, a deletion, a sync. A run belongs to the program, not to the
// window that started it: the window shows the job while it is open and may
// close at any time; the job goes on without it, writes its records and
// sends its reports, and ends by itself. The program does not end before
// every job has (JobTracker, the program's end).
//
// The life of a job is one state:
//     Ready --start--> Running --stop()--> Stopping --> Ended
//                         \------------------------------^
// and an ended job may run again (a window's next start).
//
// A job holds its work in hand. Every piece of it (a call on a share, a
// request to the back end, a worker's task) starts through piece() or a
// helper on top of it (onPool, startThread, the back end's request), gets
// the job's one stop token and watch, and answers on the job's thread
// (JobPiece): an answer of an earlier start or step, or one a stop drops,
// never reaches the job's code. A step that starts pieces side by side
// starts them as a group (group(), JobGroup) and is told once when all are
// back. While it runs, the job goes through the steps it declares
// (declareSteps, enterStep). When it is done it says so
// (finish()); when it is asked to stop (stop(), its window closing) the
// pieces in hand hear it. Either way it ends by itself once no piece is
// left in hand: it puts its result together (concluding()), and ended() is
// its one end signal. A job shows no box and reads no window: its window
// puts the result in words.
//
// What it does now is one line (doing(): "A1001-1 导入 3/5", "向后台提交导入
// 数量"); a call on a share that has not returned for kStallMs is named
// beside it (stall(): "服务器没有响应（已等待12秒）：<folder>", counting up)
// until the share answers, and so is a request to the back end that has not
// answered ("后台没有响应（已等待12秒）：导入完成报告 A1003-1") until it answers
// or runs out of its time limit. Its window shows both where it shows
// progress, the ending window when there is none.
//
// A tool's run derives from JobOf<Result>, whose Result says how the run
// ended (JobOutcome) and what it did and left. Jobs live on the GUI thread.
class Job : public QObject
{
    Q_OBJECT
public:
    enum class State { Ready, Running, Stopping, Ended };
    Q_ENUM(State)
    // Whether a start took: it runs, or it runs already (see StartAnswer).
    enum class Start { Started, Running };

    // A call on a share or a request that has not returned for this long is named.
    static constexpr int kStallMs = 10000;
    // The time after which every job names such a call (kStallMs), unless
    // it was given one of its own (setStallAfter).
    static int stallAfterMs();
    // Tests shorten it for every job at once; 0 or less sets it back.
    static void setStallAfterMsForTests(int ms);

    // `title`: the tool, as the launcher names it ("导片工具", "设计分件").
    explicit Job(const QString &title, QObject *parent = nullptr);
    ~Job() override;

    QString title() const { return m_title; }
    State state() const { return m_state; }
    // Running or stopping: the program waits for it.
    bool isActive() const { return m_state == State::Running || m_state == State::Stopping; }
    bool isStopping() const { return m_state == State::Stopping; }
    // Running and done: it starts nothing more and ends once its work is back.
    bool isFinishing() const { return isActive() && m_finishing; }
    // How the last run ended; valid once ended() came.
    JobEnd end() const { return m_end; }

    // The step in work while the job is active (its own enum's value); -1
    // when it has none.
    int stepValue() const { return m_step; }
    // Pieces of its work in hand (started and not yet returned).
    int piecesInHand() const { return m_inHand; }
    // The stop of the current (or last) start.
    StopToken stopToken() const { return m_stop; }

    // What the job does now, one line; empty when it does nothing.
    QString doing() const { return m_doing; }
    // The call on a share or the request that has not returned for
    // kStallMs, worded; empty while every one answers.
    QString stall() const { return m_stall; }
    // What the job has not written or reported yet, each a line: what
    // would go unrecorded were the program ended at once.
    QStringList unrecorded() const { return m_unrecorded; }
    // What the job has not reported yet but keeps in the program's state
    // folder, each a line: a program ended at once sends it at its next
    // start (an import's count, see OwedReport).
    QStringList kept() const { return m_kept; }

    // The watch of the job's calls on the shares and its requests, for its workers.
    std::shared_ptr<ShareWatch> watch() const { return m_watch; }
    // How stall() words the call of `watch` that has not returned for
    // `afterMs`; empty while every call answers. Also for a window's own
    // calls on a share, which are no job's (a check before a run).
    static QString stallText(const ShareWatch &watch, int afterMs = kStallMs);

    // A window shows the job (its connections to the job have the window or
    // its parts as context). One window at a time.
    void attach(QObject *window);
    // The window closes: every connection from the job to the window and
    // its parts goes, and the job goes on alone.
    void detach();
    // A window shows the job.
    bool hasWindow() const { return !m_window.isNull(); }
    // Its owner lets the job go (the window that owns it closes): an active
    // job goes to the JobTracker, which deletes it once it has ended; one
    // that is not active is deleted later. Detaches it first.
    void release();

public slots:
    // Asks a running job to stop (Stopping): the pieces in hand hear it, and
    // the job ends once they have returned. Nothing for a job that is not
    // running.
    void stop();

signals:
    void stateChanged(Job::State state);
    // doing() or stall() changed.
    void doingChanged();
    // The job has ended (state Ended); how is end(), what it did its result.
    void ended();

protected:
    // Ready or Ended -> Running: a new start, with a stop token of its own;
    // the answers of an earlier start's pieces go unread.
    void setRunning();
    // The job is done: it starts nothing more and ends once no piece is in
    // hand (at once when none is). Also while it is stopping.
    void finish();
    // The last piece of a job that is done or stopping has returned: the
    // job puts its result together; ended() follows.
    virtual void concluding() {}
    // How the job ended, one line from its result's facts (none when
    // empty), which the layer logs when no window shows the job: its window
    // let it go, or it never had one. `warning`: something is left undone.
    struct EndLine
    {
        QString text;
        bool warning = false;
    };
    virtual EndLine endLine() const { return {}; }
    // Its window no longer shows it (detach): a question the job waits in
    // has nobody to answer it now.
    virtual void detached() {}
    // Running -> Stopping has happened: the job's own reaction to a stop
    // (its pieces' reactions and its token have been told already). A job
    // that can go on no further calls finish() here.
    virtual void stopping() {}

    // Ends the job now, with nothing in hand (a start refused before any
    // piece of work began). Running or Stopping -> Ended.
    void setEnded();
    void setDoing(const QString &text);
    void setUnrecorded(const QStringList &lines);
    void setKept(const QStringList &lines);

    // A piece of work starts now (see JobPiece), on the job's thread while it
    // is active.
    JobPiece piece(JobPiece::OnStop onStop = JobPiece::OnStop::Drop, JobPiece::Scope scope = JobPiece::Scope::Step);
    // A group of pieces (JobGroup): `joined` runs once every member is back.
    JobGroup group(std::function<void()> joined, JobPiece::OnStop onStop = JobPiece::OnStop::Drop,
                   JobPiece::Scope scope = JobPiece::Scope::Step)
    {
        return JobGroup(piece(onStop, scope), std::move(joined));
    }
    // A piece whose worker answers with a call of the job's `method`.
    template <class... Args, class J, class... Params>
    JobAnswer<Args...> answerTo(void (J::*method)(Params...), JobPiece::OnStop onStop = JobPiece::OnStop::Drop,
                                JobPiece::Scope scope = JobPiece::Scope::Step)
    {
        return JobAnswer<Args...>(piece(onStop, scope), static_cast<J *>(this), method);
    }

    // Runs `work` on `pool` as a piece, inside a call of the job's watch on
    // `folder` (a call on a share: named when it does not return); `answer`
    // gets its result (or, for work without one, is called alone) on the
    // job's thread. A piece a stop drops does not begin once stopped.
    template <class Work, class Answer>
    void onPool(QThreadPool *pool, const QString &folder, Work work, Answer answer,
                JobPiece::OnStop onStop = JobPiece::OnStop::Drop, JobPiece::Scope scope = JobPiece::Scope::Step,
                int priority = 0);

public:
    // onPool for a piece started already: a group's member, or one a job
    // handed to a helper of its own (the reports it sends, a send it leads):
    // `work` runs as `held`, and `answer` is an answer of it. Work is never
    // run outside a piece: without one (a mistake the layer asserts) it does
    // not run.
    template <class Work, class Answer>
    static void onPoolAs(const JobPiece &held, QThreadPool *pool, const QString &folder, Work work, Answer answer,
                         int priority = 0);

protected:
    // Starts `thread` (made without a parent) as `piece`: in hand until the
    // thread has finished, then the thread is deleted; a stop asks it to stop
    // (QThread::requestInterruption; a worker may ask the piece's stop token
    // instead). Its signals reach the job through listen() with the piece.
    void startThread(QThread *thread, const JobPiece &piece);
    // Connects `signal` of `sender`, a worker of `piece`, to `handler` on
    // the job's thread: each emission is an answer of the piece.
    template <class Sender, class Signal, class Handler>
    void listen(const JobPiece &piece, Sender *sender, Signal signal, Handler handler)
    {
        connect(sender, signal, this,
                [piece, handler](auto &&...args) {
                    if (piece.isCurrent())
                        handler(std::forward<decltype(args)>(args)...);
                },
                Qt::QueuedConnection);
    }

    // The steps of the job's run, its own enum: each with the steps it may
    // come after; a step with none comes first. Declared once, in the
    // constructor.
    template <class Step>
    void declareSteps(std::initializer_list<std::pair<Step, std::initializer_list<Step>>> steps)
    {
        for (const auto &step : steps) {
            QList<int> after;
            for (Step before : step.second)
                after << int(before);
            m_stepRules.insert(int(step.first), after);
        }
    }
    // The job goes on to `step` (a declared transition): the answers of the
    // pieces of the step before that are bound to it go unread. Entering the
    // step it is in starts it afresh (the next order's).
    template <class Step>
    void enterStep(Step step)
    {
        enterStepValue(int(step));
    }

    // Work handed no piece to run as: a mistake of the code that hands it,
    // asserted (logged where asserts are not built in).
    static void pieceMissing(const char *where);

    // A shorter time before a call is named, for tests.
    void setStallAfter(int milliseconds) { m_stallMs = milliseconds; }
    // The time before a call is named: the job's own, or every job's.
    int stallMs() const { return m_stallMs > 0 ? m_stallMs : stallAfterMs(); }

private:
    friend class JobPiece;
    friend class JobGroup;
    friend class JobWork::Link;
    void setState(State state);
    void checkStall();
    void enterStepValue(int step);
    // The piece `id` has returned (every copy of it is gone).
    void pieceReturned(quint64 id);
    void endWhenBack();
    // How the run ended: its result is told (JobOf).
    virtual JobEnd settleEnd(bool stopped) { return stopped ? JobEnd::Stopped : JobEnd::Done; }

    const QString m_title;
    State m_state = State::Ready;
    QString m_doing;
    QString m_stall;
    QStringList m_unrecorded;
    QStringList m_kept;
    std::shared_ptr<ShareWatch> m_watch;
    QTimer m_stallCheck;
    int m_stallMs = 0;  // none of its own
    QPointer<QObject> m_window;
    // While active, the program's event loop does not quit for the last
    // window closed (JobTracker and the program's end take over).
    std::unique_ptr<QEventLoopLocker> m_keepsProgram;
    bool m_released = false;

    // The work in hand.
    const std::shared_ptr<JobWork::Link> m_link;
    StopToken m_stop;
    int m_start = 0;
    quint64 m_stepEpoch = 0;
    int m_step = -1;
    QHash<int, QList<int>> m_stepRules;
    quint64 m_nextPiece = 1;
    int m_inHand = 0;
    QHash<quint64, QList<std::function<void()>>> m_stopReactions;
    bool m_finishing = false;
    bool m_endQueued = false;
    JobEnd m_end = JobEnd::Done;
};

// The refusals of a job whose start checks nothing of its own.
enum class NoRefusal { None };

// What a start came to, the one form of every job's start(): it runs
// (Started, refusal None), it runs already (Running: a job runs once at a
// time), or a check of the job's own made at once refused it (Started, with
// the job's own Refusal; nothing started). A check that needs longer (a look
// at a share) is the run's first step, and what it finds is the result's:
// the job ends JobEnd::Refused and its result says why. So a refusal is in
// the answer or in the result, never in both; a failure only in the result.
template <class Refusal = NoRefusal>
struct StartAnswer
{
    Job::Start start = Job::Start::Started;
    Refusal refusal = Refusal::None;

    // The job runs now, started by this call.
    bool started() const { return start == Job::Start::Started && refusal == Refusal::None; }
    // The job ran already; nothing changed.
    bool running() const { return start == Job::Start::Running; }
};

// A job with a result of its own: how it ended (JobOutcome) and what it did
// and left (counts, the orders left out, a report), put together as it ends.
template <class Result>
class JobOf : public Job
{
    static_assert(std::is_base_of<JobOutcome, Result>::value, "a job's result says how it ended");

public:
    using Job::Job;

    // The outcome of the last run; valid once ended() came.
    const Result &result() const { return m_result; }

protected:
    // Every start's prologue: a job that runs already is left as it is
    // (Running); `refused`, the job's own checks made at once, starts
    // nothing; else the last run's result goes, `take` takes the start's
    // values (into the result too; before the window hears the job run),
    // and the job runs (a fresh stop, no step yet). The start then goes on
    // to its first step.
    template <class Refusal, class Take>
    StartAnswer<Refusal> beginRun(Refusal refused, Take take)
    {
        if (isActive())
            return {Start::Running, Refusal::None};
        if (refused != Refusal::None)
            return {Start::Started, refused};
        m_result = Result();
        take();
        setRunning();
        return {};
    }
    template <class Take>
    StartAnswer<> beginRun(Take take)
    {
        return beginRun(NoRefusal::None, std::move(take));
    }
    // Ends the job now with `result` (see Job::setEnded).
    void setEnded(Result result)
    {
        m_result = std::move(result);
        Job::setEnded();
    }
    using Job::setEnded;
    Result &resultSoFar() { return m_result; }

private:
    JobEnd settleEnd(bool stopped) override
    {
        if (stopped && m_result.end == JobEnd::Done)
            m_result.end = JobEnd::Stopped;
        return m_result.end;
    }

    Result m_result{};
};

template <class Work, class Answer>
void Job::onPool(QThreadPool *pool, const QString &folder, Work work, Answer answer, JobPiece::OnStop onStop,
                 JobPiece::Scope scope, int priority)
{
    onPoolAs(piece(onStop, scope), pool, folder, std::move(work), std::move(answer), priority);
}

template <class Work, class Answer>
void Job::onPoolAs(const JobPiece &held, QThreadPool *pool, const QString &folder, Work work, Answer answer,
                   int priority)
{
    if (held.isNull()) {
        pieceMissing("Job::onPoolAs");
        return;
    }
    if (held.isStopped())
        return;
    pool->start(
            [held, folder, work = std::optional<Work>(std::move(work)), answer = std::move(answer)]() mutable {
                if (held.isStopped())
                    return;
                std::optional<ShareWatch::Call> call;
                call.emplace(held.watch(), folder);
                // What the work holds (a folder's claim, say) goes before the
                // answer is sent: the job told the work is done finds nothing
                // of it still held.
                if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
                    (*work)();
                    work.reset();
                    call.reset();
                    held.answer([answer]() mutable { answer(); });
                } else {
                    auto result = (*work)();
                    work.reset();
                    call.reset();
                    held.answer([answer, result = std::move(result)]() mutable { answer(std::move(result)); });
                }
            },
            priority);
}

#endif // JOB_H
