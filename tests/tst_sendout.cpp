// The send-out window: its search, scan, product and submission requests
// byte for byte, the order and product tables with the set-all row, the
// "sendgoodsinfo" JSON, the re-query after a submission, replies arriving in
// any order, the labels it prints and the workbook it exports.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "fajiandialog.h"
#include "filedialogs.h"
#include "globals.h"
#include "readablecolumns.h"
#include "recordingprinttarget.h"
#include "selecttool.h"
#include "simulatedshare.h"
#include "spreadsheetexport.h"
#include "tablecheck.h"
#include "testcontext.h"
#include "testenv.h"
#include "wholefile.h"
#include "xlsxreader.h"

#include <QComboBox>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(OrderSearchType)

namespace {

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

const char *const kOrderList = R"({"code":"1",
    "printshops":[{"id":"P1","name":"彩虹冲印"},{"id":"P2","name":"金像冲印"}],
    "factorys":[{"id":"F1","name":"华艺工厂"},{"id":"F2","name":"精工工厂"}],
    "order":[{"orderpayforkey":"K1","order_price":"3299","sheji":"周设计","shejitime":"2024-01-01",
              "getphotodate":"2024-01-20","urgentdate":"2024-01-15","orderid":"O1","mname":"m","wname":"w"}]})";

// O1's products: the first has a print shop and a factory, the others not yet.
const char *const kGoodsO1 = R"({"code":"1","order":{
    "ordergoods0":[{"orderid":"O1","id":"G1","goodname":"10寸相册","goodtypeid":"15","goodsizename":"10寸",
                    "goodtype":"相册","number":"1","pnumber":"20","isurgent":"1","descr":"封面",
                    "printshopname":"金像冲印","factoryname":"精工工厂","sendToPrintshopTime2":"2024-01-03 10:00",
                    "sendToFactoryTime2":"2024-01-04 11:00"},
                   {"orderid":"O1","id":"G2","goodname":"摆台","goodtypeid":"15 ","pnumber":"9","isurgent":"0"}],
    "ordergoods2":[{"orderid":"O1","id":"G3","goodname":"油画","goodtypeid":15,"pnumber":"5","isurgent":1}]}})";

// A stand-in back end whose ordergoods answers per order id, each after its
// own delay. It starts with order K1 (id O1) and its three products.
class SendOutBackend
{
public:
    SendOutBackend()
    {
        m_backend->setReply("order_list", BackendServer::Reply::json(json(kOrderList)));
        m_goods.insert(QStringLiteral("O1"), kGoodsO1);
        m_backend->setHandler([this](const BackendServer::Request &r) -> std::optional<BackendServer::Reply> {
            if (r.a != QLatin1String("ordergoods"))
                return std::nullopt;
            QMutexLocker lock(&m_mutex);
            const QString id = r.form.value(QStringLiteral("orderid"));
            BackendServer::Reply reply = BackendServer::Reply::bytes(m_goods.value(id, R"({"code":"1","order":{}})"),
                                                                     "application/json");
            return reply.withDelay(m_delays.value(id));
        });
    }
    void setGoods(const QString &orderId, const QByteArray &reply, int delayMs = 0)
    {
        QMutexLocker lock(&m_mutex);
        m_goods.insert(orderId, reply);
        m_delays.insert(orderId, delayMs);
    }
    BackendFixture &fixture() { return m_backend; }
    BackendServer *operator->() { return &m_backend.server(); }

private:
    BackendFixture m_backend;
    QMutex m_mutex;
    QMap<QString, QByteArray> m_goods;
    QMap<QString, int> m_delays;
};

QComboBox *comboAt(QTableWidget *table, int row, int column)
{
    return qobject_cast<QComboBox *>(table->cellWidget(row, column));
}

QStringList itemsOf(QComboBox *combo)
{
    QStringList items;
    for (int i = 0; combo && i < combo->count(); ++i)
        items << combo->itemText(i);
    return items;
}

QString cell(QTableWidget *table, int row, int column)
{
    return table->item(row, column) ? table->item(row, column)->text() : QString();
}

// Searches K1 by number and shows its products.
void showK1(FaJianDialog &dlg)
{
    child<QLineEdit>(&dlg, "lineEdit_orderid")->setText("K1");
    child<QPushButton>(&dlg, "pushButton")->click();
    QTRY_VERIFY(dlg.orders().goodsReady(0));
    QMetaObject::invokeMethod(&dlg, "on_tableView_left_clicked",
                              Q_ARG(QModelIndex, child<QTableView>(&dlg, "tableView_left")->model()->index(0, 1)));
}
// Presses "打印条码" and waits for the end of the print run, which goes on
// off the window's thread while the button waits.
void pressPrint(FaJianDialog &dlg)
{
    auto *print = child<QPushButton>(&dlg, "pushButton_print");
    print->click();
    QTRY_VERIFY(print->isEnabled());
}
} // namespace

class TstSendOut : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    QByteArray token() const { return "token=" + g_token.toUtf8(); }

    // Shop "SH1" ("样例影楼一店") of super "S9", staff "E7", and user "U5",
    // signed in at the back end the program points at when it is made.
    static ShopContext shop()
    {
        ShopContext s = TestContext::shop(QStringLiteral("SH1"), QStringLiteral("S9"), QStringLiteral("E7"));
        s.shopName = QStringLiteral("样例影楼一店");
        return s;
    }
    static Session session() { return TestContext::session(QStringLiteral("U5")); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
        // The labels' barcode pictures go to a temporary folder of this run's own.
        qputenv("TMPDIR", QFile::encodeName(m_dir.path()));
        // The exports' documents folder (made when missing) too.
        qputenv("HOME", QFile::encodeName(m_dir.path()));
    }

    void init() { AppMessageBox::clearCalls(); }
    void cleanup()
    {
        PrintTarget::setFactory(nullptr);
        FileDialogs::setResponder(nullptr);
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w->inherits("CalendarPicker"))
                w->close();
        }
    }

    // Each search sends the employee id as "uid", its own field order and
    // the keyword under its own name; the criteria keyword is trimmed, the
    // order-number field's is not.
    void orderListBodies_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QByteArray>("fields");
        QTest::addColumn<OrderSearchType>("type");  // the criterion's search
        const QByteArray login = "&uid=E7&shopid=SH1&superid=S9";
        QTest::newRow("order-number field") << "lineEdit_orderid" << 0 << " K1 " << "请输入订单号"
                                            << QByteArray(login + "&type=1&orderpayforkey= K1 ") << OrderSearchType::OrderNumber;
        QTest::newRow("预约单号") << "lineEdit_orderid2" << 0 << " K1 " << "请输入订单号"
                                 << QByteArray(login + "&type=1&orderpayforkey=K1") << OrderSearchType::OrderNumber;
        QTest::newRow("拍摄日期") << "lineEdit_orderid2" << 1 << "2024-01-02" << "请选择日期"
                                 << QByteArray(login + "&type=2&photodate=2024-01-02") << OrderSearchType::ShootDate;
        QTest::newRow("看样日期") << "lineEdit_orderid2" << 2 << "2024-01-02" << "请选择日期"
                                 << QByteArray("&shopid=SH1&superid=S9&type=3&uid=E7&selectphotodate=2024-01-02") << OrderSearchType::SelectDate;
        QTest::newRow("预约日期") << "lineEdit_orderid2" << 3 << "2024-01-02" << "请选择日期"
                                 << QByteArray("&shopid=SH1&superid=S9&type=4&selectphotodate=2024-01-02&uid=E7") << OrderSearchType::BookDate;
        QTest::newRow("发货日期") << "lineEdit_orderid2" << 4 << "2024-01-02" << "请选择日期"
                                 << QByteArray("&shopid=SH1&superid=S9&type=5&uid=E7&selectphotodate=2024-01-02") << OrderSearchType::ShipDate;
        QTest::newRow("姓名") << "lineEdit_orderid2" << 5 << " 王 芳 " << "请输入姓名"
                             << QByteArray(login + "&type=6&orderpayforkey=王 芳") << OrderSearchType::Name;
        QTest::newRow("电话") << "lineEdit_orderid2" << 6 << "+86&1" << "请输入电话"
                             << QByteArray(login + "&type=7&orderpayforkey=%2B86%261") << OrderSearchType::Phone;
    }
    void orderListBodies()
    {
        QFETCH(QString, field);
        QFETCH(int, index);
        QFETCH(QString, text);
        QFETCH(QString, warning);
        QFETCH(QByteArray, fields);
        QFETCH(OrderSearchType, type);
        SendOutBackend backend;
        backend->setReply("order_list", BackendServer::Reply::json(json(R"({"code":"1","order":[]})")));
        FaJianDialog dlg(nullptr, shop(), session());
        dlg.show();
        child<QComboBox>(&dlg, "comboBox")->setCurrentIndex(index);
        auto *edit = child<QLineEdit>(&dlg, qPrintable(field));
        auto *button = child<QPushButton>(&dlg, field == "lineEdit_orderid" ? "pushButton" : "pushButton_2");
        // The dates come from the calendar popup, not from typing.
        QCOMPARE(child<QLineEdit>(&dlg, "lineEdit_orderid2")->isReadOnly(), index >= 1 && index <= 4);
        edit->setText("  ");
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(AppMessageBox::lastCall().text, warning);
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(button->text(), QStringLiteral("检索中..."));
        QVERIFY(!button->isEnabled());
        QVERIFY(backend.fixture().waitForRequests("order_list"));
        QCOMPARE(backend.fixture().lastRequest("order_list").body, token() + fields);
        QTRY_VERIFY(button->isEnabled());
        QCOMPARE(button->text(), QStringLiteral("检索"));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有查询到任何订单"));

        // The criterion's search, called by its type, sends the same body for
        // the keyword the window sends.
        dlg.search(type, field == "lineEdit_orderid" ? text : text.trimmed());
        QVERIFY(backend.fixture().waitForRequests("order_list", 2));
        QCOMPARE(backend.fixture().lastRequest("order_list").body, token() + fields);
    }

    // An order's products in the product table: the set-all row first, then
    // one row per product with its texts, a print-shop and a factory
    // drop-down preselected by the assigned names, and a ticked label box.
    void productTable()
    {
        SendOutBackend backend;
        FaJianDialog dlg(nullptr, shop(), session());
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        child<QLineEdit>(&dlg, "lineEdit_orderid")->setText("K1");
        child<QPushButton>(&dlg, "pushButton")->click();
        QVERIFY(backend.fixture().waitForRequests("ordergoods"));
        QCOMPARE(backend.fixture().lastRequest("ordergoods").body, token() + "&orderid=O1&shopid=SH1");
        QTRY_VERIFY(dlg.orders().goodsReady(0));
        auto *orders = qobject_cast<QStandardItemModel *>(child<QTableView>(&dlg, "tableView_left")->model());
        QCOMPARE(orders->rowCount(), 1);
        QCOMPARE(orders->item(0, 1)->text(), QStringLiteral("m/w"));
        QCOMPARE(orders->item(0, 4)->text(), QStringLiteral("2024-01-01"));
        QCOMPARE(table->rowCount(), 0);  // nothing shown before the order is clicked

        QMetaObject::invokeMethod(&dlg, "on_tableView_left_clicked", Q_ARG(QModelIndex, orders->index(0, 2)));
        QCOMPARE(child<QLabel>(&dlg, "label_currentID")->text(), QStringLiteral("当前订单号：K1"));
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(table->columnCount(), 13);
        QCOMPARE(table->horizontalHeaderItem(12)->text(), QStringLiteral("打印条码"));
        // The set-all row: only the two drop-downs, on the first product's choices.
        QCOMPARE(itemsOf(comboAt(table, 0, 8)), (QStringList{"请选择", "彩虹冲印", "金像冲印"}));
        QCOMPARE(itemsOf(comboAt(table, 0, 10)), (QStringList{"请选择", "华艺工厂", "精工工厂"}));
        QCOMPARE(comboAt(table, 0, 8)->currentIndex(), 2);
        QVERIFY(!table->item(0, 0) && !table->item(0, 12));
        // The column titles are hidden: each cell names its column on hover.
        QVERIFY(table->horizontalHeader()->isHidden());
        QCOMPARE(comboAt(table, 0, 8)->toolTip(), QStringLiteral("冲印公司"));
        QCOMPARE(comboAt(table, 1, 10)->toolTip(), QStringLiteral("后期工厂"));
        QCOMPARE(table->item(1, 5)->toolTip(), QStringLiteral("发货日期：2024-01-15"));
        QCOMPARE(table->item(2, 7)->toolTip(), QStringLiteral("备注"));
        // The products, "ordergoods0" before "ordergoods2".
        QCOMPARE(cell(table, 1, 0), QStringLiteral("10寸相册"));
        QCOMPARE(cell(table, 1, 4), QStringLiteral("20"));     // type "15" shows the page count
        QCOMPARE(cell(table, 1, 5), QStringLiteral("2024-01-15"));  // urgent: the urgent date
        QCOMPARE(cell(table, 1, 6), QStringLiteral("是"));
        QCOMPARE(cell(table, 1, 7), QStringLiteral("封面"));
        QCOMPARE(cell(table, 1, 9), QStringLiteral("2024-01-03 10:00"));
        QCOMPARE(cell(table, 1, 11), QStringLiteral("2024-01-04 11:00"));
        QCOMPARE(comboAt(table, 1, 8)->currentText(), QStringLiteral("金像冲印"));
        QCOMPARE(comboAt(table, 1, 10)->currentText(), QStringLiteral("精工工厂"));
        QCOMPARE(cell(table, 2, 4), QString());  // "15 " is not "15"
        QCOMPARE(cell(table, 2, 5), QStringLiteral("2024-01-20"));
        QCOMPARE(cell(table, 2, 6), QStringLiteral("否"));
        QCOMPARE(comboAt(table, 2, 8)->currentText(), QStringLiteral("请选择"));
        QCOMPARE(cell(table, 3, 0), QStringLiteral("油画"));
        QCOMPARE(cell(table, 3, 4), QString());  // a numeric 15 reads as empty
        QCOMPARE(cell(table, 3, 6), QStringLiteral("否"));
        for (int row = 1; row <= 3; ++row) {
            QCOMPARE(table->item(row, 12)->checkState(), Qt::Checked);
            QCOMPARE(table->item(row, 12)->textAlignment(), int(Qt::AlignCenter));
            QCOMPARE(table->item(row, 0)->textAlignment(), int(Qt::AlignCenter));
        }

        // Set all: every product's drop-down follows, and back to "请选择".
        comboAt(table, 0, 8)->setCurrentIndex(1);
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(comboAt(table, row, 8)->currentIndex(), 1);
        QCOMPARE(comboAt(table, 1, 10)->currentIndex(), 2);  // the factories keep theirs
        comboAt(table, 0, 10)->setCurrentIndex(1);
        comboAt(table, 0, 10)->setCurrentIndex(0);
        for (int row = 1; row <= 3; ++row)
            QCOMPARE(comboAt(table, row, 10)->currentIndex(), 0);
        QCOMPARE(dlg.assignment().factory(0), 0);
        QCOMPARE(dlg.assignment().printShop(2), 1);
    }

    // Three products, only the first with a print shop and a factory: all
    // three go in "sendgoodsinfo", ticked or not. After
    // "发件成功!" the order's products are asked for again.
    void submission()
    {
        SendOutBackend backend;
        backend->setReply("sendtoshop", BackendServer::Reply::json(json(R"({"code":"1","message":"ok"})")));
        FaJianDialog dlg(nullptr, shop(), session());
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        auto *submit = child<QPushButton>(&dlg, "pushButton_submit");
        submit->click();  // nothing shown yet: nothing to submit
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请先选择订单"));

        showK1(dlg);
        QCOMPARE(table->rowCount(), 4);
        table->item(2, 12)->setCheckState(Qt::Unchecked);
        // What the back end answers once the submission is in: the table
        // shows it after the re-query.
        QByteArray after = kGoodsO1;
        after.replace(R"("goodname":"摆台")", R"("goodname":"摆台","printshopname":"彩虹冲印")");
        backend.setGoods("O1", after);
        submit->click();
        QVERIFY(backend.fixture().waitForRequests("sendtoshop"));
        QCOMPARE(backend.fixture().lastRequest("sendtoshop").body,
                 token() + "&uid=E7&shopid=SH1&orderid=O1&sendgoodsinfo="
                     R"([{"factoryid":"F2","ordergoodid":"G1","printshopid":"P2"},)"
                     R"({"factoryid":"0","ordergoodid":"G2","printshopid":"0"},)"
                     R"({"factoryid":"0","ordergoodid":"G3","printshopid":"0"}])");
        QTRY_VERIFY(AppMessageBox::lastCall().text == QStringLiteral("发件成功!"));
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("提示"));
        QVERIFY(backend.fixture().waitForRequests("ordergoods", 2));
        QTRY_COMPARE(comboAt(table, 2, 8)->currentText(), QStringLiteral("彩虹冲印"));
        QCOMPARE(dlg.currentRow(), 0);

        // A code that is not the text "1" is an error.
        backend->setReply("sendtoshop", BackendServer::Reply::json(json(R"({"code":1,"message":"ok"})")));
        submit->click();
        QTRY_VERIFY(AppMessageBox::lastCall().text == QStringLiteral("提交发件错误："));
        QCOMPARE(backend->requests("ordergoods").size(), 2);
    }

    // The scan asks for one order by id; the print shops and factories come
    // with it, without "请选择" — or, when the back end has none of either,
    // stay as they were.
    void scan()
    {
        SendOutBackend backend;
        backend->setReply("getorderbyid", BackendServer::Reply::json(json(R"({"code":"1","message":"",
            "printshops":[{"id":"P1","name":"彩虹冲印"}],"factorys":[],
            "order":{"orderpayforkey":"K1","orderid":"O1","mname":"m","getphotodate":"2024-01-20"}})")));
        backend->setReply("sendtoshop", BackendServer::Reply::json(json(R"({"code":"0"})")));
        FaJianDialog dlg(nullptr, shop(), session());
        dlg.show();
        auto *scanField = child<QLineEdit>(&dlg, "lineEdit");
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        scanField->setFocus();
        QTest::keyClick(scanField, Qt::Key_Return);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请输入订单号"));
        scanField->setText(" O1 ");
        QTest::keyClick(scanField, Qt::Key_Enter);  // the keypad's Enter sends nothing
        QTest::keyClick(scanField, Qt::Key_Return);
        QCOMPARE(scanField->selectedText(), QStringLiteral(" O1 "));
        QVERIFY(backend.fixture().waitForRequests("getorderbyid"));
        QCOMPARE(backend.fixture().lastRequest("getorderbyid").body, token() + "&shopid=SH1&orderid= O1 ");
        QCOMPARE(backend->requests("getorderbyid").size(), 1);
        QTRY_VERIFY(AppMessageBox::lastCall().text == QStringLiteral("后台没有设置冲印公司或后期工厂"));
        QTRY_VERIFY(dlg.orders().goodsReady(0));
        QCOMPARE(dlg.orders().order(0).getPhotoDate, QString());  // a scan brings no dates

        // No list to choose from: no drop-downs, and "0" goes for each.
        QMetaObject::invokeMethod(&dlg, "on_tableView_left_clicked",
                                  Q_ARG(QModelIndex, child<QTableView>(&dlg, "tableView_left")->model()->index(0, 0)));
        QCOMPARE(table->rowCount(), 4);
        QVERIFY(!table->cellWidget(0, 8) && !table->cellWidget(1, 8) && !table->cellWidget(1, 10));
        QCOMPARE(cell(table, 1, 5), QString());
        child<QPushButton>(&dlg, "pushButton_submit")->click();
        QVERIFY(backend.fixture().waitForRequests("sendtoshop"));
        QVERIFY(backend.fixture().lastRequest("sendtoshop").body.endsWith(
            R"({"factoryid":"0","ordergoodid":"G3","printshopid":"0"}])"));
        QTRY_VERIFY(AppMessageBox::lastCall().text == QStringLiteral("提交发件错误：0"));

        // Both lists in the reply: they replace the old ones, no "请选择".
        backend->setReply("getorderbyid", BackendServer::Reply::json(json(R"({"code":"1",
            "printshops":[{"id":"P1","name":"彩虹冲印"},{"id":"P2","name":"金像冲印"}],"factorys":[{"id":"F1","name":"华艺工厂"}],
            "order":{"orderpayforkey":"K1","orderid":"O1"}})")));
        AppMessageBox::clearCalls();
        QTest::keyClick(scanField, Qt::Key_Return);
        QVERIFY(backend.fixture().waitForRequests("ordergoods", 2));
        QTRY_COMPARE(itemsOf(comboAt(table, 0, 8)), (QStringList{"彩虹冲印", "金像冲印"}));
        QCOMPARE(dlg.orders().size(), 1);  // listed once
        QCOMPARE(comboAt(table, 2, 8)->currentText(), QStringLiteral("彩虹冲印"));  // unknown name: the first entry
        QCOMPARE(comboAt(table, 1, 10)->currentText(), QStringLiteral("华艺工厂"));
        QVERIFY(AppMessageBox::calls().isEmpty());

        backend->setReply("getorderbyid", BackendServer::Reply::json(json(R"({"code":"0","message":"订单不存在"})")));
        QTest::keyClick(scanField, Qt::Key_Return);
        QTRY_VERIFY(AppMessageBox::lastCall().text == QStringLiteral("订单不存在"));
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
    }

    // Product replies come back in any order; each order keeps its own list.
    // Orders without products each get their own placeholder.
    void repliesInAnyOrder()
    {
        SendOutBackend backend;
        backend->setReply("order_list", BackendServer::Reply::json(json(R"({"code":"1","printshops":[],"factorys":[],
            "order":[{"orderpayforkey":"K1","orderid":"O1"},{"orderpayforkey":"K2","orderid":"O2"},
                     {"orderpayforkey":"K3","orderid":"O3"},{"orderpayforkey":"K4","orderid":"O4"}]})")));
        backend.setGoods("O1", R"({"code":"1","order":{"ordergoods0":[{"orderid":"O1","id":"G1","goodname":"一"}]}})", 600);
        backend.setGoods("O2", R"({"code":"1","order":{"ordergoods0":[{"orderid":"O2","id":"G2","goodname":"二"}]}})", 300);
        backend.setGoods("O3", R"({"code":"1","order":{}})", 0);
        backend.setGoods("O4", R"({"code":"1","order":{"ordergoods0":[],"ordergoods2":[]}})", 100);
        FaJianDialog dlg(nullptr, shop(), session());
        child<QLineEdit>(&dlg, "lineEdit_orderid2")->setText("K");
        child<QPushButton>(&dlg, "pushButton_2")->click();
        QTRY_VERIFY_WITH_TIMEOUT(dlg.orders().size() == 4 && dlg.orders().goodsReady(0), 5000);
        const QStringList expected{"一", "二", "", ""};
        auto *orders = child<QTableView>(&dlg, "tableView_left")->model();
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        for (int row = 0; row < 4; ++row) {
            QVERIFY(dlg.orders().goodsReady(row));
            QMetaObject::invokeMethod(&dlg, "on_tableView_left_clicked", Q_ARG(QModelIndex, orders->index(row, 0)));
            QCOMPARE(dlg.currentRow(), row);
            QCOMPARE(child<QLabel>(&dlg, "label_currentID")->text(), QStringLiteral("当前订单号：K%1").arg(row + 1));
            QCOMPARE(table->rowCount(), 2);
            QCOMPARE(cell(table, 1, 0), expected.at(row));
        }
        // The placeholder is labelled "0" and submitted as goods "0" without an order id.
        QCOMPARE(dlg.assignment().products().first().id, QStringLiteral("0"));
        QCOMPARE(dlg.assignment().sendGoodsInfo(), QStringLiteral(R"([{"factoryid":"0","ordergoodid":"0","printshopid":"0"}])"));
        QCOMPARE(dlg.assignment().orderId(), QString());
    }

    void replyFailures()
    {
        SendOutBackend backend;
        backend->setReply("order_list", BackendServer::Reply::json(json(R"({"code":1})")));
        FaJianDialog dlg(nullptr, shop(), session());
        auto *search = child<QPushButton>(&dlg, "pushButton_2");
        child<QLineEdit>(&dlg, "lineEdit_orderid2")->setText("K1");
        search->click();
        QTRY_VERIFY(search->isEnabled());
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("错误代码："));

        backend->setReply("order_list", BackendServer::Reply::bytes("not json", "text/plain"));
        AppMessageBox::clearCalls();
        search->click();
        QTRY_VERIFY(search->isEnabled());
        QCOMPARE(search->text(), QStringLiteral("检索"));
        QVERIFY(AppMessageBox::calls().isEmpty());

        backend->setReply("order_list", BackendServer::Reply::json(json(kOrderList)));
        backend.setGoods("O1", R"({"code":"0"})");
        search->click();
        QTRY_VERIFY(AppMessageBox::lastCall().text == QStringLiteral("查询产品信息错误：0"));
        QVERIFY(!dlg.orders().goodsReady(0));

        backend->setReply("order_list", BackendServer::Reply::httpStatus(502));
        search->click();
        QTRY_VERIFY(AppMessageBox::lastCall().text == QStringLiteral("网络请求错误\n502 服务器出错"));
        QTRY_VERIFY(search->isEnabled());
    }

    void columnWidths()
    {
        QCOMPARE(FaJianDialog::columnWidths(1015),
                 (QVector<int>{133, 73, 73, 73, 73, 83, 73, 83, 150, 150, 150, 150, 83}));
        QCOMPARE(FaJianDialog::columnWidths(115).first(), 13);  // 100 * 0.133 truncated
    }

    // At the size the window opens with, the orders' and the products'
    // names, sizes, dates and drop-downs show whole (they were cut to "10…",
    // "20…") and the table scrolls sideways; wide enough, the columns have
    // the rule's widths where their texts fit.
    void productTableReadable()
    {
        SendOutBackend backend;
        FaJianDialog dlg(nullptr, shop(), session());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        showK1(dlg);
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        QCOMPARE(table->rowCount(), 4);
        dlg.repaint();
        QCOMPARE(TableCheck::cutCells(&dlg), QStringList());
        QVERIFY(table->horizontalScrollBar()->maximum() > 0);
        for (int c : {ProductAssignment::PrintShopColumn, ProductAssignment::FactoryColumn})
            QVERIFY(table->columnWidth(c) >= comboAt(table, 1, c)->sizeHint().width());

        dlg.resize(2600, dlg.height());
        QCoreApplication::sendPostedEvents();  // the layout follows
        dlg.repaint();
        QCOMPARE(TableCheck::cutCells(&dlg), QStringList());
        const QVector<int> rule = FaJianDialog::columnWidths(table->width());
        for (int c = 0; c < rule.size(); ++c)
            QCOMPARE(table->columnWidth(c), qMax(rule.at(c), ReadableColumns::width(table, c)));
        // The widths that grow with the window are the rule's.
        for (int c : {0, 1, 2, 3, 4, 5, 6, 7, 12})
            QCOMPARE(table->columnWidth(c), rule.at(c));
    }

    // A product id from the back end names its barcode picture in the
    // temporary folder: one that cleans to a name stays inside it, one that
    // cleans to nothing gets no picture (it would share one with other such
    // ids) and is named with the reason; its label is printed without one.
    void labelsForHostileIds_data()
    {
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("picture");   // the file name in the temporary folder; empty: none
        QTest::newRow("climbs, slash") << "../x/G9" << "..xG9.png";
        QTest::newRow("climbs, backslash") << "..\\..\\G9" << "....G9.png";
        QTest::newRow("drive path") << "C:\\G9" << "CG9.png";
        QTest::newRow("absolute") << "/etc/G9" << "etcG9.png";
        QTest::newRow("dotdot") << ".." << "";
        QTest::newRow("dot") << "." << "";
        QTest::newRow("separators only") << "/\\" << "";
        QTest::newRow("empty") << "" << "";
    }
    void labelsForHostileIds()
    {
        QFETCH(QString, id);
        QFETCH(QString, picture);
        SendOutBackend backend;
        QJsonObject product{{"orderid", "O1"}, {"id", id}, {"goodname", "油画"}, {"goodtypeid", "15"}, {"pnumber", "1"}};
        backend.setGoods(QStringLiteral("O1"),
                         QJsonDocument(QJsonObject{{"code", "1"}, {"order", QJsonObject{{"ordergoods0", QJsonArray{product}}}}})
                             .toJson(QJsonDocument::Compact));
        FaJianDialog dlg(nullptr, shop(), session());
        showK1(dlg);
        QList<RecordingPrintTarget::Page> pages;
        RecordingPrintTarget::install(QSizeF(60, 40), &pages);
        const QString path = FaJianDialog::getCodeImagePath(id);
        if (!path.isEmpty())
            QFile::remove(path);
        pressPrint(dlg);

        QCOMPARE(pages.size(), 1);
        if (picture.isEmpty()) {
            QVERIFY(path.isEmpty());
            QCOMPARE(AppMessageBox::calls().size(), 1);
            QCOMPARE(AppMessageBox::lastCall().text,
                     QStringLiteral("以下产品的编号不能用作条码图片名，标签上没有条码：\n油画（%1）：%2")
                         .arg(id, id.isEmpty() ? QStringLiteral("名称为空") : QStringLiteral("名称去掉特殊字符后为空")));
            return;
        }
        QCOMPARE(path, QDir::toNativeSeparators(QDir::tempPath() + QLatin1Char('/') + picture));
        QVERIFY(QFileInfo::exists(path));
        QFile::remove(path);
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // Labels for the ticked products, one page each, with their barcode
    // pictures drawn into the temporary folder.
    void printLabels()
    {
        SendOutBackend backend;
        FaJianDialog dlg(nullptr, shop(), session());
        showK1(dlg);
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        QList<RecordingPrintTarget::Page> pages;
        RecordingPrintTarget::install(QSizeF(60, 40), &pages);
        for (const char *id : {"G1", "G2", "G3"})
            QFile::remove(FaJianDialog::getCodeImagePath(QLatin1String(id)));

        table->item(2, 12)->setCheckState(Qt::Unchecked);
        // The pictures are written off the window's thread.
        QStringList written;
        QStringList onWindowThread;
        WholeFile::setWatcher([&](const QString &file) {
            written << QFileInfo(file).fileName();
            if (QThread::currentThread() == qApp->thread())
                onWindowThread << file;
        });
        pressPrint(dlg);
        WholeFile::setWatcher({});
        QCOMPARE(written, QStringList({"G1.png", "G3.png"}));
        QVERIFY2(onWindowThread.isEmpty(), qPrintable(onWindowThread.join('\n')));
        QCOMPARE(pages.size(), 2);
        QVERIFY(QFileInfo::exists(FaJianDialog::getCodeImagePath("G1")));
        QVERIFY(!QFileInfo::exists(FaJianDialog::getCodeImagePath("G2")));
        QVERIFY(QFileInfo::exists(FaJianDialog::getCodeImagePath("G3")));
        const QList<CodeImageInfo> labels = dlg.assignment().labels(shop().shopName);
        QCOMPARE(labels.size(), 2);
        QCOMPARE(labels.at(0).line1, QStringLiteral("10寸相册"));
        QCOMPARE(labels.at(0).line2, QStringLiteral("10寸"));
        QCOMPARE(labels.at(0).line3, QStringLiteral("G1  K1"));
        QCOMPARE(labels.at(0).line4, QStringLiteral("样例影楼一店"));
        QCOMPARE(labels.at(1).line3, QStringLiteral("G3  K1"));
        QVERIFY(AppMessageBox::calls().isEmpty());

        table->item(2, 12)->setCheckState(Qt::Checked);
        pages.clear();
        pressPrint(dlg);
        QCOMPARE(pages.size(), 3);

        // A job that cannot start says so, once.
        pages.clear();
        RecordingPrintTarget::install(QSizeF(60, 40), &pages, 0);
        pressPrint(dlg);
        QCOMPARE(pages.size(), 0);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));

        // Nothing ticked: nothing printed, nothing said.
        for (int row = 1; row <= 3; ++row)
            table->item(row, 12)->setCheckState(Qt::Unchecked);
        AppMessageBox::clearCalls();
        pressPrint(dlg);
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // An order without products shows one placeholder row (empty texts, the
    // order's shipping date, "否", both drop-downs on "请选择", ticked); it is
    // submitted as goods "0" without an order id, and labelled "0  K1".
    void placeholder()
    {
        SendOutBackend backend;
        backend.setGoods("O1", R"({"code":"1","order":{}})");
        backend->setReply("sendtoshop", BackendServer::Reply::json(json(R"({"code":"0"})")));
        FaJianDialog dlg(nullptr, shop(), session());
        showK1(dlg);
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        QCOMPARE(table->rowCount(), 2);
        for (int column : {0, 1, 2, 3, 4, 7, 9, 11})
            QCOMPARE(cell(table, 1, column), QString());
        QCOMPARE(cell(table, 1, 5), QStringLiteral("2024-01-20"));
        QCOMPARE(cell(table, 1, 6), QStringLiteral("否"));
        QCOMPARE(comboAt(table, 1, 8)->currentText(), QStringLiteral("请选择"));
        QCOMPARE(comboAt(table, 1, 10)->currentText(), QStringLiteral("请选择"));
        QCOMPARE(table->item(1, 12)->checkState(), Qt::Checked);

        child<QPushButton>(&dlg, "pushButton_submit")->click();
        QVERIFY(backend.fixture().waitForRequests("sendtoshop"));
        QCOMPARE(backend.fixture().lastRequest("sendtoshop").body,
                 token() + R"(&uid=E7&shopid=SH1&orderid=&sendgoodsinfo=[{"factoryid":"0","ordergoodid":"0","printshopid":"0"}])");
        QTRY_VERIFY(AppMessageBox::lastCall().text == QStringLiteral("提交发件错误：0"));

        QList<RecordingPrintTarget::Page> pages;
        RecordingPrintTarget::install(QSizeF(60, 40), &pages);
        pressPrint(dlg);
        QCOMPARE(pages.size(), 1);
        const CodeImageInfo label = dlg.assignment().labels(shop().shopName).first();
        QCOMPARE(label.line1, QString());
        QCOMPARE(label.line2, QString());
        QCOMPARE(label.line3, QStringLiteral("0  K1"));
        QCOMPARE(QFileInfo(label.imagePath).fileName(), QStringLiteral("0.png"));
    }

    // A criteria search empties the lists before it looks at the keyword, so
    // an empty keyword leaves the order table's rows with nothing behind
    // them: a click shows nothing and there is nothing to submit. A row whose
    // products have not arrived yet shows nothing either.
    void rowsWithoutProducts()
    {
        SendOutBackend backend;
        FaJianDialog dlg(nullptr, shop(), session());
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        auto *orders = child<QTableView>(&dlg, "tableView_left")->model();
        backend.setGoods("O1", kGoodsO1, 800);
        child<QLineEdit>(&dlg, "lineEdit_orderid")->setText("K1");
        child<QPushButton>(&dlg, "pushButton")->click();
        QTRY_COMPARE(orders->rowCount(), 1);
        QVERIFY(!dlg.orders().goodsReady(0));
        QMetaObject::invokeMethod(&dlg, "on_tableView_left_clicked", Q_ARG(QModelIndex, orders->index(0, 0)));
        QCOMPARE(table->rowCount(), 0);
        // Shown once they arrive: the click is remembered.
        QTRY_COMPARE(table->rowCount(), 4);

        child<QLineEdit>(&dlg, "lineEdit_orderid2")->setText("   ");
        child<QPushButton>(&dlg, "pushButton_2")->click();
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请输入订单号"));
        QCOMPARE(dlg.orders().size(), 0);
        QCOMPARE(orders->rowCount(), 1);
        QMetaObject::invokeMethod(&dlg, "on_tableView_left_clicked", Q_ARG(QModelIndex, orders->index(0, 0)));
        QCOMPARE(table->rowCount(), 4);
        child<QPushButton>(&dlg, "pushButton_submit")->click();
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("请先选择订单"));
        QCOMPARE(backend->requests("sendtoshop").size(), 0);
        QCOMPARE(backend->requests("order_list").size(), 1);
    }

    void customerName_data()
    {
        QTest::addColumn<QString>("mname");
        QTest::addColumn<QString>("wname");
        QTest::addColumn<QString>("name");
        QTest::newRow("both") << "m" << "w" << "m/w";
        QTest::newRow("mname only") << "m" << "" << "m";
        QTest::newRow("wname only") << "" << "w" << "w";
        QTest::newRow("none") << "" << "" << "";
    }
    void customerName()
    {
        QFETCH(QString, mname);
        QFETCH(QString, wname);
        QFETCH(QString, name);
        const QJsonObject order{{"mname", mname}, {"wname", wname}};
        QCOMPARE(FaJianOrderInfo::fromOrder(order, true).customerName, name);
    }

    // Without a printer the labels go into a PDF beside the state files, and
    // a box says where, or that the disk refused it (the file is not there).
    void labelsWithoutPrinter_data()
    {
        QTest::addColumn<bool>("refused");
        QTest::newRow("written") << false;
        QTest::newRow("close refused") << true;
    }
    void labelsWithoutPrinter()
    {
        QFETCH(bool, refused);
        if (refused && !SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        SendOutBackend backend;
        FaJianDialog dlg(nullptr, shop(), session());
        showK1(dlg);
        QTemporaryDir dir;
        const QString pdf = dir.filePath("labels.pdf");
        PrintTarget::setFactory([&] { return PrintTarget::pdfFile(pdf); });
        SimulatedShare::Scope scope{QString()};
        if (refused)
            SimulatedShare::failClose(dir.path());
        pressPrint(dlg);
        const AppMessageBox::Call said = AppMessageBox::lastCall();
        QCOMPARE(said.title, refused ? QStringLiteral("警告") : QStringLiteral("提示"));
        const QString where = QDir::toNativeSeparators(pdf);
        QVERIFY2(refused ? said.text.startsWith(QStringLiteral("没有找到打印机，条码标签没有保存：\n") + where + "\n")
                         : said.text == QStringLiteral("没有找到打印机，条码标签已保存到：\n") + where,
                 qPrintable(said.text));
        QFile file(pdf);
        QCOMPARE(file.open(QIODevice::ReadOnly), !refused);
        if (!refused)
            QCOMPARE(file.read(5), QByteArray("%PDF-"));
    }

    // The export writes the order's products under a title row.
    void exportProducts()
    {
        SendOutBackend backend;
        FaJianDialog dlg(nullptr, shop(), session());
        showK1(dlg);
        auto *table = child<QTableWidget>(&dlg, "tableWidget");
        comboAt(table, 2, 8)->setCurrentIndex(1);
        table->item(3, 12)->setCheckState(Qt::Unchecked);
        const QString file = m_dir.filePath("发件.xlsx");
        QList<FileDialogs::Call> asked;
        FileDialogs::setResponder([&](const FileDialogs::Call &call) {
            asked << call;
            return QStringList{file};
        });
        child<QPushButton>(&dlg, "pushButton_excel")->click();
        QTRY_VERIFY(QFileInfo::exists(file));   // written whole, off the window's thread
        QCOMPARE(asked.size(), 1);
        QCOMPARE(asked.first().caption, QStringLiteral("保存"));
        QCOMPARE(asked.first().dir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        QCOMPARE(asked.first().filter, QStringLiteral("Excel 文件(*.xls *.xlsx)"));
        QString error;
        const QList<QStringList> rows = XlsxReader::rows(file, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows.at(0), QStringList{"订单号码：K1"});
        QCOMPARE(rows.at(1), ProductAssignment::headers());
        QCOMPARE(rows.at(2), (QStringList{"10寸相册", "10寸", "相册", "1", "20", "2024-01-15", "是", "封面", "金像冲印",
                                          "2024-01-03 10:00", "精工工厂", "2024-01-04 11:00", "是"}));
        QCOMPARE(rows.at(3).value(8), QStringLiteral("彩虹冲印"));
        QCOMPARE(rows.at(4).value(12), QStringLiteral("否"));
    }

    // The save dialog starts in the folder, made when missing; a new
    // workbook is created like any new file (readable by others where the
    // umask allows), a replaced one keeps its permissions; a file that cannot
    // be written is reported.
    void exportFiles()
    {
        QTemporaryDir dir;
        const QString folder = dir.filePath("新文件夹/导出");
        SpreadsheetExport::Table table;
        table.headers = QStringList{"单号"};
        table.rows = {QStringList{"K1"}};
        QString answer = dir.filePath("a.xlsx");
        // Owner, group and others; the "user" flags say what this process may do.
        auto mode = [](const QString &path) { return QFileInfo(path).permissions() & QFile::Permissions(0x7077); };
        QList<FileDialogs::Call> asked;
        FileDialogs::setResponder([&](const FileDialogs::Call &call) {
            asked << call;
            return QStringList{answer};
        });
        // The file written, once the write has answered.
        const auto exported = [&](const QString &name) {
            QString written = QStringLiteral("-");
            SpreadsheetExport::askAndWrite(nullptr, folder, name, table, [&written](const QString &file) { written = file; });
            [&] { QTRY_VERIFY(written != QStringLiteral("-")); }();
            return written;
        };
        QCOMPARE(exported(QString()), answer);
        QCOMPARE(asked.last().dir, folder);
        QVERIFY(QFileInfo(folder).isDir());
        QFile plain(dir.filePath("plain"));
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QCOMPARE(mode(answer), mode(plain.fileName()));

        QVERIFY(QFile::setPermissions(answer, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup));
        QCOMPARE(exported("b.xlsx"), answer);
        QCOMPARE(asked.last().dir, folder + "/b.xlsx");
        QCOMPARE(mode(answer), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
        QCOMPARE(XlsxReader::rows(answer).value(1), QStringList{"K1"});
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).filter(".export").size(), 0);

        answer = dir.filePath("没有的文件夹/c.xls");
        AppMessageBox::clearCalls();
        QCOMPARE(exported(QString()), QString());
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        QVERIFY(AppMessageBox::lastCall().text.startsWith(QStringLiteral("导出失败：")));
        QVERIFY(AppMessageBox::lastCall().text.contains("c.xlsx"));
    }

    void openedByTheLauncher()
    {
        SelectTool launcher({}, session());
        QPointer<QWidget> window = launcher.openTool(3, shop());
        auto *dlg = qobject_cast<FaJianDialog *>(window.data());
        QVERIFY(dlg);
        QVERIFY(dlg->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(dlg->isVisible());
        QCOMPARE(dlg->windowTitle(), QStringLiteral("发件管理"));
        QTest::keyClick(dlg, Qt::Key_Escape);
        QVERIFY(dlg->isVisible());
        dlg->close();
        QTRY_VERIFY(window.isNull());
    }
};

QTEST_MAIN(TstSendOut)
#include "tst_sendout.moc"
