#ifndef OFFTHREAD_H
#define OFFTHREAD_H

#include "windowrelay.h"

#include <QObject>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// Work a window hands to a pool (a file to write, a page to render) so that
// its thread goes on answering, with the answer coming back to the window.
namespace OffThread {

// Runs `work` on `pool`, then `answer` with its result (or, for work
// without one, alone) on `window`'s thread, through the window's relay
// (WindowRelay::of): a window that closed or went meanwhile gets no answer.
// The work itself always runs to its end; with no window its answer goes
// nowhere.
template <class Work, class Answer>
void run(QThreadPool *pool, QObject *window, Work work, Answer answer)
{
    const std::shared_ptr<WindowRelay> relay = WindowRelay::of(window);
    // What the work holds (a folder's claim, say) goes before the answer is
    // sent: a window told the work is done finds nothing of it still held.
    pool->start([relay, work = std::optional<Work>(std::move(work)), answer = std::move(answer)]() mutable {
        if constexpr (std::is_void_v<std::invoke_result_t<Work &>>) {
            (*work)();
            work.reset();
            if (relay)
                relay->post([answer]() mutable { answer(); });
        } else {
            auto result = (*work)();
            work.reset();
            if (relay)
                relay->post([answer, result = std::move(result)]() mutable { answer(std::move(result)); });
        }
    });
}

} // namespace OffThread

#endif // OFFTHREAD_H
