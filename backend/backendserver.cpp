/*
 * Accepts local TCP connections, reads one HTTP request from each and answers it with a reply the
 * owner has set up. The listener and its connections live on a private thread. A connection
 * gathers bytes, parses the head, waits for the body, then has the server record the request and
 * choose the reply. Replies, handler, request log, refusal count and idle timeout are shared
 * between that thread and the callers, so m_mutex guards them; it is released before a handler or
 * signal runs. Calls that need the listener are queued to its thread and block until done.
 */
#include "backendserver.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {
// Longest request line plus headers taken before the request is refused.
constexpr int MaxHeaderBytes = 64 * 1024;

// Bytes from 128 up are refused whether char is signed or not: signed, they are negative and fall
// under c <= ' '; unsigned, they meet c >= 127.
bool isToken(const QByteArray &text)
{
    if (text.isEmpty())
        return false;
    for (const char c : text) {
        if (c <= ' ' || c >= 127 || c == ':')
            return false;
    }
    return true;
}
} // namespace

// One client connection: reads one request, answers it once, then closes.
class BackendConnection : public QObject
{
public:
    BackendConnection(BackendServer *server, QTcpSocket *socket, int idleTimeoutMs, QObject *parent)
        : QObject(parent), m_server(server), m_socket(socket)
    {
        // The socket arrives as a child of the QTcpServer; reparenting makes it die with this
        // connection instead.
        m_socket->setParent(this);
        m_idle.setSingleShot(true);
        m_idle.setInterval(idleTimeoutMs);
        // Aborting a connected socket emits disconnected, which in turn deletes this object.
        connect(&m_idle, &QTimer::timeout, this, [this] { m_socket->abort(); });
        connect(m_socket, &QTcpSocket::readyRead, this, &BackendConnection::onReadyRead);
        connect(m_socket, &QTcpSocket::disconnected, this, &QObject::deleteLater);
        // Covers an error that leaves the socket unconnected. A second deleteLater() after the one
        // from disconnected does no harm, as Qt deletes the object once.
        connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QAbstractSocket::errorOccurred), this,
                [this] {
                    if (m_socket->state() == QAbstractSocket::UnconnectedState)
                        deleteLater();
                });
        m_idle.start();
        // Bytes that came in before readyRead was connected raise no new signal, so they are
        // picked up here.
        if (m_socket->bytesAvailable() > 0)
            onReadyRead();
    }

private:
    // The state only moves forward; a refusal goes from Headers straight to Answered.
    enum class State { Headers, Body, Answered };

    // Runs for each chunk that arrives, so head and body may be split anywhere; m_buffer keeps
    // what is not yet consumed.
    void onReadyRead()
    {
        if (m_state == State::Answered) {
            m_socket->readAll(); // anything after the one request is ignored
            return;
        }
        m_buffer += m_socket->readAll();
        // Each chunk restarts the timer, so the limit applies to the silence between chunks and
        // not to the whole request.
        m_idle.start();
        if (m_state == State::Headers) {
            const int end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0) {
                // Without this check a client that never ends its headers could grow the buffer
                // without bound.
                if (m_buffer.size() > MaxHeaderBytes)
                    reject(400);
                return;
            }
            // The end mark can arrive in the same chunk that passes the limit, so the size is
            // tested again here.
            if (end > MaxHeaderBytes) {
                reject(400);
                return;
            }
            const QByteArray head = m_buffer.left(end);
            // Skips the blank line as well; what stays in the buffer is the start of the body.
            m_buffer.remove(0, end + 4);
            if (!parseHead(head))
                return;
            m_state = State::Body;
        }
        // Reached in the same call as the head, so a GET without a length (m_expected 0) completes
        // at once. With a length of 10 and 4 bytes here, it waits for the next chunk. Bytes past
        // the announced length are dropped.
        if (m_state == State::Body && m_buffer.size() >= m_expected) {
            m_request.body = m_buffer.left(int(m_expected));
            m_buffer.clear();
            complete();
        }
    }

    // Fills m_request and m_expected from the head. On false, reject() has already answered, so
    // the caller must only return.
    bool parseHead(const QByteArray &head)
    {
        const QList<QByteArray> lines = head.split('\n');
        QByteArray requestLine = lines.value(0);
        if (requestLine.endsWith('\r'))
            requestLine.chop(1);
        const QList<QByteArray> parts = requestLine.split(' ');
        // Splitting at single blanks makes a doubled blank yield an empty fourth part, which is
        // refused. The target must be a path, so a full URL is refused too.
        if (parts.size() != 3 || !isToken(parts[0]) || !parts[1].startsWith('/')
            || (parts[2] != "HTTP/1.1" && parts[2] != "HTTP/1.0")) {
            reject(400);
            return false;
        }
        m_request.method = parts[0];
        m_request.target = parts[1];
        if (m_request.method != "GET" && m_request.method != "POST") {
            reject(405);
            return false;
        }

        bool haveLength = false;
        qint64 length = 0;
        for (int i = 1; i < lines.size(); ++i) {
            QByteArray line = lines[i];
            if (line.endsWith('\r'))
                line.chop(1);
            // A line without a colon gives -1 and one with an empty name gives 0; both are
            // refused. A folded continuation line fails as well, since its name would contain a
            // blank.
            const int colon = line.indexOf(':');
            const QByteArray name = line.left(colon);
            if (colon <= 0 || !isToken(name)) {
                reject(400);
                return false;
            }
            const QByteArray value = line.mid(colon + 1).trimmed();
            m_request.headers.append({name, value});
            const QByteArray lower = name.toLower();
            if (lower == "transfer-encoding") {
                reject(400); // only Content-Length framing is taken
                return false;
            }
            if (lower == "content-length") {
                // Checked by hand because toLongLong() would also take a sign, as in "+5".
                bool digits = !value.isEmpty();
                for (const char c : value)
                    digits = digits && c >= '0' && c <= '9';
                if (!digits) {
                    reject(400);
                    return false;
                }
                bool fits = false;
                const qint64 n = value.toLongLong(&fits);
                if (!fits) {
                    reject(413); // more digits than any size we could take
                    return false;
                }
                // Repeated lengths pass if they agree as numbers, so "5" and "05" are accepted
                // together; "5" and "6" would leave the end of the body ambiguous.
                if (haveLength && n != length) {
                    reject(400);
                    return false;
                }
                haveLength = true;
                length = n;
            }
        }
        if (!haveLength && m_request.method == "POST") {
            reject(400); // no way to tell where the body ends
            return false;
        }
        // Exactly MaxBodyBytes is still accepted. The cap also keeps the later cast of m_expected
        // to int in range.
        if (length > BackendServer::MaxBodyBytes) {
            reject(413);
            return false;
        }
        m_expected = length;
        return true;
    }

    // Splits the target, records the request, then answers. A request for another path is recorded
    // too and gets 404, but does not count as rejected.
    void complete()
    {
        m_state = State::Answered;
        m_idle.stop();
        // The split comes before decoding, so an encoded "%3F" stays part of the path.
        const int q = m_request.target.indexOf('?');
        const QByteArray path = q < 0 ? m_request.target : m_request.target.left(q);
        m_request.path = QString::fromUtf8(QByteArray::fromPercentEncoding(path));
        if (q >= 0)
            m_request.query = BackendServer::decodeForm(m_request.target.mid(q + 1));
        m_request.g = m_request.query.value(QStringLiteral("g"));
        m_request.m = m_request.query.value(QStringLiteral("m"));
        m_request.a = m_request.query.value(QStringLiteral("a"));
        m_request.form = BackendServer::decodeForm(m_request.body);

        m_server->record(m_request);
        BackendServer::Reply reply = m_request.path == QLatin1String("/index.php")
                                         ? m_server->replyFor(m_request)
                                         : BackendServer::Reply::httpStatus(404);
        // The idle timer is already stopped, so the connection stays open until the client closes
        // it. This flag wins over a delay or a close.
        if (reply.neverAnswer)
            return;
        // With this as context, the pending answer is dropped if the connection is deleted first.
        // A reply that closes without answering is delayed in the same way.
        if (reply.delayMs > 0)
            QTimer::singleShot(reply.delayMs, this, [this, reply] { answer(reply); });
        else
            answer(reply);
    }

    // Refuses before the request is recorded, so it shows up in rejectedCount() but not in
    // requests(). The 405 refusals are counted as well.
    void reject(int status)
    {
        m_server->countRejected();
        m_state = State::Answered;
        answer(BackendServer::Reply::httpStatus(status));
    }

    void answer(const BackendServer::Reply &reply)
    {
        m_state = State::Answered;
        m_idle.stop();
        if (reply.closeWithoutAnswer) {
            m_socket->abort();
            return;
        }
        QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + ' '
                         + BackendServer::reasonPhrase(reply.status) + "\r\n";
        if (!reply.contentType.isEmpty())
            out += "Content-Type: " + reply.contentType + "\r\n";
        out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\n";
        out += "Connection: close\r\n\r\n";
        out += reply.body;
        m_socket->write(out);
        // Unlike abort(), this lets the written bytes go out before closing; disconnected then
        // deletes this object.
        m_socket->disconnectFromHost();
    }

    BackendServer *m_server;
    QTcpSocket *m_socket;
    QTimer m_idle;
    State m_state = State::Headers;
    QByteArray m_buffer;
    // Body bytes to wait for; set by parseHead() and 0 when no length was sent.
    qint64 m_expected = 0;
    BackendServer::Request m_request;
};

// Lives on the server thread and owns the listening socket and connections.
class BackendListener : public QObject
{
public:
    // The QTcpServer is made a child so that moveToThread() takes it along with the listener.
    explicit BackendListener(BackendServer *server) : m_server(server), m_tcp(this)
    {
        connect(&m_tcp, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_tcp.nextPendingConnection()) {
                // The lock must end before the connection is built: its constructor may handle a
                // whole request and lock the same non-recursive mutex in record(). A changed
                // timeout applies to connections accepted later.
                int idle;
                {
                    QMutexLocker lock(&m_server->m_mutex);
                    idle = m_server->m_idleTimeoutMs;
                }
                new BackendConnection(m_server, socket, idle, this);
            }
        });
    }

    bool listen(quint16 port) { return m_tcp.listen(QHostAddress::LocalHost, port); }
    quint16 port() const { return m_tcp.serverPort(); }

private:
    BackendServer *m_server;
    QTcpServer m_tcp;
};

// The first match wins when a header was sent more than once.
QByteArray BackendServer::Request::header(const QByteArray &name) const
{
    const QByteArray wanted = name.toLower();
    for (const auto &h : headers) {
        if (h.first.toLower() == wanted)
            return h.second;
    }
    return QByteArray();
}

BackendServer::Reply BackendServer::Reply::json(const QJsonObject &o)
{
    Reply r;
    r.body = QJsonDocument(o).toJson(QJsonDocument::Compact);
    return r;
}

BackendServer::Reply BackendServer::Reply::httpStatus(int code)
{
    Reply r;
    r.status = code;
    r.body = reasonPhrase(code);
    r.contentType = "text/plain";
    return r;
}

BackendServer::Reply BackendServer::Reply::bytes(const QByteArray &b, const QByteArray &type)
{
    Reply r;
    r.body = b;
    r.contentType = type;
    return r;
}

BackendServer::Reply BackendServer::Reply::closed()
{
    Reply r;
    r.closeWithoutAnswer = true;
    return r;
}

BackendServer::Reply BackendServer::Reply::unanswered()
{
    Reply r;
    r.neverAnswer = true;
    return r;
}

BackendServer::BackendServer(QObject *parent) : QObject(parent), m_thread(new QThread)
{
    // Needed to carry a Request through a queued connection, as when requestReceived goes to a
    // receiver on another thread.
    qRegisterMetaType<BackendServer::Request>("BackendServer::Request");
    m_thread->setObjectName(QStringLiteral("BackendServer"));
    // Has no QObject parent, because an object with a parent cannot be moved to another thread.
    m_listener = new BackendListener(this);
    m_listener->moveToThread(m_thread);
    m_thread->start();
}

// Deletes the listener, and with it the open connections, on the thread they live on, and only
// then stops that thread. Must not run on the server thread, where the blocking call would wait
// for itself.
BackendServer::~BackendServer()
{
    BackendListener *listener = m_listener;
    QMetaObject::invokeMethod(listener, [listener] { delete listener; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
    delete m_thread;
}

// The lambda may capture locals by reference because the caller blocks until it has run. With port
// 0 the system picks one, and the bound number is read back.
bool BackendServer::listen(quint16 port)
{
    bool ok = false;
    quint16 bound = 0;
    BackendListener *listener = m_listener;
    QMetaObject::invokeMethod(
        listener,
        [&] {
            ok = listener->listen(port);
            bound = listener->port();
        },
        Qt::BlockingQueuedConnection);
    m_port = ok ? bound : 0;
    return ok;
}

quint16 BackendServer::port() const
{
    return m_port;
}

QString BackendServer::baseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

void BackendServer::setReply(const QString &action, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(action, reply);
}

void BackendServer::clearReply(const QString &action)
{
    QMutexLocker lock(&m_mutex);
    m_replies.remove(action);
}

void BackendServer::setHandler(Handler handler)
{
    QMutexLocker lock(&m_mutex);
    m_handler = std::move(handler);
}

// Returns a copy taken under the lock, so later requests do not change it.
QList<BackendServer::Request> BackendServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

QList<BackendServer::Request> BackendServer::requests(const QString &action) const
{
    QMutexLocker lock(&m_mutex);
    QList<Request> result;
    for (const Request &r : m_requests) {
        if (r.a == action)
            result.append(r);
    }
    return result;
}

void BackendServer::clearRequests()
{
    QMutexLocker lock(&m_mutex);
    m_requests.clear();
}

int BackendServer::rejectedCount() const
{
    QMutexLocker lock(&m_mutex);
    return m_rejected;
}

void BackendServer::setIdleTimeoutMs(int ms)
{
    QMutexLocker lock(&m_mutex);
    m_idleTimeoutMs = ms;
}

// Lets the system pick a free port and releases it again. The number is not reserved, so another
// process may take it later; 0 means none could be bound.
quint16 BackendServer::unusedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

QByteArray BackendServer::reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 413: return "Payload Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

// Splits at '&' and the first '=' before decoding, so encoded separators stay in the values.
// "a=1%2B2+3&b" gives a = "1+2 3" and b empty.
QMap<QString, QString> BackendServer::decodeForm(const QByteArray &text)
{
    QMap<QString, QString> fields;
    const auto decode = [](QByteArray part) {
        // Must come before percent decoding, or a plus sent as "%2B" would turn into a blank.
        part.replace('+', ' ');
        return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
    };
    for (const QByteArray &pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        const int eq = pair.indexOf('=');
        if (eq < 0)
            fields.insert(decode(pair), QString(""));
        else
            fields.insert(decode(pair.left(eq)), decode(pair.mid(eq + 1)));
    }
    return fields;
}

// A registered reply wins over the handler, and the handler over the default answer.
BackendServer::Reply BackendServer::replyFor(const Request &request) const
{
    Handler handler;
    {
        QMutexLocker lock(&m_mutex);
        const auto it = m_replies.constFind(request.a);
        if (it != m_replies.constEnd())
            return it.value();
        // The handler is copied and called without the lock, so it may itself call setReply() or
        // requests() without a deadlock.
        handler = m_handler;
    }
    if (handler) {
        if (std::optional<Reply> reply = handler(request))
            return *reply;
    }
    return Reply::json(QJsonObject{{QStringLiteral("code"), QStringLiteral("0")},
                                   {QStringLiteral("message"), QStringLiteral("unknown action")}});
}

void BackendServer::record(const Request &request)
{
    {
        QMutexLocker lock(&m_mutex);
        m_requests.append(request);
    }
    // Emitted after the lock is released, so a directly connected slot can call clearRequests() or
    // requests().
    emit requestReceived(request);
}

void BackendServer::countRejected()
{
    QMutexLocker lock(&m_mutex);
    ++m_rejected;
}
