// A tool window works for the shop it was opened for: the launcher opens a
// tool for the sample studio's first shop, then switches to the second shop
// and opens another tool; back in the first window, searches, runs and
// deletions still carry the first shop's ids, stores, settings and photo
// roots, whatever the process-wide shop values now hold.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "batchdeleteorder.h"
#include "exportn8result.h"
#include "importphototoserver.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importordersphotodlg.h"
#include "importrun.h"
#include "messagedialog.h"
#include "multiselectcombobox.h"
#include "orderphotodeleter.h"
#include "rowmenu.h"
#include "samplestudio.h"
#include "sampletree.h"
#include "searchorder.h"
#include "selecttool.h"
#include "sortingwindow.h"
#include "splitaftersample.h"
#include "testcontext.h"
#include "testenv.h"
#include "toplevel.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

namespace {

const QString kShopOne = QStringLiteral("101");
const QStringList kShopOneStores{QStringLiteral("1011"), QStringLiteral("1012")};
const QStringList kShopOneStoreNames{QStringLiteral("一店东区门市"), QStringLiteral("一店西区门市")};

QSet<QWidget *> topLevels()
{
    QSet<QWidget *> windows;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            windows.insert(w);
    }
    return windows;
}

// A ticked order whose folder is `path`, with no store roots of its own.
OrderInfo tickedOrder(const QString &id, const QString &key, const QString &path)
{
    OrderInfo o;
    o.orderPhotoId = id;
    o.orderPayForKey = key;
    o.orderPath = path;
    o.checked = true;
    return o;
}

QStringList orderKeys(const QList<OrderInfo> &orders)
{
    QStringList keys;
    for (const OrderInfo &o : orders)
        keys << o.orderPayForKey;
    keys.sort();
    return keys;
}

} // namespace

class TstToolShop : public QObject
{
    Q_OBJECT

    QTemporaryDir m_root;
    SampleStudio m_studio;
    BackendFixture m_backend;
    QPointer<SelectTool> m_launcher;

    QString root(const char *relative) const { return m_root.filePath(QString::fromUtf8(relative)); }

    int requestCount(const char *action) { return m_backend.server().requests(QLatin1String(action)).size(); }

    // The launcher: choose the shop and the tool, press OK, and return the
    // window that opened.
    QWidget *openTool(int shopIndex, const char *radio)
    {
        const QSet<QWidget *> before = topLevels();
        m_launcher->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentIndex(shopIndex);
        m_launcher->findChild<QRadioButton *>(QLatin1String(radio))->setChecked(true);
        const int switches = requestCount("switch_shop");
        m_launcher->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
        if (!m_backend.waitForRequests(QStringLiteral("switch_shop"), switches + 1))
            return nullptr;
        QDeadlineTimer deadline(10000);
        while (!deadline.hasExpired()) {
            const QSet<QWidget *> opened = topLevels() - before;
            if (!opened.isEmpty())
                return *opened.begin();
            QTest::qWait(20);
        }
        return nullptr;
    }

    // Shop one's window, then the launcher opens the design sorting for shop two.
    QWidget *openForShopOneThenSwitch(const char *radio)
    {
        QWidget *window = openTool(0, radio);
        if (!window)
            return nullptr;
        QWidget *other = openTool(1, "radioButton_separatePhotos");
        if (!other || m_launcher->shop().shopId != QLatin1String("102"))
            return nullptr;
        other->close();
        return window;
    }

    // The search of a sorting window by order number; waits for its answer.
    void search(SortingWindow *window, const QString &keyword)
    {
        const int searches = requestCount("order_list");
        window->findChild<QComboBox *>(QStringLiteral("comboBox"))->setCurrentText(QStringLiteral("预约单号"));
        window->findChild<QLineEdit *>(QStringLiteral("orderNumber"))->setText(keyword);
        auto *button = window->findChild<QPushButton *>(QStringLiteral("searchButton"));
        button->click();
        QVERIFY(m_backend.waitForRequests(QStringLiteral("order_list"), searches + 1));
        QTRY_VERIFY(button->isEnabled());
    }

    // "单个订单导入" from the context menu of the window's first row.
    static ImportPhotoToServer *openSingleImportFromFirstRow(SortingWindow *window)
    {
        if (!triggerRowAction(window->findChild<QTableView *>(QStringLiteral("tableView")), 0,
                              QStringLiteral("单个订单导入")))
            return nullptr;
        return visibleTopLevel<ImportPhotoToServer>();
    }

    static void checkShopOneFields(const BackendServer::Request &request)
    {
        QCOMPARE(request.form.value(QStringLiteral("shopid")), kShopOne);
        QCOMPARE(request.form.value(QStringLiteral("superid")), QStringLiteral("9001"));
        QCOMPARE(request.form.value(QStringLiteral("eid")), QStringLiteral("301"));
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        // Questions are answered Yes, the other boxes OK.
        AppMessageBox::setResponder([](const AppMessageBox::Call &call) {
            AppMessageBox::Answer answer;
            answer.button = call.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
            answer.customIndex = call.customButtons.isEmpty() ? -1 : 0;
            return answer;
        });
        QVERIFY(m_root.isValid());
        QString error;
        QVERIFY2(m_studio.load(TestEnv::sourceDir() + QStringLiteral("/backend/sample/studio.json"), m_root.path(),
                               &error),
                 qPrintable(error));
        const SampleTree::Result tree = SampleTree::create(m_studio.data(), m_root.path());
        QVERIFY2(tree.ok, qPrintable(tree.errors.join('\n')));
        m_studio.install(m_backend.server());
        QVERIFY(m_backend.isListening());
        QVERIFY(QDir().mkpath(root("分件输出")));
        // Signed in as the sample studio's user, who works for both shops
        // (with a phone for the deletion's code).
        Session session = TestContext::session(QStringLiteral("5001"));
        session.phone = QStringLiteral("13800000000");
        m_launcher = new SelectTool({ShopInfo{QStringLiteral("样例影楼一店"), kShopOne},
                                     ShopInfo{QStringLiteral("样例影楼二店"), QStringLiteral("102")}},
                                    session);
        m_launcher->show();
    }

    void cleanup()
    {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            if (w != m_launcher)
                w->close();
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppMessageBox::clearCalls();
    }

    void cleanupTestCase()
    {
        delete m_launcher;
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        AppMessageBox::setResponder(nullptr);
    }

    // A sorting window opened for shop one searches shop one's orders with
    // its own ticked stores after the launcher switched to shop two, and its
    // run takes shop one's settings and ids.
    void sortingWindowKeepsItsShop_data()
    {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<QString>("afterSampleRaw");  // the window's "sjfjxz"
        QTest::newRow("design sorting") << "radioButton_separatePhotos" << "0";
        QTest::newRow("after-sample sorting") << "radioButton_yhfj" << "1";
        QTest::newRow("N8 export") << "rb_n8fj" << "0";
    }
    void sortingWindowKeepsItsShop()
    {
        QFETCH(QString, radio);
        QFETCH(QString, afterSampleRaw);
        QPointer<SortingWindow> window = qobject_cast<SortingWindow *>(openForShopOneThenSwitch(qPrintable(radio)));
        QVERIFY(window);
        QCOMPARE(m_launcher->shop().storeIds.size(), 3);  // the launcher now holds shop two
        QCOMPARE(m_launcher->shop().isShowSubproduct, QStringLiteral("0"));

        auto *chips = window->findChild<MultiSelectComboBox *>(QStringLiteral("cb_shops"));
        QStringList chipNames;
        for (int i = 0; i < chips->count(); ++i)
            chipNames << chips->itemText(i);
        QCOMPARE(chipNames, kShopOneStoreNames);

        search(window, QStringLiteral("A10"));
        const BackendServer::Request request = m_backend.lastRequest(QStringLiteral("order_list"));
        checkShopOneFields(request);
        QCOMPARE(request.form.value(QStringLiteral("storesids")), kShopOneStores.join(','));
        QCOMPARE(orderKeys(window->orderList()), (QStringList{"A1001", "A1002", "A1003"}));

        search(window, QStringLiteral("B20"));  // shop two's order
        QCOMPARE(m_backend.lastRequest(QStringLiteral("order_list")).form.value(QStringLiteral("shopid")), kShopOne);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("没有查询到任何订单"));
        search(window, QStringLiteral("A1002"));
        QCOMPARE(orderKeys(window->orderList()), QStringList{"A1002"});

        // The run works with shop one's settings.
        QCOMPARE(window->shop().shopId, kShopOne);
        QCOMPARE(window->run()->shop().isShowSubproduct, QStringLiteral("1"));
        QCOMPARE(window->run()->shop().sjfjxz, afterSampleRaw);
        window->orderList()[0].checked = true;
        window->findChild<QLineEdit *>(QStringLiteral("pathLineEdit"))->setText(root("分件输出"));
        if (auto *n8 = qobject_cast<ExportN8Result *>(window.data())) {
            QCOMPARE(m_launcher->shop().n8BigImg, QStringLiteral("1"));  // shop two's
            window->findChild<QPushButton *>(QStringLiteral("pushButton_separate"))->click();
            // Handed to the export once the export folder is checked: shop
            // one's "n8bigimg" "0" and "n8isdownloadall" "0".
            QTRY_VERIFY(!n8->lastExport().folder.isEmpty());
            QCOMPARE(n8->lastExport().finishedPhotos, false);
            QCOMPARE(n8->lastExport().picturesOnly, true);
            QCOMPARE(n8->lastExport().designSync, false);
            QTRY_VERIFY_WITH_TIMEOUT(!n8->isSeparating(), 20000);
            return;
        }
        const int goods = requestCount("ordergoods20230521");
        window->findChild<QPushButton *>(QStringLiteral("pushButton_separate"))->click();
        QVERIFY(m_backend.waitForRequests(QStringLiteral("ordergoods20230521"), goods + 1));
        const BackendServer::Request goodsRequest = m_backend.lastRequest(QStringLiteral("ordergoods20230521"));
        QCOMPARE(goodsRequest.form.value(QStringLiteral("shopid")), kShopOne);
        QCOMPARE(goodsRequest.form.value(QStringLiteral("order_photo_id")), QStringLiteral("880002"));
        QTRY_VERIFY_WITH_TIMEOUT(!window->run()->isSeparating(), 30000);

        // The single-order import opened from the sorted row asks for the
        // order's folders with the window's shop.
        const int lookups = requestCount("get_order_path");
        QPointer<ImportPhotoToServer> single = openSingleImportFromFirstRow(window);
        QVERIFY(single);
        QVERIFY(m_backend.waitForRequests(QStringLiteral("get_order_path"), lookups + 1));
        const BackendServer::Request lookup = m_backend.lastRequest(QStringLiteral("get_order_path"));
        QCOMPARE(lookup.form.value(QStringLiteral("order_photo_id")), QStringLiteral("880002"));
        QCOMPARE(lookup.form.value(QStringLiteral("shopid")), kShopOne);
        QCOMPARE(lookup.form.value(QStringLiteral("superid")), QStringLiteral("9001"));
        QTRY_VERIFY(!single->loadingLabel->isVisible());
    }

    // The batch deletion opened for shop one lists shop one's closed orders
    // after the switch, and removes a folder below shop one's roots.
    void batchDeletionKeepsItsShop()
    {
        QPointer<BatchDeleteOrder> window = qobject_cast<BatchDeleteOrder *>(openForShopOneThenSwitch("rb_plsc"));
        QVERIFY(window);
        QCOMPARE(window->shop().shopId, kShopOne);
        window->findChild<QCalendarWidget *>(QStringLiteral("calendar"))->setSelectedDate(QDate::currentDate().addDays(-365));
        window->findChild<QCalendarWidget *>(QStringLiteral("calendar_2"))->setSelectedDate(QDate::currentDate());
        const int searches = requestCount("order_list2");
        window->findChild<QPushButton *>(QStringLiteral("searchButton"))->click();
        QVERIFY(m_backend.waitForRequests(QStringLiteral("order_list2"), searches + 1));
        checkShopOneFields(m_backend.lastRequest(QStringLiteral("order_list2")));
        QTRY_VERIFY(window->findChild<QPushButton *>(QStringLiteral("searchButton"))->isEnabled());
        QCOMPARE(orderKeys(window->orderList()), (QStringList{"A0901", "A0902"}));

        // A folder below shop one's server root, in an order without roots of
        // its own: only shop one's roots accept it.
        const QString folder = root("一店/服务器照片/2026-10/18/手工订单/");
        QVERIFY(QDir().mkpath(folder));
        window->orderList() = {tickedOrder(QStringLiteral("880099"), QStringLiteral("A0999"), folder)};
        const int logs = requestCount("order_photo_del");
        window->findChild<QPushButton *>(QStringLiteral("pushButton_separate"))->click();
        QVERIFY(m_backend.waitForRequests(QStringLiteral("order_photo_del"), logs + 1));
        const BackendServer::Request log = m_backend.lastRequest(QStringLiteral("order_photo_del"));
        QCOMPARE(log.form.value(QStringLiteral("shopid")), kShopOne);
        QCOMPARE(log.form.value(QStringLiteral("MANAGER_ID")), QStringLiteral("301"));
        QTRY_VERIFY(!QFileInfo::exists(folder));
        QTRY_VERIFY(!window->deleter());
    }

    // The batch import keeps every order's photo roots to itself: no shop's
    // roots change, and the deletion window's accepted roots stay its shop's.
    void deletionRootsIgnoreAnImport()
    {
        QPointer<BatchDeleteOrder> window = qobject_cast<BatchDeleteOrder *>(openTool(0, "rb_plsc"));
        QVERIFY(window);
        QPointer<importOrdersPhotoDlg> import = qobject_cast<importOrdersPhotoDlg *>(openTool(1, "importPicRadio"));
        QVERIFY(import);

        // Meanwhile an import runs for an order of shop two, with that
        // order's roots.
        ImportFixture::Roots card;
        const QString theirRoot = root("二店/服务器照片/");
        const QJsonObject roots{{"picpath", theirRoot}, {"bakpicpath", root("二店/备份照片/")}};
        std::unique_ptr<ImportOrderModel> order(new ImportOrderModel(QJsonObject{{"order_photo_id", "990001"},
                                                                                 {"orderpayforkey", "B2099"},
                                                                                 {"servicetimes", "1"},
                                                                                 {"shotdate", "2026-10-19"},
                                                                                 {"picpathnew", roots}}));
        order->setFileListOfType(ImportKind::Photos, card.photos(QStringLiteral("b"), 2));
        const ShopContext launcherShop = m_launcher->shop();
        const ShopContext deletionShop = window->shop();
        ImportRun importRun(launcherShop, m_launcher->session());
        QSignalSpy started(&importRun, &ImportRun::orderStarted);
        QCOMPARE(ImportFixture::start(importRun, {order.get()}, ImportKind::Photos).refusal, ImportRun::Refusal::None);
        QTRY_VERIFY(started.count() == 1);
        QCOMPARE(m_launcher->shop().photoRoots(), launcherShop.photoRoots());
        QCOMPARE(window->shop().photoRoots(), deletionShop.photoRoots());

        const QString ours = root("一店/服务器照片/2026-10/19/本店订单/");
        const QString theirs = root("二店/服务器照片/2026-10/19/二店订单/");
        QVERIFY(QDir().mkpath(ours));
        QVERIFY(QDir().mkpath(theirs));
        const QList<OrderInfo> orders{tickedOrder(QStringLiteral("1"), QStringLiteral("X1"), ours),
                                      tickedOrder(QStringLiteral("2"), QStringLiteral("X2"), theirs)};
        const OrderPhotoDeleter::Plan plan = OrderPhotoDeleter::currentPlan(orders, window->shop());
        QCOMPARE(plan.toDelete.size(), 1);
        QCOMPARE(plan.toDelete.first().orderPath, ours);
        QCOMPARE(plan.skipped.size(), 1);
        QCOMPARE(plan.skipped.first().path, theirs);

        window->orderList() = orders;
        window->findChild<QPushButton *>(QStringLiteral("pushButton_separate"))->click();
        QTRY_VERIFY(!QFileInfo::exists(ours));
        QTRY_VERIFY(!window->deleter());
        QVERIFY(QFileInfo::exists(theirs));
        QTRY_VERIFY_WITH_TIMEOUT(!importRun.isActive(), 30000);
        QVERIFY(order->isImportedOfType(ImportKind::Photos));
    }

    // The phone check that a sorting window's deletion mode opens asks for
    // the code with the window's shop.
    void phoneCheckTakesTheWindowsShop()
    {
        QPointer<SearchOrder> window = qobject_cast<SearchOrder *>(openForShopOneThenSwitch("radioButton_separatePhotos"));
        QVERIFY(window);
        window->setMode(QStringLiteral("批量删除"));
        window->orderList() = {
            tickedOrder(QStringLiteral("880003"), QStringLiteral("A0901"), root("一店/服务器照片/2026-10/18/A0901-1-孙悦-张明/"))};
        window->findChild<QPushButton *>(QStringLiteral("pushButton_separate"))->click();
        QPointer<MessageDialog> check = visibleTopLevel<MessageDialog>();
        QVERIFY(check);
        const int codes = requestCount("send_code");
        check->findChild<QPushButton *>(QStringLiteral("pushButton_code"))->click();
        QVERIFY(m_backend.waitForRequests(QStringLiteral("send_code"), codes + 1));
        const BackendServer::Request request = m_backend.lastRequest(QStringLiteral("send_code"));
        QCOMPARE(request.form.value(QStringLiteral("shopid")), kShopOne);
        QCOMPARE(request.form.value(QStringLiteral("superid")), QStringLiteral("9001"));
        check->close();
    }
};

QTEST_MAIN(TstToolShop)
#include "tst_toolshop.moc"
