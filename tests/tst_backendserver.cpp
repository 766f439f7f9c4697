/*
 * Exercises a small HTTP server over real loopback sockets, from routing and form decoding to
 * canned replies and the refusal of malformed requests. Well-formed traffic goes through
 * exchange(), which uses Qt's network client, while rawExchange() writes bytes by hand for
 * requests that client would not send. Tests built on BackendFixture take their URLs from the
 * program's own globals and action table; the others start a BackendServer themselves and address
 * it by port. Either way a test sets its replies first, sends, and then compares both the answer
 * and the request the server recorded.
 */
#include "backendfixture.h"
#include "backendserver.h"
#include "formbody.h"
#include "globals.h"
#include "testcontext.h"
#include "testenv.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QtTest>

namespace {
// What one exchange() brought back. Transport errors and HTTP status are kept apart, since a
// dropped connection has an error but no status.
struct Outcome
{
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    int status = 0; // 0: no HTTP answer
    QByteArray body;
};

// Sends one request and blocks until it is finished or 10 seconds have passed. The manager lives
// only for this call, so no connection is reused by the next one. With get set, the body is
// ignored.
Outcome exchange(const QString &url, const QByteArray &body, bool get = false)
{
    QNetworkAccessManager nam;
    QNetworkRequest request{QUrl(url)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    QNetworkReply *reply = get ? nam.get(request) : nam.post(request, body);
    QSignalSpy done(reply, &QNetworkReply::finished);
    // A spy only sees signals sent after it was made, so waiting on a reply that is already
    // finished would use up the whole timeout.
    if (!reply->isFinished())
        done.wait(10000);
    Outcome o;
    o.error = reply->error();
    // Without an HTTP answer the attribute is an invalid variant, which toInt() turns into 0.
    o.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    o.body = reply->readAll();
    delete reply;
    return o;
}

// Sends raw bytes, then reads until the server closes the connection.
QByteArray rawExchange(quint16 port, const QByteArray &bytes)
{
    // The waitFor calls block this thread without running its event loop, so an answer can come
    // only from a server that works in another thread.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(5000))
        return "no connection";
    socket.write(bytes);
    QByteArray answer;
    // The loop ends when the server closes or nothing arrives for 10 seconds. A server that left
    // the connection open would therefore cost the full wait, but what it had sent is still
    // returned.
    while (socket.state() != QAbstractSocket::UnconnectedState) {
        if (!socket.waitForReadyRead(10000))
            break;
        answer += socket.readAll();
    }
    // Bytes that came in together with the disconnect are still in the buffer and are picked up
    // here.
    return answer + socket.readAll();
}

// Builds a well-formed POST whose Content-Length matches the body. Tests here register no reply
// for the action ping, so its 200 comes from the server's fallback answer.
QByteArray goodRequest(const QByteArray &body)
{
    return "POST /index.php?g=VedodezARo&m=order&a=ping HTTP/1.1\r\nHost: 127.0.0.1\r\n"
           "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: "
           + QByteArray::number(body.size()) + "\r\n\r\n" + body;
}
} // namespace

// Tests that need a server create their own, so recorded requests, replies and the count of
// rejected ones start fresh each time, also for each row of a data-driven test.
class TstBackendServer : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other tests, so the environment is set up before a fixture
    // or URL is used.
    void initTestCase() { TestEnv::init(); }

    void listensOnLoopbackOnly()
    {
        BackendServer server;
        QVERIFY(server.listen());
        QVERIFY(server.port() != 0);
        QCOMPARE(server.baseUrl(), QStringLiteral("http://127.0.0.1:%1").arg(server.port()));
        QVERIFY(BackendServer::unusedPort() != 0);
        // Nothing listens on an unused port, so the client must report a refusal rather than a
        // timeout.
        QCOMPARE(exchange(QStringLiteral("http://127.0.0.1:%1/index.php?a=x").arg(BackendServer::unusedPort()), "a=1").error,
                 QNetworkReply::ConnectionRefusedError);
    }

    // Each row names a URL by its action and gives the g, m and a parts that URL must carry. Upper
    // and lower case matter: "OrderPhoto" and "getGetphotoArea" have to arrive unchanged.
    void routesByGroupModuleAndAction_data()
    {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("g");
        QTest::addColumn<QString>("m");
        QTest::addColumn<QString>("a");
        QTest::newRow("order list") << "order_list" << "VedodezARo" << "order" << "order_list";
        QTest::newRow("case kept") << "send_code" << "VedodezARo" << "OrderPhoto" << "send_code";
        QTest::newRow("update check") << "check_update" << "Publicapi" << "Version" << "check_update";
        QTest::newRow("mixed case action") << "getGetphotoArea" << "VedodezARo" << "order" << "getGetphotoArea";
    }
    void routesByGroupModuleAndAction()
    {
        QFETCH(QString, which);
        QFETCH(QString, g);
        QFETCH(QString, m);
        QFETCH(QString, a);
        BackendFixture fx;
        QVERIFY(fx.isListening());
        // Built after the fixture, because the URLs have to lead to the server it runs.
        const QHash<QString, QString> urls{{"order_list", TestContext::actions().order_list},
                                           {"send_code", TestContext::actions().send_code},
                                           {"check_update", g_url_check_update},
                                           {"getGetphotoArea", TestContext::actions().getGetphotoArea}};
        // The reply repeats the action name, so the check on the body shows that the reply
        // registered for this very action was used.
        fx->setReply(a, BackendServer::Reply::json({{"code", "1"}, {"which", a}}));
        const Outcome o = exchange(urls.value(which), "token=t");
        QCOMPARE(o.status, 200);
        QCOMPARE(QJsonDocument::fromJson(o.body).object().value("which").toString(), a);
        QVERIFY(fx.waitForRequests(a));
        const BackendServer::Request r = fx.lastRequest(a);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, QStringLiteral("/index.php"));
        QCOMPARE(r.g, g);
        QCOMPARE(r.m, m);
        QCOMPARE(r.a, a);
        QCOMPARE(r.body, QByteArray("token=t"));
        // Counts requests for all actions together, so a second one under another name would show
        // up too.
        QCOMPARE(fx->requests().size(), 1);
    }

    void barcodeGetCarriesQueryFields()
    {
        BackendFixture fx;
        // The 8 signature bytes contain a line break and the 20 bytes after them are zeros, so a
        // reply treated as text or cut at the first zero would not compare equal.
        const QByteArray png = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(20, '\0');
        fx->setReply("getbarcodegen", BackendServer::Reply::bytes(png, "image/png"));
        const QString url = TestContext::actions().getbarcodegen + "&order_photo_id=P-17&shopid=5&superid=9&token=" + g_token;
        // The true selects GET; the fields travel in the query, so the recorded body has to be
        // empty.
        const Outcome o = exchange(url, QByteArray(), true);
        QCOMPARE(o.status, 200);
        QCOMPARE(o.body, png);
        const BackendServer::Request r = fx.lastRequest("getbarcodegen");
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.m, QStringLiteral("order"));
        QCOMPARE(r.query.value("order_photo_id"), QStringLiteral("P-17"));
        QCOMPARE(r.query.value("shopid"), QStringLiteral("5"));
        QCOMPARE(r.query.value("superid"), QStringLiteral("9"));
        QCOMPARE(r.query.value("token"), g_token);
        QVERIFY(r.body.isEmpty());
    }

    // Checks the order in which an answer is looked for: the handler first, then a registered
    // reply, then the "unknown action" object.
    void unknownActionAndHandlerFallback()
    {
        BackendFixture fx;
        const Outcome unknown = exchange(TestContext::actions().orderdetail, "x=1");
        QCOMPARE(QJsonDocument::fromJson(unknown.body).object(),
                 (QJsonObject{{"code", "0"}, {"message", "unknown action"}}));

        fx->setHandler([](const BackendServer::Request &r) -> std::optional<BackendServer::Reply> {
            if (r.a == QLatin1String("orderdetail"))
                return BackendServer::Reply::json({{"code", "1"}, {"echo", r.form.value("x")}});
            // An empty optional means the handler declines the request, and the registered replies
            // get their turn.
            return std::nullopt;
        });
        fx->setReply("getorderpic", BackendServer::Reply::json({{"code", "1"}, {"registered", true}}));
        // The three bytes E5 BC A0 are one UTF-8 character, so the echo proves that the form was
        // decoded before the handler saw it.
        QCOMPARE(QJsonDocument::fromJson(exchange(TestContext::actions().orderdetail, "x=%E5%BC%A0").body)
                     .object().value("echo").toString(),
                 QStringLiteral("张"));
        QVERIFY(QJsonDocument::fromJson(exchange(TestContext::actions().getorderpic, "").body).object().value("registered").toBool());
        QCOMPARE(QJsonDocument::fromJson(exchange(TestContext::actions().order_list, "").body).object().value("message").toString(),
                 QStringLiteral("unknown action"));
        // The handler would answer orderdetail, yet the path is not /index.php, so the path is
        // judged before the action.
        QCOMPARE(exchange(g_host + "/other.php?a=orderdetail", "").status, 404);
    }

    // Rows cover the edges of form decoding: a plus is a blank, a key without an equals sign has
    // an empty value, and only the first equals sign splits, so "p=a=b" gives p the value "a=b".
    void decodesFormBodies_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::newRow("plain") << QByteArray("token=abc&uid=7") << "uid" << "7";
        QTest::newRow("plus is blank") << QByteArray("name=a+b") << "name" << "a b";
        QTest::newRow("percent utf8") << QByteArray("name=%E5%BC%A0%E4%B8%89") << "name" << "张三";
        QTest::newRow("raw utf8") << QStringLiteral("name=张三").toUtf8() << "name" << "张三";
        QTest::newRow("empty value") << QByteArray("a=&b=2") << "a" << "";
        QTest::newRow("key only") << QByteArray("flag&b=2") << "flag" << "";
        QTest::newRow("value holds equals") << QByteArray("p=a=b") << "p" << "a=b";
        QTest::newRow("encoded key") << QByteArray("a%20b=1") << "a b" << "1";
    }
    void decodesFormBodies()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, key);
        QFETCH(QString, value);
        BackendFixture fx;
        exchange(TestContext::actions().updatepicpath, body);
        const BackendServer::Request r = fx.lastRequest("updatepicpath");
        // The recorded body stays as it was sent; decoding goes into form alone.
        QCOMPARE(r.body, body);
        // value() returns an empty text for a missing key too, so without this check the rows that
        // expect an empty value would pass for a lost field.
        QVERIFY(r.form.contains(key));
        QCOMPARE(r.form.value(key), value);
    }

    void formBodyEscapingSurvivesTheTrip()
    {
        BackendFixture fx;
        // Holds the characters with a meaning of their own in forms and URLs, besides a blank and
        // non-ASCII text.
        const QString tricky = QStringLiteral("a&b=c+d%e 张三/\\?#");
        const QByteArray body = FormBody().add("token", g_token).add("password", tricky).add("next", "2");
        exchange(g_url_dologin, body);
        const BackendServer::Request r = fx.lastRequest("dologin");
        QCOMPARE(r.body, body);
        QCOMPARE(r.form.value("password"), tricky);
        QCOMPARE(r.form.value("next"), QStringLiteral("2"));
        QCOMPARE(r.form.value("token"), g_token);
        // An unescaped & in the password would split it and leave four fields instead of three.
        QCOMPARE(r.form.size(), 3);
    }

    void keepsRawBodyByteForByte()
    {
        BackendFixture fx;
        // Covers each byte value once, zero, CR and LF included; repeated 300 times that makes
        // 76800 bytes.
        QByteArray body;
        for (int i = 0; i < 256; ++i)
            body += char(i);
        body = body.repeated(300); // spans several reads
        exchange(TestContext::actions().updatevideo, body);
        QCOMPARE(fx.lastRequest("updatevideo").body, body);
    }

    void registeredReplies()
    {
        BackendFixture fx;
        // Four kinds of reply: two HTTP errors, a connection closed without an answer, and raw
        // bytes with a content type.
        fx->setReply("order_list", BackendServer::Reply::httpStatus(404));
        fx->setReply("orderdetail", BackendServer::Reply::httpStatus(500));
        fx->setReply("getorderpic", BackendServer::Reply::closed());
        fx->setReply("saven8path", BackendServer::Reply::bytes("[1,2]", "application/json"));

        Outcome o = exchange(TestContext::actions().order_list, "");
        QCOMPARE(o.status, 404);
        QCOMPARE(o.error, QNetworkReply::ContentNotFoundError);
        o = exchange(TestContext::actions().orderdetail, "");
        QCOMPARE(o.status, 500);
        QVERIFY(o.error != QNetworkReply::NoError);
        o = exchange(TestContext::actions().getorderpic, "");
        // Closing before any answer leaves no status, only the client's error.
        QCOMPARE(o.status, 0);
        QCOMPARE(o.error, QNetworkReply::RemoteHostClosedError);
        o = exchange(TestContext::actions().saven8path, "");
        QCOMPARE(o.body, QByteArray("[1,2]"));
        // Every request was recorded, also those answered with an error. (Qt's
        // client sends a request once more when the connection closes before
        // any answer, so the dropped one may be there twice.)
        QCOMPARE(fx->requests("order_list").size(), 1);
        QCOMPARE(fx->requests("orderdetail").size(), 1);
        QVERIFY(!fx->requests("getorderpic").isEmpty());
        QCOMPARE(fx->requests("saven8path").size(), 1);
        fx->clearRequests();
        QVERIFY(fx->requests().isEmpty());
    }

    // While one reply is held back for 400 ms, a second request must be answered in full.
    void delayedReplyDoesNotHoldOthers()
    {
        BackendFixture fx;
        fx->setReply("order_list", BackendServer::Reply::json({{"code", "1"}}).withDelay(400));
        QNetworkAccessManager nam;
        QNetworkRequest request{QUrl(TestContext::actions().order_list)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        QNetworkReply *slow = nam.post(request, QByteArray("s=1"));
        // The second request goes out only once the server has the first, so the two really
        // overlap.
        QVERIFY(fx.waitForRequests("order_list"));
        const Outcome fast = exchange(TestContext::actions().orderdetail, "f=1");
        QCOMPARE(fast.status, 200);
        // exchange() runs the event loop, so slow would be finished by now if the server had
        // answered in turn. The check depends on the fast request taking less than the 400 ms
        // delay.
        QVERIFY(!slow->isFinished());
        // No events run between the check above and this line, so the finished signal cannot slip
        // past the spy.
        QSignalSpy done(slow, &QNetworkReply::finished);
        QVERIFY(done.wait(10000));
        QCOMPARE(QJsonDocument::fromJson(slow->readAll()).object().value("code").toString(), QStringLiteral("1"));
        delete slow;
    }

    void servesManyClientsAtOnce()
    {
        BackendFixture fx;
        fx->setReply("order_list", BackendServer::Reply::json({{"code", "1"}}));
        QNetworkAccessManager nam;
        QList<QNetworkReply *> replies;
        // Posts 40 requests without waiting in between. Qt's manager opens only a few connections
        // to one host at a time and queues the rest.
        for (int i = 0; i < 40; ++i) {
            QNetworkRequest request{QUrl(TestContext::actions().order_list)};
            request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
            replies << nam.post(request, FormBody().add("n", QString::number(i)).toByteArray());
        }
        // Polls while the event loop runs; the replies could not finish without it.
        QTRY_VERIFY_WITH_TIMEOUT(std::all_of(replies.begin(), replies.end(), [](QNetworkReply *r) { return r->isFinished(); }),
                                 20000);
        for (QNetworkReply *r : qAsConst(replies)) {
            QCOMPARE(r->error(), QNetworkReply::NoError);
            delete r;
        }
        // A set of the n values ignores repeats, so 40 entries mean that each number from 0 to 39
        // arrived with its own body.
        QSet<QString> seen;
        for (const BackendServer::Request &r : fx->requests("order_list"))
            seen.insert(r.form.value("n"));
        QCOMPARE(seen.size(), 40);
    }

    void requestReceivedSignal()
    {
        BackendFixture fx;
        QSignalSpy spy(&fx.server(), &BackendServer::requestReceived);
        exchange(TestContext::actions().getn8set, "k=v");
        // The signal need not have reached the spy when exchange() returns, so the count is
        // polled.
        QTRY_COMPARE(spy.count(), 1);
        const auto r = spy.at(0).at(0).value<BackendServer::Request>();
        QCOMPARE(r.a, QStringLiteral("getn8set"));
        QCOMPARE(r.form.value("k"), QStringLiteral("v"));
    }

    // Each row is a broken request and the status it must get: 400 for bad form, 405 for a method
    // not served, 413 for a body too large.
    void refusesBadInputAndGoesOn_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QByteArray>("status");
        // Ends after the Host line without the blank line that closes the headers, so rows can add
        // headers of their own.
        const QByteArray post = "POST /index.php?g=VedodezARo&m=order&a=ping HTTP/1.1\r\nHost: h\r\n";
        QTest::newRow("garbage line") << QByteArray("HELLO\r\n\r\n") << QByteArray("400");
        QTest::newRow("bad version") << QByteArray("GET /index.php HTTP/2.0\r\n\r\n") << QByteArray("400");
        QTest::newRow("relative target") << QByteArray("GET index.php HTTP/1.1\r\n\r\n") << QByteArray("400");
        QTest::newRow("extra blanks") << QByteArray("GET  /index.php HTTP/1.1\r\n\r\n") << QByteArray("400");
        QTest::newRow("unknown method") << QByteArray("DELETE /index.php HTTP/1.1\r\n\r\n") << QByteArray("405");
        QTest::newRow("header without colon") << post + "Broken\r\n\r\n" << QByteArray("400");
        QTest::newRow("no content length") << post + "\r\nabc" << QByteArray("400");
        QTest::newRow("text length") << post + "Content-Length: ten\r\n\r\n" << QByteArray("400");
        QTest::newRow("negative length") << post + "Content-Length: -5\r\n\r\n" << QByteArray("400");
        // The four body bytes fit one of the two lengths, but a request that contradicts itself is
        // refused, not settled in favour of either.
        QTest::newRow("conflicting lengths") << post + "Content-Length: 3\r\nContent-Length: 4\r\n\r\nabcd"
                                             << QByteArray("400");
        QTest::newRow("chunked") << post + "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n0\r\n\r\n" << QByteArray("400");
        // 8388609 is 8 * 1024 * 1024 + 1. No body follows, so the refusal has to come from the
        // header alone.
        QTest::newRow("over 8 MiB") << post + "Content-Length: 8388609\r\n\r\n" << QByteArray("413");
        // The number does not fit in 64 bits. It must count as too large and not as unreadable,
        // hence 413 where "ten" gets 400.
        QTest::newRow("absurd length") << post + "Content-Length: 99999999999999999999999\r\n\r\n" << QByteArray("413");
        // The headers never end, so the server has to stop at a size limit instead of waiting for
        // the blank line.
        QTest::newRow("header flood") << post + "X-Long: " + QByteArray(70 * 1024, 'x') << QByteArray("400");
    }
    void refusesBadInputAndGoesOn()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QByteArray, status);
        BackendServer server;
        QVERIFY(server.listen());
        const QByteArray answer = rawExchange(server.port(), bytes);
        // The blank after the status makes the whole code match; on failure the first 80 bytes of
        // the answer are printed.
        QVERIFY2(answer.startsWith("HTTP/1.1 " + status + ' '), answer.left(80).constData());
        QCOMPARE(server.rejectedCount(), 1);
        QVERIFY(server.requests().isEmpty());

        // The same server must take a proper request after the refusal, and only that one may be
        // recorded.
        const QByteArray good = rawExchange(server.port(), goodRequest("a=1"));
        QVERIFY2(good.startsWith("HTTP/1.1 200 OK\r\n"), good.constData());
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().body, QByteArray("a=1"));
    }

    void exactlyEightMiBIsTaken()
    {
        BackendServer server;
        QVERIFY(server.listen());
        // The limit itself still counts as allowed; the row "over 8 MiB" covers the first size
        // beyond it.
        const QByteArray body(int(BackendServer::MaxBodyBytes), 'b');
        const QByteArray answer = rawExchange(server.port(), goodRequest(body));
        QVERIFY(answer.startsWith("HTTP/1.1 200 "));
        // value(0) gives a default request when none was recorded, so the test fails on the size
        // instead of reading past the list.
        QCOMPARE(server.requests().value(0).body.size(), body.size());
    }

    void connectionClosedMidBody()
    {
        BackendServer server;
        QVERIFY(server.listen());
        {
            QTcpSocket socket;
            socket.connectToHost(QHostAddress::LocalHost, server.port());
            QVERIFY(socket.waitForConnected(5000));
            // Sends 9 of the 100 announced bytes.
            socket.write("POST /index.php?a=ping HTTP/1.1\r\nContent-Length: 100\r\n\r\nonly part");
            QVERIFY(socket.waitForBytesWritten(5000));
            // abort() drops the connection at once, and the wait before it makes sure that the
            // partial request has left the socket.
            socket.abort();
        }
        const QByteArray good = rawExchange(server.port(), goodRequest("after"));
        QVERIFY(good.startsWith("HTTP/1.1 200 "));
        // The partial request must not be recorded, so the complete one is the only entry.
        QCOMPARE(server.requests().size(), 1);
        QCOMPARE(server.requests().first().body, QByteArray("after"));
    }

    void lyingContentLength()
    {
        BackendServer server;
        // Far below the 10 seconds rawExchange() waits for data, so it is the server that ends the
        // stalled connection.
        server.setIdleTimeoutMs(200);
        QVERIFY(server.listen());
        // Announces more than it sends and then waits: the server gives up on it.
        const QByteArray stalled = rawExchange(server.port(),
                                               "POST /index.php?a=ping HTTP/1.1\r\nContent-Length: 50\r\n\r\nabc");
        QVERIFY(!stalled.startsWith("HTTP/1.1 200"));
        QVERIFY(server.requests().isEmpty());
        // Announces less than it sends: the body ends where the length says.
        const QByteArray shorter = rawExchange(server.port(),
                                               "POST /index.php?a=ping HTTP/1.1\r\nContent-Length: 3\r\n\r\nabcdef");
        QVERIFY(shorter.startsWith("HTTP/1.1 200 "));
        // The stalled request left no record, so the first entry is this one, cut to "abc" with
        // "def" left out.
        QCOMPARE(server.requests().value(0).body, QByteArray("abc"));
        QVERIFY(rawExchange(server.port(), goodRequest("z")).startsWith("HTTP/1.1 200 "));
    }
};

// The macro supplies main() with the application object that the sockets and spies rely on. The
// .moc include after it is needed because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstBackendServer)
#include "tst_backendserver.moc"
