// The launcher's N8 row as the user drives it: getn8set, the check which
// stores' shares this computer reaches, the question about the others and
// the sync dialog it opens, against the stand-in back end and shares in a
// temporary folder.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "busycursor.h"
#include "childwidget.h"
#include "filefixture.h"
#include "globals.h"
#include "heldshare.h"
#include "job.h"
#include "n8storecheckjob.h"
#include "n8syncbaseinfodialog.h"
#include "n8synctest.h"
#include "selecttool.h"
#include "sharefolders.h"
#include "simulatedshare.h"
#include "testenv.h"
#include "toplevel.h"

#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

namespace {
const auto store = &ShareFolders::store;
const QString kIdle = QStringLiteral("同步全部员工/产品到N8");
const QString kAsking = QStringLiteral("同步全部员工/产品到N8,正在获取门店信息,请稍后...");
const QString kChecking = QStringLiteral("同步全部员工/产品到N8,解析数据中,请稍后...");
const QString kNoStore = QStringLiteral("没有门店的N8服务路径在和本机在同一局域网中,不能同步到N8！");

BackendServer::Reply storesReply(const QJsonArray &stores)
{
    return BackendServer::Reply::json({{"code", "1"}, {"message", "ok"}, {"stores", stores}});
}

QList<ShopInfo> twoShops()
{
    return {ShopInfo{QStringLiteral("一号店"), QStringLiteral("12")}, ShopInfo{QStringLiteral("二号店"), QStringLiteral("7")}};
}
} // namespace

class TstN8SyncStart : public N8SyncTest
{
    Q_OBJECT

    static QPushButton *syncButton(SelectTool *tool) { return child<QPushButton>(tool, "pb_syncton8"); }

    // The launcher's N8 button pressed with the second shop chosen; waits for
    // the getn8set request.
    void pressSync(SelectTool *tool, int requests = 1)
    {
        child<QComboBox>(tool, "comboBox")->setCurrentIndex(1);
        syncButton(tool)->click();
        QVERIFY(m_backend->waitForRequests(QStringLiteral("getn8set"), requests));
    }

private slots:
    // Some stores unreachable: the question names them; "确定同步" opens the
    // dialog with the reachable stores and the shop chosen in the box,
    // "取消" or closing the box opens nothing.
    void launcherAsksAboutUnreachableStores_data()
    {
        QTest::addColumn<int>("answer");  // index of the chosen button, -1 for a closed box
        QTest::newRow("确定同步") << 0;
        QTest::newRow("取消") << 1;
        QTest::newRow("box closed") << -1;
    }
    void launcherAsksAboutUnreachableStores()
    {
        QFETCH(int, answer);
        const QJsonObject reachable = store(QStringLiteral("C"), newShare());
        m_backend->server().setReply(QStringLiteral("getn8set"),
                                     storesReply({store("A", missingShare()), store("B", ""), reachable}));
        AppMessageBox::setResponder([answer](const AppMessageBox::Call &) {
            AppMessageBox::Answer a;
            a.customIndex = answer;
            return a;
        });
        SelectTool tool(twoShops(), m_session);
        pressSync(&tool);
        QTRY_COMPARE(AppMessageBox::calls().size(), 1);

        const BackendServer::Request request = m_backend->lastRequest(QStringLiteral("getn8set"));
        QCOMPARE(request.body, "token=" + g_token.toUtf8() + "&shopid=7&uid=u-3");
        const AppMessageBox::Call question = AppMessageBox::lastCall();
        QCOMPARE(question.text, QStringLiteral("A,B 的N8路径和本机不在同一局域网不能同步到N8"));
        QCOMPARE(question.title, QStringLiteral("温馨提示"));
        QCOMPARE(question.parent.data(), &tool);
        QCOMPARE(question.customButtons, (QStringList{"确定同步", "取消"}));
        QCOMPARE(question.customRoles, (QList<QMessageBox::ButtonRole>{QMessageBox::YesRole, QMessageBox::NoRole}));
        QCOMPARE(syncButton(&tool)->text(), kIdle);

        auto *dialog = visibleTopLevel<N8SyncBaseInfoDialog>();
        QCOMPARE(dialog != nullptr, answer == 0);
        if (!dialog)
            return;
        QCOMPARE(dialog->stores, QJsonArray{reachable});
        QCOMPARE(dialog->shopId, QStringLiteral("7"));
        QVERIFY(dialog->isModal());
        QVERIFY(dialog->testAttribute(Qt::WA_DeleteOnClose));
        // Modal, so over the launcher: never behind it, out of reach.
        QCOMPARE(dialog->parentWidget(), &tool);
        QVERIFY(dialog->isWindow());
    }

    // The request goes for the shop chosen when the button is pressed; the
    // dialog gets the shop chosen when the check's result arrives.
    void launcherDialogTakesShopChosenAtResult()
    {
        m_backend->server().setReply(QStringLiteral("getn8set"), storesReply({store("A", newShare())}).withDelay(300));
        SelectTool tool(twoShops(), m_session);
        pressSync(&tool);
        child<QComboBox>(&tool, "comboBox")->setCurrentIndex(0);
        QTRY_VERIFY(visibleTopLevel<N8SyncBaseInfoDialog>());
        QVERIFY(m_backend->lastRequest(QStringLiteral("getn8set")).body.contains("&shopid=7&"));
        QCOMPARE(visibleTopLevel<N8SyncBaseInfoDialog>()->shopId, QStringLiteral("12"));
        // The finished check stays with the launcher until it goes.
        QVERIFY(tool.storeCheck());
        QCOMPARE(tool.storeCheck()->state(), Job::State::Ended);
    }

    // Every store reachable: no question; none reachable (or no stores at
    // all): the notice, naming the stores (a share path that folds up with
    // its reason, though it leads to a folder), and nothing opens. The button
    // is idle again either way.
    void launcherWithAllOrNoStoresReachable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<QString>("named");  // the notice's line after kNoStore
        QTest::newRow("all reachable") << "all" << true << "";
        QTest::newRow("none reachable") << "none" << false << "A,B";
        QTest::newRow("the only share folds up") << "folds" << false << "A（路径含有“.”或“..”）";
        QTest::newRow("empty store list") << "empty" << false << "";
        QTest::newRow("no store list") << "missing" << false << "";
    }
    void launcherWithAllOrNoStoresReachable()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        QFETCH(QString, named);
        const QJsonArray all{store("A", newShare()), store("B", newShare())};
        const QString target = newShare();
        const QString foldsUp = newShare() + QStringLiteral("/../") + QFileInfo(target).fileName();
        const QMap<QString, BackendServer::Reply> replies{
            {"all", storesReply(all)},
            {"none", storesReply({store("A", missingShare()), store("B", 5)})},
            {"folds", storesReply({store("A", foldsUp)})},
            {"empty", storesReply({})},
            {"missing", BackendServer::Reply::json({{"code", "1"}, {"message", "ok"}})}};
        m_backend->server().setReply(QStringLiteral("getn8set"), replies.value(kind));
        SelectTool tool(twoShops(), m_session);
        pressSync(&tool);
        if (opens) {
            QTRY_VERIFY(visibleTopLevel<N8SyncBaseInfoDialog>());
            QCOMPARE(visibleTopLevel<N8SyncBaseInfoDialog>()->stores, all);
            QVERIFY(AppMessageBox::calls().isEmpty());
        } else {
            QTRY_COMPARE(AppMessageBox::calls().size(), 1);
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("温馨提示"));
            QCOMPARE(AppMessageBox::lastCall().text, named.isEmpty() ? kNoStore : kNoStore + '\n' + named);
            QVERIFY(!visibleTopLevel<N8SyncBaseInfoDialog>());
        }
        QCOMPARE(syncButton(&tool)->text(), kIdle);
    }

    // A refused getn8set reply ends the request: the button works again.
    void launcherRefusedReplies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("box");  // null: no box
        QTest::newRow("no HTTP answer") << "closed"
                                        << QStringLiteral("获取分店“二号店”的N8路径失败：后台没有答复\n"
                                                          "网络请求错误：服务器没有应答就关闭了连接");
        QTest::newRow("HTTP 500") << "500"
                                  << QStringLiteral("获取分店“二号店”的N8路径失败：后台出错\n"
                                                    "网络请求错误：500 服务器内部错误");
        QTest::newRow("not JSON") << "html" << QString();
        QTest::newRow("failing code") << "code 0" << QStringLiteral("分店不存在");
        QTest::newRow("numeric code 1") << "numeric 1" << QStringLiteral("分店不存在");
    }
    void launcherRefusedReplies()
    {
        QFETCH(QString, kind);
        QFETCH(QString, box);
        const QJsonObject stores{{"stores", QJsonArray{store("A", newShare())}}};
        m_backend->server().setReply(QStringLiteral("getn8set"),
                                     BackendFixture::refusal(kind, QStringLiteral("分店不存在"), stores));
        SelectTool tool(twoShops(), m_session);
        pressSync(&tool);
        TestEnv::expectOneBoxOrNone(QStringLiteral("警告"), box, &tool);
        if (QTest::currentTestFailed())
            return;
        if (!box.isNull())
            QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Warning);
        QCOMPARE(syncButton(&tool)->text(), kIdle);
        QVERIFY(!visibleTopLevel<N8SyncBaseInfoDialog>());
        pressSync(&tool, 2);
    }

    // getn8set on a back end that does not answer: the N8 button says at
    // once that it asks (and the launcher shows the busy cursor), names the
    // request on its second line once it lasts, and a second press sends
    // nothing more; at the time limit a warning says what had no answer,
    // and the button is idle again.
    void launcherShowsAnUnansweredRequest()
    {
        const ShortStallTime stall;
        const ShortTimeLimit limit(2500);
        m_backend->server().setReply(QStringLiteral("getn8set"), BackendServer::Reply::unanswered());
        SelectTool tool(twoShops(), m_session);
        tool.show();
        QVERIFY(QTest::qWaitForWindowExposed(&tool));
        child<QComboBox>(&tool, "comboBox")->setCurrentIndex(1);
        syncButton(&tool)->click();
        QCOMPARE(syncButton(&tool)->text(), kAsking);
        QVERIFY(BusyCursor::isShown(&tool));
        syncButton(&tool)->click();
        QVERIFY(m_backend->waitForRequests(QStringLiteral("getn8set")));
        QTRY_VERIFY(syncButton(&tool)->text().startsWith(kAsking + QStringLiteral("\n后台没有响应（已等待")));
        QVERIFY2(syncButton(&tool)->text().endsWith(QStringLiteral("秒）：获取分店“二号店”的N8路径")),
                 qPrintable(syncButton(&tool)->text()));

        QTRY_COMPARE_WITH_TIMEOUT(AppMessageBox::calls().size(), 1, 10000);
        const AppMessageBox::Call box = AppMessageBox::lastCall();
        QCOMPARE(box.icon, QMessageBox::Warning);
        QCOMPARE(box.title, QStringLiteral("警告"));
        QCOMPARE(box.text, QStringLiteral("获取分店“二号店”的N8路径失败：后台没有答复\n网络请求错误：请求已取消或超时"));
        QCOMPARE(box.parent.data(), &tool);
        QCOMPARE(syncButton(&tool)->text(), kIdle);
        QVERIFY(!BusyCursor::isShown(&tool));
        QVERIFY(TestEnv::requestsSettled(&tool));
        QCOMPARE(m_backend->server().requests(QStringLiteral("getn8set")).size(), 1);
        QVERIFY(!visibleTopLevel<N8SyncBaseInfoDialog>());
    }

    // The store check asks the shares from its worker only: the launcher's
    // thread makes no call on them, from the press to the open dialog.
    void launcherCheckMakesNoShareCallFromTheWindow()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString a = newShare();
        m_backend->server().setReply(QStringLiteral("getn8set"),
                                     storesReply({store("A", a), store("B", missingShare()), store("C", newShare())}));
        AppMessageBox::setResponder([](const AppMessageBox::Call &) {
            AppMessageBox::Answer answer;
            answer.customIndex = 0;
            return answer;
        });
        SelectTool tool(twoShops(), m_session);
        SimulatedShare::Scope share(QFileInfo(a).path(), 200);
        pressSync(&tool);
        QTRY_VERIFY(visibleTopLevel<N8SyncBaseInfoDialog>());
        QCOMPARE(visibleTopLevel<N8SyncBaseInfoDialog>()->stores.size(), 2);
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        QVERIFY(SimulatedShare::otherThreadCalls() > 0);
    }

    // A share that stops answering during the check: the launcher says it
    // checks, and after a while names the share below; it goes on answering
    // and closes at once; the check's late answer opens nothing.
    void launcherClosesAtOnceOnAHeldShare()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString a = newShare();
        m_backend->server().setReply(QStringLiteral("getn8set"), storesReply({store("A", a), store("B", newShare())}));
        QPointer<SelectTool> tool = new SelectTool(twoShops(), m_session);
        {
            HeldShare share(QFileInfo(a).path());
            pressSync(tool);
            QTRY_VERIFY(share.stillHeld());
            QCOMPARE(syncButton(tool)->text(), kChecking);
            QTRY_VERIFY_WITH_TIMEOUT(syncButton(tool)->text().startsWith(kChecking + QStringLiteral("\n服务器没有响应（已等待")),
                                     Job::kStallMs + 5000);
            QVERIFY2(syncButton(tool)->text().endsWith(QStringLiteral("秒）：") + a), qPrintable(syncButton(tool)->text()));
            delete tool;
            QVERIFY2(share.stillHeld(), "the launcher closed only once the share answered");
            QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        }
        QCoreApplication::sendPostedEvents();
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY(!visibleTopLevel<N8SyncBaseInfoDialog>());
    }

    // One check at a time: a second press while the request is on its way or
    // while the stores are checked sends nothing; closing the launcher during
    // the check neither waits for the worker nor destroys it while it runs.
    void launcherOneCheckAtATime()
    {
        // Enough stores that the check outlasts the presses below: each
        // missing share is looked for, ignoring case, in a large folder.
        const QString large = newShare();
        for (int i = 0; i < 3000; ++i)
            QVERIFY(FileFixture::write(large + QStringLiteral("/f%1").arg(i)));
        QJsonArray stores{store("A", newShare())};
        for (int i = 0; i < 20000; ++i)
            stores.append(store(QStringLiteral("S%1").arg(i), large + QStringLiteral("/gone%1").arg(i)));
        m_backend->server().setReply(QStringLiteral("getn8set"), storesReply(stores).withDelay(200));
        QPointer<SelectTool> tool = new SelectTool(twoShops(), m_session);
        pressSync(tool);
        syncButton(tool)->click();
        QTRY_COMPARE(syncButton(tool)->text(), kChecking);
        syncButton(tool)->click();
        QVERIFY(TestEnv::requestsSettled(tool));
        QCOMPARE(m_backend->server().requests(QStringLiteral("getn8set")).size(), 1);
        QPointer<N8StoreCheckJob> check = tool->storeCheck();
        QVERIFY(check);
        QVERIFY(check->isActive());
        delete tool;  // stops its check and lets it go
        QVERIFY(check && check->isStopping());
        QCoreApplication::sendPostedEvents();
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY(!visibleTopLevel<N8SyncBaseInfoDialog>());
    }
};

QTEST_MAIN(TstN8SyncStart)
#include "tst_n8syncstart.moc"
