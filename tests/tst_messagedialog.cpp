/*
 * Clicks through the phone verification dialog and checks its message boxes, its countdown label
 * and the bodies it posts. One button asks for a code through send_code, the other submits the
 * typed code through send_code_post, and an accepted code emits deleteorderfile and closes the
 * dialog. All tests share one back end, shop and session; init() resets the replies, the recorded
 * requests, the message boxes and the phone, and each test then builds its own dialog from that
 * state.
 */
#include "appmessagebox.h"
#include "backendfixture.h"
#include "globals.h"
#include "testcontext.h"
#include "messagedialog.h"
#include "testenv.h"

#include <QNetworkAccessManager>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QtTest>

// The phone verification dialog against the stand-in, driven by object name.
class TstMessageDialog : public QObject
{
    Q_OBJECT
private:
    // Created in initTestCase() and deleted in cleanupTestCase(), so replies set by one test would
    // last into the next if init() did not clear them.
    BackendFixture *m_backend = nullptr;
    // Shop "12" of super "S9"; the session's phone is set by each test.
    ShopContext m_shop;
    Session m_session;

    static QPushButton *button(QDialog *d, const char *name) { return d->findChild<QPushButton *>(QLatin1String(name)); }
    // Each request leaves a QNetworkAccessManager of its own as a child of the dialog, so counting
    // them counts the requests started, at once and without waiting for the server. The count
    // would go wrong if the dialog shared one manager or deleted them early.
    static int requestsMade(QDialog *d) { return d->findChildren<QNetworkAccessManager *>().size(); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        m_backend = new BackendFixture;
        m_shop = TestContext::shop(QStringLiteral("12"), QStringLiteral("S9"), QStringLiteral("E7"));
        m_session = TestContext::session();
    }
    void cleanupTestCase() { delete m_backend; }

    void init()
    {
        m_backend->server().clearReply(QStringLiteral("send_code"));
        m_backend->server().clearReply(QStringLiteral("send_code_post"));
        m_backend->server().clearRequests();
        AppMessageBox::clearCalls();
        m_session.phone = QStringLiteral("13800138000");
    }

    void phoneChecks_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("codeBox");
        QTest::addColumn<QString>("okBox");
        const QString none = QStringLiteral("请在后台-员工设置输入手机号");
        const QString wrong = QStringLiteral("请输入正确的手机号");
        const QString noCode = QStringLiteral("请输入验证码");
        // Without a phone both buttons give the same message, so submitting looks for the phone
        // before it looks for the code.
        QTest::newRow("no phone") << QString() << none << none;
        // Submitting does not check the form of the number: with 10 digits it goes on to complain
        // about the empty code box, while the code button rejects the phone itself.
        QTest::newRow("10 digits") << QStringLiteral("1380013800") << wrong << noCode;
        QTest::newRow("12 digits") << QStringLiteral("138001380001") << wrong << noCode;
        QTest::newRow("letter") << QStringLiteral("1380013800a") << wrong << noCode;
        // The last character is a digit to QChar::isDigit() and brings the length to 11, so this
        // row passes only if the check accepts nothing but 0 to 9.
        QTest::newRow("full-width digit") << QStringLiteral("1380013800１") << wrong << noCode;
    }
    void phoneChecks()
    {
        QFETCH(QString, phone);
        QFETCH(QString, codeBox);
        QFETCH(QString, okBox);
        m_session.phone = phone;
        MessageDialog dialog(nullptr, m_shop, m_session);
        QCOMPARE(dialog.windowTitle(), QStringLiteral("手机号验证"));
        // The "no phone" row compares a null QString with the box's empty text, which Qt treats as
        // equal.
        QCOMPARE(dialog.findChild<QTextEdit *>(QStringLiteral("textEdit_phone"))->toPlainText(), phone);
        QVERIFY(!dialog.findChild<QTextEdit *>(QStringLiteral("textEdit_phone"))->isEnabled());
        button(&dialog, "pushButton_code")->click();
        button(&dialog, "pushButton_ok")->click();
        // Both clicks must be stopped before a request is even started.
        QCOMPARE(requestsMade(&dialog), 0);
        const QList<AppMessageBox::Call> calls = AppMessageBox::calls();
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls.at(0).text, codeBox);
        QCOMPARE(calls.at(1).text, okBox);
        QCOMPARE(calls.at(0).title, QStringLiteral("警告"));
        QCOMPARE(calls.at(0).parent.data(), &dialog);
    }

    void countdown()
    {
        m_backend->server().setReply(QStringLiteral("send_code"), BackendServer::Reply::json({{"code", "1"}}));
        MessageDialog dialog(nullptr, m_shop, m_session);
        dialog.show();
        QPushButton *code = button(&dialog, "pushButton_code");
        code->click();
        QVERIFY(m_backend->waitForRequests(QStringLiteral("send_code")));
        const BackendServer::Request request = m_backend->lastRequest(QStringLiteral("send_code"));
        QCOMPARE(request.body, QByteArray("token=") + g_token.toLatin1() + "&shopid=12&superid=S9&phone=13800138000");
        // The countdown starts with the reply, not with the click, so the label needs time to
        // change after the request has arrived.
        QTRY_COMPARE(code->text(), QStringLiteral("60s"));

        // Clicks while the countdown runs send nothing.
        code->click();
        QCOMPARE(requestsMade(&dialog), 1);
        // Calls the timer slot by name instead of waiting a minute: 59 ticks take the label from
        // 60s to 1s, and the 60th, below, brings back the idle text. invokeMethod() returns false
        // if the slot is renamed. In this thread it calls the slot directly, so the label can be
        // read straight away.
        for (int tick = 1; tick <= 59; ++tick)
            QVERIFY(QMetaObject::invokeMethod(&dialog, "timeoutslot"));
        QCOMPARE(code->text(), QStringLiteral("1s"));
        code->click();
        QCOMPARE(requestsMade(&dialog), 1);
        QVERIFY(QMetaObject::invokeMethod(&dialog, "timeoutslot"));
        QCOMPARE(code->text(), QStringLiteral("获取验证码"));

        // Idle again: the next click asks for a new code.
        code->click();
        QCOMPARE(requestsMade(&dialog), 2);
        // Counts both requests of this test, as init() emptied the list beforehand.
        QVERIFY(m_backend->waitForRequests(QStringLiteral("send_code"), 2));
        QTRY_COMPARE(code->text(), QStringLiteral("60s"));
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    void doubleClickSendsOneRequest()
    {
        // The delay keeps the first request open during the second click. The label does not show
        // 60s yet, so the countdown alone cannot be what blocks the click.
        m_backend->server().setReply(QStringLiteral("send_code"),
                                     BackendServer::Reply::json({{"code", "1"}}).withDelay(100));
        MessageDialog dialog(nullptr, m_shop, m_session);
        button(&dialog, "pushButton_code")->click();
        button(&dialog, "pushButton_code")->click();
        QCOMPARE(requestsMade(&dialog), 1);
        QTRY_COMPARE(button(&dialog, "pushButton_code")->text(), QStringLiteral("60s"));
    }

    void replyFailures_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("replyKind");
        QTest::addColumn<QString>("box");
        QTest::newRow("code: no HTTP answer") << "send_code" << "closed" << QStringLiteral("网络请求错误\n服务器没有应答就关闭了连接");
        QTest::newRow("code: HTTP 500") << "send_code" << "500" << QStringLiteral("网络请求错误\n500 服务器内部错误");
        // The server's code is appended to the message, here "3"; the rows without a readable code
        // therefore end in the plain text.
        QTest::newRow("code: failing code") << "send_code" << "code 3" << QStringLiteral("验证码获取错误3");
        // Only the string "1" means success. The JSON number 1 is refused and shown like a missing
        // code, with nothing appended.
        QTest::newRow("code: numeric 1") << "send_code" << "numeric 1" << QStringLiteral("验证码获取错误");
        QTest::newRow("code: no code") << "send_code" << "no code" << QStringLiteral("验证码获取错误");
        QTest::newRow("submit: HTTP 500") << "send_code_post" << "500" << QStringLiteral("网络请求错误\n500 服务器内部错误");
        QTest::newRow("submit: failing code") << "send_code_post" << "code 3" << QStringLiteral("请输入正确验证码3");
        QTest::newRow("submit: numeric 1") << "send_code_post" << "numeric 1" << QStringLiteral("请输入正确验证码");
    }
    void replyFailures()
    {
        QFETCH(QString, action);
        QFETCH(QString, replyKind);
        QFETCH(QString, box);
        // Keys must match the replyKind column exactly, since value() hands back a
        // default-constructed reply for an unknown key.
        const QMap<QString, BackendServer::Reply> replies{
            {"closed", BackendServer::Reply::closed()},
            {"500", BackendServer::Reply::httpStatus(500)},
            {"code 3", BackendServer::Reply::json({{"code", "3"}})},
            {"numeric 1", BackendServer::Reply::json({{"code", 1}})},
            {"no code", BackendServer::Reply::json({{"message", "x"}})}};
        m_backend->server().setReply(action, replies.value(replyKind));
        MessageDialog dialog(nullptr, m_shop, m_session);
        dialog.show();
        QSignalSpy accepted(&dialog, &MessageDialog::deleteorderfile);
        // Needed by the submit rows: with an empty box the dialog would ask for the code and send
        // nothing, and the reply under test would never come.
        dialog.findChild<QTextEdit *>(QStringLiteral("textEdit_code"))->setPlainText(QStringLiteral("4321"));
        button(&dialog, action == QLatin1String("send_code") ? "pushButton_code" : "pushButton_ok")->click();
        QTRY_COMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        QCOMPARE(AppMessageBox::lastCall().text, box);
        // After a failure the dialog stays open for another try, emits nothing and starts no
        // countdown.
        QVERIFY(dialog.isVisible());
        QCOMPARE(accepted.count(), 0);
        QCOMPARE(button(&dialog, "pushButton_code")->text(), QStringLiteral("获取验证码"));
    }

    void acceptedCodeEmitsOnceAndCloses()
    {
        m_backend->server().setReply(QStringLiteral("send_code_post"), BackendServer::Reply::json({{"code", "1"}}));
        MessageDialog dialog(nullptr, m_shop, m_session);
        dialog.show();
        QSignalSpy accepted(&dialog, &MessageDialog::deleteorderfile);
        dialog.findChild<QTextEdit *>(QStringLiteral("textEdit_code"))->setPlainText(QStringLiteral(" 4321"));
        button(&dialog, "pushButton_ok")->click();
        QTRY_COMPARE(accepted.count(), 1);
        // Checked without further waiting, so the dialog has to be hidden by the time the signal
        // has been seen.
        QVERIFY(!dialog.isVisible());
        QVERIFY(AppMessageBox::calls().isEmpty());
        // The phone is the configured one, the code is sent as typed.
        const BackendServer::Request request = m_backend->lastRequest(QStringLiteral("send_code_post"));
        QCOMPARE(request.form.value(QStringLiteral("phone")), QStringLiteral("13800138000"));
        QCOMPARE(request.form.value(QStringLiteral("code")), QStringLiteral(" 4321"));
    }
};

QTEST_MAIN(TstMessageDialog)
#include "tst_messagedialog.moc"
