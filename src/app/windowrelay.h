#ifndef WINDOWRELAY_H
#define WINDOWRELAY_H

#include <QMutex>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <utility>

class QObject;
class QWidget;

// Whether what is on its way still reaches its receiver: a window, or an
// object a worker reports to. The receiver holds a relay, hands its workers
// a shared handle to it and cuts it when it goes; a worker reports through
// the handle, which calls a method of the receiver on the receiver's thread.
//
// A window's relay is the door its holder shuts (WindowJobs: its own work,
// WindowWork, answers only while it is open, and the replies of the network
// managers below it are dropped with it): after the cut nothing reaches the window,
// a report made later is not sent, and one already on its way is dropped
// when it arrives. A report never outlives its receiver either: a relay is
// cut when its receiver is destroyed. A closed window lives on until it is
// deleted, which may be much later (a modal box elsewhere keeps the deletion
// waiting), and a report handled then would still fill its table, show a
// box or open another window.
//
// Thread-safe: workers report and ask from any thread. The receiver makes,
// renews and cuts its relay on its own thread.
//
// How a worker answers, one way per family:
//  - a piece of a job's work: through the job (JobPiece, JobAnswer,
//    Job::onPool), which drops what is stale;
//  - a window's own work: as a piece of the window's WindowWork (its holder's
//    work()), whose answers run only while this relay is open;
//  - a pool task that reports to an object of its own: by a RelayTo call the
//    compiler checks (CopyPicThread; no window's work answers so).
class WindowRelay : public std::enable_shared_from_this<WindowRelay>
{
public:
    // A relay of its own to `window`, for a worker (or a batch of them) the
    // window drops before it closes; the window cuts it. Null for no window.
    static std::shared_ptr<WindowRelay> to(QObject *window);

    // The relay `window` holds, made on first use. Null for no window.
    static std::shared_ptr<WindowRelay> of(QObject *window);
    // Cuts the relay `window` holds and gives it a fresh one (open unless
    // the window is closed): the workers of the old one no longer reach it.
    static std::shared_ptr<WindowRelay> renew(QObject *window);
    // True once the relay `window` holds is cut (for a window set up with
    // cutOnClose: it closed and was not shown again).
    static bool isClosed(const QObject *window);

    // From now on, when `window` closes (is hidden by the program, not by
    // being minimized), its relay is cut and every reply that a network
    // manager below it still waits for is aborted unread: none of its
    // handlers runs. Shown again, the window holds a fresh relay. A window
    // deleted later without being closed has its relay cut before its
    // destructor runs; one deleted at once, when its QWidget part goes
    // (reports wait on the window's thread, so none runs in between unless
    // the destructor spins events). No window's destructor cuts its relay
    // itself. A window's holder calls this as the window makes it
    // (WindowJobs::of, in the window's constructor); no window calls it itself.
    static void cutOnClose(QWidget *window);
    // Aborts unread the replies still on their way of every network manager
    // at or below `owner`.
    static void dropPending(QObject *owner);

    ~WindowRelay();

    // The window is still there and takes reports.
    bool isOpen() const { return !m_cut.load(); }
    // From now on nothing reaches the window. Called on the window's thread.
    void cut();

    // Runs `call` later on the window's thread, unless the relay is cut by
    // then. False when the relay is cut already. Workers report through a
    // RelayTo, which names the method of the window that takes the report.
    bool post(std::function<void()> call);

private:
    explicit WindowRelay(QObject *window);

    mutable QMutex m_mutex;
    QObject *m_window = nullptr;  // cleared by the cut, under the mutex
    std::atomic_bool m_cut{false};
};

// A worker's typed way to the window it reports to. `Receiver` is the
// window's class, or the interface that every receiver of one family of
// workers implements (the windows that share the workers, and the stand-ins
// of the tests). A report names a method of `Receiver`, so a renamed or
// retyped method no longer builds, and a window that does not take the
// worker's reports cannot be handed to it.
//
// Each report goes through the window's relay: it runs later on the window's
// thread, and not at all once the relay is cut.
template <class Receiver>
class RelayTo
{
public:
    RelayTo() = default;
    RelayTo(std::nullptr_t) {}
    // The relay `window` holds (WindowRelay::of), taken now. `window` is a
    // QObject that is a Receiver.
    template <class Window>
    explicit RelayTo(Window *window) : RelayTo(WindowRelay::of(window), window)
    {
    }
    // `relay` leads to the window `receiver` belongs to, e.g. a relay of its
    // own for one batch of workers (WindowRelay::to).
    RelayTo(std::shared_ptr<WindowRelay> relay, Receiver *receiver) : m_relay(std::move(relay)), m_receiver(receiver)
    {
    }

    // Calls `method` with `args`, queued (see WindowRelay::post). The
    // arguments are converted to the method's parameter types here and travel
    // as copies. False when there is no window or the relay is cut already.
    template <class... Params, class... Args>
    bool call(void (Receiver::*method)(Params...), Args &&...args) const
    {
        static_assert(sizeof...(Params) == sizeof...(Args), "a report passes every argument of its method");
        if (!m_relay)
            return false;
        return m_relay->post([receiver = m_receiver, method,
                              values = std::tuple<std::decay_t<Params>...>(std::forward<Args>(args)...)] {
            std::apply([receiver, method](const auto &...value) { (receiver->*method)(value...); }, values);
        });
    }

    // Runs `call` queued (see WindowRelay::post): for a report whose receiver
    // the worker was handed as a functor of the window's own.
    bool post(std::function<void()> call) const { return m_relay && m_relay->post(std::move(call)); }

    // There is a window and it still takes reports.
    bool isOpen() const { return m_relay && m_relay->isOpen(); }
    // There is a window and it takes no more reports.
    bool isCut() const { return m_relay && !m_relay->isOpen(); }

private:
    std::shared_ptr<WindowRelay> m_relay;
    Receiver *m_receiver = nullptr;
};

#endif // WINDOWRELAY_H
