// The batch deletion window, driven offscreen against the stand-in back
// end: the order search, the ticks and columns, the question before a run,
// the deletion of the ticked orders with its log of each, and what the
// window tells when the log fails or goes unanswered.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "batchdeleteorder.h"
#include "batchdeletetest.h"
#include "filefixture.h"
#include "formbody.h"
#include "globals.h"
#include "logcapture.h"
#include "orderphotodeleter.h"
#include "ordersearchview.h"
#include "testenv.h"
#include "windowjobs.h"

#include <QCalendarWidget>
#include <QFileInfo>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

Q_DECLARE_METATYPE(BackendServer::Reply)

using namespace BatchDeleteTesting;

class TstBatchDelete : public BatchDeleteTest
{
    Q_OBJECT
private slots:
    // --- search -------------------------------------------------------------------

    void searchSendsTheDateRangeOnce()
    {
        BackendFixture backend;
        backend->setReply("order_list2", BackendServer::Reply::json(QJsonObject{{"code", "1"}, {"data", QJsonArray()}}).withDelay(300));
        BatchDeleteOrder window(nullptr, shop(), session());
        // An end before the start goes out as it is.
        window.findChild<QCalendarWidget *>("calendar")->setSelectedDate(QDate(2026, 12, 10));
        window.findChild<QCalendarWidget *>("calendar_2")->setSelectedDate(QDate(2026, 12, 1));
        auto *search = window.findChild<QPushButton *>("searchButton");
        search->click();
        QCOMPARE(search->text(), QStringLiteral("检索中..."));
        QVERIFY(!search->isEnabled());
        window.findChild<OrderSearchView *>()->search();  // a second press while in flight

        QTRY_COMPARE(search->text(), QStringLiteral("检索"));
        QVERIFY(search->isEnabled());
        const QList<BackendServer::Request> sent = backend->requests("order_list2");
        QCOMPARE(sent.size(), 1);
        const QByteArray expected = "token=" + g_token.toUtf8()
                                    + "&shopid=12&eid=501&personid=501&uid=77&superid=3"
                                      "&starttime=2026-12-10&endtime=2026-12-01";
        QCOMPARE(sent.first().body, expected);
        QCOMPARE(sent.first().header("Content-Length"), QByteArray::number(expected.size()));
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("没有查询到任何订单")});
    }

    void searchReplyFillsOrKeepsTheTable_data()
    {
        QTest::addColumn<BackendServer::Reply>("reply");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("box");
        const QJsonArray three{QJsonObject{{"order_photo_id", "1"}, {"orderpath", "/p/1"}, {"role10", "0"}},
                               QJsonObject{{"order_photo_id", "2"}, {"orderpath", 5}, {"pickuptype", "2"}},
                               QJsonObject{{"order_photo_id", "3"}, {"gotodigitaltime", "2026-01-01"}}};
        QTest::newRow("three orders") << BackendServer::Reply::json({{"code", "1"}, {"data", three}}) << 3 << QString();
        QTest::newRow("no orders") << BackendServer::Reply::json({{"code", "1"}, {"data", QJsonArray()}}) << 0
                                   << "没有查询到任何订单";
        // The failures keep the earlier result (one row).
        QTest::newRow("code 0") << BackendServer::Reply::json({{"code", "0"}}) << 1 << "检索错误：0";
        QTest::newRow("numeric code") << BackendServer::Reply::json({{"code", 1}}) << 1 << "检索错误：";
        QTest::newRow("not JSON") << BackendServer::Reply::bytes("<html>", "text/html") << 1 << QString();
        QTest::newRow("HTTP 500") << BackendServer::Reply::httpStatus(500) << 1 << "检索订单失败：后台出错\n网络请求错误：500 服务器内部错误";
    }
    void searchReplyFillsOrKeepsTheTable()
    {
        QFETCH(BackendServer::Reply, reply);
        QFETCH(int, rows);
        QFETCH(QString, box);
        BackendFixture backend;
        BatchDeleteOrder window(nullptr, shop(), session());
        window.orderList() = {order("0", "/p/0")};
        window.refreshTableView();
        backend->setReply("order_list2", reply);
        auto *search = window.findChild<QPushButton *>("searchButton");
        search->click();
        QTRY_VERIFY(search->isEnabled());
        QCOMPARE(search->text(), QStringLiteral("检索"));
        QCOMPARE(window.orderList().size(), rows);
        auto *model = qobject_cast<QStandardItemModel *>(window.findChild<QTableView *>("tableView")->model());
        QCOMPARE(model->rowCount(), rows);
        QCOMPARE(boxTexts(), box.isEmpty() ? QStringList() : QStringList{box});
        if (rows == 3) {
            const QList<OrderInfo> &list = window.orderList();
            QCOMPARE(list.at(0).orderPhotoId, QStringLiteral("1"));
            QVERIFY(!list.at(0).checked);
            QCOMPARE(model->item(0, 7)->text(), QString());            // designer "0" shows empty
            QCOMPARE(model->item(0, 13)->text(), QStringLiteral("/p/1"));
            // The window names its tool, and the tick column what a tick does.
            QCOMPARE(window.windowTitle(), QStringLiteral("批量删除"));
            QCOMPARE(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("删除"));
            QCOMPARE(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("预约单号"));
            QCOMPARE(list.at(1).orderPath, QString());                 // numeric path reads empty
            QCOMPARE(list.at(1).pickupTypeText, QStringLiteral("部分"));
            QCOMPARE(list.at(2).gotoDigitalTime, QString());            // not read by this window
        }
    }

    void ticksFollowClicksAndButtons()
    {
        BatchDeleteOrder window(nullptr, shop(), session());
        window.orderList() = {order("1", "/p/1", false), order("2", "/p/2", false)};
        window.refreshTableView();
        auto *table = window.findChild<QTableView *>("tableView");
        emit table->clicked(table->model()->index(1, 5));
        QVERIFY(!window.orderList().at(0).checked && window.orderList().at(1).checked);
        window.findChild<QPushButton *>("pushButton_selectOpposite")->click();
        QVERIFY(window.orderList().at(0).checked && !window.orderList().at(1).checked);
        window.findChild<QPushButton *>("pushButton_selectAll")->click();
        QVERIFY(window.hasCheckedOrder());
        QVERIFY(window.orderList().at(1).checked);
        QCOMPARE(qobject_cast<QStandardItemModel *>(table->model())->item(1, 0)->checkState(), Qt::Checked);
    }

    void columnWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("col1");
        QTest::addColumn<int>("col2");
        QTest::addColumn<int>("col13");
        QTest::newRow("1200") << 1200 << 148 << 102 << 364;
        QTest::newRow("1000") << 1000 << 122 << 84 << 300;
        QTest::newRow("900") << 900 << 130 << 80 << 284;
    }
    void columnWidths()
    {
        QFETCH(int, width);
        const QVector<int> w = BatchDeleteOrder::columnWidths(width);
        QCOMPARE(w.size(), 14);
        QCOMPARE(w.at(0), 60);
        QTEST(w.at(1), "col1");
        QTEST(w.at(2), "col2");
        QTEST(w.at(13), "col13");
    }

    // --- deletion -------------------------------------------------------------------

    void nothingTickedAsksForAnOrder()
    {
        BatchDeleteOrder window(nullptr, shop(), session());
        window.orderList() = {order("1", "/p/1", false)};
        window.findChild<QPushButton *>("pushButton_separate")->click();
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请选择订单"));
        // A title of its own: without one the system puts the program's name there.
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("提示"));
        QVERIFY(!window.deleter());
    }

    void deletesTickedOrdersAndLogsEach()
    {
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        // Blanks, an ampersand, Chinese and backslashes: the log carries the
        // path exactly as the order holds it.
        const QString a = shop.orderFolder(shop.photos, "2026/张三 & 李四");
        const QString b = shop.orderFolder(shop.photos, "2026/王五");
        const QString c = shop.orderFolder(shop.backup, "2026/88");
        QString bBackslashes = b;
        bBackslashes.replace('/', '\\');
        FileFixture::write(shop.photos + "/2026/other/1.jpg", "keep");

        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {order("1", a), order("9", shop.photos + "/2026/other", false), order("2", bBackslashes),
                              order("88", c)};
        window.refreshTableView();
        // The end box tells, over the window, and the label beside it says
        // the run is over (the bar is full).
        QString labelAtTheEnd;
        AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
            if (call.icon != QMessageBox::Question)
                labelAtTheEnd = window.findChild<QLabel *>("label")->text();
            return AppMessageBox::Answer{call.icon == QMessageBox::Question ? QMessageBox::Yes : call.defaultButton, -1};
        });
        bool allRemoved = false;
        QVERIFY(deleteTicked(window, &allRemoved));
        QVERIFY(allRemoved);
        QVERIFY(backend.waitForRequests("order_photo_del", 3));

        QSet<QByteArray> bodies;
        for (const BackendServer::Request &r : backend->requests("order_photo_del")) {
            bodies.insert(r.body);
            QCOMPARE(r.header("Content-Length"), QByteArray::number(r.body.size()));
        }
        const QByteArray head = "token=" + g_token.toUtf8() + "&shopid=12&superid=3";
        const QSet<QByteArray> expected{head + "&orderphotoid=1&path=" + FormBody::escapeValue(a) + "&MANAGER_ID=501",
                                        head + "&orderphotoid=2&path=" + bBackslashes.toUtf8() + "&MANAGER_ID=501",
                                        head + "&orderphotoid=88&path=" + c.toUtf8() + "&MANAGER_ID=501"};
        QCOMPARE(bodies, expected);
        bool sawAmpersandPath = false;
        for (const BackendServer::Request &r : backend->requests("order_photo_del"))
            sawAmpersandPath = sawAmpersandPath || r.form.value("path") == a;
        QVERIFY(sawAmpersandPath);

        QVERIFY(!QFileInfo::exists(a) && !QFileInfo::exists(b) && !QFileInfo::exists(c));
        QCOMPARE(FileFixture::read(shop.photos + "/2026/other/1.jpg"), QByteArray("keep"));
        QCOMPARE(FileFixture::tree(shop.outside), QStringList({"keep", "keep/a.jpg"}));
        // One box names every folder removed and that the back end has them.
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("订单照片删除成功\n\n已删除的照片文件夹（后台已记录）：\n"
                                                        "YY1（%1）\nYY2（%2）\nYY88（%3）\n\n"
                                                        "备份路径下的订单照片保留，没有删除。")
                                                 .arg(a, bBackslashes, c)});
        const AppMessageBox::Call done = AppMessageBox::lastCall();
        QCOMPARE(done.title, QStringLiteral("提示"));
        QCOMPARE(done.icon, QMessageBox::Information);
        QCOMPARE(done.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(done.parent.data(), &window);
        QCOMPARE(labelAtTheEnd, QStringLiteral("删除成功"));
        QCOMPARE(window.findChild<QLabel *>("label")->text(), QStringLiteral("删除成功"));
        QVERIFY(window.findChild<QGroupBox *>("groupBox")->isHidden());
        // Three folders, each removed and logged.
        QCOMPARE(window.findChild<QProgressBar *>("progressBar")->value(), 6);
        QCOMPARE(window.findChild<QProgressBar *>("progressBar")->maximum(), 6);
    }

    // Whole order folders go for good: one question first, No by default,
    // naming the orders and folders; No removes nothing and logs nothing.
    void deletionAsksOnceBeforeAnyFolderGoes_data()
    {
        QTest::addColumn<int>("answer");
        QTest::newRow("no") << int(QMessageBox::No);
        QTest::newRow("yes") << int(QMessageBox::Yes);
        QTest::newRow("closed without an answer") << int(QMessageBox::NoButton);
    }
    void deletionAsksOnceBeforeAnyFolderGoes()
    {
        QFETCH(int, answer);
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        const QString a = shop.orderFolder(shop.photos, "2026/A");
        const QString b = shop.orderFolder(shop.backup, "2026/B");
        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {order("1", a), order("2", ""), order("3", b), order("4", shop.photos + "/x", false)};
        window.refreshTableView();

        bool foldersThereWhenAsked = false;
        AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
            AppMessageBox::Answer r;
            r.button = call.defaultButton;
            if (call.icon == QMessageBox::Question) {
                foldersThereWhenAsked = QFileInfo::exists(a) && QFileInfo::exists(b);
                r.button = QMessageBox::StandardButton(answer);
            }
            return r;
        });
        window.findChild<QPushButton *>("pushButton_separate")->click();
        QPointer<OrderPhotoDeleter> deleter = window.deleter();
        QVERIFY(deleter);

        // Asked once the folders are checked, off the window's thread.
        QTRY_COMPARE(questions().size(), 1);
        const QList<AppMessageBox::Call> asked = questions();
        QCOMPARE(asked.first().buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked.first().defaultButton, QMessageBox::No);
        QCOMPARE(asked.first().text, BatchDeleteOrder::deletionQuestion(3, 2));
        QVERIFY(asked.first().text.contains(QStringLiteral("将删除 2 个订单的 2 个文件夹")));
        QVERIFY(asked.first().text.contains(QStringLiteral("备份路径下的订单照片保留，不删除。")));
        QVERIFY(asked.first().text.contains(QStringLiteral("另有 1 个选中的订单不删除")));
        QVERIFY(foldersThereWhenAsked);

        if (answer != QMessageBox::Yes) {
            QTRY_VERIFY(!window.deleter());
            QVERIFY(TestEnv::requestsSettled(&window));
            QVERIFY(QFileInfo::exists(a) && QFileInfo::exists(b));
            QCOMPARE(backend->requests().size(), 0);
            QVERIFY(boxTexts().isEmpty());
            QVERIFY(window.findChild<QGroupBox *>("groupBox")->isHidden());
            return;
        }
        QVERIFY(backend.waitForRequests("order_photo_del", 2));
        QTRY_VERIFY(deleter.isNull());
        QVERIFY(!QFileInfo::exists(a) && !QFileInfo::exists(b));
        QCOMPARE(backend->requests("order_photo_del").size(), 2);
        QCOMPARE(questions().size(), 1);
    }

    // --- the back end's log -------------------------------------------------------

    // Each removed folder is named with what became of its log, in one
    // box: a warning where the back end refused ("拒绝"), failed or gave no
    // answer ("没有答复"); a body it cannot read is no refusal.
    void failedLogIsToldOnceAndTheRunCompletes_data()
    {
        QTest::addColumn<BackendServer::Reply>("reply");
        QTest::addColumn<QString>("heading");
        QTest::addColumn<QString>("logEnd");   // of each folder; empty: logged
        const QString notRecorded = QStringLiteral("订单照片已删除，但后台没有记录删除");
        QTest::newRow("refused") << BackendServer::Reply::json({{"code", "0"}, {"message", "无权限"}}) << notRecorded
                                 << "后台拒绝记录（无权限，错误代码：0）";
        QTest::newRow("numeric code") << BackendServer::Reply::json({{"code", 1}, {"message", "m"}}) << notRecorded
                                      << "后台拒绝记录（m）";
        QTest::newRow("HTTP 500") << BackendServer::Reply::httpStatus(500) << notRecorded
                                  << "后台出错（500 服务器内部错误），可能没有记录";
        QTest::newRow("no answer") << BackendServer::Reply::closed()
                                   << "订单照片已删除，但后台没有答复，不知道是否记录了删除"
                                   << "后台没有答复（服务器没有应答就关闭了连接），可能没有记录";
        QTest::newRow("not JSON") << BackendServer::Reply::bytes("oops", "text/plain") << "订单照片删除成功" << "";
    }
    void failedLogIsToldOnceAndTheRunCompletes()
    {
        QFETCH(BackendServer::Reply, reply);
        QFETCH(QString, heading);
        QFETCH(QString, logEnd);
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", reply);
        const QString folder = shop.orderFolder(shop.photos, "o1");
        const QString second = shop.orderFolder(shop.photos, "o2");
        auto *deleter = new OrderPhotoDeleter(shop.shop(), session());
        QPointer<OrderPhotoDeleter> guard(deleter);
        RunEnd end(deleter);
        QCOMPARE(deleter->start({order("1", folder), order("2", second)}).start, OrderPhotoDeleter::Start::Started);
        QVERIFY(end.wait());   // gone once every log was answered
        QCOMPARE(end.count(), 1);
        QVERIFY(end.outcome().allRemoved());
        QCOMPARE(end.outcome().end, JobEnd::Done);
        QCOMPARE(end.outcome().failedLogs.size(), logEnd.isEmpty() ? 0 : 2);
        QVERIFY(guard.isNull());
        QVERIFY(!QFileInfo::exists(folder) && !QFileInfo::exists(second));
        const QString removed = logEnd.isEmpty()
            ? QStringLiteral("\n\n已删除的照片文件夹（后台已记录）：\nYY1（%1）\nYY2（%2）").arg(folder, second)
            : QStringLiteral("\n\n已删除的照片文件夹：\nYY1（%1）：%3\nYY2（%2）：%3").arg(folder, second, logEnd);
        QCOMPARE(end.boxText(), heading + removed + QStringLiteral("\n\n备份路径下的订单照片保留，没有删除。"));
        QCOMPARE(end.box().warning, !logEnd.isEmpty());
        QCOMPARE(end.box().title, logEnd.isEmpty() ? QStringLiteral("提示") : QStringLiteral("警告"));
        // With no window the box goes to the log only.
        QVERIFY(AppMessageBox::calls().isEmpty());
        // The network layer may send a POST again when the connection closed unanswered.
        QVERIFY(backend->requests("order_photo_del").size() >= 2);
    }

    // The run asks before it removes anything as a step it waits in: the
    // folders checked, it asks its window (confirmNeeded) and removes
    // nothing until the window answers (confirm); a no, a window that lets
    // it go before it answered, or a stop while it asks remove nothing.
    void theQuestionIsAStepTheRunWaitsIn_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<bool>("removed");
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("no") << "no" << false;
        QTest::newRow("window gone unanswered") << "window gone" << false;
        QTest::newRow("stopped while asked") << "stopped" << false;
    }
    void theQuestionIsAStepTheRunWaitsIn()
    {
        QFETCH(QString, answer);
        QFETCH(bool, removed);
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json({{"code", "1"}}));
        const QString folder = shop.orderFolder(shop.photos, "o1");
        QPointer<QWidget> window = new QWidget;
        auto *deleter = new OrderPhotoDeleter(shop.shop(), session());
        WindowJobs::of(window)->show(deleter, WindowJobs::OnClose::GoOn, WindowJobs::View());
        RunEnd end(deleter);
        QList<int> asked;
        connect(deleter, &OrderPhotoDeleter::confirmNeeded, this,
                [&asked](const OrderPhotoDeleter::Plan &plan) { asked << plan.toDelete.size(); });
        QCOMPARE(deleter->start({order("1", folder)}, true).start, OrderPhotoDeleter::Start::Started);
        QTRY_COMPARE(asked, QList<int>{1});
        QVERIFY(deleter->isActive());
        QCOMPARE(deleter->stepValue(), int(OrderPhotoDeleter::Step::Asking));
        QCoreApplication::processEvents();
        QVERIFY(QFileInfo::exists(folder));
        if (answer == "yes" || answer == "no")
            deleter->confirm(answer == "yes");
        else if (answer == "window gone")
            delete window;
        else
            deleter->stop();
        QVERIFY(end.wait());
        QCOMPARE(QFileInfo::exists(folder), !removed);
        QCOMPARE(end.outcome().refusal, removed ? OrderDeletion::Refusal::None : OrderDeletion::Refusal::Declined);
        QCOMPARE(asked.size(), 1);
        delete window;
    }

    // Over its window a run tells its end once it has ended, every log
    // answered: one box, a warning's, that names the folder removed and the
    // log refused; the label says the run is over while it is up, and the
    // bar is full only then.
    void failedLogIsToldOverTheWindowOnceTheRunHasEnded()
    {
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del",
                          BackendServer::Reply::json({{"code", "0"}, {"message", "无权限"}}).withDelay(200));
        const QString folder = shop.orderFolder(shop.photos, "o1");
        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {order("1", folder)};
        auto *bar = window.findChild<QProgressBar *>("progressBar");
        QStringList whenTold;
        AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
            if (call.icon == QMessageBox::Question)
                return AppMessageBox::Answer{QMessageBox::Yes, -1};
            const OrderPhotoDeleter *run = window.deleter();
            whenTold << QStringLiteral("%1 %2 %3/%4")
                            .arg(run && run->state() == Job::State::Ended ? "ended" : "running",
                                 window.findChild<QLabel *>("label")->text())
                            .arg(bar->value())
                            .arg(bar->maximum());
            return AppMessageBox::Answer{call.defaultButton, -1};
        });
        bool allRemoved = false;
        QVERIFY(deleteTicked(window, &allRemoved));
        QVERIFY(allRemoved);
        QVERIFY(!QFileInfo::exists(folder));
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("订单照片已删除，但后台没有记录删除\n\n已删除的照片文件夹：\n"
                                                        "YY1（%1）：后台拒绝记录（无权限，错误代码：0）\n\n"
                                                        "备份路径下的订单照片保留，没有删除。")
                                                 .arg(folder)});
        QCOMPARE(whenTold, QStringList{QStringLiteral("ended 删除结束，后台没有全部记录 2/2")});
        const AppMessageBox::Call told = AppMessageBox::lastCall();
        QCOMPARE(told.icon, QMessageBox::Warning);
        QCOMPARE(told.title, QStringLiteral("警告"));
        QCOMPARE(told.parent.data(), &window);
        QVERIFY(window.findChild<QGroupBox *>("groupBox")->isHidden());
    }

    // A log the back end took and never answers: the run says from the
    // removal on that it waits for the back end, the bar stays short of its
    // end, and once the wait lasts the stall line names the log by its
    // order; no box comes before the time limit gives the log up. Then one
    // warning box names the folder removed and that the back end did not
    // answer. A window closed while it waits shows nothing more: the log
    // has the box's words, as with no window at all.
    void unansweredLogGivesUpAndIsNamed_data()
    {
        QTest::addColumn<QString>("window");
        QTest::newRow("no window") << "none";
        QTest::newRow("over the window") << "shown";
        QTest::newRow("window closed while it waits") << "closed";
    }
    void unansweredLogGivesUpAndIsNamed()
    {
        QFETCH(QString, window);
        ShopFolders shop;
        BackendFixture backend;
        // Over the window the wait lasts until it is named.
        const ShortTimeLimit limit(window == "shown" ? Job::kStallMs + 4000 : 1500);
        backend->setReply("order_photo_del", BackendServer::Reply::unanswered());
        const QString folder = shop.orderFolder(shop.photos, "o1");
        const QString told = QStringLiteral("订单照片已删除，但后台没有答复，不知道是否记录了删除\n\n已删除的照片文件夹：\n"
                                            "YY1（%1）：后台没有答复（请求已取消或超时），可能没有记录\n\n"
                                            "备份路径下的订单照片保留，没有删除。")
                                 .arg(folder);
        LogCapture::start();
        if (window == "none") {
            QPointer<OrderPhotoDeleter> deleter = new OrderPhotoDeleter(shop.shop(), session());
            RunEnd end(deleter);
            QCOMPARE(deleter->start({order("1", folder)}).start, OrderPhotoDeleter::Start::Started);
            const bool ended = end.wait(10000);
            LogCapture::stop();
            QVERIFY(ended);
            QCOMPARE(end.boxText(), told);
            QVERIFY(end.box().warning);
        } else {
            QPointer<BatchDeleteOrder> w = new BatchDeleteOrder(nullptr, shop.shop(), session());
            w->show();
            w->orderList() = {order("1", folder)};
            w->refreshTableView();
            auto *label = w->findChild<QLabel *>("label");
            auto *bar = w->findChild<QProgressBar *>("progressBar");
            auto *stall = w->findChild<QLabel *>("stallLabel");
            QVERIFY(stall && stall->isHidden());
            QString labelWhenTold;
            AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
                if (call.icon != QMessageBox::Question)
                    labelWhenTold = label->text();
                return AppMessageBox::Answer{call.icon == QMessageBox::Question ? QMessageBox::Yes
                                                                                : call.defaultButton, -1};
            });
            w->findChild<QPushButton *>("pushButton_separate")->click();
            // At once: the check of the folders.
            QCOMPARE(label->text(), QStringLiteral("正在检查订单路径..."));
            QVERIFY(!label->isHidden());
            QPointer<OrderPhotoDeleter> deleter = w->deleter();
            QVERIFY(deleter);
            RunEnd end(deleter);
            QTRY_COMPARE(label->text(), QStringLiteral("照片文件夹已删除，正在向后台记录删除（1个订单）"));
            QVERIFY(!QFileInfo::exists(folder));
            QCOMPARE(bar->maximum(), 2);
            QCOMPARE(bar->value(), 1);
            if (window == "shown") {
                QTRY_VERIFY_WITH_TIMEOUT(!stall->isHidden(), Job::kStallMs + 3000);
                QVERIFY2(stall->text().startsWith(QStringLiteral("后台没有响应（已等待")), qPrintable(stall->text()));
                QVERIFY2(stall->text().endsWith(QStringLiteral("秒）：记录订单 YY1 的照片删除")),
                         qPrintable(stall->text()));
                QVERIFY(boxTexts().isEmpty());
                QVERIFY(end.wait(10000));
                LogCapture::stop();
                QCOMPARE(boxTexts(), QStringList{told});
                const AppMessageBox::Call last = AppMessageBox::lastCall();
                QCOMPARE(last.icon, QMessageBox::Warning);
                QCOMPARE(last.title, QStringLiteral("警告"));
                QCOMPARE(last.parent.data(), w.data());
                QCOMPARE(labelWhenTold, QStringLiteral("删除结束，后台没有全部记录"));
                QVERIFY(stall->isHidden());
            } else {
                w->close();
                delete w;
                const bool ended = end.wait(10000);
                LogCapture::stop();
                QVERIFY(ended);
                QVERIFY(boxTexts().isEmpty());
            }
            delete w;
        }
        QVERIFY(!QFileInfo::exists(folder));
        // Said when it happens; without a window the end's words too.
        const QString logged = LogCapture::linesHolding(QStringLiteral("no record of the deletion"));
        QVERIFY2(logged.contains(QStringLiteral("YY1")) && logged.contains(QStringLiteral("请求已取消或超时")),
                 qPrintable(LogCapture::lines().join('\n')));
        const QString ended = LogCapture::linesHolding(QStringLiteral("批量删除 警告 "));
        QCOMPARE(ended.isEmpty(), window == "shown");
        if (window != "shown")
            QVERIFY2(ended.contains(told.section('\n', 0, 0)) && ended.contains(QStringLiteral("YY1（")),
                     qPrintable(LogCapture::lines().join('\n')));
    }

    // After a run, the rows of the orders whose folders went say so and are
    // no longer ticked, nor can be: a second run leaves them out. The row of
    // an order whose folder was not there stays ticked.
    void deletedRowsSaySoAndAreLeftOut()
    {
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        const QString folder = shop.orderFolder(shop.photos, "o1");
        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {order("1", folder), order("2", shop.photos + "/missing")};
        window.refreshTableView();
        QVERIFY(deleteTicked(window));
        QVERIFY(!QFileInfo::exists(folder));
        auto *model = qobject_cast<QStandardItemModel *>(window.findChild<QTableView *>("tableView")->model());
        QCOMPARE(model->rowCount(), 2);
        QCOMPARE(model->item(0, 0)->text(), QStringLiteral("已删除"));
        QVERIFY(!model->item(0, 0)->isCheckable() && !model->item(0, 0)->data(Qt::CheckStateRole).isValid());
        QVERIFY(!window.orderList().at(0).checked);
        QCOMPARE(model->item(1, 0)->checkState(), Qt::Checked);
        QVERIFY(window.orderList().at(1).checked);

        // Neither a click on the row nor "全选" ticks it again.
        auto *table = window.findChild<QTableView *>("tableView");
        emit table->clicked(model->index(0, 1));
        window.findChild<QPushButton *>("pushButton_selectAll")->click();
        QVERIFY(!window.orderList().at(0).checked);
        QCOMPARE(model->item(0, 0)->text(), QStringLiteral("已删除"));
        QVERIFY(window.orderList().at(1).checked);
        AppMessageBox::clearCalls();
        window.findChild<QPushButton *>("pushButton_separate")->click();
        QTRY_COMPARE(questions().size() + boxTexts().size(), 1);
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("订单路径不存在\n\n以下订单未删除：\nYY2（") + shop.photos
                                         + QStringLiteral("/missing）：订单路径不存在")});
        QCOMPARE(backend->requests("order_photo_del").size(), 1);
    }
};

QTEST_MAIN(TstBatchDelete)
#include "tst_batchdelete.moc"
