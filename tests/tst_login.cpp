#include "appmessagebox.h"
#include "backendfixture.h"
#include "busycursor.h"
#include "childwidget.h"
#include "filefixture.h"
#include "globals.h"
#include "httprequest.h"
#include "login.h"
#include "platform.h"
#include "remembereduser.h"
#include "selecttool.h"
#include "testcontext.h"
#include "testenv.h"
#include "toplevel.h"
#include "writewatch.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

namespace {
// A QString as the remembered-user file holds it: 32-bit big-endian byte
// count, then UTF-16 big-endian code units.
QByteArray streamString(const QString &text)
{
    QByteArray bytes;
    const quint32 count = quint32(text.size() * 2);
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((count >> shift) & 0xff));
    for (QChar c : text) {
        bytes.append(char(c.unicode() >> 8));
        bytes.append(char(c.unicode() & 0xff));
    }
    return bytes;
}

QJsonObject loginReply()
{
    QJsonArray shops;
    shops.append(QJsonObject{{"id", "12"}, {"name", "一号店"}});
    shops.append(QJsonObject{{"id", "7"}, {"name", "二号店"}});
    return QJsonObject{{"code", "1"},       {"message", "ok"},      {"SUPERID", "S9"},
                       {"EID", 4711},       {"USERNAME", "张三"},   {"SHOPID", "12"},
                       {"SHOPNAME", "一号店"}, {"UID", "u-3"},        {"shop_data", shops}};
}
} // namespace

// The sign-in dialog against the stand-in back end, driven by object name.
class TstLogin : public QObject
{
    Q_OBJECT
private:
    BackendFixture *m_backend = nullptr;

    static SelectTool *openLauncher() { return visibleTopLevel<SelectTool>(); }

    // The dialog sends its login and is back to idle (or gone) once the reply is handled.
    static void submit(Login *login, const QString &user, const QString &password, bool remember)
    {
        child<QLineEdit>(login, "username")->setText(user);
        child<QLineEdit>(login, "password")->setText(password);
        child<QCheckBox>(login, "checkBox")->setChecked(remember);
        child<QPushButton>(login, "okButton")->click();
    }

private slots:
    void initTestCase()
    {
        Q_INIT_RESOURCE(login);
        TestEnv::init();
        // One stand-in for the whole run: every dialog's update check reaches
        // it, also after the dialog is gone.
        m_backend = new BackendFixture;
    }

    void cleanupTestCase() { delete m_backend; }

    void init()
    {
        m_backend->server().clearReply(QStringLiteral("dologin"));
        m_backend->server().clearReply(QStringLiteral("check_update"));
        m_backend->server().clearRequests();
        QFile::remove(RememberedUser::filePath());
        AppMessageBox::clearCalls();
        Platform::clearRecorded();
    }

    void cleanup()
    {
        AppMessageBox::setResponder(nullptr);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<SelectTool *>(w))
                delete w;
        }
    }

    void formAndVersionLabel()
    {
        BackendFixture &backend = *m_backend;
        Login login;
        QCOMPARE(login.windowTitle(), QStringLiteral("登录"));
        QCOMPARE(login.size(), QSize(320, 320));
        QVERIFY(login.windowFlags() & Qt::FramelessWindowHint);
        QCOMPARE(child<QLabel>(&login, "lb_version")->text(), QStringLiteral("Vantor软件Kelvo-Quorvel1.6.9"));
        QVERIFY(!child<QLabel>(&login, "label_pic")->pixmap(Qt::ReturnByValue).isNull());
        QCOMPARE(child<QLineEdit>(&login, "password")->echoMode(), QLineEdit::Password);
        QVERIFY(!child<QCheckBox>(&login, "checkBox")->isChecked());

        const QString saved = g_indexUrl;
        g_indexUrl = QStringLiteral("http://test.host.invalid/index.php?");
        Login onTest;
        g_indexUrl = saved;
        QCOMPARE(child<QLabel>(&onTest, "lb_version")->text(), QStringLiteral("Vantor软件Kelvo-Quorvel 测试机1.6.9"));
    }

    void emptyFields_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("text");
        QTest::newRow("no user name") << QString() << QStringLiteral("pw") << QStringLiteral("未输入用户名");
        QTest::newRow("no password") << QStringLiteral("u") << QString() << QStringLiteral("未输入密码");
        QTest::newRow("blank user name is sent") << QStringLiteral(" ") << QStringLiteral("pw") << QString();
    }
    void emptyFields()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, text);
        BackendFixture &backend = *m_backend;
        Login login;
        login.show();
        submit(&login, user, password, false);
        if (text.isEmpty()) {
            // Fields are not trimmed: a blank user name goes out.
            QVERIFY(backend.waitForRequests(QStringLiteral("dologin")));
            QCOMPARE(backend.lastRequest(QStringLiteral("dologin")).form.value(QStringLiteral("username")), user);
            return;
        }
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        QCOMPARE(AppMessageBox::lastCall().text, text);
        QVERIFY(AppMessageBox::lastCall().hasParent);
        QVERIFY(child<QPushButton>(&login, "okButton")->isEnabled());
        QCOMPARE(login.windowTitle(), QStringLiteral("登录"));
    }

    void failedLogin_data()
    {
        QTest::addColumn<QString>("replyKind");
        QTest::addColumn<QString>("box");  // null: no box
        QTest::addColumn<bool>("passwordCleared");
        QTest::newRow("no HTTP answer") << "closed"
                                        << QStringLiteral("登录失败：后台没有答复\n网络请求错误：服务器没有应答就关闭了连接")
                                        << false;
        QTest::newRow("HTTP 500") << "500" << QStringLiteral("登录失败：后台出错\n网络请求错误：500 服务器内部错误")
                                  << false;
        QTest::newRow("failing code") << "code 0" << QStringLiteral("密码错误") << true;
        QTest::newRow("numeric code 1") << "numeric 1" << QStringLiteral("数字代码") << true;
        QTest::newRow("not JSON") << "html" << QString() << false;
    }
    void failedLogin()
    {
        QFETCH(QString, replyKind);
        QFETCH(QString, box);
        QFETCH(bool, passwordCleared);
        const QMap<QString, BackendServer::Reply> replies{
            {"closed", BackendServer::Reply::closed()},
            {"500", BackendServer::Reply::httpStatus(500)},
            {"code 0", BackendServer::Reply::json({{"code", "0"}, {"message", "密码错误"}})},
            {"numeric 1", BackendServer::Reply::json({{"code", 1}, {"message", "数字代码"}})},
            {"html", BackendServer::Reply::bytes("<html>", "text/html")}};
        const BackendServer::Reply reply = replies.value(replyKind);
        BackendFixture &backend = *m_backend;
        backend->setReply(QStringLiteral("dologin"), reply);
        Login login;
        login.show();
        submit(&login, QStringLiteral("u"), QStringLiteral("pw"), true);
        QVERIFY(!child<QPushButton>(&login, "okButton")->isEnabled());
        QCOMPARE(login.windowTitle(), QStringLiteral("正在登录..."));
        QTRY_VERIFY(child<QPushButton>(&login, "okButton")->isEnabled());

        QCOMPARE(login.windowTitle(), QStringLiteral("登录"));
        QVERIFY(login.isVisible());
        QVERIFY(!openLauncher());
        QVERIFY(!QFile::exists(RememberedUser::filePath()));
        if (box.isNull()) {
            QVERIFY(AppMessageBox::calls().isEmpty());
        } else {
            QCOMPARE(AppMessageBox::calls().size(), 1);
            QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Warning);
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
            QCOMPARE(AppMessageBox::lastCall().text, box);
            // An acknowledgement over the login window: 确定, not 是(Y).
            QCOMPARE(AppMessageBox::lastCall().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(AppMessageBox::lastCall().parent.data(), &login);
        }
        QCOMPARE(child<QLineEdit>(&login, "password")->text().isEmpty(), passwordCleared);
    }

    // A back end that takes the requests and answers none. The window has
    // no title on screen: a line below the picture says at once that it
    // signs in, and names the request once it lasts. The update check and
    // the sign-in both give up at the time limit, each with a warning box
    // that says which it was; without a sign-in, only the update check's.
    void silentBackEndIsNamedPerRequest_data()
    {
        QTest::addColumn<bool>("signIn");
        QTest::newRow("signed in meanwhile") << true;
        QTest::newRow("no sign-in") << false;
    }
    void silentBackEndIsNamedPerRequest()
    {
        QFETCH(bool, signIn);
        const ShortTimeLimit limit(3000);
        const ShortStallTime stall;
        BackendFixture &backend = *m_backend;
        backend->setReply(QStringLiteral("check_update"), BackendServer::Reply::unanswered());
        backend->setReply(QStringLiteral("dologin"), BackendServer::Reply::unanswered());
        Login login;
        login.show();
        QVERIFY(backend.waitForRequests(QStringLiteral("check_update")));
        auto *status = child<QLabel>(&login, "lb_status");
        auto *stallLine = child<QLabel>(&login, "lb_stall");
        QVERIFY(!status->isVisible() && !stallLine->isVisible());
        if (signIn) {
            submit(&login, QStringLiteral("u"), QStringLiteral("pw"), false);
            QVERIFY(status->isVisible());
            QCOMPARE(status->text(), QStringLiteral("正在登录..."));
            QVERIFY(BusyCursor::isShown(&login));
            QVERIFY(backend.waitForRequests(QStringLiteral("dologin")));
            QTRY_VERIFY(stallLine->isVisible());
            QVERIFY2(stallLine->text().startsWith(QStringLiteral("后台没有响应（已等待")), qPrintable(stallLine->text()));
            QVERIFY2(stallLine->text().endsWith(QStringLiteral("秒）：登录")), qPrintable(stallLine->text()));
        }
        auto *ok = child<QPushButton>(&login, "okButton");
        QTRY_VERIFY_WITH_TIMEOUT(HttpRequest::inFlight() == 0 && ok->isEnabled()
                                     && AppMessageBox::calls().size() == (signIn ? 2 : 1),
                                 15000);
        QVERIFY(!status->isVisible());
        QTRY_VERIFY(!stallLine->isVisible());
        QVERIFY(!BusyCursor::isShown(&login));
        QStringList texts;
        for (const AppMessageBox::Call &box : AppMessageBox::calls()) {
            QCOMPARE(box.icon, QMessageBox::Warning);
            QCOMPARE(box.title, QStringLiteral("警告"));
            QCOMPARE(box.parent.data(), &login);
            texts << box.text;
        }
        texts.sort();
        const QString cause = QStringLiteral("失败：后台没有答复\n网络请求错误：请求已取消或超时");
        QStringList expected{QStringLiteral("检查更新") + cause};
        if (signIn)
            expected.prepend(QStringLiteral("登录") + cause);
        expected.sort();
        QCOMPARE(texts, expected);
    }

    void successfulLogin_data()
    {
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("remember");
        QTest::addColumn<QByteArray>("storedPassword");  // Base64 text in the file; empty: not stored
        QTest::newRow("remembered ASCII") << QStringLiteral("pa&ss=1+%") << true << QByteArray("cGEmc3M9MSsl");
        QTest::newRow("not remembered") << QStringLiteral("secret") << false << QByteArray();
        // Beyond ASCII the UTF-8 bytes are stored, so the password comes back intact.
        QTest::newRow("remembered Chinese") << QStringLiteral("密码é1") << true
                                            << QStringLiteral("密码é1").toUtf8().toBase64();
    }
    void successfulLogin()
    {
        QFETCH(QString, password);
        QFETCH(bool, remember);
        QFETCH(QByteArray, storedPassword);
        // A password remembered earlier is forgotten when the box is not ticked.
        QVERIFY(FileFixture::write(RememberedUser::filePath(),
                                   streamString(QStringLiteral("old")) + streamString(QStringLiteral("b2xk"))));
        WriteWatch watch;

        BackendFixture &backend = *m_backend;
        backend->setReply(QStringLiteral("dologin"), BackendServer::Reply::json(loginReply()));
        {
            Login login;
            login.show();
            submit(&login, QStringLiteral("zhang"), password, remember);
            QTRY_VERIFY(openLauncher());
            QVERIFY(!login.isVisible());
            QVERIFY(AppMessageBox::calls().isEmpty());

            const BackendServer::Request request = backend.lastRequest(QStringLiteral("dologin"));
            QCOMPARE(request.form.value(QStringLiteral("username")), QStringLiteral("zhang"));
            QCOMPARE(request.form.value(QStringLiteral("password")), password);
            QCOMPARE(request.form.value(QStringLiteral("token")), g_token);
            QCOMPARE(request.form.value(QStringLiteral("version")), QStringLiteral("1.6.9"));

            // The launcher works for the signed-in user, at the back end signed in at.
            const Session &session = openLauncher()->session();
            QCOMPARE(session.userName, QStringLiteral("张三"));
            QCOMPARE(session.uid, QStringLiteral("u-3"));
            QCOMPARE(session.token, g_token);
            QCOMPARE(session.actions.switch_shop, TestContext::actions().switch_shop);

            auto *shops = child<QComboBox>(openLauncher(), "comboBox");
            QCOMPARE(shops->count(), 2);
            QCOMPARE(shops->itemText(0), QStringLiteral("一号店"));
            QCOMPARE(shops->itemText(1), QStringLiteral("二号店"));
            QVERIFY(openLauncher()->testAttribute(Qt::WA_DeleteOnClose));
        }

        // The next start restores what was remembered: the file is written off
        // the sign-in window's thread, and read once the write has ended.
        Login again;
        QByteArray expected = streamString(QStringLiteral("zhang"));
        if (!storedPassword.isEmpty())
            expected += streamString(QString::fromLatin1(storedPassword));
        QCOMPARE(FileFixture::read(RememberedUser::filePath()), expected);
        QCOMPARE(watch.written(), QStringList{RememberedUser::filePath()});
        QVERIFY2(watch.onWindowThread().isEmpty(), qPrintable(watch.onWindowThread().join('\n')));
        QCOMPARE(child<QLineEdit>(&again, "username")->text(), QStringLiteral("zhang"));
        QCOMPARE(child<QLineEdit>(&again, "password")->text(), remember ? password : QString());
        QCOMPARE(child<QCheckBox>(&again, "checkBox")->isChecked(), remember);
    }

    void rememberedFile_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<bool>("ticked");
        QTest::newRow("empty file") << QByteArray() << QString() << QString() << false;
        QTest::newRow("user name only") << streamString(QStringLiteral("li")) << QStringLiteral("li") << QString() << false;
        QTest::newRow("user and password")
            << streamString(QStringLiteral("li")) + streamString(QStringLiteral("YWJj")) << QStringLiteral("li")
            << QStringLiteral("abc") << true;
        // Written by earlier versions as Latin-1 bytes.
        QTest::newRow("old Latin-1 password")
            << streamString(QStringLiteral("li")) + streamString(QStringLiteral("6WE=")) << QStringLiteral("li")
            << QStringLiteral("éa") << true;
    }
    void rememberedFile()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(bool, ticked);
        QVERIFY(FileFixture::write(RememberedUser::filePath(), file));
        BackendFixture &backend = *m_backend;
        Login login;
        QCOMPARE(child<QLineEdit>(&login, "username")->text(), user);
        QCOMPARE(child<QLineEdit>(&login, "password")->text(), password);
        QCOMPARE(child<QCheckBox>(&login, "checkBox")->isChecked(), ticked);
    }

    void returnKeyLogsIn()
    {
        BackendFixture &backend = *m_backend;
        Login login;
        login.show();
        child<QLineEdit>(&login, "username")->setText(QStringLiteral("u"));
        child<QLineEdit>(&login, "password")->setText(QStringLiteral("p"));
        QTest::keyClick(child<QLineEdit>(&login, "password"), Qt::Key_Return);
        QVERIFY(backend.waitForRequests(QStringLiteral("dologin")));
    }

    void noShopsStillOpensLauncher()
    {
        BackendFixture &backend = *m_backend;
        QJsonObject reply = loginReply();
        reply.remove(QStringLiteral("shop_data"));
        backend->setReply(QStringLiteral("dologin"), BackendServer::Reply::json(reply));
        Login login;
        login.show();
        submit(&login, QStringLiteral("u"), QStringLiteral("p"), false);
        QTRY_VERIFY(openLauncher());
        QCOMPARE(child<QComboBox>(openLauncher(), "comboBox")->count(), 0);
    }

    void updateCheck_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<int>("answer");  // QMessageBox::StandardButton
        QTest::addColumn<QStringList>("recorded");
        const QJsonObject data{{"application_name", "studiodesk"}, {"number", "1.7.0"}, {"time", "2026-12-01"},
                               {"file_name", "setup.exe"},        {"path", "http://dl/setup.exe"}, {"file_size", "4096"}};
        const QString cwd = QDir::currentPath();
        const QString updater = QStringLiteral("startUpdater checkUpdate.exe studiodesk 1.7.0 2026-12-01 setup.exe "
                                               "http://dl/setup.exe ") + cwd + QStringLiteral("/setup.exe 4096");
        QTest::newRow("no newer version") << QJsonObject{{"code", "0"}} << int(QMessageBox::Yes) << QStringList();
        QTest::newRow("code 2") << QJsonObject{{"code", "2"}, {"data", data}} << int(QMessageBox::Yes) << QStringList();
        QTest::newRow("numeric code 1") << QJsonObject{{"code", 1}, {"data", data}} << int(QMessageBox::Yes) << QStringList();
        QTest::newRow("newer, accepted") << QJsonObject{{"code", "1"}, {"data", data}} << int(QMessageBox::Yes)
                                         << QStringList{updater, QStringLiteral("terminateSelf")};
        QTest::newRow("newer, cancelled") << QJsonObject{{"code", "1"}, {"data", data}} << int(QMessageBox::Cancel)
                                          << QStringList{QStringLiteral("exitNow")};
        QJsonObject noName = data;
        noName.remove(QStringLiteral("file_name"));
        QTest::newRow("no file name")
            << QJsonObject{{"code", "1"}, {"data", noName}} << int(QMessageBox::Yes)
            << QStringList{QStringLiteral("startUpdater checkUpdate.exe studiodesk 1.7.0 2026-12-01  http://dl/setup.exe ")
                               + cwd + QStringLiteral("/ 4096"),
                           QStringLiteral("terminateSelf")};
    }
    void updateCheck()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(int, answer);
        QFETCH(QStringList, recorded);
        AppMessageBox::setResponder([answer](const AppMessageBox::Call &) {
            AppMessageBox::Answer a;
            a.button = QMessageBox::StandardButton(answer);
            return a;
        });
        BackendFixture &backend = *m_backend;
        backend->setReply(QStringLiteral("check_update"), BackendServer::Reply::json(reply));
        Login login;
        QVERIFY(backend.waitForRequests(QStringLiteral("check_update")));
        const BackendServer::Request request = backend.lastRequest(QStringLiteral("check_update"));
        QCOMPARE(request.g, QStringLiteral("Publicapi"));
        QCOMPARE(request.form.value(QStringLiteral("type")), QStringLiteral("zvkKelvoQuorvex"));
        QCOMPARE(request.form.value(QStringLiteral("number")), QStringLiteral("1.6.9"));
        QCOMPARE(request.form.value(QStringLiteral("token")), g_token);
        QVERIFY(!request.form.contains(QStringLiteral("test")));

        if (recorded.isEmpty()) {
            // Nothing may happen once the reply is handled.
            QVERIFY(TestEnv::requestsSettled(&login));
            QVERIFY(Platform::recorded().isEmpty());
            QVERIFY(AppMessageBox::calls().isEmpty());
            return;
        }
        QTRY_COMPARE(Platform::recorded(), recorded);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        const AppMessageBox::Call box = AppMessageBox::lastCall();
        QCOMPARE(box.title, QStringLiteral("Quorvel温馨提示"));
        QCOMPARE(box.text, QStringLiteral("升级需要关闭程序"));
        QCOMPARE(box.buttons, QMessageBox::Yes | QMessageBox::Cancel);
        QCOMPARE(box.defaultButton, QMessageBox::Cancel);
        QVERIFY(box.hasParent);
    }
};

QTEST_MAIN(TstLogin)
#include "tst_login.moc"
