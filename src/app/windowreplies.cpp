#include "windowreplies.h"

#include <QDebug>
#include <QEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QWidget>

namespace {

// Watches one window's show and hide events; a child of the window.
class CloseWatch : public QObject
{
public:
    explicit CloseWatch(QWidget *window) : QObject(window), m_window(window)
    {
        setObjectName(QStringLiteral("WindowReplies"));
        window->installEventFilter(this);
    }

    bool closed = false;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window)
            return false;
        if (event->type() == QEvent::Show) {
            closed = false;
        } else if (event->type() == QEvent::Hide && !event->spontaneous()) {
            closed = true;
            WindowReplies::dropPending(m_window);
        }
        return false;
    }

private:
    QWidget *m_window;
};

CloseWatch *watchOf(const QWidget *window)
{
    return window->findChild<CloseWatch *>(QStringLiteral("WindowReplies"), Qt::FindDirectChildrenOnly);
}

void dropReplies(QNetworkAccessManager *manager)
{
    for (QNetworkReply *reply : manager->findChildren<QNetworkReply *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (reply->isFinished())
            continue;
        qDebug() << "window closed, reply dropped:" << reply->url().toString(QUrl::RemoveQuery);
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

void WindowReplies::dropOnClose(QWidget *window)
{
    if (!watchOf(window))
        new CloseWatch(window);
}

bool WindowReplies::isClosed(const QWidget *window)
{
    const CloseWatch *watch = watchOf(window);
    return watch && watch->closed;
}

void WindowReplies::dropPending(QObject *owner)
{
    if (auto *manager = qobject_cast<QNetworkAccessManager *>(owner))
        dropReplies(manager);
    for (QNetworkAccessManager *manager : owner->findChildren<QNetworkAccessManager *>())
        dropReplies(manager);
}
