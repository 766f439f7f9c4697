/*
 * Drives the sign-in window without a real web page: a test hands it a page title as text and
 * checks what follows, a warning box with the window still open or a launcher in its place. The
 * backend fixture is made once and shared by the tests, while its requests, the update reply and
 * the recorded boxes and platform calls are cleared before each one. Loading progress and the
 * update check are covered too, the latter through the calls recorded by Platform.
 */
#include "appmessagebox.h"
#include "backendfixture.h"
#include "globals.h"
#include "platform.h"
#include "selecttool.h"
#include "testenv.h"
#include "toplevel.h"
#include "weblogin.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QtTest>

// The web sign-in window: the page's title carries the result.
class TstWebLogin : public QObject
{
    Q_OBJECT
private:
    BackendFixture *m_backend = nullptr;

    static SelectTool *openLauncher() { return visibleTopLevel<SelectTool>(); }

    // Calls the slot by name through the meta-object. A QVERIFY that fails here returns from this
    // helper only, so the calling test still runs its own checks.
    static void pageTitle(WebLogin *window, const QString &title)
    {
        QVERIFY(QMetaObject::invokeMethod(window, "getTile", Q_ARG(QString, title)));
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(login);
        TestEnv::init();
        m_backend = new BackendFixture;
    }
    void cleanupTestCase() { delete m_backend; }

    // Qt Test runs this before every test function and every data row, so a reply or box left by
    // one row cannot count in the next.
    void init()
    {
        m_backend->server().clearReply(QStringLiteral("check_update"));
        m_backend->server().clearRequests();
        AppMessageBox::clearCalls();
        Platform::clearRecorded();
    }

    void formAndProgress()
    {
        WebLogin window;
        QVERIFY(window.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(WebLogin::loginPageUrl().path(), QStringLiteral("/user/public/dremo_weixin_loginform/"));
        auto *version = window.findChild<QLabel *>(QStringLiteral("label"));
        window.show();
        QVERIFY(!version->isVisible());
        // The label's threshold is pinned from both sides: at 10 it stays hidden, at 11 it shows.
        QVERIFY(QMetaObject::invokeMethod(&window, "webloadProgress", Q_ARG(int, 10)));
        QVERIFY(!version->isVisible());
        QVERIFY(QMetaObject::invokeMethod(&window, "webloadProgress", Q_ARG(int, 11)));
        QVERIFY(version->isVisible());
    }

    void titles_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("boxes");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty title") << QString() << 0 << QString();
        QTest::newRow("plain word") << QStringLiteral("登录") << 1 << QString();
        QTest::newRow("failing code") << QStringLiteral("{\"code\":\"0\",\"message\":\"二维码已过期\"}") << 1
                                      << QStringLiteral("二维码已过期");
        // The number 1 is not the string "1": this row expects a warning with the text "m", while
        // successOpensLauncher() sends the string and gets in.
        QTest::newRow("numeric code 1") << QStringLiteral("{\"code\":1,\"message\":\"m\"}") << 1 << QStringLiteral("m");
    }
    void titles()
    {
        QFETCH(QString, title);
        QFETCH(int, boxes);
        QFETCH(QString, text);
        WebLogin window;
        window.show();
        // Cleared again after show(), so only boxes raised by the title are counted.
        AppMessageBox::clearCalls();
        pageTitle(&window, title);
        QCOMPARE(AppMessageBox::calls().size(), boxes);
        if (boxes) {
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
            QCOMPARE(AppMessageBox::lastCall().text, text);
            QVERIFY(AppMessageBox::lastCall().hasParent);
        }
        QVERIFY(window.isVisible());
        QVERIFY(!openLauncher());
    }

    void successOpensLauncher()
    {
        QJsonArray shops;
        shops.append(QJsonObject{{"id", "3"}, {"name", "甲店"}});
        shops.append(QJsonObject{{"id", "1"}, {"name", "乙店"}});
        // The nested uid is a decoy: the session must take "88" from the top level, not "wrong"
        // from data.
        const QJsonObject result{{"code", "1"}, {"USERNAME", "王五"}, {"uid", "88"}, {"shop_data", shops},
                                 {"data", QJsonObject{{"uid", "wrong"}}}};
        WebLogin window;
        window.show();
        pageTitle(&window, QString::fromUtf8(QJsonDocument(result).toJson(QJsonDocument::Compact)));
        SelectTool *launcher = openLauncher();
        QVERIFY(launcher);
        QVERIFY(!window.isVisible());
        // The launcher works for the user the page names, with the token;
        // the page gives no other ids.
        QCOMPARE(launcher->session().userName, QStringLiteral("王五"));
        QCOMPARE(launcher->session().uid, QStringLiteral("88"));
        QCOMPARE(launcher->session().token, g_token);
        auto *box = launcher->findChild<QComboBox *>(QStringLiteral("comboBox"));
        QCOMPARE(box->count(), 2);
        QCOMPARE(box->itemText(0), QStringLiteral("甲店"));
        // The first shop sent is chosen, not the lowest id: "3" comes before "1" in the list.
        QCOMPARE(launcher->chosenShopId(), QStringLiteral("3"));
        delete launcher;
    }

    void updateStartsUpdaterWithoutAsking()
    {
        const QJsonObject data{{"application_name", "web"}, {"number", "2.1"}, {"time", "t"},
                               {"file_name", "w.zip"},      {"path", "p"},     {"file_size", "9"}};
        // The reply must be set before the window exists, since the window asks for updates
        // without being shown.
        m_backend->server().setReply(QStringLiteral("check_update"),
                                     BackendServer::Reply::json({{"code", "1"}, {"data", data}}));
        WebLogin window;
        QVERIFY(m_backend->waitForRequests(QStringLiteral("check_update")));
        QCOMPARE(m_backend->lastRequest(QStringLiteral("check_update")).form.value(QStringLiteral("type")),
                 QStringLiteral("zvkNewQuorvex"));
        // The reply arrives through the event loop, hence the retrying compare. The updater gets
        // the reply's fields in a fixed order, with the download's local path (current folder plus
        // w.zip) before the size 9, and the exit must come after the start.
        QTRY_COMPARE(Platform::recorded(),
                     (QStringList{QStringLiteral("startUpdater checkUpdate.exe web 2.1 t w.zip p ") + QDir::currentPath()
                                      + QStringLiteral("/w.zip 9"),
                                  QStringLiteral("exitNow")}));
        // No question is put (the failed page load of the stand-in may show its own "警告").
        for (const AppMessageBox::Call &call : AppMessageBox::calls())
            QVERIFY(!call.title.contains(QStringLiteral("温馨提示")));
    }
};

QTEST_MAIN(TstWebLogin)
#include "tst_weblogin.moc"
