#ifndef BACKENDSERVER_H
#define BACKENDSERVER_H

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QPair>
#include <QString>

#include <functional>
#include <optional>

class QThread;
class BackendListener;

// Stand-in for the studio's web back end: a small HTTP/1.1 server bound to
// 127.0.0.1 only. It routes "/index.php?g=…&m=…&a=…" by module group, module
// and action, records every request (raw body byte for byte and its decoded
// form fields) and answers with the reply registered for the action.
//
// The server runs on a thread of its own, so a test may block its own thread
// (waiting for a thread pool, a worker…) while workers talk to the server.
// Consequently a handler set with setHandler() runs on the server thread.
// Every answer carries "Connection: close".
class BackendServer : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QByteArray method;                 // "POST", "GET"
        QByteArray target;                 // request target as sent ("/index.php?g=…")
        QString path;                      // decoded path ("/index.php")
        QString g, m, a;                   // module group, module, action
        QMap<QString, QString> query;      // every query field, decoded
        QByteArray body;                   // raw body, byte for byte
        QMap<QString, QString> form;       // decoded body fields (last one wins)
        QList<QPair<QByteArray, QByteArray>> headers; // as sent, in order

        // Value of a header, case-insensitive name; null when absent.
        QByteArray header(const QByteArray &name) const;
    };

    struct Reply
    {
        int status = 200;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;                   // answer after this many milliseconds
        bool closeWithoutAnswer = false;   // drop the connection instead of answering
        bool neverAnswer = false;          // keep the connection and send nothing

        static Reply json(const QJsonObject &o);
        static Reply httpStatus(int code);
        static Reply bytes(const QByteArray &b, const QByteArray &type);
        static Reply closed();
        // A back end that took the request and went quiet: no byte comes
        // until the client gives up.
        static Reply unanswered();
        Reply &withDelay(int ms)
        {
            delayMs = ms;
            return *this;
        }
    };

    using Handler = std::function<std::optional<Reply>(const Request &)>;

    // Largest body taken; a larger Content-Length is answered with 413.
    static constexpr qint64 MaxBodyBytes = 8 * 1024 * 1024;

    explicit BackendServer(QObject *parent = nullptr);
    ~BackendServer() override;

    bool listen(quint16 port = 0);
    quint16 port() const;
    QString baseUrl() const; // "http://127.0.0.1:P"

    // Reply for every request whose action ("a") is the given name.
    void setReply(const QString &action, const Reply &reply);
    void clearReply(const QString &action);
    // Asked for requests without a registered reply; std::nullopt falls back to
    // {"code":"0","message":"unknown action"}. Runs on the server thread.
    void setHandler(Handler handler);

    QList<Request> requests() const;
    QList<Request> requests(const QString &action) const;
    void clearRequests();
    // Requests refused as malformed (400) or too large (413).
    int rejectedCount() const;

    // A connection that sends nothing for this long is closed (a client that
    // announced more body than it sends). Default 10 s.
    void setIdleTimeoutMs(int ms);

    // A port on 127.0.0.1 with no server behind it, for "no HTTP answer".
    static quint16 unusedPort();

    static QByteArray reasonPhrase(int status);
    // Decodes an application/x-www-form-urlencoded text ('+' is a blank, %XX a byte).
    static QMap<QString, QString> decodeForm(const QByteArray &text);

signals:
    void requestReceived(const BackendServer::Request &request);

private:
    friend class BackendListener;
    friend class BackendConnection;
    Reply replyFor(const Request &request) const;
    void record(const Request &request);
    void countRejected();

    QThread *m_thread = nullptr;
    BackendListener *m_listener = nullptr;
    quint16 m_port = 0;

    mutable QMutex m_mutex;
    QMap<QString, Reply> m_replies;
    Handler m_handler;
    QList<Request> m_requests;
    int m_rejected = 0;
    int m_idleTimeoutMs = 10000;
};

Q_DECLARE_METATYPE(BackendServer::Request)

#endif // BACKENDSERVER_H
