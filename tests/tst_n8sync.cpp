// The staff and product sync as the user drives it: the launcher's N8 row
// (getn8set, the store check, the question about unreachable stores) and the
// sync dialog (getpersons / getgoods, progress per store, retry and cancel),
// against the stand-in back end and shares in a temporary folder.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "filefixture.h"
#include "globals.h"
#include "n8datafile.h"
#include "n8syncbaseinfodialog.h"
#include "n8thread.h"
#include "selecttool.h"
#include "sharefolders.h"
#include "testenv.h"
#include "toplevel.h"

#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

namespace {
const auto store = &ShareFolders::store;
const QString kIdle = QStringLiteral("同步全部员工/产品到N8");
const QString kChecking = QStringLiteral("同步全部员工/产品到N8,解析数据中,请稍后...");
const QString kNoStore = QStringLiteral("没有门店的N8服务路径在和本机在同一局域网中,不能同步到N8！");
const QString kChooseType = QStringLiteral("请点击需要同步的数据类型");

BackendServer::Reply storesReply(const QJsonArray &stores)
{
    return BackendServer::Reply::json({{"code", "1"}, {"message", "ok"}, {"stores", stores}});
}

QJsonArray persons(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"id", QString::number(300 + i)}, {"name", QStringLiteral("员工%1").arg(i)}});
    return list;
}

QList<ShopInfo> twoShops()
{
    return {ShopInfo{QStringLiteral("一号店"), QStringLiteral("12")}, ShopInfo{QStringLiteral("二号店"), QStringLiteral("7")}};
}

bool shown(QWidget *w)
{
    return !w->isHidden();
}
} // namespace

class TstN8Sync : public QObject
{
    Q_OBJECT

    BackendFixture *m_backend = nullptr;
    ShareFolders m_dir;

    QString newShare() { return m_dir.reachable(); }
    QString missingShare() { return m_dir.missing(); }

    static QPushButton *syncButton(SelectTool *tool) { return child<QPushButton>(tool, "pb_syncton8"); }

    // The launcher's N8 button pressed with the second shop chosen; waits for
    // the getn8set request.
    void pressSync(SelectTool *tool, int requests = 1)
    {
        child<QComboBox>(tool, "comboBox")->setCurrentIndex(1);
        syncButton(tool)->click();
        QVERIFY(m_backend->waitForRequests(QStringLiteral("getn8set"), requests));
    }

    // A dialog as the launcher opens it.
    static N8SyncBaseInfoDialog *openDialog(const QJsonArray &stores)
    {
        auto *dialog = new N8SyncBaseInfoDialog(nullptr);
        dialog->stores = stores;
        dialog->shopId = QStringLiteral("S9");
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        return dialog;
    }

    static QString label(QWidget *dialog) { return child<QLabel>(dialog, "lb_message")->text(); }
    static QProgressBar *progress(QWidget *dialog) { return child<QProgressBar>(dialog, "progressBar"); }

    // Which of the dialog's four buttons show, as "peo,pro,retry,cancel" flags.
    static QString buttons(QWidget *dialog)
    {
        QStringList out;
        for (const char *name : {"pb_syncpeo", "pb_syncpro", "pb_retry", "pb_cancel"}) {
            if (shown(child<QPushButton>(dialog, name)))
                out << QString::fromLatin1(name).mid(3);
        }
        return out.join(QLatin1Char(','));
    }

    // The dialog holds its idle worker and has started none.
    static bool noWorkerStarted(QObject *dialog)
    {
        const QList<N8thread *> workers = dialog->findChildren<N8thread *>();
        return !workers.isEmpty()
            && std::none_of(workers.cbegin(), workers.cend(), [](N8thread *w) { return w->isRunning() || w->isFinished(); });
    }

    static void closeDialogs()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (qobject_cast<N8SyncBaseInfoDialog *>(w))
                w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
        m_backend = new BackendFixture;
        g_uid = QStringLiteral("u-3");
        g_eid = QStringLiteral("e-8");
        g_shopId = QStringLiteral("other");
    }
    void cleanupTestCase() { delete m_backend; }

    void init()
    {
        for (const char *action : {"getn8set", "getpersons", "getgoods"})
            m_backend->server().clearReply(QLatin1String(action));
        m_backend->server().clearRequests();
        AppMessageBox::clearCalls();
        AppMessageBox::setResponder(nullptr);
    }
    void cleanup()
    {
        closeDialogs();
        AppMessageBox::setResponder(nullptr);
    }

    // --- The launcher's N8 row ----------------------------------------------------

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
        SelectTool tool(twoShops());
        pressSync(&tool);
        QTRY_COMPARE(AppMessageBox::calls().size(), 1);

        const BackendServer::Request request = m_backend->lastRequest(QStringLiteral("getn8set"));
        QCOMPARE(request.body, "token=" + g_token.toUtf8() + "&shopid=7&uid=u-3");
        const AppMessageBox::Call question = AppMessageBox::lastCall();
        QCOMPARE(question.text, QStringLiteral("A,B 的N8路径和本机不在同一局域网不能同步到N8"));
        QVERIFY(question.title.isEmpty());
        QVERIFY(!question.hasParent);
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
        QVERIFY(!dialog->parent());
    }

    // The request goes for the shop chosen when the button is pressed; the
    // dialog gets the shop chosen when the check's result arrives.
    void launcherDialogTakesShopChosenAtResult()
    {
        m_backend->server().setReply(QStringLiteral("getn8set"), storesReply({store("A", newShare())}).withDelay(300));
        SelectTool tool(twoShops());
        pressSync(&tool);
        child<QComboBox>(&tool, "comboBox")->setCurrentIndex(0);
        QTRY_VERIFY(visibleTopLevel<N8SyncBaseInfoDialog>());
        QVERIFY(m_backend->lastRequest(QStringLiteral("getn8set")).body.contains("&shopid=7&"));
        QCOMPARE(visibleTopLevel<N8SyncBaseInfoDialog>()->shopId, QStringLiteral("12"));
        // The finished check stays with the launcher until it goes.
        QCOMPARE(tool.findChildren<N8thread *>().size(), 1);
        QVERIFY(tool.findChild<N8thread *>()->isFinished());
    }

    // Every store reachable: no question; none reachable (or no stores at
    // all): the notice and nothing opens. The button is idle again either way.
    void launcherWithAllOrNoStoresReachable_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("opens");
        QTest::newRow("all reachable") << "all" << true;
        QTest::newRow("none reachable") << "none" << false;
        QTest::newRow("empty store list") << "empty" << false;
        QTest::newRow("no store list") << "missing" << false;
    }
    void launcherWithAllOrNoStoresReachable()
    {
        QFETCH(QString, kind);
        QFETCH(bool, opens);
        const QJsonArray all{store("A", newShare()), store("B", newShare())};
        const QMap<QString, BackendServer::Reply> replies{
            {"all", storesReply(all)},
            {"none", storesReply({store("A", missingShare()), store("B", 5)})},
            {"empty", storesReply({})},
            {"missing", BackendServer::Reply::json({{"code", "1"}, {"message", "ok"}})}};
        m_backend->server().setReply(QStringLiteral("getn8set"), replies.value(kind));
        SelectTool tool(twoShops());
        pressSync(&tool);
        if (opens) {
            QTRY_VERIFY(visibleTopLevel<N8SyncBaseInfoDialog>());
            QCOMPARE(visibleTopLevel<N8SyncBaseInfoDialog>()->stores, all);
            QVERIFY(AppMessageBox::calls().isEmpty());
        } else {
            QTRY_COMPARE(AppMessageBox::calls().size(), 1);
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("温馨提示"));
            QCOMPARE(AppMessageBox::lastCall().text, kNoStore);
            QVERIFY(!visibleTopLevel<N8SyncBaseInfoDialog>());
        }
        QCOMPARE(syncButton(&tool)->text(), kIdle);
    }

    // A refused getn8set reply ends the request: the button works again.
    void launcherRefusedReplies_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("box");  // null: no box
        QTest::newRow("no HTTP answer") << "closed" << QStringLiteral("网络请求错误\n");
        QTest::newRow("HTTP 500") << "500" << QStringLiteral("网络请求错误\n500");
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
        SelectTool tool(twoShops());
        pressSync(&tool);
        TestEnv::expectOneBoxOrNone(QStringLiteral("警告"), box);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(syncButton(&tool)->text(), kIdle);
        QVERIFY(!visibleTopLevel<N8SyncBaseInfoDialog>());
        pressSync(&tool, 2);
    }

    // One check at a time: a second press while the request is on its way or
    // while the stores are checked sends nothing; closing the launcher during
    // the check waits for the worker instead of destroying it while it runs.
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
        QPointer<SelectTool> tool = new SelectTool(twoShops());
        pressSync(tool);
        syncButton(tool)->click();
        QTRY_COMPARE(syncButton(tool)->text(), kChecking);
        syncButton(tool)->click();
        QTest::qWait(100);
        QCOMPARE(m_backend->server().requests(QStringLiteral("getn8set")).size(), 1);
        QVERIFY(tool->findChild<N8thread *>());
        QVERIFY(tool->findChild<N8thread *>()->isRunning());
        delete tool;
        QTest::qWait(100);
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY(!visibleTopLevel<N8SyncBaseInfoDialog>());
    }

    // --- The sync dialog ----------------------------------------------------------

    void dialogForm()
    {
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", newShare())});
        QCOMPARE(dialog->size(), QSize(400, 149));
        auto *grid = qobject_cast<QGridLayout *>(dialog->layout());
        QVERIFY(grid);
        QCOMPARE(grid->objectName(), QStringLiteral("gridLayout"));
        QCOMPARE(grid->itemAtPosition(1, 1)->layout()->objectName(), QStringLiteral("verticalLayout"));
        QCOMPARE(child<QLabel>(dialog, "lb_message")->alignment(), Qt::AlignCenter);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("同步员工/产品信息到N8系统"));
        QCOMPARE(label(dialog), kChooseType);
        QCOMPARE(progress(dialog)->maximum(), 10);
        QCOMPARE(progress(dialog)->value(), 0);
        QCOMPARE(buttons(dialog), QStringLiteral("syncpeo,syncpro"));
        QCOMPARE(child<QPushButton>(dialog, "pb_syncpeo")->text(), QStringLiteral("同步全部员工"));
        QCOMPARE(child<QPushButton>(dialog, "pb_syncpro")->text(), QStringLiteral("同步全部产品"));
        QCOMPARE(dialog->findChildren<N8thread *>().size(), 1);
        QVERIFY(noWorkerStarted(dialog));
    }

    // A long list of stores wraps in the status line: the dialog keeps its
    // width and grows only as far as every line needs, instead of running
    // off the screen.
    void dialogStatusLineWraps()
    {
        QJsonArray stores;
        QStringList names;
        for (int i = 0; i < 25; ++i) {
            names << QStringLiteral("样例影楼南区门市%1").arg(i);
            stores.append(store(names.last(), newShare()));
        }
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog(stores);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The end of a staff run, as its worker reports it.
        dialog->slt_threademit(QJsonObject{{"type", "全部导入成功"}, {"msg", "数据全部导入完成"}, {"errormsg", ""}});
        QCoreApplication::sendPostedEvents();
        QCOMPARE(label(dialog), names.join(QLatin1Char(',')) + QStringLiteral(" 门店的员工数据导入N8成功！"));
        QCOMPARE(dialog->width(), 400);
        QLabel *status = child<QLabel>(dialog, "lb_message");
        QVERIFY2(status->height() >= status->heightForWidth(status->width()),
                 qPrintable(QStringLiteral("%1 < %2").arg(status->height()).arg(status->heightForWidth(status->width()))));
        QVERIFY(dialog->height() > 149);

        // A short line leaves the form's size alone.
        QPointer<N8SyncBaseInfoDialog> small = openDialog({store("A", newShare())});
        QVERIFY(QTest::qWaitForWindowExposed(small));
        small->slt_threademit(QJsonObject{{"type", "门店数据导入成功"},
                                          {"msg", "员工数据: 一店东区门市数据导入完成，开始给导入一店西区门市数据..."}});
        QCoreApplication::sendPostedEvents();
        QCOMPARE(small->size(), QSize(400, 149));
    }

    // Three stores, the middle one unreachable: the bar takes one step for the
    // reply, one for the XML text, one per store but the last, then its
    // maximum; the status line names every store. A box lists the failures
    // only when the last store failed.
    void dialogRunOverThreeStores_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("lastFails");
        QTest::newRow("staff") << 0 << false;
        QTest::newRow("products, last store failing") << 1 << true;
    }
    void dialogRunOverThreeStores()
    {
        QFETCH(int, kind);
        QFETCH(bool, lastFails);
        const QString a = newShare();
        const QString b = missingShare();
        const QString c = lastFails ? missingShare() : newShare();
        const QString action = kind == 0 ? QStringLiteral("getpersons") : QStringLiteral("getgoods");
        const QJsonArray list{QJsonObject{{"id", "1"}, {"name", "A&B"}}};
        m_backend->server().setReply(action, BackendServer::Reply::json(
                                                 {{"code", "1"}, {"message", "ok"}, {kind == 0 ? "persons" : "goods", list}}));
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", a), store("B", b), store("C", c)});
        QSignalSpy steps(progress(dialog), &QProgressBar::valueChanged);
        child<QPushButton>(dialog, kind == 0 ? "pb_syncpeo" : "pb_syncpro")->click();
        QCOMPARE(buttons(dialog), QStringLiteral("cancel"));
        QCOMPARE(label(dialog), kind == 0 ? QStringLiteral("正在获取员工信息...") : QStringLiteral("正在获取产品信息..."));
        QCOMPARE(progress(dialog)->maximum(), 5);

        const QString done = QStringLiteral("A,B,C 门店的") + (kind == 0 ? QStringLiteral("员工") : QStringLiteral("产品"))
            + QStringLiteral("数据导入N8成功！");
        QTRY_COMPARE(label(dialog), done);
        QCOMPARE(buttons(dialog), QStringLiteral("syncpeo,syncpro"));
        QList<int> values;
        for (const QList<QVariant> &step : qAsConst(steps))
            values << step.first().toInt();
        QCOMPARE(values, (QList<int>{1, 2, 3, 4, 5}));

        // The request: the app token, the dialog's shop and the signed-in user.
        QCOMPARE(m_backend->server().requests(action).size(), 1);
        QCOMPARE(m_backend->lastRequest(action).body, "token=" + g_token.toUtf8() + "&shopid=S9&uid=u-3");

        const QByteArray bytes = N8DataFile::text(kind, list).toUtf8();
        QVERIFY(bytes.contains("A&amp;B"));
        const QString file = QStringLiteral("/产品/") + N8DataFile::fileName(kind);
        QCOMPARE(FileFixture::read(a + file), bytes);
        QCOMPARE(QFileInfo::exists(c + file), !lastFails);
        if (lastFails) {
            QCOMPARE(AppMessageBox::calls().size(), 1);
            QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("温馨提示"));
            QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("\nBn8路径错误，写入失败：") + b + QStringLiteral("\\产品")
                         + QStringLiteral("\nCn8路径错误，写入失败：") + c + QStringLiteral("\\产品"));
        } else {
            QVERIFY(AppMessageBox::calls().isEmpty());
        }
        // No worker is left running.
        for (N8thread *worker : dialog->findChildren<N8thread *>())
            QVERIFY(!worker->isRunning());
    }

    // Every failure of the request ends in the failed state: 重试 and 取消,
    // the reason in the status line; 重试 then asks again.
    void dialogRequestFailures_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("box");  // null: no box
        QTest::newRow("no HTTP answer") << "closed" << "网络请求错误！" << QStringLiteral("网络请求错误\n");
        QTest::newRow("HTTP 500") << "500" << "网络请求错误！" << QStringLiteral("网络请求错误\n500");
        QTest::newRow("not JSON") << "html" << "数据格式错误100！" << QString();
        QTest::newRow("not an object") << "array" << "数据格式错误101！" << QString();
        QTest::newRow("failing code") << "code 0" << "无权访问该分店" << QStringLiteral("无权访问该分店");
        QTest::newRow("numeric code 1") << "numeric 1" << "无权访问该分店" << QStringLiteral("无权访问该分店");
    }
    void dialogRequestFailures()
    {
        QFETCH(QString, kind);
        QFETCH(QString, status);
        QFETCH(QString, box);
        m_backend->server().setReply(QStringLiteral("getpersons"),
                                     BackendFixture::refusal(kind, QStringLiteral("无权访问该分店"), {{"persons", persons(1)}}));
        const QString share = newShare();
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", share)});
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QTRY_COMPARE(label(dialog), status);
        QCOMPARE(buttons(dialog), QStringLiteral("retry,cancel"));
        TestEnv::expectOneBoxOrNone(QStringLiteral("警告"), box);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/产品")));
        QVERIFY(noWorkerStarted(dialog));

        // 重试 asks again, and hides itself while the request is on its way.
        // (Qt sends a request again once when the connection closes unanswered.)
        const int asked = m_backend->server().requests(QStringLiteral("getpersons")).size();
        m_backend->server().setReply(QStringLiteral("getpersons"), BackendServer::Reply::json({{"code", "1"}, {"persons", persons(2)}}).withDelay(100));
        child<QPushButton>(dialog, "pb_retry")->click();
        QCOMPARE(buttons(dialog), QStringLiteral("cancel"));
        QTRY_COMPARE(label(dialog), QStringLiteral("A 门店的员工数据导入N8成功！"));
        QCOMPARE(m_backend->server().requests(QStringLiteral("getpersons")).size(), asked + 1);
        QCOMPARE(FileFixture::read(share + QStringLiteral("/产品/VgStaff.xml")), N8DataFile::text(0, persons(2)).toUtf8());
    }

    // 取消 while the request is on its way: its reply starts nothing; the
    // next sync works as usual.
    void dialogCancelDuringRequest()
    {
        m_backend->server().setReply(QStringLiteral("getpersons"),
                                     BackendServer::Reply::json({{"code", "1"}, {"persons", persons(3)}}).withDelay(300));
        const QString share = newShare();
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({store("A", share)});
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QVERIFY(m_backend->waitForRequests(QStringLiteral("getpersons")));
        child<QPushButton>(dialog, "pb_cancel")->click();
        QCOMPARE(buttons(dialog), QStringLiteral("syncpeo,syncpro"));
        QCOMPARE(label(dialog), kChooseType);
        QTest::qWait(600);  // the reply has come and gone
        QCOMPARE(label(dialog), kChooseType);
        QCOMPARE(progress(dialog)->value(), 0);
        QVERIFY(noWorkerStarted(dialog));
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/产品")));

        m_backend->server().setReply(QStringLiteral("getgoods"),
                                     BackendServer::Reply::json({{"code", "1"}, {"goods", persons(1)}}));
        child<QPushButton>(dialog, "pb_syncpro")->click();
        QTRY_COMPARE(label(dialog), QStringLiteral("A 门店的产品数据导入N8成功！"));
        QVERIFY(QFileInfo::exists(share + QStringLiteral("/产品/productList.xml")));
        QVERIFY(!QFileInfo::exists(share + QStringLiteral("/产品/VgStaff.xml")));
    }

    // 取消 or closing the dialog while the worker writes: the worker stops
    // between two stores, nothing it still sends reaches the dialog, and no
    // file is left half-written.
    void dialogStopsDuringWrite_data()
    {
        QTest::addColumn<bool>("closeDialog");
        QTest::newRow("取消") << false;
        QTest::newRow("dialog closed") << true;
    }
    void dialogStopsDuringWrite()
    {
        QFETCH(bool, closeDialog);
        const QJsonArray list = persons(5000);
        m_backend->server().setReply(QStringLiteral("getpersons"), BackendServer::Reply::json({{"code", "1"}, {"persons", list}}));
        QJsonArray stores;
        for (int i = 0; i < 200; ++i)
            stores.append(store(QStringLiteral("S%1").arg(i), newShare()));
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog(stores);
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QTRY_VERIFY(progress(dialog)->value() >= 3);  // the first store is written
        if (closeDialog) {
            dialog->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!dialog);
        } else {
            child<QPushButton>(dialog, "pb_cancel")->click();
            QTest::qWait(200);
            QCOMPARE(label(dialog), kChooseType);
            QCOMPARE(progress(dialog)->value(), 0);
            QCOMPARE(buttons(dialog), QStringLiteral("syncpeo,syncpro"));
        }
        const int written = ShareFolders::completeDataFiles(stores, QStringLiteral("VgStaff.xml"), N8DataFile::text(0, list).toUtf8());
        QVERIFY(written >= 1);
        if (written == stores.size())
            QSKIP("the write ended before the stop reached it");
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // With no store to write to, the run ends with the reply.
    void dialogWithoutStores()
    {
        m_backend->server().setReply(QStringLiteral("getpersons"), BackendServer::Reply::json({{"code", "1"}, {"persons", persons(1)}}));
        QPointer<N8SyncBaseInfoDialog> dialog = openDialog({});
        child<QPushButton>(dialog, "pb_syncpeo")->click();
        QTRY_COMPARE(label(dialog), kNoStore);
        QCOMPARE(progress(dialog)->maximum(), 2);
        QCOMPARE(progress(dialog)->value(), 2);
        QCOMPARE(buttons(dialog), QStringLiteral("syncpeo,syncpro"));
        QVERIFY(noWorkerStarted(dialog));
    }
};

QTEST_MAIN(TstN8Sync)
#include "tst_n8sync.moc"
