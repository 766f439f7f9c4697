#include "applog.h"
#include "windowrelay.h"

#include <QEvent>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWidget>

namespace {

const QString kHolderName = QStringLiteral("WindowRelay");

// A window's hold on its current relay, a child of the window. For a window
// set up with cutOnClose it also watches the window's show and hide events.
class RelayHolder : public QObject
{
public:
    explicit RelayHolder(QObject *window) : QObject(window), m_window(window), current(WindowRelay::to(window))
    {
        setObjectName(kHolderName);
    }
    ~RelayHolder() override { current->cut(); }

    void watch(QWidget *window) { window->installEventFilter(this); }

    QObject *const m_window;
    bool closed = false;
    std::shared_ptr<WindowRelay> current;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show) {
            closed = false;
            if (!current->isOpen())
                current = WindowRelay::to(m_window);
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            closed = true;
            current->cut();
            WindowRelay::dropPending(m_window);
        } else if (event->type() == QEvent::DeferredDelete) {
            // The window goes next, without having been closed: from here on
            // nothing reaches it, its own destructor included (it may wait
            // for a worker with events going, and its members go before the
            // holder does).
            closed = true;
            current->cut();
        }
        return false;
    }

};

RelayHolder *holderOf(const QObject *window)
{
    return window ? window->findChild<RelayHolder *>(kHolderName, Qt::FindDirectChildrenOnly) : nullptr;
}

RelayHolder *holderMade(QObject *window)
{
    RelayHolder *holder = holderOf(window);
    return holder ? holder : new RelayHolder(window);
}

void dropReplies(QNetworkAccessManager *manager)
{
    for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (reply->isFinished())
            continue;
        qCDebug(lcApp) << "window closed, reply dropped:" << reply->url().toString(QUrl::RemoveQuery);
        // The abort reaches no handler: the reply's outcome signals lose every
        // connection, the manager's own included (the reply's inner
        // connections to its transfer stay, so the transfer really stops).
        QObject::disconnect(reply, &QNetworkReply::finished, nullptr, nullptr);
        QObject::disconnect(reply, &QNetworkReply::errorOccurred, nullptr, nullptr);
        QObject::disconnect(reply, &QIODevice::readyRead, nullptr, nullptr);
        QObject::disconnect(reply, &QNetworkReply::downloadProgress, nullptr, nullptr);
        QObject::disconnect(reply, &QNetworkReply::uploadProgress, nullptr, nullptr);
        reply->abort();
        reply->deleteLater();
    }
}

} // namespace

WindowRelay::WindowRelay(QObject *window) : m_window(window) {}

WindowRelay::~WindowRelay() = default;

std::shared_ptr<WindowRelay> WindowRelay::to(QObject *window)
{
    if (!window)
        return nullptr;
    std::shared_ptr<WindowRelay> relay(new WindowRelay(window));
    // Whoever else forgets it, the window's end cuts it.
    const std::weak_ptr<WindowRelay> weak = relay;
    QObject::connect(window, &QObject::destroyed, [weak] {
        if (const std::shared_ptr<WindowRelay> held = weak.lock())
            held->cut();
    });
    return relay;
}

std::shared_ptr<WindowRelay> WindowRelay::of(QObject *window)
{
    if (!window)
        return nullptr;
    return holderMade(window)->current;
}

std::shared_ptr<WindowRelay> WindowRelay::renew(QObject *window)
{
    if (!window)
        return nullptr;
    RelayHolder *holder = holderMade(window);
    const std::shared_ptr<WindowRelay> old = holder->current;
    holder->current = to(window);
    old->cut();
    if (holder->closed)
        holder->current->cut();
    return holder->current;
}

bool WindowRelay::isClosed(const QObject *window)
{
    const RelayHolder *holder = holderOf(window);
    return holder && !holder->current->isOpen();
}

void WindowRelay::cutOnClose(QWidget *window)
{
    holderMade(window)->watch(window);
}

void WindowRelay::dropPending(QObject *owner)
{
    if (auto *manager = qobject_cast<QNetworkAccessManager *>(owner))
        dropReplies(manager);
    for (QNetworkAccessManager *manager : owner->findChildren<QNetworkAccessManager *>())
        dropReplies(manager);
}

void WindowRelay::cut()
{
    m_cut = true;
    // Waits for a report being posted: once this returns, none is.
    QMutexLocker lock(&m_mutex);
    m_window = nullptr;
}

bool WindowRelay::post(std::function<void()> call)
{
    // Held while the call is queued: the window cannot go in between.
    QMutexLocker lock(&m_mutex);
    if (m_cut || !m_window)
        return false;
    QObject *window = m_window;
    std::shared_ptr<WindowRelay> self = shared_from_this();
    QMetaObject::invokeMethod(
        window,
        [self, call = std::move(call)] {
            // Cut on the window's thread since the call was queued: dropped.
            if (self->isOpen())
                call();
        },
        Qt::QueuedConnection);
    return true;
}
