#include "appmessagebox.h"
#include "backendfixture.h"
#include "backendreply.h"
#include "formbody.h"
#include "globals.h"
#include "httprequest.h"
#include "logcapture.h"
#include "testcontext.h"
#include "testenv.h"

#include <QBuffer>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QtTest>


class TstHttpRequest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestEnv::init();
        LogCapture::start();
    }
    void cleanupTestCase() { LogCapture::stop(); }
    // QtTest calls this before each data row as well as each slot. A responder left by an earlier
    // row refers to that row's local variables, so it has to be taken away before another box can
    // appear.
    void init()
    {
        AppMessageBox::setResponder(nullptr);
        AppMessageBox::clearCalls();
        LogCapture::clear();
    }

    void followsTheRequestConvention_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("value");
        // The '&' inside the name has to travel as %26. Sent raw it would end the field, and the
        // server would read "\\srv\照片\张三 " as the whole path.
        QTest::newRow("import report") << "updatepicpath"
                                       << FormBody().add("token", g_token).add("uid", "7").add("orderpath", "\\\\srv\\照片\\张三 & 李四").toByteArray()
                                       << "orderpath" << "\\\\srv\\照片\\张三 & 李四";
        QTest::newRow("value with all four specials") << "updatevideo"
                                                      << FormBody().add("token", g_token).add("name", "a&b=c+d%e").toByteArray()
                                                      << "name" << "a&b=c+d%e";
        // addEncoded() is the other way to put a value into a body. The server must decode it to
        // the same text, with the Chinese characters, the backslashes and the blank intact.
        QTest::newRow("fully encoded value") << "saven8path"
                                             << FormBody().add("token", g_token).addEncoded("n8path", "\\\\n8\\选版 服务器").toByteArray()
                                             << "n8path" << "\\\\n8\\选版 服务器";
        QTest::newRow("update check") << "check_update" << FormBody().add("number", g_version).toByteArray()
                                      << "number" << "1.6.9";
    }
    void followsTheRequestConvention()
    {
        QFETCH(QString, action);
        QFETCH(QByteArray, body);
        QFETCH(QString, field);
        QFETCH(QString, value);
        BackendFixture fx;
        fx->setReply(action, BackendServer::Reply::json({{"code", "1"}, {"data", QJsonObject{{"n", 3}}}}));
        const QHash<QString, QString> urls{{"updatepicpath", TestContext::actions().updatepicpath},
                                           {"updatevideo", TestContext::actions().updatevideo},
                                           {"saven8path", TestContext::actions().saven8path},
                                           {"check_update", g_url_check_update}};
        // The request deletes itself after delivery, and the guarded pointer turns null when it
        // does. The spies can be attached after the start because the network answer is delivered
        // through the event loop, which first runs in wait() below.
        QPointer<HttpRequest> request = HttpRequest::startNetRequest(urls.value(action), body, true, nullptr);
        QSignalSpy success(request.data(), &HttpRequest::netSuccessInfo);
        QSignalSpy error(request.data(), &HttpRequest::netErrorInfo);
        QVERIFY(success.wait(10000));
        QCOMPARE(error.count(), 0);
        // The first index picks the emission and the second its argument: the parsed reply is the
        // signal's first argument.
        QCOMPARE(success.at(0).at(0).toJsonObject().value("data").toObject().value("n").toInt(), 3);
        QVERIFY(AppMessageBox::calls().isEmpty());

        const BackendServer::Request r = fx.lastRequest(action);
        QCOMPARE(r.method, QByteArray("POST"));
        // An HTTP request line carries only the path and the query, so scheme and host are cut
        // from the URL before comparing, which leaves a text like /index.php?g=...&a=updatevideo.
        QCOMPARE(QString::fromUtf8(r.target), QUrl(urls.value(action)).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded));
        // The body is compared byte for byte and then, on the next line, as the server decodes it.
        // The first catches a change of encoding on the way, the second an encoding the server
        // would misread.
        QCOMPARE(r.body, body);
        QCOMPARE(r.form.value(field), value);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));
        // The length counts bytes, not characters; the two differ when a body holds raw Chinese
        // text, which takes three bytes for each of these characters in UTF-8.
        QCOMPARE(r.header("Content-Length"), QByteArray::number(body.size()));
        // The sign-in travels as the token field of the body, so neither a cookie nor an
        // authorization header goes with it.
        QVERIFY(r.header("Cookie").isNull());
        QVERIFY(r.header("Authorization").isNull());
        QCOMPARE(fx->requests().size(), 1); // no retry

        // The quotes are part of the expected text, because QDebug writes a QString with quotes
        // around it.
        QVERIFY(LogCapture::has(QStringLiteral("Url: \"") + urls.value(action) + '"'));
        QVERIFY(LogCapture::has(QStringLiteral("Paras:\n\"")));
        // Delivered, then released together with its reply.
        QTRY_VERIFY(request.isNull());
    }

    void logShowsFieldsOnLinesOfTheirOwn()
    {
        BackendFixture fx;
        const QByteArray body("token=t&uid=7");
        HttpRequest *request = HttpRequest::startNetRequest(TestContext::actions().updatepicpath, body, true, nullptr);
        QSignalSpy success(request, &HttpRequest::netSuccessInfo);
        QVERIFY(success.wait(10000));
        // In the logged copy '=' becomes ": " and '&' becomes a line break followed by a blank, so
        // token=t&uid=7 is shown as "token: t" and " uid: 7" on two lines.
        QVERIFY(LogCapture::lines().contains(QStringLiteral("Paras:\n\"token: t\n uid: 7\"")));
        QCOMPARE(fx.lastRequest("updatepicpath").body, body); // the log copy changes nothing that is sent
    }

    // The box, a warning, says why: the HTTP status when one came, and the
    // cause in words; over the window the request was sent for; what the
    // request was for, where its caller says. A back end that took the
    // request and went quiet is given up at the time limit.
    void networkErrorShowsBoxThenSignals_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("forWindow");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("text");
        QTest::newRow("no server") << 0 << false << QString()
                                   << QStringLiteral("网络请求错误\n连接被拒绝：服务器没有运行或不接受连接");
        QTest::newRow("closed without answer") << 1 << true << QString()
                                               << QStringLiteral("网络请求错误\n服务器没有应答就关闭了连接");
        QTest::newRow("404") << 404 << true << QString() << QStringLiteral("网络请求错误\n404 服务器上没有这个地址");
        QTest::newRow("500") << 500 << false << QString() << QStringLiteral("网络请求错误\n500 服务器内部错误");
        QTest::newRow("never answered") << 2 << true << QString() << QStringLiteral("网络请求错误\n请求已取消或超时");
        QTest::newRow("never answered, for the update check")
            << 2 << true << QStringLiteral("检查更新")
            << QStringLiteral("检查更新失败：后台没有答复\n网络请求错误：请求已取消或超时");
        // With a purpose set, the first line names it and says whether the back end failed (后台出错)
        // or stayed silent (后台没有答复), and the cause moves to the second line after a colon. Without
        // one, the first line is the general 网络请求错误 and the cause stands alone below it.
        QTest::newRow("500, for the update check") << 500 << true << QStringLiteral("检查更新")
                                                   << QStringLiteral("检查更新失败：后台出错\n网络请求错误：500 服务器内部错误");
    }
    void networkErrorShowsBoxThenSignals()
    {
        QFETCH(int, kind);
        QFETCH(bool, forWindow);
        QFETCH(QString, what);
        QFETCH(QString, text);
        BackendFixture fx;
        // This has to be a named object: it lives until the slot returns and so covers the whole
        // request, where an unnamed temporary would be gone at the semicolon.
        const ShortTimeLimit limit;
        // The failure is arranged before the request is started, since the address is read and the
        // request sent in the one call below. For kind 0 the host itself is moved to a port where
        // nothing listens.
        if (kind == 0)
            setBackendHost(QStringLiteral("http://127.0.0.1:%1").arg(BackendServer::unusedPort()));
        else if (kind == 1)
            fx->setReply("updatepicpath", BackendServer::Reply::closed());
        else if (kind == 2)
            fx->setReply("updatepicpath", BackendServer::Reply::unanswered());
        else
            fx->setReply("updatepicpath", BackendServer::Reply::httpStatus(kind));

        QWidget window;
        HttpRequest *request =
            HttpRequest::startNetRequest(TestContext::actions().updatepicpath, "token=t", true, forWindow ? &window : nullptr);
        // Setting the purpose after the start is early enough, because a failure is reported from
        // the event loop and that has not run yet.
        if (!what.isEmpty())
            request->setFailureWhat(what);
        QSignalSpy success(request, &HttpRequest::netSuccessInfo);
        QSignalSpy error(request, &HttpRequest::netErrorInfo);
        // The responder overwrites this with the number of error signals at the moment the box
        // opens. If it is still -1 afterwards, no box was shown; 1 would mean that the signal came
        // before the box.
        int errorsSeenByBox = -1;
        AppMessageBox::setResponder([&](const AppMessageBox::Call &) {
            errorsSeenByBox = error.count();
            return AppMessageBox::Answer{QMessageBox::Ok, -1};
        });
        QVERIFY(error.wait(10000));
        QCOMPARE(success.count(), 0);
        QCOMPARE(errorsSeenByBox, 0); // the box comes first, the signal after it is closed
        QCOMPARE(AppMessageBox::calls().size(), 1);
        const AppMessageBox::Call box = AppMessageBox::lastCall();
        QCOMPARE(box.title, QStringLiteral("警告"));
        QCOMPARE(box.text, text);
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(box.defaultButton, QMessageBox::NoButton);
        // The box belongs to the window the request was sent for, and has no parent when none was
        // given.
        QCOMPARE(box.parent.data(), forWindow ? &window : nullptr);
        const QString errorText = error.at(0).at(0).toString();
        QVERIFY(!errorText.isEmpty());
        QVERIFY(errorText != text);             // the network layer's text, not the box text
        QVERIFY(LogCapture::has(QStringLiteral("http error:")));
    }

    // A report whose window has gone meanwhile (one sent as the window
    // closes) shows no box without a window: the log and the signal have it.
    void networkErrorForAWindowGoneShowsNoBox()
    {
        BackendFixture fx;
        // The delay of 200 ms holds the answer back until the window below has been deleted.
        fx->setReply("updatepicpath", BackendServer::Reply::httpStatus(500).withDelay(200));
        auto *window = new QWidget;
        HttpRequest *request = HttpRequest::startNetRequest(TestContext::actions().updatepicpath, "token=t", true, window);
        QSignalSpy error(request, &HttpRequest::netErrorInfo);
        // The error signal is still expected after this, so the request must not be deleted along
        // with the window it was sent for.
        delete window;
        QVERIFY(error.wait(10000));
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY(LogCapture::has(QStringLiteral("http error:")));
    }

    void replyCodeIsLeftToTheReceiver_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<bool>("ok");
        // Only the string "1" counts as success. The number 1, another string and a missing code
        // are all refusals, although the message may read the same.
        QTest::newRow("string 1") << QJsonObject{{"code", "1"}, {"message", "好"}} << true;
        QTest::newRow("number 1") << QJsonObject{{"code", 1}, {"message", "好"}} << false;
        QTest::newRow("string 0") << QJsonObject{{"code", "0"}, {"message", "失败"}} << false;
        QTest::newRow("no code") << QJsonObject{{"message", "x"}} << false;
    }
    void replyCodeIsLeftToTheReceiver()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(bool, ok);
        BackendFixture fx;
        fx->setReply("saven8path", BackendServer::Reply::json(reply));
        HttpRequest *request = HttpRequest::startNetRequest(TestContext::actions().saven8path, "token=t", true, nullptr);
        QSignalSpy success(request, &HttpRequest::netSuccessInfo);
        QVERIFY(success.wait(10000));
        const QJsonObject delivered = success.at(0).at(0).toJsonObject();
        QCOMPARE(delivered, reply); // delivered whatever the code says
        // The receiver reads it with the one reading of every reply.
        const BackendReply answer = BackendReply::fromObject(delivered);
        QCOMPARE(answer.ok(), ok);
        // For a reply that is a JSON object, refused() is the exact opposite of ok(). That does
        // not hold for a network error or for a body that is no object, as
        // takenReplyIsAcceptedOrTold() shows.
        QCOMPARE(answer.refused(), !ok);
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    void nonObjectRepliesAreIgnored_data()
    {
        QTest::addColumn<QByteArray>("body");
        // Separates two kinds of unusable body. An array is valid JSON of the wrong shape and is
        // dropped without an "Error:" line; HTML, an empty body and a cut object cannot be parsed,
        // and that is logged.
        QTest::addColumn<bool>("parseError");
        QTest::newRow("array") << QByteArray("[{\"code\":\"1\"}]") << false;
        QTest::newRow("empty array") << QByteArray("[]") << false;
        QTest::newRow("not json") << QByteArray("<html>oops</html>") << true;
        QTest::newRow("empty body") << QByteArray() << true;
        QTest::newRow("cut object") << QByteArray("{\"code\":\"1\"") << true;
    }
    void nonObjectRepliesAreIgnored()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, parseError);
        BackendFixture fx;
        fx->setReply("updatevideo", BackendServer::Reply::bytes(body, "application/json"));
        QPointer<HttpRequest> request = HttpRequest::startNetRequest(TestContext::actions().updatevideo, "token=t", true, nullptr);
        QSignalSpy success(request.data(), &HttpRequest::netSuccessInfo);
        QSignalSpy error(request.data(), &HttpRequest::netErrorInfo);
        // Waiting for the release comes first: a deleted request can emit nothing more, so the
        // zero counts below are final and not just early.
        QTRY_VERIFY(request.isNull()); // handled and released
        QCOMPARE(success.count(), 0);
        QCOMPARE(error.count(), 0);
        QVERIFY(AppMessageBox::calls().isEmpty());
        QCOMPARE(LogCapture::has(QStringLiteral("Error:")), parseError);
    }

    void logSwitch_data()
    {
        QTest::addColumn<bool>("logEnabled");
        QTest::newRow("on") << true;
        QTest::newRow("off") << false;
    }
    void logSwitch()
    {
        QFETCH(bool, logEnabled);
        BackendFixture fx;
        fx->setReply("updatepicpath", BackendServer::Reply::json({{"code", "1"}}));
        HttpRequest *request = HttpRequest::startNetRequest(TestContext::actions().updatepicpath, "token=t", logEnabled, nullptr);
        QSignalSpy success(request, &HttpRequest::netSuccessInfo);
        QVERIFY(success.wait(10000));
        // The switch governs the log alone. The wait above has to succeed in both rows, so the
        // reply is delivered with logging off as well.
        QCOMPARE(LogCapture::has(QStringLiteral("JsonObj:")), logEnabled);
    }

    // The reading every window shares: the reply is released once read, and
    // each kind of failure is told (or not) the one way, with the window as
    // the box's parent.
    void takenReplyIsAcceptedOrTold_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("boxText");  // null: no box
        QTest::addColumn<bool>("refused");     // the back end answered no
        QTest::newRow("accepted") << "accepted" << true << QString() << false;
        QTest::newRow("HTTP 500") << "500" << false << QStringLiteral("网络请求错误\n500 服务器内部错误") << false;
        QTest::newRow("closed without answer") << "closed" << false
                                               << QStringLiteral("网络请求错误\n服务器没有应答就关闭了连接") << false;
        // A body that is no JSON object is neither accepted nor refused: the back end gave no
        // readable answer, and no box is shown for it. A handler that asks only refused() would
        // therefore miss this case.
        QTest::newRow("not JSON") << "html" << false << QString() << false;
        QTest::newRow("JSON array") << "array" << false << QString() << false;
        QTest::newRow("code 0") << "code 0" << false << QStringLiteral("没有权限") << true;
        QTest::newRow("numeric code 1") << "numeric 1" << false << QStringLiteral("没有权限") << true;
    }
    void takenReplyIsAcceptedOrTold()
    {
        QFETCH(QString, kind);
        QFETCH(bool, accepted);
        QFETCH(QString, boxText);
        QFETCH(bool, refused);
        BackendFixture fx;
        fx->setReply("switch_shop", kind == QLatin1String("accepted")
                                        ? BackendServer::Reply::json({{"code", "1"}, {"SHOPID", "7"}})
                                        : BackendFixture::refusal(kind, QStringLiteral("没有权限")));
        QWidget window;
        QNetworkAccessManager manager;
        // The reply is polled for its end here, without a handler, because take() in the next step
        // reads a finished reply.
        QPointer<QNetworkReply> reply = BackendRequest::post(&manager, TestContext::actions().switch_shop, "token=t");
        QTRY_VERIFY(reply->isFinished());
        const BackendReply r = BackendReply::take(reply);
        // The release may be deferred to the event loop, so the check is repeated for a while and
        // not made just once.
        QTRY_VERIFY(reply.isNull());
        QCOMPARE(r.ok(), accepted);
        QCOMPARE(r.refused(), refused);
        // acceptOrTell() gives the same verdict as ok() and, for a network error or a refusal,
        // shows the box as a side effect. A caller should ask it once per reply.
        QCOMPARE(r.acceptOrTell(&window), accepted);
        if (accepted)
            QCOMPARE(jsonString(r.object, "SHOPID"), QStringLiteral("7"));
        // A null boxText means that no box may appear; otherwise exactly one is expected, which
        // also shows that take() opened none of its own.
        QCOMPARE(AppMessageBox::calls().size(), boxText.isNull() ? 0 : 1);
        if (!boxText.isNull()) {
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
            QCOMPARE(AppMessageBox::lastCall().text, boxText);
            QVERIFY(AppMessageBox::lastCall().hasParent);
        }

        // The network error alone is told by the variant for handlers that
        // look at the rest themselves.
        AppMessageBox::clearCalls();
        reply = BackendRequest::post(&manager, TestContext::actions().switch_shop, "token=t");
        QTRY_VERIFY(reply->isFinished());
        const BackendReply again = BackendReply::takeShowingNetworkError(reply, &window);
        // The expected flag is derived from the box text. "网络请求错误\n500 ..." starts with the phrase
        // and gives true; "没有权限" and a null text do not, so a refusal passes here without a box.
        QCOMPARE(again.networkError, boxText.startsWith(QStringLiteral("网络请求错误")));
        QCOMPARE(AppMessageBox::calls().size(), again.networkError ? 1 : 0);
    }

    void pixmapRequest()
    {
        BackendFixture fx;
        // The sides differ, 12 by 7, so the size alone identifies this picture in the label and
        // would also show the two being swapped.
        QImage image(12, 7, QImage::Format_RGB32);
        image.fill(Qt::red);
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        QVERIFY(image.save(&buffer, "PNG"));
        fx->setReply("getbarcodegen", BackendServer::Reply::bytes(png, "image/png"));

        QLabel label;
        // The action's address already holds a query, so a further parameter is joined with '&'
        // and not with '?'.
        QPointer<HttpRequest> request =
            HttpRequest::startNetPixmapRequest(TestContext::actions().getbarcodegen + "&order_photo_id=9", &label);
        // The request's own end serves as the sign that the picture has been dealt with, for
        // success and failure alike; the label shows which of the two it was.
        QTRY_VERIFY(request.isNull());
        QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(12, 7));
        const BackendServer::Request r = fx.lastRequest("getbarcodegen");
        QCOMPARE(r.method, QByteArray("GET"));
        QCOMPARE(r.query.value("order_photo_id"), QStringLiteral("9"));
        QCOMPARE(r.header("Content-Type"), QByteArray("application/x-www-form-urlencoded"));

        // A failed picture leaves the label as it was and shows no box; a
        // label that is gone by then is not touched.
        fx->setReply("getbarcodegen", BackendServer::Reply::httpStatus(404));
        request = HttpRequest::startNetPixmapRequest(TestContext::actions().getbarcodegen, &label);
        QTRY_VERIFY(request.isNull());
        // The first picture is still there: a failed request neither clears the label nor replaces
        // its picture.
        QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(12, 7));
        QVERIFY(AppMessageBox::calls().isEmpty());

        fx->setReply("getbarcodegen", BackendServer::Reply::bytes(png, "image/png"));
        auto *gone = new QLabel;
        request = HttpRequest::startNetPixmapRequest(TestContext::actions().getbarcodegen, gone);
        // The label goes before the event loop has run, so the picture arrives when its target no
        // longer exists. The request has to notice that and still release itself.
        delete gone;
        QTRY_VERIFY(request.isNull());

        // A picture that never comes is given up at the time limit.
        const ShortTimeLimit limit;
        fx->setReply("getbarcodegen", BackendServer::Reply::unanswered());
        request = HttpRequest::startNetPixmapRequest(TestContext::actions().getbarcodegen, &label);
        // QTRY_VERIFY gives up after five seconds by default; this form allows ten, so that the
        // request's own time limit can end it first.
        QTRY_VERIFY_WITH_TIMEOUT(request.isNull(), 10000);
        QCOMPARE(label.pixmap(Qt::ReturnByValue).size(), QSize(12, 7));
        QVERIFY(AppMessageBox::calls().isEmpty());
    }
};

// QTEST_MAIN supplies main() with an application object, which the widgets above need. The moc
// file has to be included after it because a class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TstHttpRequest)
#include "tst_httprequest.moc"
