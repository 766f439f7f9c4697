/*
 * Checks that log lines lose their password and token values while the requests behind them keep
 * theirs. Sample lines go through LogMask::mask() directly and through qDebug(); then a sign-in, a
 * plain request and an order search run against a test back end, and the captured log is searched
 * for leaks. The capture and the masking handler are installed once for the whole run, so their
 * order in initTestCase() matters to the later tests. The last test covers the logging categories
 * and their filter rules.
 */
#include "applog.h"
#include "appmessagebox.h"
#include "backendfixture.h"
#include "batchdeleteorder.h"
#include "childwidget.h"
#include "dispatchlog.h"
#include "formbody.h"
#include "globals.h"
#include "httprequest.h"
#include "importlog.h"
#include "launcherlog.h"
#include "logcapture.h"
#include "login.h"
#include "logmask.h"
#include "n8log.h"
#include "orderslog.h"
#include "selecttool.h"
#include "serviceslog.h"
#include "singleimportlog.h"
#include "sortinglog.h"
#include "testcontext.h"
#include "testenv.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QLoggingCategory>
#include <QPushButton>
#include <QtTest>


// Passwords and tokens never reach the log; what is sent stays as it was.
class TstLogMask : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(login);
        TestEnv::init();
        // The capture sits behind the masking handler, so it sees what the
        // program's log shows.
        LogCapture::start();
        LogMask::install();
        LogMask::install();  // a second call changes nothing
    }
    void init()
    {
        // Runs before each data row too, so lines().last() and the line searches see only what the
        // current test logged.
        LogCapture::clear();
        AppMessageBox::clearCalls();
    }
    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<SelectTool *>(w))
                delete w;
        }
    }

    void masksEveryShape_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("expected");
        QTest::newRow("form body") << "login paras: \"username=zhang&password=s3cret&token=ab12&version=1.6.9\""
                                   << "login paras: \"username=zhang&password=******&token=******&version=1.6.9\"";
        QTest::newRow("query string") << "Url: \"http://h/index.php?g=V&token=ab12&m=x\""
                                      << "Url: \"http://h/index.php?g=V&token=******&m=x\"";
        // Here a value runs to the end of its line: "password: p: q" is masked whole, although it
        // holds a second colon and a blank.
        QTest::newRow("request object lines") << "Paras:\n\"token: ab12\n uid: 7\n password: p: q\""
                                              << "Paras:\n\"token: ******\n uid: 7\n password: ******\"";
        QTest::newRow("indented JSON") << "JsonObj: {\n    \"code\": \"1\",\n    \"token\": \"ab12\"\n}\n"
                                       << "JsonObj: {\n    \"code\": \"1\",\n    \"token\": \"******\"\n}\n";
        // The quotes inside the byte array are logged with backslashes, so a backslash and a quote
        // close the value, and both must survive. The name matches in spite of its capital T.
        QTest::newRow("JSON in a byte array") << "Json: \"{\\\"Token\\\":\\\"ab12\\\",\\\"code\\\":\\\"1\\\"}\""
                                              << "Json: \"{\\\"Token\\\":\\\"******\\\",\\\"code\\\":\\\"1\\\"}\"";
        // A name ending in _token counts as well, and the bare number 42 becomes bare asterisks
        // with no quotes added.
        QTest::newRow("JSON object") << "data QJsonObject({\"PASSWORD\":\"x y\",\"n\":1,\"user_token\":42})"
                                     << "data QJsonObject({\"PASSWORD\":\"******\",\"n\":1,\"user_token\":******})";
        QTest::newRow("name beside its value") << "token: \"ab12\" next" << "token: \"******\" next";
        // No field name stands before the value here, so g_token must be recognised by its own
        // text.
        QTest::newRow("application token anywhere") << "id " + g_token + " end" << "id ****** end";
        // Names that merely begin with token or password must not match, or harmless log text
        // would be blanked.
        QTest::newRow("other names stay") << "tokens: 3 passwordless=x {\"tokenizer\":\"y\"} path=/a&b"
                                          << "tokens: 3 passwordless=x {\"tokenizer\":\"y\"} path=/a&b";
        QTest::newRow("empty values stay") << "password=&token=" << "password=&token=";
    }
    void masksEveryShape()
    {
        QFETCH(QString, line);
        QFETCH(QString, expected);
        QCOMPARE(LogMask::mask(line), expected);
        // noquote() keeps qDebug() from adding quotes and escapes, so the handler gets the same
        // text that mask() got above.
        qDebug().noquote() << line;
        QCOMPARE(LogCapture::lines().last(), expected);
    }

    // A real sign-in, a request through the request object and a search:
    // the back end gets every byte, the log none of the secrets.
    void requestsLogNoSecret()
    {
        BackendFixture backend;
        backend->setReply("check_update", BackendServer::Reply::json({{"code", "0"}}));
        backend->setReply("dologin", BackendServer::Reply::json({{"code", "0"}, {"message", "密码错误"}}));
        // This token comes from the server and differs from g_token, so it has to be masked by its
        // field name in the logged reply.
        backend->setReply("updatepicpath", BackendServer::Reply::json({{"code", "1"}, {"token", "srv-9f8e7d"}}));
        backend->setReply("order_list2", BackendServer::Reply::json({{"code", "1"}, {"data", QJsonArray()}}));
        // "&", "=", a quote and a blank would each end a field early.
        const QString password = QStringLiteral("p@ss&w=rd\"1 x密");

        auto *login = new Login(nullptr);
        login->setAttribute(Qt::WA_DeleteOnClose);
        child<QLineEdit>(login, "username")->setText("demo");
        child<QLineEdit>(login, "password")->setText(password);
        child<QPushButton>(login, "okButton")->click();
        QVERIFY(backend.waitForRequests("dologin"));
        // waitForRequests() only shows that the request arrived; the button coming back shows that
        // the reply was handled, and its log lines written, before the form is closed.
        QTRY_VERIFY(child<QPushButton>(login, "okButton")->isEnabled());
        const BackendServer::Request sent = backend.lastRequest("dologin");
        QCOMPARE(sent.body, FormBody()
                                .add("username", "demo")
                                .add("password", password)
                                .add("token", g_token)
                                .add("version", g_version)
                                .toByteArray());
        login->close();

        HttpRequest *request = HttpRequest::startNetRequest(TestContext::actions().updatepicpath,
                                                            "token=" + g_token.toUtf8() + "&uid=7", true, nullptr);
        // Attaching the spy after the start loses nothing: the reply arrives through the event
        // loop, which next runs inside wait().
        QSignalSpy success(request, &HttpRequest::netSuccessInfo);
        QVERIFY(success.wait(10000));
        QCOMPARE(backend.lastRequest("updatepicpath").form.value("token"), g_token);

        BatchDeleteOrder window(nullptr, TestContext::shop(), TestContext::session());
        child<QPushButton>(&window, "searchButton")->click();
        QVERIFY(backend.waitForRequests("order_list2"));
        QCOMPARE(backend.lastRequest("order_list2").form.value("token"), g_token);
        QTRY_VERIFY(child<QPushButton>(&window, "searchButton")->isEnabled());

        // An empty log would pass every search for a leaked secret, so first make sure that
        // something was captured.
        QVERIFY(LogCapture::lines().size() > 5);
        // The fragments catch a mask that stops early: ending at "&" would leave "w=rd" in the
        // log, and ending at the quote would leave "1 x", though the full password would no longer
        // be found.
        for (const QString &secret : {password, QStringLiteral("w=rd"), QStringLiteral("1 x"), g_token,
                                      QStringLiteral("srv-9f8e7d")})
            QVERIFY2(LogCapture::linesHolding(secret).isEmpty(), qPrintable(LogCapture::linesHolding(secret)));
        // The fields were logged and masked, not just left out: once in form body shape, once in
        // the request object's "name: value" shape.
        QVERIFY(!LogCapture::linesHolding(QStringLiteral("password=******")).isEmpty());
        QVERIFY(!LogCapture::linesHolding(QStringLiteral("token: ******")).isEmpty());
    }

    // Each folder logs under a category of its own, so a studio can switch on
    // one tool's log alone, and what it logs there is masked too.
    void oneToolsLogAlone()
    {
        const QList<const QLoggingCategory *> categories{&lcApp(),    &lcDispatch(),     &lcImport(),
                                                         &lcLauncher(), &lcN8(),          &lcOrders(),
                                                         &lcServices(), &lcSingleImport(), &lcSorting()};
        QStringList names;
        for (const QLoggingCategory *category : categories)
            names << QString::fromLatin1(category->categoryName());
        QCOMPARE(names, QStringList({"studio.app", "studio.dispatch", "studio.import", "studio.launcher", "studio.n8",
                                     "studio.orders", "studio.services", "studio.singleimport", "studio.sorting"}));
        for (const QLoggingCategory *category : categories)
            QVERIFY2(category->isDebugEnabled(), category->categoryName());

        // When several rules match, Qt applies the last one, so the import rule has to follow the
        // wildcard that switches the others off.
        QLoggingCategory::setFilterRules(QStringLiteral("studio.*.debug=false\nstudio.import.debug=true"));
        qCDebug(lcSorting) << "sorting line";
        qCDebug(lcImport) << "import line token=abc123";
        // Restored before the checks, because a failing QVERIFY returns at once and would leave
        // the rules in force for whatever runs next.
        QLoggingCategory::setFilterRules(QString());
        QVERIFY(LogCapture::linesHolding(QStringLiteral("sorting line")).isEmpty());
        QCOMPARE(LogCapture::linesHolding(QStringLiteral("import line")), QStringLiteral("import line token=******"));
        QVERIFY(lcSorting().isDebugEnabled());
    }
};

QTEST_MAIN(TstLogMask)
#include "tst_logmask.moc"
