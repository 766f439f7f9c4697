// The send-out window's orders and products: its search, scan, product and
// submission requests byte for byte, the order and product tables with the
// set-all row, the "sendgoodsinfo" JSON, the re-query after a submission and
// replies arriving in any order.

#include "appmessagebox.h"
#include "childwidget.h"
#include "fajiandialog.h"
#include "readablecolumns.h"
#include "recordingprinttarget.h"
#include "selecttool.h"
#include "sendouttest.h"
#include "tablecheck.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTableView>
#include <QTableWidget>
#include <QtTest>

Q_DECLARE_METATYPE(OrderSearchType)

using namespace SendOutTesting;

class TstSendOutOrders : public SendOutTest
{
    Q_OBJECT
private slots:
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
        QTRY_VERIFY(AppMessageBox::lastCall().text == QStringLiteral("检索订单失败：后台出错\n网络请求错误：502 服务器出错"));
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

QTEST_MAIN(TstSendOutOrders)
#include "tst_sendoutorders.moc"
