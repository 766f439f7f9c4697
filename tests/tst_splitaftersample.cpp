/*
 * Drives the sorting window through its child widgets, found by object name, against a local back
 * end, then checks the requests sent, the files written and the boxes shown. initTestCase lays two
 * source orders on disk and keeps their goods answers; the tests share both and leave them
 * unchanged. A run test builds a window with rows, attaches a SortingEnds and a signal spy to its
 * run, clicks the start button, waits for the finished signal and then looks at the output tree.
 * One temporary folder serves the whole class, so tests that compare output save into subfolders
 * with names of their own. Searches and deletions end asynchronously too, so their results are
 * polled.
 */
#include "appmessagebox.h"
#include "childwidget.h"
#include "filefixture.h"
#include "fileoperation.h"
#include "formbody.h"
#include "globals.h"
#include "messageboxdialog.h"
#include "messagedialog.h"
#include "multiselectcombobox.h"
#include "searchorder.h"
#include "separateoutputtree.h"
#include "selecttool.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "splitaftersample.h"
#include "testcontext.h"
#include "testenv.h"
#include "toplevel.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QUrl>
#include <QtTest>

// Lets a Reply travel in a QVariant, which the "reply" column of searchFailures_data and its
// QFETCH need.
Q_DECLARE_METATYPE(BackendServer::Reply)

namespace {

// Text that does not parse gives an empty object and no error here, so a slip in a JSON literal
// shows up later, as missing rows or goods.
QJsonObject json(const QByteArray &text)
{
    return QJsonDocument::fromJson(text).object();
}

// The cast gives null for a model of another class, and the callers use the result unchecked: the
// table must sit directly on a QStandardItemModel, with no proxy between.
QStandardItemModel *modelOf(QWidget *w)
{
    return qobject_cast<QStandardItemModel *>(child<QTableView>(w, "tableView")->model());
}

// Every file below `root`, hidden ones too, as paths relative to it.
QStringList filesBelow(const QString &root)
{
    QStringList files;
    // Directories are not asked for, so an empty folder leaves no trace in the list. Hidden files
    // are, so a hidden photo copied by mistake would make a comparison fail.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(root).relativeFilePath(it.next());
    // QDirIterator promises no order. The sort goes by character code, so upper case comes before
    // lower case: "成品/a.CR2" stands before "成品/a.jpg". Expected lists must be written in that
    // order.
    files.sort();
    return files;
}

// The date is read at the call, so the expected paths agree with a run's output when both fall on
// the same day.
SeparateOutputTree todaysTree(const QString &saveFolder)
{
    return SeparateOutputTree(saveFolder, QDate::currentDate());
}

} // namespace

// The after-sample sorting window against the stand-in back end: its form,
// its search, its rows and table, a run over two orders, its failures and
// its deletion mode.
class TstSplitAfterSample : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    // Root of the source orders, "A/" and "B/" below it; empty until initTestCase sets it.
    QString m_orders;
    // Goods answers by order id ("PA", "PB"), the same ids that row() is given and that the
    // requests carry as order_photo_id.
    QMap<QString, QJsonObject> m_goods;

    // A QVERIFY that fails here returns from this helper alone, but it marks initTestCase as
    // failed, and Qt Test then runs none of the test functions.
    void makeOrders()
    {
        using SortingFixture::writePhoto;
        const QString a = m_orders + "/A/";
        QVERIFY(writePhoto(a + "成品/a.jpg"));
        // The upper-case extension is deliberate: twoOrders expects the copy to stay "b.JPG" while
        // the thumbnail and the name sent to the back end are "b.jpg".
        QVERIFY(writePhoto(a + "成品/b.JPG"));
        QVERIFY(writePhoto(a + "成品/.hidden.jpg"));   // hidden: not listed, not copied
        // RAW files are paired by base name: a.CR2 goes with a.jpg and b.ARW with b.JPG. Their
        // contents are short texts, so that a copy can be checked byte for byte.
        QVERIFY(FileFixture::write(a + "照片/新建文件夹/a.CR2", "cr2"));
        QVERIFY(FileFixture::write(a + "照片/新建文件夹/b.ARW", "arw"));
        QVERIFY(FileFixture::write(a + "照片/新建文件夹/x.NEF", "no finished photo of that name"));
        // Comes out as "制作单缩略图/marks/a.jpg", beside the thumbnail of the finished photo with the
        // same name and not over it.
        QVERIFY(writePhoto(a + "marks/a.jpg"));
        QVERIFY(writePhoto(m_orders + "/B/成品/c.jpg"));
        // "zz.jpg" is named here but has no file in the order. twoOrders expects the run to
        // succeed with an empty report even so, and the name to be left out of the picture
        // request.
        m_goods.insert("PA", json(R"({"code":"1","order":{"ordergoods0":[
            {"id":"11","goodname":"相册","goodtypename":"相册","goodamount":"1","isems":"1","ishomemade":"1",
             "factoryname":"本店","picpath":"a.jpg|b.JPG|zz.jpg",
             "orderaddress":{"id":"1","name":"王五","phone":"137","address":"中山路8号"}}]}})"));
        // The plainer case: one photo, no RAW file and no "orderaddress". Its shipping sheet is
        // expected all the same.
        m_goods.insert("PB", json(R"({"code":"1","order":{"ordergoods0":[
            {"id":"21","goodname":"摆台","goodtypename":"台","goodamount":"1","isems":"0","picpath":"c.jpg"}]}})"));
    }

    // An order from below m_orders. The key, service count, names and pickup text make up the
    // output folder's name: "KA", "2", "宝宝-" and "快递" give "KA-服务2 宝宝- 快递". The id is what the
    // back end sees.
    OrderInfo row(const QString &id, const QString &key, const QString &folder, const QString &names,
                  const QString &pickup)
    {
        OrderInfo o = SortingFixture::order(id, key, m_orders + "/" + folder + "/", names);
        o.serviceTimes = QStringLiteral("2");
        o.pickupTypeText = pickup;
        return o;
    }

    // A window (deleted on close) with `rows`, saving into a new folder
    // `name` of the test's, given back in `save`.
    SplitAfterSample *windowSavingInto(const QList<OrderInfo> &rows, const QString &name, QString *save)
    {
        *save = m_dir.filePath(name);
        // mkpath also succeeds on a folder that exists, so `name` has to be new to the test class;
        // otherwise files of an earlier test would turn up in the comparison. On failure the
        // caller gets null and must check for it.
        if (!QDir().mkpath(*save))
            return nullptr;
        // No parent owns the window; closing it deletes it. The callers hold it in a QPointer,
        // close it at the end and wait for the pointer to become null.
        auto *w = new SplitAfterSample(nullptr, shop(), TestContext::session());
        w->setAttribute(Qt::WA_DeleteOnClose);
        // The rows are put into the window's own list, as a search would do, and the refresh
        // brings the table into line, so that a click on a model index reaches the right order.
        w->orderList() << rows;
        w->refreshTableView();
        child<QLineEdit>(w, "pathLineEdit")->setText(*save);
        return w;
    }

    // Shop "S1" of super "SU", staff "E5", three stores, RAW files with the
    // finished photos; the user is TestContext's "U9".
    static ShopContext shop()
    {
        ShopContext s = SortingFixture::shop(QStringLiteral("成品"), QStringLiteral("标注"), QStringLiteral("1"),
                                             QStringLiteral("1"), QStringLiteral("0"));
        // The ids differ from one another so that a request body shows which one went into which
        // field. "E5", for instance, is sent as eid, as personid and, when deleting, as
        // MANAGER_ID.
        s.shopId = QStringLiteral("S1");
        s.superId = QStringLiteral("SU");
        s.eid = QStringLiteral("E5");
        // Ids and names run in parallel, and the store box uses the same positions: ticking rows 0
        // and 2 sends "10,30".
        s.storeIds = QStringList{"10", "20", "30"};
        s.storeNames = QStringList{"一店", "二店", "三店"};
        return s;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
        // Has to come before makeOrders, which builds its paths from it.
        m_orders = m_dir.filePath("orders");
        makeOrders();
    }

    // Qt Test calls this before each test function and each data row, so a test that counts boxes
    // or asks for the last one sees its own.
    void init() { AppMessageBox::clearCalls(); }

    void freshWindow()
    {
        // Written before the window is built, because the constructor takes the remembered save
        // folder from it.
        FileOperation::writeStrings(QStringLiteral("path_separatePhotos.dat"), {m_dir.path()}, false);
        SplitAfterSample w(nullptr, shop(), TestContext::session());
        QCOMPARE(w.windowTitle(), QStringLiteral("样后分件"));  // the tool's name, as on the launcher
        QCOMPARE(w.size(), QSize(785, 523));
        QCOMPARE(child<QLineEdit>(&w, "pathLineEdit")->text(), m_dir.path());
        auto *types = child<QComboBox>(&w, "comboBox");
        QStringList labels;
        for (int i = 0; i < types->count(); ++i)
            labels << types->itemText(i);
        QCOMPARE(labels, QStringList({"转数码日期", "预约单号", "拍摄日期", "选片日期", "选片完成日期", "上件日期",
                                      "预约日期", "发货日期", "姓名", "电话"}));
        // The stores start out ticked, the state searchBodies begins from.
        QCOMPARE(child<MultiSelectComboBox>(&w, "cb_shops")->getSelectedIndexes(), QList<int>({0, 1, 2}));
        // The window is never shown here, so isVisible() would be false for any child. isHidden()
        // tells whether the widget itself has been hidden.
        QVERIFY(child<QGroupBox>(&w, "groupBox")->isHidden());
        QCOMPARE(child<QPushButton>(&w, "pushButton_separate")->text(), QStringLiteral("开始分件"));
        QStandardItemModel *model = modelOf(&w);
        QStringList headers;
        for (int c = 0; c < model->columnCount(); ++c)
            headers << model->horizontalHeaderItem(c)->text();
        QCOMPARE(headers, QStringList({"分件", "预约单号", "所属门店", "服务次数", "客人姓名", "摄影师", "化妆师",
                                       "设计师", "样前对比片师", "样后修片师", "套系", "套系金额", "订单现售价",
                                       "上件日期", "订单路径"}));
        // Nothing ticked: "全选" and "反选" change nothing, no order to start.
        child<QPushButton>(&w, "pushButton_selectAll")->click();
        QVERIFY(!w.hasCheckedOrder());

        w.setMode(QStringLiteral("样后分件管理"));
        QCOMPARE(types->count(), 10);
        // Deletion offers two search types fewer and hides the save folder. The start button stays
        // the same widget with another text, and deletionMode clicks it under its old object name.
        w.setMode(QStringLiteral("批量删除"));
        QCOMPARE(types->count(), 8);
        QVERIFY(child<QWidget>(&w, "pathLineEdit")->isHidden());
        QCOMPARE(child<QPushButton>(&w, "pushButton_separate")->text(), QStringLiteral("批量删除"));
        // Removed so that the folder remembered for this test does not reach windows built later.
        QFile::remove(QStringLiteral("path_separatePhotos.dat"));
    }

    void openedByTheLauncher()
    {
        // The after-sample tool copies the RAW files whatever the shop says.
        ShopContext noRaw = shop();
        // Set against the expected outcome: with "0" given and "1" found afterwards, the value
        // must have been forced and not just passed through. The run's shop is checked as well as
        // the window's, since it is the run that sorts.
        noRaw.sjfjxz = QStringLiteral("0");
        SelectTool launcher({}, TestContext::session());
        // The QPointer becomes null when the window deletes itself, which is how the end of the
        // test sees that closing really destroyed it.
        QPointer<QWidget> window = launcher.openTool(6, noRaw);
        auto *w = qobject_cast<SplitAfterSample *>(window.data());
        QVERIFY(w);
        QCOMPARE(w->shop().sjfjxz, QStringLiteral("1"));
        QCOMPARE(w->run()->shop().sjfjxz, QStringLiteral("1"));
        QVERIFY(w->testAttribute(Qt::WA_DeleteOnClose));
        QVERIFY(w->isMaximized());
        QCOMPARE(child<QPushButton>(w, "pushButton_separate")->text(), QStringLiteral("开始分件"));
        w->close();
        // Deletion on close is deferred to the event loop, so it has to be waited for.
        QTRY_VERIFY(window.isNull());
    }

    void columnWidths_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QVector<int>>("widths");
        // From 1000 up, the figures fit a fixed 60 for the tick column and shares of the rest,
        // rounded down: 1000 - 60 = 940, of which 13 % is 122, 9 % is 84 and 32 % is 300.
        QTest::newRow("1000") << 1000 << QVector<int>{60, 122, 84, 56, 84, 84, 84, 84, 94, 94, 94, 94, 94, 94, 300};
        // One pixel below the switch. Here the second column is fixed too, at 130, and the figures
        // fit shares of 999 - 190 = 809: 40 % of it is 323.6, cut to 323.
        QTest::newRow("999") << 999 << QVector<int>{60, 130, 91, 48, 91, 91, 91, 100, 98, 98, 98, 98, 98, 98, 323};
        // The same shares on a narrow table: 400 - 190 = 210, of which 40 % is 84. The two fixed
        // columns do not shrink.
        QTest::newRow("400") << 400 << QVector<int>{60, 130, 23, 12, 23, 23, 23, 26, 25, 25, 25, 25, 25, 25, 84};
    }
    void columnWidths()
    {
        QFETCH(int, width);
        // Static, so no window is needed. QTEST compares with the column by its exact type, so the
        // result and the "widths" column must both stay QVector<int>.
        QTEST(SplitAfterSample::columnWidths(width), "widths");
    }

    // Each search type sends its own field order, then the ticked stores.
    void searchBodies_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QList<int>>("stores");
        QTest::addColumn<QByteArray>("body");
        // The token is expected in its escaped form. The bodies are compared as raw bytes, so
        // field order and escaping count as well as the values.
        const QByteArray token = FormBody::escapeValue(g_token);
        QTest::newRow("order number, all stores")
            << "预约单号" << "A12" << QList<int>{0, 1, 2}
            << "token=" + token + "&eid=E5&shopid=S1&searchtype=1&superid=SU&keyword=A12&personid=E5&uid=U9&storesids=10,20,30";
        // The two blanks must arrive as typed, neither trimmed nor encoded. Note that superid
        // stands after uid here but before keyword in the other two bodies.
        QTest::newRow("name of two blanks, stores 1 and 3")
            << "姓名" << "  " << QList<int>{0, 2}
            << "token=" + token + "&shopid=S1&searchtype=2&eid=E5&personid=E5&uid=U9&superid=SU&keyword=  &storesids=10,30";
        // The keyword is the calendar's date, not the typed "A12". With no store ticked the
        // storesids field is still sent, with an empty value.
        QTest::newRow("handed to digital ignores the text, no store")
            << "转数码日期" << "A12" << QList<int>{}
            << "token=" + token + "&shopid=S1&searchtype=13&eid=E5&superid=SU&keyword=2024-05-06&personid=E5&uid=U9&storesids=";
    }
    void searchBodies()
    {
        QFETCH(QString, type);
        QFETCH(QString, typed);
        QFETCH(QList<int>, stores);
        // Declared before the window, so it is destroyed after it and the back end outlives
        // whatever the window still has open.
        BackendFixture backend;
        backend->setReply("order_list", BackendServer::Reply::json({{"code", "1"}, {"data", QJsonArray()}}));
        SplitAfterSample w(nullptr, shop(), TestContext::session());
        auto *shops = child<MultiSelectComboBox>(&w, "cb_shops");
        for (int row = 0; row < 3; ++row) {
            // The boxes start ticked, so just the rows that differ are switched: for {0, 2} that
            // is row 1. The comparison below makes sure the ticks took effect before the search
            // goes out.
            if (shops->getSelectedIndexes().contains(row) != stores.contains(row))
                shops->setItemData(row, stores.contains(row) ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
        }
        QCOMPARE(shops->getSelectedIndexes(), stores);
        child<QComboBox>(&w, "comboBox")->setCurrentText(type);
        child<QLineEdit>(&w, "orderNumber")->setText(typed);
        // Set for each data row, though just the handed-to-digital one sends it; in the others it
        // must not show up in the body.
        child<QCalendarWidget>(&w, "calendar")->setSelectedDate(QDate(2024, 5, 6));
        child<QPushButton>(&w, "searchButton")->click();
        QVERIFY(backend.waitForRequests("order_list"));
        QTEST(backend.lastRequest("order_list").body, "body");
        // The button comes back when the reply has been handled. Waiting for it keeps the window
        // from being destroyed in the middle of a search.
        QTRY_VERIFY(child<QPushButton>(&w, "searchButton")->isEnabled());
    }

    // The rows as the after-sample list shows them.
    void rows()
    {
        BackendFixture backend;
        // The three rows leave out different fields on purpose. Row 1 has no mname, row 2 no
        // mphone, and row 3 has neither bname nor a phone nor a picpathnew.
        backend->setReply("order_list", BackendServer::Reply::json(json(R"({"code":"1","data":[
            {"order_photo_id":"1","orderpayforkey":"K1","bname":"宝宝","mphone":"139","wphone":"138",
             "pickuptype":"2","role10":"0","storesname":"一店","gotodigitaltime":"2024-05-01",
             "orderpath":"/p/K1","picpathnew":{"picpath":"/p/"}},
            {"order_photo_id":"2","orderpayforkey":"K2","bname":"宝宝","mname":"张三","wphone":"138",
             "pickuptype":"1","role10":"00"},
            {"order_photo_id":"3","orderpayforkey":"K3","wname":"李四","mname":"张三","pickuptype":"3"}]})")));
        SplitAfterSample w(nullptr, shop(), TestContext::session());
        child<QComboBox>(&w, "comboBox")->setCurrentText("预约单号");
        child<QLineEdit>(&w, "orderNumber")->setText("K");
        child<QPushButton>(&w, "searchButton")->click();
        QTRY_COMPARE(w.orderList().size(), 3);
        // A reference to the window's live list, not a snapshot: the ticks made further down are
        // read through it.
        const QList<OrderInfo> &rows = w.orderList();
        // The dash stays when the second name is missing: "宝宝" and nothing give "宝宝-". Without a
        // bname the wname takes its place, as in row 3.
        QCOMPARE(rows.at(0).customerName, QStringLiteral("宝宝-"));
        QCOMPARE(rows.at(1).customerName, QStringLiteral("宝宝-张三"));
        QCOMPARE(rows.at(2).customerName, QStringLiteral("李四-张三"));
        // Unlike the names, the phones drop their separator when one is missing: "139/138", but
        // plain "138".
        QCOMPARE(rows.at(0).customerPhone, QStringLiteral("139/138"));
        QCOMPARE(rows.at(1).customerPhone, QStringLiteral("138"));
        QCOMPARE(rows.at(0).pickupTypeText, QStringLiteral("部分"));
        QCOMPARE(rows.at(1).pickupTypeText, QStringLiteral("快递"));
        QCOMPARE(rows.at(2).pickupTypeText, QStringLiteral("自取"));
        QVERIFY(rows.at(2).picPath.isEmpty());
        QStandardItemModel *m = modelOf(&w);
        QCOMPARE(m->item(0, 4)->text(), QStringLiteral("宝宝-"));
        // Just the exact text "0" counts as no designer. "00" is shown as it stands, so the value
        // must not be compared as a number.
        QCOMPARE(m->item(0, 7)->text(), QString());      // designer "0"
        QCOMPARE(m->item(1, 7)->text(), QStringLiteral("00"));
        QCOMPARE(m->item(0, 13)->text(), QStringLiteral("2024-05-01"));
        QCOMPARE(m->item(0, 14)->text(), QStringLiteral("/p/K1"));
        QCOMPARE(m->item(0, 0)->checkState(), Qt::Unchecked);

        // Ticks: a click toggles, "反选" flips every row.
        auto *table = child<QTableView>(&w, "tableView");
        // The signal is emitted by hand on columns 3 and 1, since a click anywhere in a row
        // toggles its tick. Rows 0 and 2 are then ticked, and the flip leaves row 1 alone ticked.
        emit table->clicked(m->index(0, 3));
        emit table->clicked(m->index(2, 1));
        child<QPushButton>(&w, "pushButton_selectOpposite")->click();
        QVERIFY(!rows.at(0).checked && rows.at(1).checked && !rows.at(2).checked);
        QCOMPARE(m->item(1, 0)->checkState(), Qt::Checked);
    }

    // A failed search leaves the rows and lets the user search again.
    void searchFailures_data()
    {
        QTest::addColumn<BackendServer::Reply>("reply");
        QTest::addColumn<QString>("box");
        QTest::newRow("network error") << BackendServer::Reply::httpStatus(500)
                                       << "检索订单失败：后台出错\n网络请求错误：500 服务器内部错误";
        QTest::newRow("code") << BackendServer::Reply::json({{"code", "7"}}) << "检索错误：7";
        // Success is the string "1". The number 1 is taken as an error, and the box shows no code
        // after the colon.
        QTest::newRow("numeric code") << BackendServer::Reply::json({{"code", 1}}) << "检索错误：";
    }
    void searchFailures()
    {
        QFETCH(BackendServer::Reply, reply);
        BackendFixture backend;
        backend->setReply("order_list", reply);
        SplitAfterSample w(nullptr, shop(), TestContext::session());
        // A row that was there before the search; a failure must neither clear it nor add to it.
        w.orderList() << SortingFixture::order("P1", "K1", "/p/");
        w.refreshTableView();
        auto *search = child<QPushButton>(&w, "searchButton");
        search->click();
        // Disabled within the click itself, before any reply can arrive, so a second search cannot
        // be started meanwhile.
        QVERIFY(!search->isEnabled());
        QTRY_VERIFY(search->isEnabled());
        QCOMPARE(search->text(), QStringLiteral("检索"));
        QTEST(AppMessageBox::lastCall().text, "box");
        QCOMPARE(w.orderList().size(), 1);
    }

    // Two orders end to end: the dated tree with the finished photos and
    // their RAW files, the barcode, the back end's work sheet and the
    // shipping sheet; the requests as sent; the success report.
    void twoOrders()
    {
        BackendFixture backend;
        // Answers the requests of a run, taking the goods by order id from m_goods.
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QString save;
        QPointer<SplitAfterSample> w = windowSavingInto(
                {row("PA", "KA", "A", "宝宝-", "快递"), row("PX", "KX", "X", "x", "快递"), row("PB", "KB", "B", "李四-张三", "自取")},
                "out", &save);
        QVERIFY(w);
        // Rows from SortingFixture::order start out ticked, so this click takes the tick off PX.
        // PX has neither a folder nor a goods answer, and the run must pass it over: two goods
        // requests, two output folders.
        emit child<QTableView>(w, "tableView")->clicked(modelOf(w)->index(1, 2));
        // Attached before the click, so that the end of the run cannot be missed.
        SortingEnds ends(w->run());
        QSignalSpy finished(&ends, &SortingEnds::finished);
        child<QPushButton>(w, "pushButton_separate")->click();
        QVERIFY(w->run()->isSeparating());
        QVERIFY(finished.wait(30000));
        QVERIFY(!w->run()->isSeparating());

        // The dated folder and the order folder both end in a slash, which is why names are
        // appended to them directly below.
        const QString dated = todaysTree(save).datedFolder();
        QCOMPARE(QDir(dated).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"KA-服务2 宝宝- 快递", "KB-服务2 李四-张三 自取"}));
        // RAW files land beside the finished photos. "x.NEF" and ".hidden.jpg" are missing from
        // the list because they must not be copied.
        QCOMPARE(filesBelow(dated + "KA-服务2 宝宝- 快递"),
                 QStringList({"制作单缩略图/a.jpg", "制作单缩略图/b.jpg", "制作单缩略图/marks/a.jpg", "快递产品信息.pdf",
                              "成品/a.CR2", "成品/a.jpg", "成品/b.ARW", "成品/b.JPG", "明细制作单.html", "条形码.jpg"}));
        QCOMPARE(filesBelow(dated + "KB-服务2 李四-张三 自取"),
                 QStringList({"制作单缩略图/c.jpg", "快递产品信息.pdf", "成品/c.jpg", "明细制作单.html", "条形码.jpg"}));
        const QString orderA = todaysTree(save).orderFolder("KA-服务2 宝宝- 快递");
        QCOMPARE(FileFixture::read(orderA + "成品/b.ARW"), QByteArray("arw"));
        QCOMPARE(FileFixture::read(orderA + "条形码.jpg"), SortingFixture::barcodeBytes());
        QCOMPARE(QString::fromUtf8(FileFixture::read(orderA + "明细制作单.html")),
                 QStringLiteral("<html><body>明细制作单 工作单</body></html>"));
        QProcess pdftotext;
        // Needs the pdftotext program on the machine; "-" sends the text to standard output. If it
        // cannot be started, the wait returns false and the test fails, it is not skipped.
        pdftotext.start("pdftotext", {orderA + "快递产品信息.pdf", "-"});
        QVERIFY(pdftotext.waitForFinished(20000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(text.contains("快递产品信息") && text.contains("王五"), qPrintable(text));

        // The requests, exactly.
        const QString t = QString::fromUtf8(FormBody::escapeValue(g_token));
        const QList<BackendServer::Request> goods = backend->requests("ordergoods20230521");
        QCOMPARE(goods.size(), 2);
        QCOMPARE(QString::fromUtf8(goods.first().body),
                 "token=" + t + "&order_photo_id=PA&shopid=S1&superid=SU&personid=E5&uid=U9");
        // Asked for once the local files have their places: it carries the barcode's path and the
        // order folder, both percent-encoded. The photo names are joined by a full-width comma and
        // sent unencoded. Here uid is the staff id "E5", whereas the goods request sends "U9".
        QCOMPARE(QString::fromUtf8(backend->requests("getorderpic").first().body),
                 "token=" + t + "&order_photo_id=PA&shopid=S1&superid=SU&companyid=SU&uid=E5&qrcodepath="
                     + QUrl::toPercentEncoding(orderA + "/条形码.jpg") + "&imgpath=" + QUrl::toPercentEncoding(orderA)
                     + "&cpimgs=a.jpg，b.jpg&isyhfj=1");
        QCOMPARE(QString::fromUtf8(backend->requests("orderdetail").last().body),
                 "token=" + t + "&order_photo_id=PB&shopid=S1&superid=SU&eid=E5&uid=U9&personid=E5");
        // The run stores its save folder for the next window, in the file that freshWindow shows
        // being read.
        QCOMPARE(FileOperation::readStrings(QStringLiteral("path_separatePhotos.dat"), 1), QStringList{save});

        // Nothing to report: the success form; the rows can be sorted again.
        QVERIFY(finished.first().at(0).toString().isEmpty());
        MessageBoxDialog *report = nullptr;
        // The form may open after the finished signal, so the lookup is repeated until it finds
        // one. The assignment sits inside the polled expression to keep what it found.
        QTRY_VERIFY((report = visibleTopLevel<MessageBoxDialog>()));
        QCOMPARE(report->windowTitle(), QStringLiteral("提示:   分件成功!"));
        QCOMPARE(report->findChild<QTextEdit *>()->toPlainText(), QStringLiteral("分件成功!"));
        report->close();
        // The separated marks are cleared after a run, or a second press would find the rows
        // already done.
        for (const OrderInfo &o : w->orderList())
            QVERIFY(!o.separated);
        QVERIFY(child<QGroupBox>(w, "groupBox")->isHidden());
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // Two orders, the back end silent on the first one's detail request:
    // the run waits for it to its time limit, then names that order failed
    // and why in the report, sorts the second, and counts both as done; no
    // box comes before the report, which opens with a line for each order.
    void firstOrderUnanswered()
    {
        BackendFixture backend;
        const ShortTimeLimit limit;
        // The last argument lists the orders whose detail request gets no answer. PA comes first
        // in the table, so the test also shows that a failure does not stop the orders behind it.
        SortingFixture::serveSortingActions(backend.server(), m_goods, {QStringLiteral("PA")});
        QString save;
        QPointer<SplitAfterSample> w = windowSavingInto(
                {row("PA", "KA", "A", "宝宝-", "快递"), row("PB", "KB", "B", "李四-张三", "自取")}, "out-unanswered", &save);
        QVERIFY(w);
        SortingEnds ends(w->run());
        QSignalSpy finished(&ends, &SortingEnds::finished);
        child<QPushButton>(w, "pushButton_separate")->click();
        QVERIFY(finished.wait(30000));

        const QString why = QStringLiteral("查询订单信息：后台没有答复（请求已取消或超时）");
        // The reason appears twice, in the summary and in the order's own section. One arg() call
        // fills both places, because it replaces each occurrence of %1.
        const QString report =
                QStringLiteral("各订单的分件结果：\nKA：分件失败：%1\nKB：分件完成\n\n订单KA:\n分件失败:%1\n\n").arg(why);
        QCOMPARE(finished.first().at(0).toString(), report);
        QCOMPARE(child<QLabel>(w, "label_finishOrdersNum")->text(), QStringLiteral("已完成订单个数：2/2"));
        MessageBoxDialog *box = nullptr;
        QTRY_VERIFY((box = visibleTopLevel<MessageBoxDialog>()));
        QCOMPARE(box->windowTitle(), QStringLiteral("提示:   部分订单分件失败"));
        QCOMPARE(box->findChild<QTextEdit *>()->toPlainText(), report);
        // The report is a MessageBoxDialog and is not recorded by AppMessageBox, so an empty list
        // means that no other box interrupted the run.
        QVERIFY(AppMessageBox::calls().isEmpty());
        box->close();
        // KB is sorted whole; KA has its photos but no sheets.
        QCOMPARE(filesBelow(todaysTree(save).orderFolder("KB-服务2 李四-张三 自取")),
                 QStringList({"制作单缩略图/c.jpg", "快递产品信息.pdf", "成品/c.jpg", "明细制作单.html", "条形码.jpg"}));
        QVERIFY(!QFile::exists(todaysTree(save).orderFolder("KA-服务2 宝宝- 快递") + "明细制作单.html"));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // An order sorted a second time on one day goes into its folder of the
    // first time: the report says so, and that the photos and sheets there
    // were replaced; no failure.
    void sortedTwiceOnOneDay()
    {
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QString save;
        QPointer<SplitAfterSample> w = windowSavingInto({row("PB", "KB", "B", "李四-张三", "自取")}, "out-twice", &save);
        QVERIFY(w);
        SortingEnds ends(w->run());
        QSignalSpy finished(&ends, &SortingEnds::finished);
        // The expected text of the first press, then of the second. Both come under the success
        // title: reusing the folder is told to the user but is not a failure.
        const QStringList texts{QStringLiteral("分件成功!"),
                                QStringLiteral("订单KB:\n今天已分件到这个分件路径，本次仍分到订单文件夹 KB-服务2 李四-张三 自取\n"
                                               "成品等照片和制作单写在原来的位置，替换了同名的文件。\n\n")};
        for (const QString &text : texts) {
            child<QPushButton>(w, "pushButton_separate")->click();
            // wait() returns on a signal that comes after the call, so the one left from the first
            // pass does not satisfy the second.
            QVERIFY(finished.wait(30000));
            MessageBoxDialog *box = nullptr;
            QTRY_VERIFY((box = visibleTopLevel<MessageBoxDialog>()));
            QCOMPARE(box->windowTitle(), QStringLiteral("提示:   分件成功!"));
            QCOMPARE(box->findChild<QTextEdit *>()->toPlainText(), text);
            // Closed before the next pass, whose lookup takes a visible dialog and would otherwise
            // find this one with the old text.
            box->close();
        }
        // One folder after two runs: the second must not have made another with a changed name.
        QCOMPARE(QDir(todaysTree(save).datedFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList{"KB-服务2 李四-张三 自取"});
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // An order whose finished-photo folder is missing or holds no photo has
    // nothing to sort: the report names it, the run does not end in the
    // success form, and an order with finished photos in the same run is
    // sorted as always.
    void ordersWithoutFinishedPhotos_data()
    {
        // "-" and the empty string are different cases: no "成品/" at all, and an empty one. Any
        // other text is the name of a file to put into it.
        QTest::addColumn<QString>("content");   // of the order's "成品/"; "-": no such folder
        QTest::newRow("no finished-photo folder") << "-";
        QTest::newRow("empty folder") << "";
        QTest::newRow("no photo in the folder") << "说明.txt";
    }
    void ordersWithoutFinishedPhotos()
    {
        QFETCH(QString, content);
        // The data row's name goes into the source and the save folder, so the three rows do not
        // see each other's files.
        const QString folder = m_dir.filePath("empty-" + QString::fromUtf8(QTest::currentDataTag()) + "/");
        if (content != "-")
            QVERIFY(QDir().mkpath(folder + "成品"));
        if (!content.isEmpty() && content != "-")
            QVERIFY(FileFixture::write(folder + "成品/" + content, "text"));
        // The order does have a photo, but outside "成品/"; that must not count as a finished one.
        QVERIFY(SortingFixture::writePhoto(folder + "照片/p.jpg"));
        QMap<QString, QJsonObject> goods = m_goods;
        // The back end answers for PE as it does for PB, so the missing photos are left as the one
        // reason for its failure.
        goods.insert("PE", m_goods.value("PB"));
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), goods);
        const QString save = m_dir.filePath("out-" + QString::fromUtf8(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(save));
        QPointer<SplitAfterSample> w = new SplitAfterSample(nullptr, shop(), TestContext::session());
        w->setAttribute(Qt::WA_DeleteOnClose);
        // Built without row(), which would put the folder below m_orders.
        OrderInfo empty = SortingFixture::order("PE", "KE", folder, "王五");
        empty.serviceTimes = QStringLiteral("2");
        w->orderList() << empty << row("PB", "KB", "B", "李四-张三", "自取");
        w->refreshTableView();
        child<QLineEdit>(w, "pathLineEdit")->setText(save);
        SortingEnds ends(w->run());
        QSignalSpy finished(&ends, &SortingEnds::finished);
        child<QPushButton>(w, "pushButton_separate")->click();
        QVERIFY(finished.wait(30000));

        const QString report = QStringLiteral("各订单的分件结果：\nKE：分件失败：没有导入成品照片\nKB：分件完成\n\n"
                                              "订单KE:\n分件失败:没有导入成品照片\n\n");
        QCOMPARE(finished.first().at(0).toString(), report);
        // The path handed over for a result text, named after the failed order. The folder listing
        // further down shows that the run itself leaves no such file there.
        QCOMPARE(finished.first().at(1).toString(), todaysTree(save).datedFolder() + "KE分件结果.txt");
        QCOMPARE(finished.first().at(2).toInt(), 1);
        QCOMPARE(finished.first().at(3).toInt(), 1);
        MessageBoxDialog *box = nullptr;
        QTRY_VERIFY((box = visibleTopLevel<MessageBoxDialog>()));
        QCOMPARE(box->windowTitle(), QStringLiteral("提示:   部分订单分件失败"));
        QCOMPARE(box->findChild<QTextEdit *>()->toPlainText(), report);
        box->close();
        // No folder of the order without photos looks sorted: it has none.
        QCOMPARE(QDir(todaysTree(save).datedFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"KB-服务2 李四-张三 自取"});
        // The order with finished photos is sorted whole.
        QCOMPARE(filesBelow(todaysTree(save).orderFolder("KB-服务2 李四-张三 自取")),
                 QStringList({"制作单缩略图/c.jpg", "快递产品信息.pdf", "成品/c.jpg", "明细制作单.html", "条形码.jpg"}));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // Sorting windows run at the same time: while the design window runs,
    // the after-sample window starts its own run; only a window's own second
    // press answers "正在分件，请稍后".
    void windowsRunAtOnce()
    {
        BackendFixture backend;
        // The delay holds both runs open while the clicks and checks below are made; without it
        // the design run could be over before its second press. Code "0" spares the test a full
        // sorting.
        backend->setReply("ordergoods20230521", BackendServer::Reply::json({{"code", "0"}}).withDelay(500));
        SearchOrder design(nullptr, shop(), TestContext::session());
        SplitAfterSample afterSample(nullptr, shop(), TestContext::session());
        // Both windows are handled through their common base, since they share the row list and
        // the object names of the widgets.
        for (SortingWindow *w : {static_cast<SortingWindow *>(&design), static_cast<SortingWindow *>(&afterSample)}) {
            w->orderList() << SortingFixture::order("PA", "KA", m_orders + "/A/");
            child<QLineEdit>(w, "pathLineEdit")->setText(m_dir.path());
        }
        child<QPushButton>(&design, "pushButton_separate")->click();
        QVERIFY(design.run()->isSeparating());
        child<QPushButton>(&afterSample, "pushButton_separate")->click();
        QVERIFY(afterSample.run()->isSeparating());
        QVERIFY(AppMessageBox::calls().isEmpty());
        child<QPushButton>(&design, "pushButton_separate")->click();
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("通知"));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("正在分件，请稍后"));
        // Waits for both runs, because the windows live on the stack and are destroyed when the
        // test returns.
        QTRY_VERIFY_WITH_TIMEOUT(!design.run()->isSeparating() && !afterSample.run()->isSeparating(), 10000);
        // One request for each window: the refused second press sent nothing.
        QCOMPARE(backend->requests("ordergoods20230521").size(), 2);
    }

    // The deletion mode: after the phone check the ticked order's folder is
    // removed and reported with exactly these fields.
    void deletionMode()
    {
        BackendFixture backend;
        ShopContext deleting = shop();
        Session session = TestContext::session();
        // Takes the shop and the session by address, so it has to run before the window is built
        // from them. An empty result means the set-up failed.
        const QString folder =
            SortingFixture::deletableFolder(backend.server(), m_dir.filePath("photos"), &deleting, &session);
        QVERIFY(!folder.isEmpty());

        SplitAfterSample w(nullptr, deleting, session);
        w.setMode(QStringLiteral("批量删除"));
        // The order without a folder is never handed to a delete worker.
        w.orderList() = {SortingFixture::order("P9", "K9", folder), SortingFixture::order("P10", "K10", QString())};
        child<QPushButton>(&w, "pushButton_separate")->click();
        // The click alone deletes nothing; the folder has to be there until the phone check is
        // passed.
        QVERIFY(QFileInfo::exists(folder));
        QVERIFY(SortingFixture::confirmByPhone());
        QVERIFY(backend.waitForRequests("order_photo_del"));
        QTRY_COMPARE(child<QLabel>(&w, "label")->text(), QStringLiteral("删除成功"));
        // Two rows are ticked but one request goes out: K10 has no folder and is passed over.
        QCOMPARE(backend->requests("order_photo_del").size(), 1);
        // The path is sent as it is, while the token is escaped.
        QCOMPARE(QString::fromUtf8(backend.lastRequest("order_photo_del").body),
                 "token=" + FormBody::escapeValue(g_token) + "&shopid=S1&superid=SU&orderphotoid=P9&path=" + folder
                     + "&MANAGER_ID=E5");
        QVERIFY(!QFileInfo::exists(folder));
        // The deleter goes away some time after the report; the window on the stack must not be
        // destroyed before that.
        QTRY_VERIFY(!w.deleter());
    }
};

// Qt Test finds the private slots, and the _data function that belongs to a test, through the
// meta-object. The class is defined in a .cpp file, so its generated code has to be included at
// the end.
QTEST_MAIN(TstSplitAfterSample)
#include "tst_splitaftersample.moc"
