/*
 * Drives the order window through its public calls and its named child widgets, and checks what it
 * shows, what it sends to a backend fixture and which orders stay ticked. The search tests feed it
 * canned JSON replies, while the two sorting tests append an order straight to its list and press
 * the start button. The tests share one temporary directory, and the record of message boxes is
 * emptied before each of them. A helper that blocks a thread pool lets the last test close the
 * window while its work is still queued.
 */
#include "appmessagebox.h"
#include "filedialogs.h"
#include "fileoperation.h"
#include "globals.h"
#include "multiselectcombobox.h"
#include "searchorder.h"
#include "selecttool.h"
#include "sortingfixture.h"
#include "testcontext.h"
#include "testenv.h"
#include "childwidget.h"
#include "messageboxdialog.h"
#include "toplevel.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonDocument>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QSharedPointer>
#include <QThreadPool>
#include <QElapsedTimer>
#include <QTextEdit>
#include <QtTest>

namespace {

// Occupies every thread of a pool until the watched window receives its close
// event (or ten seconds pass), so work queued behind it waits for the close.
class PoolHold : public QObject
{
public:
    PoolHold(QThreadPool *pool, QObject *window) : m_window(window), m_released(new QAtomicInt(0))
    {
        // The filter sees the close event before the window does, so the workers are let go just
        // ahead of the window's own close handling.
        window->installEventFilter(this);
        // One task goes in per thread the pool may run: with a maximum of 4, four waiting tasks
        // leave no thread for work queued later.
        for (int i = 0; i < pool->maxThreadCount(); ++i) {
            // Each task captures its own shared pointer to the flag, so it can go on reading it
            // after this object is destroyed.
            pool->start([released = m_released] {
                QElapsedTimer waited;
                waited.start();
                // The acquire load pairs with the release stores below. The time limit keeps a
                // test whose window never closes from blocking the pool for good.
                while (!released->loadAcquire() && waited.elapsed() < 10000)
                    QThread::msleep(5);
            });
        }
    }
    // Releases the workers also when a failed check leaves the test early, before any close event.
    ~PoolHold() override { m_released->storeRelease(1); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Close)
            m_released->storeRelease(1);
        // Returning false passes the event on. Returning true would swallow the close, and the
        // window would stay open.
        return false;
    }

private:
    // Used only for comparing addresses, never dereferenced, so it may outlive the window it
    // points to.
    QObject *m_window;
    QSharedPointer<QAtomicInt> m_released;
};

// Two orders for the search test: P1 has an empty bname, while P2 lacks bname, wname and several
// other keys altogether, so the window has to cope with both empty and missing fields.
QJsonObject orderListReply()
{
    return QJsonDocument::fromJson(R"({"code":"1","data":[
        {"order_photo_id":"P1","orderpayforkey":"K1","bname":"","wname":"李四","mname":"张三","orderpath":"",
         "storesname":"一店","servicetimes":"1","gotodigitaltime":"2023-05-01"},
        {"order_photo_id":"P2","orderpayforkey":"K2","mname":"王五","orderpath":"/o/K2"}]})").object();
}
} // namespace

// QtTest calls the private slots by itself. A failed QVERIFY or QCOMPARE returns from the slot at
// once, so later lines may rely on the earlier checks.
class TstSearchOrder : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The shop of these tests: three stores, staff "E7".
    static ShopContext shop()
    {
        // Ids and names are matched by position: "10" belongs to 一店, and the ids reappear in the
        // search request as storesids=10,20,30.
        ShopContext s = TestContext::shop();
        s.storeIds = QStringList{"10", "20", "30"};
        s.storeNames = QStringList{"一店", "二店", "三店"};
        return s;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
    }

    // Runs before each test, so lastCall() cannot return a message left by an earlier one.
    void init() { AppMessageBox::clearCalls(); }

    void construction()
    {
        // Has to come before the window is built, because the path field is expected to hold this
        // directory right after construction.
        FileOperation::writeStrings(QStringLiteral("path_separatePhotos.dat"), {m_dir.path()}, false);
        SearchOrder dlg(nullptr, shop(), TestContext::session());
        QCOMPARE(dlg.windowTitle(), QStringLiteral("设计分件"));  // the tool's name, as on the launcher
        QCOMPARE(child<QLineEdit>(&dlg, "pathLineEdit")->text(), m_dir.path());
        auto *types = child<QComboBox>(&dlg, "comboBox");
        QCOMPARE(types->count(), 10);
        QCOMPARE(types->currentText(), QStringLiteral("转数码日期"));
        QVERIFY(child<QWidget>(&dlg, "groupBox")->isHidden());
        // All three stores start out selected, which is why a search without further choice covers
        // them all.
        QCOMPARE(child<MultiSelectComboBox>(&dlg, "cb_shops")->getSelectedIndexes(), QList<int>({0, 1, 2}));
        auto *model = qobject_cast<QStandardItemModel *>(child<QTableView>(&dlg, "tableView")->model());
        QCOMPARE(model->columnCount(), 15);
        QCOMPARE(model->horizontalHeaderItem(14)->text(), QStringLiteral("订单路径"));

        // Switches the mode of the existing window, so the widgets checked above are reused: the
        // type list shrinks from 10 entries to 8.
        dlg.setMode(QStringLiteral("批量删除"));
        QCOMPARE(types->count(), 8);
        QVERIFY(child<QWidget>(&dlg, "pathLineEdit")->isHidden());
        QCOMPARE(child<QPushButton>(&dlg, "pushButton_separate")->text(), QStringLiteral("批量删除"));
        QFile::remove(QStringLiteral("path_separatePhotos.dat"));
    }

    void openedByTheLauncher()
    {
        SelectTool launcher({}, TestContext::session());
        // The QPointer turns null when the widget is destroyed, which is how the end of this test
        // notices the deletion.
        QPointer<QWidget> window = launcher.openTool(1, shop());
        auto *dlg = qobject_cast<SearchOrder *>(window.data());
        QVERIFY(dlg);
        QVERIFY(dlg->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(dlg->isVisible());
        QCOMPARE(child<QPushButton>(dlg, "pushButton_separate")->text(), QStringLiteral("开始分件"));
        dlg->close();
        // Delete-on-close goes through deleteLater(), so the event loop has to run before the
        // window is gone.
        QTRY_VERIFY(window.isNull());
    }

    void searchAndTicks()
    {
        BackendFixture backend;
        backend->setReply("order_list", BackendServer::Reply::json(orderListReply()));
        SearchOrder dlg(nullptr, shop(), TestContext::session());
        auto *types = child<QComboBox>(&dlg, "comboBox");
        auto *search = child<QPushButton>(&dlg, "searchButton");
        types->setCurrentText(QStringLiteral("预约单号"));
        // The order number is still empty, so the click only brings up the message and the button
        // stays usable.
        search->click();
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请输入订单号"));
        QVERIFY(search->isEnabled());

        child<QLineEdit>(&dlg, "orderNumber")->setText(QStringLiteral("K1"));
        search->click();
        // Checked before the event loop runs again, while the reply cannot have been handled yet:
        // the button is locked for the length of the search.
        QVERIFY(!search->isEnabled());
        QCOMPARE(search->text(), QStringLiteral("检索中..."));
        QVERIFY(backend.waitForRequests("order_list"));
        QTRY_VERIFY(search->isEnabled());
        QCOMPARE(search->text(), QStringLiteral("检索"));
        const BackendServer::Request request = backend.lastRequest("order_list");
        QVERIFY(request.body.startsWith("token=" + g_token.toUtf8() + "&eid=E7&"));
        QVERIFY(request.body.endsWith("&keyword=K1&personid=E7&uid=U9&storesids=10,20,30"));
        QCOMPARE(request.header("Content-Length").toInt(), request.body.size());

        auto *view = child<QTableView>(&dlg, "tableView");
        auto *model = qobject_cast<QStandardItemModel *>(view->model());
        QCOMPARE(model->rowCount(), 2);
        // P1's empty bname is left out, and wname and mname are joined with a hyphen.
        QCOMPARE(model->item(0, 4)->text(), QStringLiteral("李四-张三"));
        QCOMPARE(model->item(0, 0)->checkState(), Qt::Unchecked);
        QVERIFY(!dlg.hasCheckedOrder());

        // A click on any cell of a row toggles its tick.
        emit view->clicked(model->index(1, 5));
        QVERIFY(dlg.orderList().at(1).checked);
        QCOMPARE(model->item(1, 0)->checkState(), Qt::Checked);
        QVERIFY(view->styleSheet().contains("135, 206, 250"));
        // Emitting the signal by hand bypasses the view's own check box handling, so the tick
        // changes once, through the window's slot.
        emit view->clicked(model->index(1, 0));
        QVERIFY(!dlg.orderList().at(1).checked);
        child<QPushButton>(&dlg, "pushButton_selectAll")->click();
        QVERIFY(dlg.orderList().at(0).checked && dlg.orderList().at(1).checked);
        auto *opposite = child<QPushButton>(&dlg, "pushButton_selectOpposite");
        opposite->click();
        QVERIFY(!dlg.hasCheckedOrder());
        // Leaves both orders ticked, which the failed search below needs in order to show that
        // ticks survive.
        opposite->click();
        QVERIFY(dlg.orderList().at(0).checked && dlg.orderList().at(1).checked);

        // A failed search keeps the rows and their ticks.
        backend->setReply("order_list", BackendServer::Reply::json({{"code", 1}}));
        // The code in this reply is the number 1, not the string "1" of a good reply, and the
        // window treats it as a failure.
        search->click();
        QTRY_VERIFY(search->isEnabled());
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("检索错误："));
        QCOMPARE(model->rowCount(), 2);
        QVERIFY(dlg.orderList().at(0).checked);

        // An empty result clears the table.
        backend->setReply("order_list", BackendServer::Reply::json({{"code", "1"}, {"data", QJsonArray()}}));
        types->setCurrentText(QStringLiteral("拍摄日期"));
        child<QCalendarWidget>(&dlg, "calendar")->setSelectedDate(QDate(2023, 5, 21));
        search->click();
        QTRY_VERIFY(search->isEnabled());
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有查询到任何订单"));
        QCOMPARE(model->rowCount(), 0);
        // The order number field still holds K1, so this also shows that a date search takes its
        // keyword from the calendar instead.
        QVERIFY(backend.lastRequest("order_list").body.contains("&searchtype=4&superid=SU1&keyword=2023-05-21&"));
    }

    // The rows at 999 and 1000 sit on both sides of a change: one more pixel takes column 1 from
    // 130 to 122 and column 14 from 323 to 300.
    void columnWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("column");
        QTest::addColumn<int>("expected");
        QTest::newRow("1000 wide, column 1") << 1000 << 1 << 122;
        QTest::newRow("999 wide, column 1") << 999 << 1 << 130;
        QTest::newRow("999 wide, column 14") << 999 << 14 << 323;
        QTest::newRow("1000 wide, column 14") << 1000 << 14 << 300;
        QTest::newRow("column 0") << 500 << 0 << 60;
    }
    void columnWidths()
    {
        QFETCH(int, width);
        QFETCH(int, column);
        QFETCH(int, expected);
        QCOMPARE(SearchOrder::columnWidths(width).at(column), expected);
    }

    // A new user's first run whose goods query fails: the report window
    // says the sorting failed, never "分件成功!".
    void failedRunIsNoSuccess()
    {
        BackendFixture backend;   // answers the goods query with "code" "0"
        // Created on the heap because delete-on-close destroys it; a window on the stack would be
        // deleted twice.
        QPointer<SearchOrder> dlg = new SearchOrder(nullptr, shop(), TestContext::session());
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->orderList() << SortingFixture::order("PX", "KX", m_dir.filePath("x/"));
        dlg->refreshTableView();
        child<QLineEdit>(dlg, "pathLineEdit")->setText(m_dir.path());
        child<QPushButton>(dlg, "pushButton_separate")->click();
        MessageBoxDialog *report = nullptr;
        // The assignment sits inside the retried condition, so the lookup is repeated until the
        // report window appears and its pointer is kept.
        QTRY_VERIFY((report = visibleTopLevel<MessageBoxDialog>()));
        QCOMPARE(report->windowTitle(), QStringLiteral("提示:   分件失败"));
        // The 0 at the end of the message is the code the backend sent.
        QVERIFY(report->findChild<QTextEdit *>()->toPlainText().contains(QStringLiteral("分件失败:查询产品信息错误：0")));
        report->close();
        dlg->close();
        QTRY_VERIFY(dlg.isNull());
    }

    // Closing the window while its jobs copy photos: the window waits for
    // none of them, nothing reports to it afterwards and the run goes no
    // further.
    void closeMidRun()
    {
        // The trailing slash matters, since the photo paths are formed by plain concatenation.
        const QString order = m_dir.filePath("big/");
        QStringList names;
        for (int i = 0; i < 150; ++i) {
            const QString name = QStringLiteral("p%1.jpg").arg(i);
            QVERIFY(SortingFixture::writePhoto(order + "成品/" + name, QSize(300, 200)));
            names << name;
        }
        QJsonObject goods = QJsonDocument::fromJson(R"({"code":"1","order":{"ordergoods0":[
            {"id":"1","goodname":"相册","parentid":"0","factoryname":"本店"}]}})").object();
        // Qt's JSON types are values, so each level is taken out as a copy, changed, and written
        // back from the inside out: album, array, order, reply.
        QJsonObject orderObject = goods.value("order").toObject();
        QJsonArray goods0 = orderObject.value("ordergoods0").toArray();
        QJsonObject album = goods0.at(0).toObject();
        // Yields one string of 150 names, "p0.jpg|p1.jpg|" and so on up to p149.jpg, matching the
        // files just written.
        album.insert("picpath", names.join('|'));
        goods0[0] = album;
        orderObject.insert("ordergoods0", goods0);
        goods.insert("order", orderObject);

        BackendFixture backend;
        // The reply is keyed by PB, the same id the order appended below carries.
        SortingFixture::serveSortingActions(backend.server(), {{"PB", goods}});
        ShopContext sortingShop = shop();
        sortingShop.fineFolderName = QStringLiteral("精修");
        sortingShop.marksFolderName = QStringLiteral("标注相册");
        QPointer<SearchOrder> dlg = new SearchOrder(nullptr, sortingShop, TestContext::session());
        dlg->setAttribute(Qt::WA_DeleteOnClose);
        dlg->orderList() << SortingFixture::order("PB", "KB", order);
        dlg->refreshTableView();
        child<QLineEdit>(dlg, "pathLineEdit")->setText(m_dir.path());
        dlg->show();
        child<QPushButton>(dlg, "pushButton_separate")->click();
        QVERIFY(dlg->run()->isSeparating());
        // The request has to have arrived before the pool is blocked, so that the run is already
        // waiting for its goods.
        QVERIFY(backend.waitForRequests("ordergoods20230521"));
        // Every thread of the window's pool is held until the window gets its
        // close event, so the order's folders and photo copies are still
        // queued when it closes, however fast they are on this machine.
        PoolHold hold(dlg->run()->pool(), dlg);
        QVERIFY(TestEnv::requestsSettled(dlg));  // the goods are in: the order's work queues
        dlg->close();
        QTRY_VERIFY(dlg.isNull());
        // Lets outstanding requests finish first; otherwise the empty list below could just mean
        // that one had not arrived yet.
        QVERIFY(TestEnv::requestsSettled());
        QVERIFY(backend->requests("getorderpic").isEmpty());
    }
};

// Supplies main() with an application object for the widgets. The moc include after it is needed
// because the Q_OBJECT class is defined in a source file.
QTEST_MAIN(TstSearchOrder)
#include "tst_searchorder.moc"
