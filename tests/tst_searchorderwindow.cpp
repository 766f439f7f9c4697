#include "appmessagebox.h"
#include "backendfixture.h"
#include "batchdeleteorder.h"
#include "exportn8result.h"
#include "formbody.h"
#include "globals.h"
#include "importordermodel.h"
#include "searchorder.h"
#include "searchorderwindow.h"
#include "selecttool.h"
#include "splitaftersample.h"
#include "tablecheck.h"
#include "testcontext.h"
#include "testenv.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

// QSignalSpy keeps signal arguments as QVariants. The meta-type system has to know the list type
// so that value<QList<ImportOrderModel *>>() can take it out again in selectingAndHandingOn().
Q_DECLARE_METATYPE(QList<ImportOrderModel *>)

namespace {

// One order as it stands in the reply's "data" array. replies() pins where the fields land:
// storesname in column 1, wname in 3, role1 in 4, orderpath in 7 and gotodigitaltime in 12.
QJsonObject order(const QString &key, const QString &path = QString())
{
    return QJsonObject{{"orderpayforkey", key}, {"servicetimes", "1"}, {"storesname", "一店"},
                       {"wname", "Li"},        {"role1", "P"},        {"orderpath", path},
                       {"gotodigitaltime", "2023-06-01"}};
}

// Orders keep the sequence of the keys, and the table puts its "全选" row above them: {"A1", "A2"}
// gives A1 in row 1 and A2 in row 2, with paths "/photos/A1" and "/photos/A2". The code is the
// string "1"; replies() shows that the number 1 is not taken for success.
BackendServer::Reply ordersReply(const QStringList &keys)
{
    QJsonArray data;
    for (const QString &key : keys)
        data.append(order(key, QStringLiteral("/photos/") + key));
    return BackendServer::Reply::json(QJsonObject{{"code", "1"}, {"data", data}});
}

// Shop "S1" of super "SU", staff "E5"; the user is TestContext's "U9".
ShopContext shop()
{
    return TestContext::shop(QStringLiteral("S1"), QStringLiteral("SU"), QStringLiteral("E5"));
}

// The pointers belong to the window and are found by object name. A renamed widget gives a null
// pointer here, which shows only when a test uses it.
struct Window
{
    // Stays the first member: members are initialized in the order they are declared, and the
    // findChild() calls below need a finished window.
    SearchOrderWindow w{nullptr, shop(), TestContext::session()};
    QComboBox *key = w.findChild<QComboBox *>(QStringLiteral("comboBox"));
    QLineEdit *text = w.findChild<QLineEdit *>(QStringLiteral("orderNumber"));
    QCalendarWidget *calendar = w.findChild<QCalendarWidget *>(QStringLiteral("calendar"));
    QPushButton *search = w.findChild<QPushButton *>(QStringLiteral("searchButton"));
    QPushButton *add = w.findChild<QPushButton *>(QStringLiteral("addOrdersBtn"));
    QTableView *table = w.findChild<QTableView *>(QStringLiteral("tableView"));
    // Null if the table has another kind of model.
    QStandardItemModel *model() const { return qobject_cast<QStandardItemModel *>(table->model()); }

    // Presses "检索" and waits until the window is idle again.
    bool searchFor(int keyIndex, const QString &keyword = QString())
    {
        key->setCurrentIndex(keyIndex);
        text->setText(keyword);
        search->click();
        // The click disables the button before it returns, as searchBodies() checks, so this wait
        // cannot end before a started search has finished. If the window refuses to search, the
        // button never changes and the result is true at once. After 10 seconds the result is
        // false.
        return QTest::qWaitFor([this] { return search->isEnabled() && search->text() == QStringLiteral("检索"); },
                               10000);
    }
};

} // namespace

class TstSearchOrderWindow : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestEnv::init();
        // A spy has to find the argument type at run time in order to copy it, so the registration
        // comes before the first QSignalSpy.
        qRegisterMetaType<QList<ImportOrderModel *>>();
    }
    // Runs before every test function and again before each of its data rows, so calls().size()
    // counts the boxes of one row only.
    void init() { AppMessageBox::clearCalls(); }

    void form()
    {
        Window win;
        QCOMPARE(win.w.windowTitle(), QStringLiteral("检索订单 (双击添加订单)"));
        QStringList items;
        for (int i = 0; i < win.key->count(); ++i)
            items << win.key->itemText(i);
        // The positions in this list are the key numbers used in the rest of the tests: 0 is the
        // order number, 1 to 5 are the dates, 6 is the name and 7 the phone.
        QCOMPARE(items, (QStringList{"预约单号", "拍摄日期", "选片日期", "预约日期", "发货日期", "上件日期", "姓名", "电话"}));
        QCOMPARE(win.key->currentIndex(), 0);
        QCOMPARE(win.table->minimumSize(), QSize(400, 400));
        QCOMPARE(win.model()->columnCount(), 13);
        QCOMPARE(win.model()->rowCount(), 0);
        // isHidden() asks about the button itself. isVisible() would be false for all the children
        // here, because the window has not been shown.
        QVERIFY(win.w.findChild<QPushButton *>(QStringLiteral("selectPathButton"))->isHidden());
    }

    void columnWidths()
    {
        // One width for each of the 13 columns. They may add up to more than the width passed in:
        // 1650 for 1000 here, and 1270 for 800 below. The eighth value, for the column with the
        // order path, is the widest in both lists, and the first stays at 130.
        QCOMPARE(SearchOrderWindow::columnWidths(1000),
                 (QVector<int>{130, 100, 100, 100, 100, 100, 130, 320, 110, 130, 110, 110, 110}));
        QCOMPARE(SearchOrderWindow::columnWidths(800),
                 (QVector<int>{130, 74, 75, 75, 75, 75, 83, 268, 83, 83, 83, 83, 83}));
    }

    // The bodies are compared byte for byte, so the order of the fields counts, and it differs
    // between keys: uid stands before eid for some and last for others, name and phone send no
    // uid, and the selection date sends no personid. The searchtype does not follow the position
    // in the box either: key 1 sends 4, key 5 sends 9 and key 6 sends 2.
    void searchBodies_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QByteArray>("body");
        const QByteArray head = "token=" + FormBody::escapeValue(g_token) + "&shopid=S1&searchtype=";
        QTest::newRow("order number, trimmed")
            << 0 << " A123 " << head + "1&keyword=A123&superid=SU&uid=U9&eid=E5&personid=E5";
        // Text of blanks only is still searched for, with an empty keyword, while a field with
        // nothing in it is refused in emptyTextKeysAreRefused().
        QTest::newRow("order number of blanks sends empty")
            << 0 << "   " << head + "1&keyword=&superid=SU&uid=U9&eid=E5&personid=E5";
        QTest::newRow("shooting date ignores text")
            << 1 << "ignored" << head + "4&keyword=2023-05-21&superid=SU&eid=E5&personid=E5&uid=U9";
        QTest::newRow("selection date") << 2 << "" << head + "5&keyword=2023-05-21&superid=SU&eid=E5&uid=U9";
        QTest::newRow("booking date") << 3 << "" << head + "6&keyword=2023-05-21&superid=SU&eid=E5&personid=E5&uid=U9";
        QTest::newRow("shipping date") << 4 << "" << head + "7&keyword=2023-05-21&superid=SU&uid=U9&eid=E5&personid=E5";
        QTest::newRow("put-up date") << 5 << "" << head + "9&keyword=2023-05-21&superid=SU&uid=U9&eid=E5&personid=E5";
        // The name keeps its outer and inner blanks, and neither they nor the characters are
        // percent-encoded; the order number and phone lose their outer blanks.
        QTest::newRow("name as typed, raw UTF-8")
            << 6 << " 张 三 " << head + "2&keyword= " + QString("张 三").toUtf8() + " &superid=SU&eid=E5&personid=E5";
        QTest::newRow("phone trimmed") << 7 << " 138 " << head + "3&keyword=138&superid=SU&eid=E5&personid=E5";
        // Left as typed, the "&" would end the keyword and begin a new field "b". So "&" becomes
        // %26 and "=" becomes %3D.
        QTest::newRow("body separators escaped") << 0 << "a&b=c" << head + "1&keyword=a%26b%3Dc&superid=SU&uid=U9&eid=E5&personid=E5";
    }
    void searchBodies()
    {
        QFETCH(int, key);
        QFETCH(QString, typed);
        BackendFixture backend;
        QVERIFY(backend.isListening());
        backend->setReply(QStringLiteral("order_list"), ordersReply({"A1"}));
        Window win;
        // Set for every row, so that the text rows also show that the calendar's date stays out of
        // their body.
        win.calendar->setSelectedDate(QDate(2023, 5, 21));
        win.key->setCurrentIndex(key);
        win.text->setText(typed);
        win.search->click();
        // No events have been processed since the click, so the button has to be disabled and
        // renamed by the click itself, not when the request goes out.
        QCOMPARE(win.search->isEnabled(), false);
        QCOMPARE(win.search->text(), QStringLiteral("检索中..."));
        QVERIFY(backend.waitForRequests(QStringLiteral("order_list")));
        const BackendServer::Request request = backend.lastRequest(QStringLiteral("order_list"));
        QTEST(request.body, "body");
        QCOMPARE(request.m, QStringLiteral("order"));
        QTRY_COMPARE(win.search->text(), QStringLiteral("检索"));
        QVERIFY(win.search->isEnabled());
        // The one order of the reply plus the "全选" row.
        QCOMPARE(win.model()->rowCount(), 2);
    }

    void emptyTextKeysAreRefused_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("message");
        QTest::newRow("order number") << 0 << "请输入订单号";
        QTest::newRow("name") << 6 << "请输入姓名";
        QTest::newRow("phone") << 7 << "请输入电话";
    }
    void emptyTextKeysAreRefused()
    {
        QFETCH(int, key);
        BackendFixture backend;
        Window win;
        win.key->setCurrentIndex(key);
        win.search->click();
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        QTEST(AppMessageBox::lastCall().text, "message");
        QVERIFY(win.search->isEnabled());
        // Waiting comes first: a request still on its way would not be in the list yet, and the
        // check for an empty list would pass too early.
        QVERIFY(TestEnv::requestsSettled(&win.w));
        QVERIFY(backend->requests().isEmpty());
    }

    void replies()
    {
        BackendFixture backend;
        Window win;
        backend->setReply(QStringLiteral("order_list"), ordersReply({"A1", "A2", "A3"}));
        QVERIFY(win.searchFor(0, QStringLiteral("A")));
        // The same model pointer serves for all the replies below, so the window has to go on
        // using this model.
        QStandardItemModel *m = win.model();
        QCOMPARE(m->rowCount(), 4);
        QCOMPARE(m->item(0, 0)->text(), QStringLiteral("全选"));
        QVERIFY(m->item(0, 0)->isCheckable());
        // Only the first cell of the "全选" row is sure to hold an item. item() returns null for a
        // cell without one, so code that walks the rows has to allow for that.
        QVERIFY(!m->item(0, 1));
        QCOMPARE(m->item(2, 0)->text(), QStringLiteral("A2"));
        QVERIFY(m->item(2, 0)->isCheckable());
        QCOMPARE(m->item(2, 1)->text(), QStringLiteral("一店"));
        QCOMPARE(m->item(2, 3)->text(), QStringLiteral("Li"));
        QCOMPARE(m->item(2, 4)->text(), QStringLiteral("P"));
        QCOMPARE(m->item(2, 7)->text(), QStringLiteral("/photos/A2"));
        QCOMPARE(m->item(2, 12)->text(), QStringLiteral("2023-06-01"));
        QCOMPARE(m->item(2, 1)->textAlignment(), Qt::Alignment(Qt::AlignHCenter | Qt::AlignVCenter));
        QCOMPARE(m->item(2, 7)->textAlignment(), Qt::Alignment());  // left to the view
        // A mark that a refilled table would lose. Together with the row count of 4 it shows,
        // after each reply below, that the earlier results were left alone.
        m->item(1, 0)->setCheckState(Qt::Checked);

        // Replies that change nothing, each with its message.
        struct Case { BackendServer::Reply reply; QString title; QString text; };
        // A numeric code 1 counts as a failure although an order comes with it, and the box then
        // has nothing after the colon, while the string "7" is shown. Two empty strings, as for
        // the reply that is not JSON, mean that no box may appear.
        const QList<Case> cases{
            {BackendServer::Reply::json(QJsonObject{{"code", 1}, {"data", QJsonArray{order("X")}}}), "警告", "错误代码："},
            {BackendServer::Reply::json(QJsonObject{{"code", "7"}}), "警告", "错误代码：7"},
            {BackendServer::Reply::json(QJsonObject{{"code", "1"}, {"data", QJsonArray()}}), "提示", "没有查询到任何订单"},
            {BackendServer::Reply::httpStatus(404), "警告", "检索订单失败：后台出错\n网络请求错误：404 服务器上没有这个地址"},
            {BackendServer::Reply::bytes("not json", "text/plain"), QString(), QString()},
        };
        for (const Case &c : cases) {
            AppMessageBox::clearCalls();
            backend->setReply(QStringLiteral("order_list"), c.reply);
            QVERIFY(win.searchFor(0, QStringLiteral("A")));
            if (c.title.isEmpty()) {
                QVERIFY(AppMessageBox::calls().isEmpty());
            } else {
                QCOMPARE(AppMessageBox::calls().size(), 1);
                QCOMPARE(AppMessageBox::lastCall().title, c.title);
                QCOMPARE(AppMessageBox::lastCall().text, c.text);
                // The parent ties the box to this window and not merely to some window.
                QCOMPARE(AppMessageBox::lastCall().parent.data(), &win.w);
            }
            QCOMPARE(m->rowCount(), 4);
            QCOMPARE(m->item(1, 0)->checkState(), Qt::Checked);
        }

        // No HTTP answer at all: the search had no answer, and why.
        AppMessageBox::clearCalls();
        backend->setReply(QStringLiteral("order_list"), BackendServer::Reply::closed());
        QVERIFY(win.searchFor(7, QStringLiteral("1")));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("检索订单失败：后台没有答复\n网络请求错误：服务器没有应答就关闭了连接"));

        // No back end at all: the box says so. (A window posts to the back
        // end its session was signed in at.)
        AppMessageBox::clearCalls();
        setBackendHost(QStringLiteral("http://127.0.0.1:%1").arg(BackendServer::unusedPort()));
        Window nowhere;
        QVERIFY(nowhere.searchFor(7, QStringLiteral("1")));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("检索订单失败：后台没有答复\n网络请求错误：连接被拒绝：服务器没有运行或不接受连接"));
        QCOMPARE(AppMessageBox::lastCall().parent.data(), &nowhere.w);
    }

    // The results at the size the window opens with: no header and no value
    // is cut short to "…" (they were: "一店东…", "样前对比片师"); the table
    // scrolls sideways instead.
    void readableResults()
    {
        BackendFixture backend;
        // Long names and a long path, because the short values of order() could fit into columns
        // that are too narrow for real ones.
        QJsonObject o = order(QStringLiteral("A1001"),
                              QStringLiteral("/srv/一店/服务器照片/2026-12/12/A1001-1-李小宝-王芳-李强-张明-刘丽/"));
        o.insert(QStringLiteral("storesname"), QStringLiteral("一店东区门市"));
        o.insert(QStringLiteral("wname"), QStringLiteral("王芳-李强-李小宝"));
        o.insert(QStringLiteral("role1"), QStringLiteral("张明明"));
        o.insert(QStringLiteral("tiaosename"), QStringLiteral("陈静"));
        backend->setReply(QStringLiteral("order_list"),
                          BackendServer::Reply::json(QJsonObject{{"code", "1"}, {"data", QJsonArray{o, o}}}));
        Window win;
        // Column and viewport sizes mean something only once the window is on the screen, so it is
        // shown before the search fills the table.
        win.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&win.w));
        QVERIFY(win.searchFor(0, QStringLiteral("A")));
        // Paints now instead of at a later pass of the event loop, so the checks below look at a
        // table drawn with the results.
        win.w.repaint();
        QCOMPARE(TableCheck::cutHeaders(&win.w), QStringList());
        QCOMPARE(TableCheck::cutCells(&win.w), QStringList());
        // A maximum above 0 means that the columns are wider together than the viewport.
        QVERIFY(win.table->horizontalScrollBar()->maximum() > 0);
    }

    // After a search started with the mouse, Return searches again instead
    // of pressing "取消" (which closed the window) — also in a window that is
    // not the active one, as where no window manager activates windows.
    void returnAfterMouseSearch_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("active");
        // The position of each name has to match that of its dialog in windows[] below, since kind
        // is the index into both.
        const char *names[] = {"import order search", "design sorting", "after-sample", "N8 export", "batch deletion"};
        for (int kind = 0; kind < 5; ++kind) {
            QTest::newRow(qPrintable(QStringLiteral("%1, active").arg(names[kind]))) << kind << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, not active").arg(names[kind]))) << kind << false;
        }
    }
    void returnAfterMouseSearch()
    {
        QFETCH(int, kind);
        QFETCH(bool, active);
        BackendFixture backend;
        backend->setReply(QStringLiteral("order_list"), ordersReply({"A1"}));
        const Session session = TestContext::session();
        // All five are built so that a plain index can pick one. The unique_ptr takes over the
        // chosen dialog and the loop deletes the other four, so only one is there to post a
        // request.
        QDialog *windows[] = {new SearchOrderWindow(nullptr, shop(), session),
                              new SearchOrder(nullptr, shop(), session),
                              new SplitAfterSample(nullptr, shop(), session),
                              new ExportN8Result(nullptr, shop(), session),
                              new BatchDeleteOrder(nullptr, shop(), session)};
        std::unique_ptr<QDialog> w(windows[kind]);
        for (int other = 0; other < 5; ++other) {
            if (other != kind)
                delete windows[other];
        }
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        // A second top-level window that can take the active state away from the dialog under
        // test.
        QWidget elsewhere;
        elsewhere.show();
        QApplication::setActiveWindow(active ? static_cast<QWidget *>(w.get()) : &elsewhere);
        // Makes sure the setting worked; otherwise the "not active" rows could pass while testing
        // the active case.
        QCOMPARE(w->isActiveWindow(), active);
        // The window's search text, where it has one (the deletion searches by dates only).
        auto *text = w->findChild<QLineEdit *>(QStringLiteral("orderNumber"));
        if (text)
            text->setText(QStringLiteral("A1"));
        auto *search = w->findChild<QPushButton *>(QStringLiteral("searchButton"));

        // A mouse press can move the focus to the button, which click() would not do, and Qt
        // passes the focus on when the focused widget is disabled. That sequence is what this test
        // is about.
        QTest::mouseClick(search, Qt::LeftButton);
        QTRY_COMPARE(backend->requests().size(), 1);
        QTRY_VERIFY(search->isEnabled());
        // The key goes where the window's focus is, active or not.
        QCOMPARE(w->focusWidget(), text ? static_cast<QWidget *>(text) : search);
        QTest::keyClick(w->focusWidget(), Qt::Key_Return);
        // The second request proves that Return started a search, and the visible window that it
        // did not cancel.
        QTRY_COMPARE(backend->requests().size(), 2);
        QVERIFY(w->isVisible());
    }

    void selectingAndHandingOn()
    {
        BackendFixture backend;
        backend->setReply(QStringLiteral("order_list"), ordersReply({"A1", "A2", "A3", "A4"}));
        Window win;
        QVERIFY(win.searchFor(0, QStringLiteral("A")));
        QStandardItemModel *m = win.model();
        QSignalSpy handed(&win.w, &SearchOrderWindow::addSelectOrderSigl);
        // Orders do not count the "全选" row: table row r belongs to orders.at(r - 1). Rows 2 and 4,
        // checked below, are therefore orders 1 and 3.
        const QList<ImportOrderModel *> orders = win.w.orders();

        // Nothing checked: a message, nothing handed on.
        win.add->click();
        QCOMPARE(handed.count(), 0);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请选择导入的订单"));
        QVERIFY(AppMessageBox::lastCall().hasParent);

        m->item(2, 0)->setCheckState(Qt::Checked);
        m->item(4, 0)->setCheckState(Qt::Checked);
        win.add->click();
        win.add->click();  // again: the window does not filter what it handed on
        QCOMPARE(handed.count(), 2);
        const auto first = handed.at(0).at(0).value<QList<ImportOrderModel *>>();
        QCOMPARE(first, (QList<ImportOrderModel *>{orders.at(1), orders.at(3)}));
        QCOMPARE(handed.at(1).at(0).value<QList<ImportOrderModel *>>(), first);

        // "全选" checks and unchecks every row; a single row does not change it.
        m->item(0, 0)->setCheckState(Qt::Checked);
        for (int r = 1; r <= 4; ++r)
            QCOMPARE(m->item(r, 0)->checkState(), Qt::Checked);
        m->item(3, 0)->setCheckState(Qt::Unchecked);
        QCOMPARE(m->item(0, 0)->checkState(), Qt::Checked);
        // Row 0 is still checked here although row 3 is not, so this is a real change of state.
        // QStandardItem ignores a value it already has, and then nothing would reach the other
        // rows.
        m->item(0, 0)->setCheckState(Qt::Unchecked);
        for (int r = 1; r <= 4; ++r)
            QCOMPARE(m->item(r, 0)->checkState(), Qt::Unchecked);

        // Double-click: the "全选" row hands on nothing, an order row just that order.
        handed.clear();
        // Emitting the signal directly needs neither a shown table nor mouse positions. The column
        // does not matter: row 3, column 5 below hands on orders.at(2).
        emit win.table->doubleClicked(m->index(0, 3));
        QCOMPARE(handed.count(), 0);
        emit win.table->doubleClicked(m->index(3, 5));
        QCOMPARE(handed.count(), 1);
        QCOMPARE(handed.at(0).at(0).value<QList<ImportOrderModel *>>(), QList<ImportOrderModel *>{orders.at(2)});

        // Handed-on orders outlive the window and the next search.
        backend->setReply(QStringLiteral("order_list"), ordersReply({"B1"}));
        QVERIFY(win.searchFor(0, QStringLiteral("B")));
        QCOMPARE(orders.at(1)->getOrderPayForKey(), QStringLiteral("A2"));
        QCOMPARE(orders.at(2)->getOrderPayForKey(), QStringLiteral("A3"));
        // The three orders handed on are the test's to delete. orders.at(0) was never handed on,
        // so it is neither read nor deleted after the second search.
        for (ImportOrderModel *o : {orders.at(1), orders.at(2), orders.at(3)})
            delete o;
    }

    void launcherToolZero()
    {
        SelectTool launcher{QList<ShopInfo>(), TestContext::session()};
        launcher.hide();
        // A QPointer becomes null when the window is destroyed, which is how the last line sees
        // the deletion.
        QPointer<QWidget> opened = launcher.openTool(0, shop());
        auto *window = qobject_cast<SearchOrderWindow *>(opened.data());
        QVERIFY(window);
        QVERIFY(window->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(window->isMaximized());
        window->close();
        // Checked without waiting, so the launcher has to reappear during close(). The deletion
        // set by WA_DeleteOnClose comes later, from the event loop, and is waited for.
        QVERIFY(launcher.isVisible());  // closeSearch() shows the launcher again
        QTRY_VERIFY(opened.isNull());
    }

    void closing()
    {
        Window win;
        QSignalSpy closed(&win.w, &SearchOrderWindow::closeSignal);
        win.w.show();
        win.w.findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
        // Exactly one signal: the launcher reacts to the closing, and a second one would make it
        // do so twice.
        QCOMPARE(closed.count(), 1);
        QVERIFY(!win.w.isVisible());
    }
};

QTEST_MAIN(TstSearchOrderWindow)
#include "tst_searchorderwindow.moc"
