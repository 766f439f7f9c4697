#ifndef WINDOWRELAY_H
#define WINDOWRELAY_H

#include <QByteArray>
#include <QMetaObject>
#include <QMetaType>
#include <QMutex>

#include <atomic>
#include <functional>
#include <memory>

class QObject;
class QWidget;

// The one way a worker reaches the window it works for, and learns whether
// that window is still there. The window holds a relay, hands its workers a
// shared handle to it and cuts it when it closes; a worker reports through
// the handle, which calls the window's slot by name on the window's thread.
//
// After the cut nothing reaches the window: a report made later is not sent,
// and one already on its way is dropped when it arrives. A report never
// outlives the window either: a relay is cut when its window is destroyed.
// A closed window lives on until it is deleted, which may be much later (a
// modal box elsewhere keeps the deletion waiting), and a report handled then
// would still fill its table, show a box or open another window.
//
// Thread-safe: workers report and ask from any thread. The window makes,
// renews and cuts its relay on its own thread.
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
    // handlers runs. Shown again, the window holds a fresh relay. Each window
    // that talks to the back end or starts workers calls this once, in its
    // constructor.
    static void cutOnClose(QWidget *window);
    // Aborts unread the replies still on their way of every network manager
    // at or below `owner`.
    static void dropPending(QObject *owner);

    ~WindowRelay();

    // The window is still there and takes reports.
    bool isOpen() const { return !m_cut.load(); }
    // From now on nothing reaches the window. Called on the window's thread.
    void cut();

    // Calls the window's slot `slot` with `args`, queued: it runs later on
    // the window's thread, unless the relay is cut by then. Each argument
    // type must be known to QMetaType. False when the relay is cut already.
    template <typename... Args>
    bool report(const char *slot, const Args &...args)
    {
        const QByteArray name(slot);
        return post([name, args...](QObject *window) {
            QMetaObject::invokeMethod(window, name.constData(), Qt::DirectConnection,
                                      QArgument<Args>(QMetaType::typeName(qMetaTypeId<Args>()), args)...);
        });
    }

    // Runs `call` later on the window's thread, unless the relay is cut by
    // then: a typed report. False when the relay is cut already.
    bool call(std::function<void()> call)
    {
        return post([call = std::move(call)](QObject *) { call(); });
    }

private:
    explicit WindowRelay(QObject *window);
    bool post(std::function<void(QObject *)> call);

    mutable QMutex m_mutex;
    QObject *m_window = nullptr;  // cleared by the cut, under the mutex
    std::atomic_bool m_cut{false};
};

#endif // WINDOWRELAY_H
