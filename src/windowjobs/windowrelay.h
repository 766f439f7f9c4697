#ifndef WINDOWRELAY_H
#define WINDOWRELAY_H

#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QWidget;

// Whether what is on its way still reaches a window. The window holds a
// relay and cuts it as it closes or goes; what reports to the window goes
// through a shared handle to it (post), which runs the report on the
// window's thread.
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
//    work()), whose answers run only while this relay is open; the end of a
//    job the window shows, told later (WindowJobs::View::endedLater), too.
// No window posts through its relay itself.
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
    // then. False when the relay is cut already.
    bool post(std::function<void()> call);

private:
    explicit WindowRelay(QObject *window);

    mutable QMutex m_mutex;
    QObject *m_window = nullptr;  // cleared by the cut, under the mutex
    std::atomic_bool m_cut{false};
};

#endif // WINDOWRELAY_H
