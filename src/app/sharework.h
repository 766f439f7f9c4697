#ifndef SHAREWORK_H
#define SHAREWORK_H

#include "sharewatch.h"
#include "windowrelay.h"

#include <QObject>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// The one way to run a call on a share off the window's thread. The roots
// are shares: a listing, a check or a write waits for the server, and may
// wait for ever when the server stopped answering; so a window or a job
// hands the call to a pool and its thread goes on answering, with the answer
// coming back on its own thread.
namespace ShareWork {

// The job's watch of its calls, and the folder the call works on: a call
// that does not return is named with that folder (see Job::stall). Empty:
// the call is not watched (a window's own listing).
struct Watched
{
    std::shared_ptr<ShareWatch> watch;
    QString folder;
};

// Runs `work` on `pool`, then `answer` with its result (or, for work
// without one, alone) on `receiver`'s thread, through the receiver's relay
// (WindowRelay::of): a window that closed, or a receiver that went
// meanwhile, gets no answer. `receiver` is a window or a job. The work
// itself always runs to its end; with no receiver its answer goes nowhere.
// `priority` places it in the pool's queue (QThreadPool::start).
template <class Work, class Answer>
void run(QThreadPool *pool, QObject *receiver, Work work, Answer answer, Watched watched = {}, int priority = 0)
{
    const std::shared_ptr<WindowRelay> relay = WindowRelay::of(receiver);
    // What the work holds (a folder's claim, say) goes before the answer is
    // sent: a receiver told the work is done finds nothing of it still held.
    pool->start([relay, watched = std::move(watched), work = std::optional<Work>(std::move(work)),
                 answer = std::move(answer)]() mutable {
        std::optional<ShareWatch::Call> call;
        call.emplace(watched.watch, watched.folder);
        if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
            (*work)();
            work.reset();
            call.reset();
            if (relay)
                relay->post([answer]() mutable { answer(); });
        } else {
            auto result = (*work)();
            work.reset();
            call.reset();
            if (relay)
                relay->post([answer, result = std::move(result)]() mutable { answer(std::move(result)); });
        }
    }, priority);
}

} // namespace ShareWork

#endif // SHAREWORK_H
