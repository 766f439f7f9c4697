// The put-up window: its searches and put-up requests byte for byte, how
// replies fill and merge its two tables, the scan field and the double-click,
// the replies it refuses, the criteria box with its date popup, the export
// (whole or not at all) and its opening from the launcher's tool mapping.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "calendarpicker.h"
#include "childwidget.h"
#include "fajiandialog.h"
#include "filedialogs.h"
#include "filefixture.h"
#include "globals.h"
#include "putuprecords.h"
#include "selecttool.h"
#include "shangjiandialog.h"
#include "simulatedshare.h"
#include "tablecheck.h"
#include "testcontext.h"
#include "testenv.h"
#include "xlsxreader.h"

#include <QComboBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLineEdit>
#include <QNetworkReply>
#include <QPushButton>
#include <QScreen>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

// Each test sets a canned reply (or a handler) on a test back end, makes the window, works widgets
// found by object name, waits for the recorded request, and then compares its body, the table
// models and the recorded message boxes. The fixture has to exist before shop() and session() are
// called, because they take the back end's address at that moment. Replies come in only while the
// event loop runs, so checks right after a click see the waiting state and later ones use the QTRY
// macros. Message box calls and the file dialog responder outlive a test, so init() and cleanup()
// reset them between data rows.
Q_DECLARE_METATYPE(OrderSearchType)

namespace {
// Starts the body of the searches by number only. The other criteria send shopid first and superid
// after the keyword, so they spell their fields out. Both values must match what shop() sets.
const QByteArray kLogin = "superid=S9&shopid=SH1";

// Text that does not parse, or whose top level is an array, gives an empty object without an
// error. A test that needs such a reply on the wire therefore sends raw bytes instead, as scan()
// does with "[1,2]".
QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

// A put-up reply as the back end sends it: the order with its dates and the
// staff of each step.
const char *const kPutUpReply = R"({"code":"1","message":"上件成功","order":{"orderpayforkey":"K1","servicetimes":"2",
    "babyname":"b","momname":"","dadname":"d","gotodigitaltime":"2024-01-02 10:11:12","gotodigitalname":"张三",
    "selectphotodate":"2023-12-30","selectphototime":"2023-12-31 09:00:00","selectphotoname":"李四",
    "getphotodate":"2024-01-20","urgentdate":"2024-01-15","tiaoxiname":"王五","tiaosename":"赵六"}})";

// Expects the view to hold a QStandardItemModel directly. With a proxy in between the cast would
// give null, and the row numbers used in the tests would no longer be the model's own.
QStandardItemModel *modelOf(QWidget *dlg, const char *view)
{
    return qobject_cast<QStandardItemModel *>(child<QTableView>(dlg, view)->model());
}

// Reads through the index rather than item(), so a cell that was never given an item counts as
// empty text instead of a null pointer.
QStringList rowTexts(QStandardItemModel *model, int row)
{
    QStringList texts;
    for (int c = 0; c < model->columnCount(); ++c)
        texts << model->index(row, c).data().toString();
    return texts;
}

// Each caller shows the window first, because a field in a hidden window does not take the focus
// yet.
void pressReturnIn(QLineEdit *field)
{
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
}

// A calendar popup is a window of its own, so it is looked for among the application's top-level
// widgets. Closed ones may still be listed there until they are deleted, hence the test for
// visibility. The list has no fixed order: first() means something only while a single picker is
// open.
QList<CalendarPicker *> openPickers()
{
    QList<CalendarPicker *> pickers;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *p = qobject_cast<CalendarPicker *>(w); p && p->isVisible())
            pickers << p;
    }
    return pickers;
}
} // namespace

// QtTest runs the private slots in the order they are declared and feeds each from the slot of the
// same name ending in _data. The helpers above them are kept out of that section so that they are
// not run as tests.
class TstPutUp : public QObject
{
    Q_OBJECT

    QTemporaryDir m_home;

    // Every expected body begins with this field. The token is read at each call, so the
    // expectation follows whatever g_token holds at that moment.
    QByteArray token() const { return "token=" + g_token.toUtf8(); }

    // Shop "SH1" of super "S9", staff "E7", and user "U5", signed in at the
    // back end the program points at when it is made.
    static ShopContext shop()
    {
        // The three ids differ so that a mix-up shows in the bodies: SH1 goes out as shopid, S9 as
        // superid, and E7 as both eid and personid.
        return TestContext::shop(QStringLiteral("SH1"), QStringLiteral("S9"), QStringLiteral("E7"));
    }
    // U5 appears as "uid" in the searches only; a put-up request sends the staff id E7 under that
    // same name.
    static Session session() { return TestContext::session(QStringLiteral("U5")); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        // The export's documents folder (made when missing) lies in a home of this run's own.
        QVERIFY(m_home.isValid());
        // Qt derives the documents folder from HOME on Unix, so this must come before a window
        // asks for it. exportRightTable() builds its expected path from the same setting. The
        // folder is a member so that it lasts until the last test has run.
        qputenv("HOME", QFile::encodeName(m_home.path()));
    }

    // Runs before each data row too, so a test can compare calls().size() with a plain number.
    void init() { AppMessageBox::clearCalls(); }

    void cleanup()
    {
        // A picker left open would be counted by openPickers() in the next test.
        // criteriaSearchBodies() opens one for each date criterion and leaves the closing to this
        // loop, which walks a list of its own and so is not disturbed by the closing.
        for (CalendarPicker *p : openPickers())
            p->close();
        // The export tests install lambdas that refer to their local variables. Dropping the
        // responder here also covers a test that returned early on a failed check, after which
        // those variables are gone.
        FileDialogs::setResponder(nullptr);
    }

    void customerNames_data()
    {
        QTest::addColumn<QStringList>("parts");
        QTest::addColumn<QString>("names");
        QTest::newRow("all three") << QStringList{"b", "w", "m"} << "b-w-m";
        // An empty part goes together with its dash: "b", "" and "m" give "b-m", not "b--m".
        QTest::newRow("first and last") << QStringList{"b", "", "m"} << "b-m";
        QTest::newRow("middle only") << QStringList{"", "w", ""} << "w";
        QTest::newRow("none") << QStringList{"", "", ""} << "";
    }
    void customerNames()
    {
        QFETCH(QStringList, parts);
        QFETCH(QString, names);
        // Both tables' records read an order from the same three keys, so one object serves both.
        QJsonObject found{{"bname", parts[0]}, {"wname", parts[1]}, {"mname", parts[2]}};
        QCOMPARE(LeftOrderData::fromOrder(found).customerNames, names);
        QCOMPARE(RightOrderData::fromOrder(found).customerNames, names);
        // A put-up reply names the parts differently. Position decides the pairing: wname matches
        // momname, and mname matches dadname, which comes last.
        QJsonObject putUp{{"babyname", parts[0]}, {"momname", parts[1]}, {"dadname", parts[2]}};
        QCOMPARE(RightOrderData::fromPutUp(putUp).customerNames, names);
    }

    // Each criterion sends its search type with its own field order and the
    // login id as "uid"; the value goes as typed, escaped only where it would
    // break the body.
    void criteriaSearchBodies_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QByteArray>("fields");  // after the token
        // QtTest keeps column values by their metatype, which is why the enum is declared as one
        // at the top; without that neither this column nor its QFETCH compiles.
        QTest::addColumn<OrderSearchType>("type");  // the entry's search
        // Leading and inner blanks stay as they are, while "&" becomes %26, since it would
        // otherwise start a new field.
        QTest::newRow("预约单号") << 0 << " K1 &x" << QByteArray("&" + kLogin + "&searchtype=1&keyword= K1 %26x&uid=U5&eid=E7&personid=E7")
                                 << OrderSearchType::OrderNumber;
        // The search type is not the entry's index: entries 1 to 5 send 4, 5, 6, 7 and 9, entry 6
        // sends 2 and entry 7 sends 3. A new entry needs its own mapping, not an offset.
        QTest::newRow("拍摄日期") << 1 << "2024-01-02" << QByteArray("&shopid=SH1&searchtype=4&keyword=2024-01-02&superid=S9&uid=U5&eid=E7&personid=E7")
                                 << OrderSearchType::ShootDate;
        QTest::newRow("选片日期") << 2 << "2024-01-02" << QByteArray("&shopid=SH1&searchtype=5&keyword=2024-01-02&superid=S9&uid=U5&eid=E7&personid=E7")
                                 << OrderSearchType::SelectDate;
        QTest::newRow("预约日期") << 3 << "2024-01-02" << QByteArray("&shopid=SH1&searchtype=6&keyword=2024-01-02&superid=S9&uid=U5&eid=E7&personid=E7")
                                 << OrderSearchType::BookDate;
        QTest::newRow("发货日期") << 4 << "2024-01-02" << QByteArray("&shopid=SH1&searchtype=7&keyword=2024-01-02&superid=S9&uid=U5&eid=E7&personid=E7")
                                 << OrderSearchType::ShipDate;
        QTest::newRow("上件日期") << 5 << "2024-01-02" << QByteArray("&shopid=SH1&searchtype=9&keyword=2024-01-02&superid=S9&uid=U5&eid=E7&personid=E7")
                                 << OrderSearchType::PutUpDate;
        // The name goes out as plain UTF-8 with its blank, without percent escapes.
        QTest::newRow("姓名") << 6 << "王 芳" << QByteArray("&shopid=SH1&searchtype=2&keyword=王 芳&superid=S9&uid=U5&eid=E7&personid=E7")
                                 << OrderSearchType::Name;
        // A "+" in a form body is read as a blank, so it has to go as %2B, while the real blank
        // after "86" stays.
        QTest::newRow("电话") << 7 << "+86 138" << QByteArray("&shopid=SH1&searchtype=3&keyword=%2B86 138&superid=S9&uid=U5&eid=E7&personid=E7")
                                 << OrderSearchType::Phone;
    }
    void criteriaSearchBodies()
    {
        QFETCH(int, index);
        QFETCH(QString, value);
        QFETCH(QByteArray, fields);
        QFETCH(OrderSearchType, type);
        BackendFixture backend;
        backend->setReply("order_list", BackendServer::Reply::json(json(R"({"code":"1","data":[]})")));
        ShangJianDialog dlg(nullptr, shop(), session());
        auto *criteria = child<QComboBox>(&dlg, "comboBox");
        auto *field = child<QLineEdit>(&dlg, "lineEdit_orderid2");
        auto *search = child<QPushButton>(&dlg, "pushButton_2");
        // Entries 1 to 5 are the dates: choosing one locks the field against typing and opens a
        // calendar popup.
        criteria->setCurrentIndex(index);
        QCOMPARE(field->isReadOnly(), index >= 1 && index <= 5);

        // That this click sent nothing is proved further down, where the back end has seen exactly
        // one request after the second click.
        search->click();  // empty value: a warning, nothing sent
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        QCOMPARE(AppMessageBox::lastCall().text,
                 QString(index == 0 ? "请输入订单号" : index <= 5 ? "请选择日期" : index == 6 ? "请输入姓名" : "请输入电话"));

        // Read-only stops typing but not setText(), so a date can be set here without going
        // through the popup.
        field->setText(value);
        search->click();
        // The event loop has not run since the click, so the reply cannot have been handled yet
        // and the waiting state is certain to be seen.
        QVERIFY(!search->isEnabled());
        QCOMPARE(search->text(), QStringLiteral("检索中..."));
        QVERIFY(backend.waitForRequests("order_list"));
        QCOMPARE(backend.lastRequest("order_list").body, token() + fields);
        QCOMPARE(backend->requests("order_list").size(), 1);
        // The request having arrived does not mean its reply has been handled, so the button's
        // return is waited for.
        QTRY_VERIFY(search->isEnabled());
        QCOMPARE(search->text(), QStringLiteral("检索"));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有查询到任何订单"));

        // The entry's search, called by its type, sends the same body.
        dlg.search(type, value);
        // The count is a total that includes the click's request; waiting for 2 makes
        // lastRequest() the one sent by search().
        QVERIFY(backend.waitForRequests("order_list", 2));
        QCOMPARE(backend.lastRequest("order_list").body, token() + fields);
    }

    // The look-up by number fills the left table; a second look-up of the
    // same order keeps the first values. A double-click puts the order up
    // (the row leaves at once) and the reply's record joins the right table.
    void lookUpAndDoubleClick()
    {
        BackendFixture backend;
        // K1 lacks its middle name and K2 has only that one. K1 also carries a store name, which
        // the left table has no column for.
        backend->setReply("order_list", BackendServer::Reply::json(json(R"({"code":"1","data":[
            {"orderpayforkey":"K1","servicetimes":"2","order_photo_id":"P1","bname":"b","mname":"m","order_price":"3299",
             "selectphotoname":"李四","twosales":"200","debt":"50","storesname":"一店"},
            {"orderpayforkey":"K2","servicetimes":"1","order_photo_id":"P2","wname":"w"}]})")));
        backend->setReply("gotodigitalid_post", BackendServer::Reply::json(json(kPutUpReply)));
        ShangJianDialog dlg(nullptr, shop(), session());
        auto *number = child<QLineEdit>(&dlg, "lineEdit_orderid");
        auto *lookUp = child<QPushButton>(&dlg, "pushButton");
        // Text of blanks alone counts as empty, yet the blanks around " K1 " below are sent:
        // trimming decides only whether there is something to look up.
        number->setText("   ");
        lookUp->click();
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请输入订单号"));
        QCOMPARE(backend->requests().size(), 0);

        number->setText(" K1 ");
        lookUp->click();
        QCOMPARE(lookUp->text(), QStringLiteral("检索中..."));
        QVERIFY(backend.waitForRequests("order_list"));
        QCOMPARE(backend.lastRequest("order_list").body,
                 token() + "&" + kLogin + "&searchtype=1&keyword= K1 &uid=U5&eid=E7&personid=E7");
        auto *left = modelOf(&dlg, "tableView_left");
        QTRY_COMPARE(left->rowCount(), 2);
        QVERIFY(lookUp->isEnabled());
        // The first cell joins orderpayforkey and servicetimes, "K1" and "2", into "K1-2"; this
        // combined number tells one listed order from another.
        QCOMPARE(rowTexts(left, 0), (QStringList{"K1-2", "b-m", "3299", "李四", "200", "50"}));
        QCOMPARE(left->item(0, 1)->textAlignment(), Qt::AlignCenter);

        // The same order comes back with the price 1. The left table skips a number it already
        // lists, so 3299 stays; the right table does the opposite and takes the newer values.
        backend->setReply("order_list", BackendServer::Reply::json(json(
            R"({"code":"1","data":[{"orderpayforkey":"K1","servicetimes":"2","order_price":"1"}]})")));
        lookUp->click();
        QVERIFY(backend.waitForRequests("order_list", 2));
        // Nothing in the table changes this time, so the button is the only sign that the reply
        // has been handled.
        QTRY_VERIFY(lookUp->isEnabled());
        QCOMPARE(left->rowCount(), 2);
        QCOMPARE(left->item(0, 2)->text(), QStringLiteral("3299"));

        // The slot is reached by its name and runs within this call, so the row count can be
        // checked on the next line. Renaming the slot still compiles; the call then does nothing
        // and that check fails. Column 3 shows that the whole row reacts, not just the number.
        QMetaObject::invokeMethod(&dlg, "on_tableView_left_doubleClicked", Q_ARG(QModelIndex, left->index(0, 3)));
        QCOMPARE(left->rowCount(), 1);  // gone before the back end answers
        QCOMPARE(left->item(0, 0)->text(), QStringLiteral("K2-1"));
        QVERIFY(backend.waitForRequests("gotodigitalid_post"));
        // The order is put up by its order_photo_id, P1, and not by the booking number shown in
        // the row.
        QCOMPARE(backend.lastRequest("gotodigitalid_post").body,
                 token() + "&uid=E7&shopid=SH1&order_photo_id=P1&superid=S9&eid=E7&personid=E7");
        auto *right = modelOf(&dlg, "tableView_right");
        QTRY_COMPARE(right->rowCount(), 1);
        // Times are cut to their day, so "2024-01-02 10:11:12" shows as "2024-01-02". The store is
        // empty because the reply has none, the empty momname leaves "b-d", and the urgent date
        // comes before the pick-up date although the reply has them the other way round.
        QCOMPARE(rowTexts(right, 0), (QStringList{"K1-2", "", "张三", "2024-01-02", "b-d", "2023-12-30", "2023-12-31",
                                                  "李四", "王五", "赵六", "2024-01-15", "2024-01-20"}));
        // Put up by double-click: the back end's message is shown.
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("提示"));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("上件成功"));
    }

    // Return in the scan field puts the scanned id up as it is, without a
    // look-up; the answer decides what the user sees.
    void scan_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("title");  // of the one box shown, empty for none
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rightRows");
        QTest::newRow("put up") << QByteArray(kPutUpReply) << "" << "" << 1;
        // Code 1002 still brings the record into the right table, but unlike code 1 it shows the
        // message even for a scan.
        QTest::newRow("1002: already put up")
            << QByteArray(R"({"code":"1002","message":"该订单已上件","order":{"orderpayforkey":"K1","servicetimes":"2"}})")
            << "提示" << "该订单已上件" << 1;
        QTest::newRow("refused") << QByteArray(R"({"code":"0","message":"订单不存在"})") << "警告" << "订单不存在" << 0;
        // The code must be the string "1"; the number 1 counts as a refusal.
        QTest::newRow("numeric code") << QByteArray(R"({"code":1,"message":"?"})") << "警告" << "?" << 0;
        // Success without an order still adds a row. Its number is built from two empty parts,
        // which leaves just the dash.
        QTest::newRow("no order object") << QByteArray(R"({"code":"1","message":"ok"})") << "" << "" << 1;
        // A reply whose top level is not an object is dropped: no box and no row.
        QTest::newRow("not an object") << QByteArray("[1,2]") << "" << "" << 0;
    }
    void scan()
    {
        QFETCH(QByteArray, reply);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(int, rightRows);
        BackendFixture backend;
        backend->setReply("gotodigitalid_post", BackendServer::Reply::bytes(reply, "application/json"));
        ShangJianDialog dlg(nullptr, shop(), session());
        dlg.show();
        auto *scan = child<QLineEdit>(&dlg, "lineEdit");
        // The field is still empty, so this gives the warning. The calls are cleared after it so
        // that the count below covers the put-up alone.
        pressReturnIn(scan);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请输入订单号"));
        AppMessageBox::clearCalls();

        scan->setText(" 8800&1 ");
        QTest::keyClick(scan, Qt::Key_Enter);  // the keypad's Enter sends nothing
        QTest::keyClick(scan, Qt::Key_Escape); // nor closes the window
        QVERIFY(dlg.isVisible());
        pressReturnIn(scan);
        // The text stays in the field but is selected, so the next scan replaces it instead of
        // being added to it.
        QCOMPARE(scan->selectedText(), QStringLiteral(" 8800&1 "));
        QVERIFY(backend.waitForRequests("gotodigitalid_post"));
        QCOMPARE(backend.lastRequest("gotodigitalid_post").body,
                 token() + "&uid=E7&shopid=SH1&order_photo_id= 8800%261 &superid=S9&eid=E7&personid=E7");
        // Counts requests of every kind, so it also shows that the empty Return, Enter and Escape
        // sent nothing and that no look-up went ahead of the put-up.
        QCOMPARE(backend->requests().size(), 1);
        // Handled (the reply released), and the buttons stay usable whatever came back.
        QTRY_VERIFY(dlg.findChildren<QNetworkReply *>().isEmpty());
        QVERIFY(child<QPushButton>(&dlg, "pushButton_2")->isEnabled());
        QCOMPARE(AppMessageBox::calls().size(), title.isEmpty() ? 0 : 1);
        if (!title.isEmpty()) {
            QCOMPARE(AppMessageBox::lastCall().title, title);
            QCOMPARE(AppMessageBox::lastCall().text, text);
        }
        auto *right = modelOf(&dlg, "tableView_right");
        QCOMPARE(right->rowCount(), rightRows);
        // The closing quote matters: without it "orderpayforkey" would match as well.
        if (rightRows && reply.contains("\"order\""))
            QCOMPARE(right->item(0, 0)->text(), QStringLiteral("K1-2"));
        if (rightRows && !reply.contains("\"order\""))
            QCOMPARE(right->item(0, 0)->text(), QStringLiteral("-"));
        // The record's times show whole ("2024-01-02 10:11:12" was cut to
        // "2024-…" at the default width); the set widths stay.
        QCOMPARE(TableCheck::cutCells(&dlg), QStringList());
        QCOMPARE(child<QTableView>(&dlg, "tableView_right")->columnWidth(0), 200);
        QCOMPARE(child<QTableView>(&dlg, "tableView_right")->columnWidth(4), 150);
    }

    // A double-clicked row leaves at once and stays gone when the back end
    // refuses; the same scan twice adds the record, then updates it.
    void refusedDoubleClickAndRepeatedScan()
    {
        BackendFixture backend;
        backend->setReply("order_list", BackendServer::Reply::json(json(
            R"({"code":"1","data":[{"orderpayforkey":"K1","servicetimes":"2","order_photo_id":"P1"}]})")));
        backend->setReply("gotodigitalid_post",
                          BackendServer::Reply::json(json(R"({"code":"0","message":"订单不存在"})")));
        ShangJianDialog dlg(nullptr, shop(), session());
        dlg.show();
        child<QLineEdit>(&dlg, "lineEdit_orderid")->setText("K1");
        child<QPushButton>(&dlg, "pushButton")->click();
        auto *left = modelOf(&dlg, "tableView_left");
        QTRY_COMPARE(left->rowCount(), 1);
        QMetaObject::invokeMethod(&dlg, "on_tableView_left_doubleClicked", Q_ARG(QModelIndex, left->index(0, 0)));
        QCOMPARE(left->rowCount(), 0);
        QTRY_COMPARE(AppMessageBox::lastCall().text, QStringLiteral("订单不存在"));
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        // Checked again now that the refusal has been handled: the row is not put back.
        QCOMPARE(left->rowCount(), 0);
        QVERIFY(dlg.rightData().isEmpty());

        backend->setReply("gotodigitalid_post", BackendServer::Reply::json(json(kPutUpReply)));
        AppMessageBox::clearCalls();
        auto *scan = child<QLineEdit>(&dlg, "lineEdit");
        scan->setText("P1");
        pressReturnIn(scan);
        auto *right = modelOf(&dlg, "tableView_right");
        QTRY_COMPARE(right->rowCount(), 1);
        // Only gotodigitalname holds this name, so the second reply differs from the first in a
        // single cell, column 2.
        QByteArray later = kPutUpReply;
        later.replace("张三", "李四");
        backend->setReply("gotodigitalid_post", BackendServer::Reply::json(json(later)));
        // The field still holds P1 from the first scan, so Return alone repeats it.
        pressReturnIn(scan);
        QTRY_COMPARE(right->item(0, 2)->text(), QStringLiteral("李四"));
        QCOMPARE(right->rowCount(), 1);
        // One refused double-click and two scans.
        QCOMPARE(backend->requests("gotodigitalid_post").size(), 3);
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // A criteria search replaces the values of a listed order in place and
    // appends the others; a put-up updates every row of its booking number.
    void rightTableMerges()
    {
        BackendFixture backend;
        // Two rows share the booking number K1 and differ only in servicetimes. A search tells
        // them apart by the combined number; a put-up, further down, does not.
        backend->setReply("order_list", BackendServer::Reply::json(json(R"({"code":"1","data":[
            {"orderpayforkey":"K1","servicetimes":"1","storesname":"一店","gotodigitaltime":"2024-01-01"},
            {"orderpayforkey":"K1","servicetimes":"2","storesname":"一店"}]})")));
        ShangJianDialog dlg(nullptr, shop(), session());
        // The criteria box is left at its first entry, so this searches by order number.
        child<QLineEdit>(&dlg, "lineEdit_orderid2")->setText("K1");
        auto *search = child<QPushButton>(&dlg, "pushButton_2");
        search->click();
        auto *right = modelOf(&dlg, "tableView_right");
        QTRY_COMPARE(right->rowCount(), 2);

        backend->setReply("order_list", BackendServer::Reply::json(json(R"({"code":"1","data":[
            {"orderpayforkey":"K3","servicetimes":"1"},
            {"orderpayforkey":"K1","servicetimes":"2","storesname":"二店","gotodigitaltime":"2024-02-03 08:00:00"}]})")));
        // A disabled button ignores click(), and the rows may be there before it is enabled again;
        // without this wait the second search might not be sent.
        QTRY_VERIFY(search->isEnabled());
        search->click();
        // K3 comes first in the reply but goes to the end, while K1-2 keeps row 1 and takes its
        // new values there.
        QTRY_COMPARE(right->rowCount(), 3);
        QCOMPARE(right->item(1, 0)->text(), QStringLiteral("K1-2"));
        QCOMPARE(right->item(1, 1)->text(), QStringLiteral("二店"));
        QCOMPARE(right->item(1, 3)->text(), QStringLiteral("2024-02-03"));
        QCOMPARE(right->item(2, 0)->text(), QStringLiteral("K3-1"));

        backend->setReply("gotodigitalid_post", BackendServer::Reply::json(json(kPutUpReply)));
        dlg.postShangJian(QStringLiteral("P1"));
        // The row count stays at 3, so a changed value is waited for instead. A put-up matches by
        // orderpayforkey alone and replaces the whole record, so row 0, which was K1-1, becomes
        // K1-2 and loses its store.
        QTRY_COMPARE(dlg.rightData().at(0).gotoDigitalName, QStringLiteral("张三"));
        QCOMPARE(right->rowCount(), 3);
        QCOMPARE(right->item(0, 0)->text(), QStringLiteral("K1-2"));  // both K1 rows took the record
        QCOMPARE(right->item(1, 0)->text(), QStringLiteral("K1-2"));
        QCOMPARE(right->item(1, 1)->text(), QString());  // a put-up record has no store
        QCOMPARE(right->item(2, 0)->text(), QStringLiteral("K3-1"));
    }

    void searchFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("text");  // of the box, empty for none
        // A code that is not a string reads as empty, so nothing follows the colon, and the data
        // sent with it is ignored.
        QTest::newRow("numeric code") << 200 << QByteArray(R"({"code":1,"data":[{}]})") << "错误代码：";
        QTest::newRow("refused") << 200 << QByteArray(R"({"code":"3"})") << "错误代码：3";
        QTest::newRow("no data") << 200 << QByteArray(R"({"code":"1"})") << "没有查询到任何订单";
        // A body that does not parse ends the search without a box; the buttons must still come
        // back.
        QTest::newRow("not JSON") << 200 << QByteArray("<html>") << "";
        QTest::newRow("server error") << 500 << QByteArray() << "检索订单失败：后台出错\n网络请求错误：500 服务器内部错误";
    }
    void searchFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, text);
        BackendFixture backend;
        BackendServer::Reply reply = BackendServer::Reply::bytes(body, "application/json");
        reply.status = status;
        backend->setReply("order_list", reply);
        ShangJianDialog dlg(nullptr, shop(), session());
        // Both searches are sent before either is answered. Each button locks only itself, so one
        // reply setting serves two requests and every failure is seen on both paths.
        child<QLineEdit>(&dlg, "lineEdit_orderid")->setText("K1");
        child<QPushButton>(&dlg, "pushButton")->click();
        child<QLineEdit>(&dlg, "lineEdit_orderid2")->setText("K1");
        child<QPushButton>(&dlg, "pushButton_2")->click();
        QVERIFY(backend.waitForRequests("order_list", 2));
        QTRY_VERIFY(child<QPushButton>(&dlg, "pushButton")->isEnabled());
        QTRY_VERIFY(child<QPushButton>(&dlg, "pushButton_2")->isEnabled());
        QCOMPARE(child<QPushButton>(&dlg, "pushButton")->text(), QStringLiteral("检索"));
        QCOMPARE(modelOf(&dlg, "tableView_left")->rowCount() + modelOf(&dlg, "tableView_right")->rowCount(), 0);
        QTRY_VERIFY(dlg.findChildren<QNetworkReply *>().isEmpty());
        // One box for each of the two searches, or none at all.
        QCOMPARE(AppMessageBox::calls().size(), text.isEmpty() ? 0 : 2);
        if (!text.isEmpty())
            QCOMPARE(AppMessageBox::lastCall().text, text);
    }

    // Requests overlap; each reply goes where its own request asked: a slow
    // look-up lands in the left list although a criteria search was sent
    // after it, and a scanned put-up stays silent although a double-click
    // followed it.
    void overlappingRequests()
    {
        BackendFixture backend;
        backend->setHandler([](const BackendServer::Request &r) -> std::optional<BackendServer::Reply> {
            // The delay is chosen so that replies come in the reverse order of their requests: the
            // K1 look-up and the scanned put-up wait 400 ms, while the K2 search and the
            // double-click's put-up are answered at once. A field missing from the form reads as
            // empty and matches neither.
            const bool slow = r.form.value("keyword") == "K1" || r.form.value("order_photo_id") == "SCANNED";
            QByteArray body;
            if (r.a == "order_list")
                body = R"({"code":"1","data":[{"orderpayforkey":")" + r.form.value("keyword").toUtf8()
                    + R"(","servicetimes":"1","order_photo_id":"P)" + r.form.value("keyword").toUtf8() + R"("}]})";
            else
                body = R"({"code":"1","message":"上件成功","order":{"orderpayforkey":")"
                    + r.form.value("order_photo_id").toUtf8() + R"(","servicetimes":"1"}})";
            return BackendServer::Reply::bytes(body, "application/json").withDelay(slow ? 400 : 0);
        });
        ShangJianDialog dlg(nullptr, shop(), session());
        child<QLineEdit>(&dlg, "lineEdit_orderid")->setText("K1");
        child<QPushButton>(&dlg, "pushButton")->click();
        child<QLineEdit>(&dlg, "lineEdit_orderid2")->setText("K2");
        child<QPushButton>(&dlg, "pushButton_2")->click();
        // The left row belongs to the slow reply. Once it is there the quick one has been handled
        // too, so the right list is compared without waiting.
        QTRY_COMPARE(dlg.leftData().size(), 1);
        QCOMPARE(dlg.leftData().first().orderNo, QStringLiteral("K1-1"));
        QCOMPARE(dlg.rightData().size(), 1);
        QCOMPARE(dlg.rightData().first().orderNo, QStringLiteral("K2-1"));

        dlg.show();
        auto *scan = child<QLineEdit>(&dlg, "lineEdit");
        scan->setText("SCANNED");
        pressReturnIn(scan);
        // The look-up's row carries the id "PK1", made by the handler from "P" and the keyword.
        // This put-up is therefore a quick one and is answered before the scan sent ahead of it.
        QMetaObject::invokeMethod(&dlg, "on_tableView_left_doubleClicked",
                                  Q_ARG(QModelIndex, modelOf(&dlg, "tableView_left")->index(0, 0)));
        // K2-1 from the search, then PK1-1 from the double-click and SCANNED-1 from the scan. The
        // third row means that both put-ups have been handled, so the number of boxes is final.
        QTRY_COMPARE(dlg.rightData().size(), 3);
        QCOMPARE(AppMessageBox::calls().size(), 1);  // the double-click's put-up only
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("上件成功"));
    }

    // Date criteria lock the field and open a calendar popup each time the
    // box changes into one; the popup's day (or its clearing) lands in the field.
    void criteriaDates()
    {
        ShangJianDialog dlg(nullptr, shop(), session());
        auto *criteria = child<QComboBox>(&dlg, "comboBox");
        auto *field = child<QLineEdit>(&dlg, "lineEdit_orderid2");
        QVERIFY(openPickers().isEmpty());
        QVERIFY(!field->isReadOnly());
        // Gives the change of criterion something to clear; a number left in the field would
        // otherwise be sent as a date.
        field->setText("K1");
        criteria->setCurrentIndex(1);
        QVERIFY(field->text().isEmpty());
        QVERIFY(field->isReadOnly());
        QCOMPARE(openPickers().size(), 1);
        // Over the middle of the screen, not in its top-left corner.
        const QRect available = openPickers().first()->screen()->availableGeometry();
        // (Within the frame the window system adds, guessed before it is shown.)
        QVERIFY((openPickers().first()->frameGeometry().center() - available.center()).manhattanLength() < 40);
        // Emitting the picker's signal takes the place of a click on a day; an empty string is how
        // it reports a cleared date. The picker itself stays open, which the counts below rely on.
        emit openPickers().first()->urgentDate(QStringLiteral("2024-01-02"));
        QCOMPARE(field->text(), QStringLiteral("2024-01-02"));
        emit openPickers().first()->urgentDate(QString());
        QVERIFY(field->text().isEmpty());
        criteria->setCurrentIndex(1);  // no change, no popup
        QCOMPARE(openPickers().size(), 1);
        criteria->setCurrentIndex(5);
        // The second date criterion opens a popup of its own beside the first one, which is still
        // open.
        QCOMPARE(openPickers().size(), 2);
        criteria->setCurrentIndex(6);
        QVERIFY(!field->isReadOnly());
        // A text criterion unlocks the field and opens no popup, but does not close the earlier
        // ones either.
        QCOMPARE(openPickers().size(), 2);
    }

    // The export writes the right table as a workbook.
    void exportRightTable()
    {
        QTemporaryDir dir;
        BackendFixture backend;
        // The first order leaves gaps between its values and the second has a number with leading
        // zeros, so shifted columns or a number read as a figure would show in the workbook.
        backend->setReply("order_list", BackendServer::Reply::json(json(R"({"code":"1","data":[
            {"orderpayforkey":"K1","servicetimes":"1","storesname":"一店","bname":"b","getphotodate":"2024-03-01"},
            {"orderpayforkey":"0012","servicetimes":"3","gotodigitalname":"张三"}]})")));
        ShangJianDialog dlg(nullptr, shop(), session());
        child<QLineEdit>(&dlg, "lineEdit_orderid2")->setText("K");
        child<QPushButton>(&dlg, "pushButton_2")->click();
        QTRY_COMPARE(dlg.rightData().size(), 2);

        QList<FileDialogs::Call> asked;
        FileDialogs::setResponder([&](const FileDialogs::Call &call) {
            asked << call;
            // The answer ends in .xls, but the file is expected as .xlsx: the export writes that
            // format only and sets the name to match.
            return QStringList{dir.filePath("上件.xls")};
        });
        child<QPushButton>(&dlg, "pushButton_3")->click();
        QTRY_VERIFY(QFileInfo::exists(dir.filePath("上件.xlsx")));   // written whole, off the window's thread
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().kind, FileDialogs::SaveFile);
        QCOMPARE(asked.first().caption, QStringLiteral("保存"));
        QCOMPARE(asked.first().filter, QStringLiteral("Excel 文件(*.xls *.xlsx)"));
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        QCOMPARE(asked.first().dir, documents + "/" + QDate::currentDate().toString("yyyy-MM-dd") + "上件导出文件.xlsx");

        QString error;
        const QList<QStringList> rows = XlsxReader::rows(dir.filePath("上件.xlsx"), &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        // The header row and two orders.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.at(0), RightOrderData::headers());
        // Missing values are written as empty cells, so the date stays in the twelfth column,
        // under its own header.
        QCOMPARE(rows.at(1), (QStringList{"K1-1", "一店", "", "", "b", "", "", "", "", "", "", "2024-03-01"}));
        QCOMPARE(rows.at(2).mid(0, 3), (QStringList{"0012-3", "", "张三"}));
        QVERIFY(AppMessageBox::calls().isEmpty());

        // Cancelled: nothing written.
        FileDialogs::setResponder([](const FileDialogs::Call &) { return QStringList(); });
        // A cancelled dialog answers with an empty list, which must not be taken for a file name.
        child<QPushButton>(&dlg, "pushButton_3")->click();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"上件.xlsx"});
    }

    // A workbook the disk refuses at its flush or its close is no export: the
    // box names it and the earlier file under its name stays whole.
    void exportRefusedKeepsEarlierFile_data()
    {
        QTest::addColumn<bool>("atFlush");
        QTest::newRow("flush refused") << true;
        QTest::newRow("close refused") << false;
    }
    void exportRefusedKeepsEarlierFile()
    {
        QFETCH(bool, atFlush);
        // The refusals below come from the simulated share; without it the export would simply
        // succeed.
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir dir;
        const QString file = dir.filePath("上件.xlsx");
        QVERIFY(FileFixture::write(file, "earlier"));
        BackendFixture backend;
        backend->setReply("order_list", BackendServer::Reply::json(json(R"({"code":"1","data":[
            {"orderpayforkey":"K1","servicetimes":"1"}]})")));
        ShangJianDialog dlg(nullptr, shop(), session());
        child<QLineEdit>(&dlg, "lineEdit_orderid2")->setText("K");
        child<QPushButton>(&dlg, "pushButton_2")->click();
        QTRY_COMPARE(dlg.rightData().size(), 1);
        FileDialogs::setResponder([&](const FileDialogs::Call &) { return QStringList{file}; });

        SimulatedShare::Scope scope{QString()};
        // Set only now, after the earlier file has been written and the table filled, so that the
        // export is the one write that meets the refusal.
        if (atFlush)
            SimulatedShare::failFlush(dir.path());
        else
            SimulatedShare::failClose(dir.path());
        child<QPushButton>(&dlg, "pushButton_3")->click();
        // The file is written off the window's thread, so the box comes some time after the click.
        QTRY_COMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        // Only the start is compared, because the reason given after the file's name is not fixed
        // here.
        QVERIFY2(AppMessageBox::lastCall().text.startsWith(QStringLiteral("导出失败：") + QDir::toNativeSeparators(file)),
                 qPrintable(AppMessageBox::lastCall().text));
        QCOMPARE(FileFixture::read(file), QByteArray("earlier"));
        // Hidden files are listed too, so a working file left behind under a dotted name would
        // show.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"上件.xlsx"});
    }

    // The criteria field of both dispatch windows shows a mobile number or a
    // date whole, even with the window at its smallest (the criteria row had
    // squeezed it to three characters).
    void criteriaFieldKeepsRoom_data()
    {
        QTest::addColumn<bool>("putUp");
        QTest::addColumn<QString>("value");
        for (const QString &value : {QStringLiteral("13800138000"), QStringLiteral("2026-12-12"), QStringLiteral("A1002-2")}) {
            QTest::newRow(qPrintable(QStringLiteral("put-up, ") + value)) << true << value;
            QTest::newRow(qPrintable(QStringLiteral("send-out, ") + value)) << false << value;
        }
    }
    void criteriaFieldKeepsRoom()
    {
        QFETCH(bool, putUp);
        QFETCH(QString, value);
        // The two windows share no type closer than QDialog, so both branches are cast to it; the
        // pointer deletes whichever was made.
        std::unique_ptr<QDialog> dlg(putUp ? static_cast<QDialog *>(new ShangJianDialog(nullptr, shop(), session()))
                                           : static_cast<QDialog *>(new FaJianDialog(nullptr, shop(), session())));
        dlg->resize(1, 1);  // the layout keeps its minimum
        dlg->show();
        // The layout gives the field its final width only once the window is shown, so measuring
        // earlier would be meaningless.
        QVERIFY(QTest::qWaitForWindowExposed(dlg.get()));
        auto *field = child<QLineEdit>(dlg.get(), "lineEdit_orderid2");
        field->setText(value);
        // Shown whole, the text does not scroll: its end lies one text width
        // after its start and inside the field.
        const auto cursor = [field](int position) {
            // Moving the cursor makes the field scroll until the cursor is visible, and the
            // rectangle is in the field's own coordinates. With a text 90 wide in a field of 60,
            // the end would sit near 60 instead of 90 after the start, so the distance gives the
            // cut away.
            field->setCursorPosition(position);
            return field->inputMethodQuery(Qt::ImCursorRectangle).toRect();
        };
        // The start has to be measured before the end, as the field is then scrolled fully back.
        const int start = cursor(0).center().x();
        const QRect end = cursor(value.size());
        QCOMPARE(end.center().x() - start, field->fontMetrics().horizontalAdvance(value));
        QVERIFY(end.right() <= field->width());
    }

    void openedByTheLauncher()
    {
        SelectTool launcher({}, session());
        // The tool number 2 stands for the put-up window in the launcher's mapping. The guarded
        // pointer turns null when the window is deleted, which the last check needs.
        QPointer<QWidget> window = launcher.openTool(2, shop());
        auto *dlg = qobject_cast<ShangJianDialog *>(window.data());
        QVERIFY(dlg);
        QVERIFY(dlg->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->windowTitle(), QStringLiteral("上件管理"));
        // The same column counts as the rows compared in lookUpAndDoubleClick(); a new column has
        // to be added in both places.
        QCOMPARE(modelOf(dlg, "tableView_left")->columnCount(), 6);
        QCOMPARE(modelOf(dlg, "tableView_right")->columnCount(), 12);
        QCOMPARE(child<QTableView>(dlg, "tableView_left")->columnWidth(0), 200);
        QCOMPARE(child<QTableView>(dlg, "tableView_left")->columnWidth(1), 150);
        QCOMPARE(child<QTableView>(dlg, "tableView_right")->columnWidth(0), 200);
        QCOMPARE(child<QTableView>(dlg, "tableView_right")->columnWidth(4), 150);
        dlg->close();
        // Closing only schedules the deletion, so the event loop must run before the pointer is
        // null. The plain pointer dlg must not be used after this.
        QTRY_VERIFY(window.isNull());
    }
};

QTEST_MAIN(TstPutUp)
#include "tst_putup.moc"
