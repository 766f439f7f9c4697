#ifndef IMPORTRUNSHAREWORK_H
#define IMPORTRUNSHAREWORK_H

#include "windowrelay.h"

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QWidget>

#include <memory>
#include <utility>

// The batch import run's calls on the shares (the checks before a run, the
// recount of an order whose report goes again), off the window's thread. It
// is its own piece because the run's checks and its reports both need it and
// must answer the same way: on the run's thread, through the window's relay
// while there is a window, and never to an object that went meanwhile.
// Unlike the window's own calls on the shares (ImportShareWork), these may
// answer a run that has no window, or has outlived it.
namespace ImportRunShareWork {

// One pool for the runs' calls on the shares, never waited for: a share
// that stopped answering holds up its task, not a window or the program's
// end.
QThreadPool *pool();

// Runs `work` on the pool, then `answer` with its result on `context`'s
// thread: through `window`'s relay when there is a window (a window that
// closed gets no answer), else queued to the application. No answer runs
// once `context` has gone.
template <class Work, class Answer>
void run(QObject *context, QWidget *window, Work work, Answer answer)
{
    const std::shared_ptr<WindowRelay> relay = window ? WindowRelay::of(window) : nullptr;
    const QPointer<QObject> self(context);
    pool()->start([relay, self, work = std::move(work), answer = std::move(answer)]() mutable {
        auto result = work();
        auto deliver = [self, answer, result]() mutable {
            if (self)
                answer(std::move(result));
        };
        if (relay)
            relay->post(deliver);
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
    });
}

} // namespace ImportRunShareWork

#endif // IMPORTRUNSHAREWORK_H
