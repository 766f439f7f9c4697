#ifndef WINDOWWORK_H
#define WINDOWWORK_H

#include "job.h"
#include "windowrelay.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <utility>

struct BackendReply;
class QNetworkAccessManager;

// What a window's own work on the shares came to: nothing of its own (the
// answers went to the window as they came).
struct WindowWorkOutcome : JobOutcome
{
};

// The work a window does on the shares for itself (a listing, the
// thumbnails it writes, a file it saves, a download), as a job of the
// program, held by the window's WindowJobs (WindowJobs::work). Each call
// runs on the work's own pool and answers the window on its thread, unless
// the window has closed by then. A call on a share may not return for
// minutes; so the window never waits for it: when the window closes, the
// work not begun is dropped (unless it finishes on a stop), the work in hand
// goes on without the window, the ending window names it, and the program
// does not end before it has returned.
//
// The job runs while any of its work is in hand and ends when the last
// returns; the next call starts it again (a window shown again: once what
// its close let go has returned).
class WindowWork : public JobOf<WindowWorkOutcome>
{
public:
    ~WindowWork() override;

    // Runs `work` on the pool inside a watched call on `folder` (named when
    // it does not return), while `doing` says what it is; then `answer`
    // with its result (or alone) on the window's thread, unless the window
    // has closed. Queued by `priority` (QThreadPool::start); one that
    // finishes on a stop runs also once the window has let it go.
    template <class Work, class Answer>
    void run(const QString &doing, const QString &folder, Work work, Answer answer, int priority = 0,
             JobPiece::OnStop onStop = JobPiece::OnStop::Drop)
    {
        runOn(&m_pool, doing, folder, std::move(work), std::move(answer), priority, onStop);
    }
    // The same on `pool`, for work that must run in turn with other work
    // there (the records of the state folder, on OwedReport::writer()).
    template <class Work, class Answer>
    void runOn(QThreadPool *pool, const QString &doing, const QString &folder, Work work, Answer answer,
               int priority = 0, JobPiece::OnStop onStop = JobPiece::OnStop::Drop)
    {
        begin(doing);
        onPool(
                pool, folder, std::move(work),
                [relay = WindowRelay::of(m_window), answer = std::move(answer)](auto &&...result) mutable {
                    if (relay && relay->isOpen())
                        answer(std::forward<decltype(result)>(result)...);
                },
                onStop, JobPiece::Scope::Step, priority);
    }

    // A request of the window to the back end (JobRequest), by `manager`,
    // named `what` ("登录", "检索订单") while it waits: unanswered past the
    // stall time it is named where the window names its work, until it is
    // answered or runs out of its time limit. `answer` gets the reply on
    // the window's thread, unless the window has closed; closing it aborts
    // the request.
    void request(QNetworkAccessManager *manager, const QString &what, const QString &url, const QByteArray &body,
                 std::function<void(const BackendReply &)> answer);

    // An answer is still to come.
    bool isWaiting() const { return piecesInHand() > 0; }
    // The pool its work runs on (a test holds it busy).
    QThreadPool *pool() { return &m_pool; }
    // The queued work on its own pool goes.
    void dropQueued();
    // What was asked so far is superseded (a new listing, a view emptied):
    // its answers go unread, and its asked() token is stopped.
    void supersede();
    // The stop of what has been asked since the last supersede(), for work
    // that goes file after file.
    StopToken asked() const { return m_asked; }

private:
    friend class WindowJobs;
    // `title`: the tool, as the ending window names it. Answers go to
    // `window` through its relay (WindowRelay::of), which is cut as the
    // window closes. `threads`: calls at once.
    WindowWork(const QString &title, QObject *window, int threads);

    // Its one step, entered afresh by each supersede().
    enum class Step { Asked };

    void begin(const QString &doing);

    StopToken m_asked;
    // Its relay is taken at each call: a window shown again holds a fresh one.
    QObject *const m_window;
    QThreadPool m_pool;
};

#endif // WINDOWWORK_H
