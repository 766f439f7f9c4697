#include "appmessagebox.h"
#include "backendfixture.h"
#include "batchdeleteorder.h"
#include "calendarpicker.h"
#include "childwidget.h"
#include "exportn8result.h"
#include "filedialogs.h"
#include "globals.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importordersphotodlg.h"
#include "messagedialog.h"
#include "searchorder.h"
#include "searchorderwindow.h"
#include "selecttool.h"
#include "shangjiandialog.h"
#include "sortingfixture.h"
#include "sortingrun.h"
#include "splitaftersample.h"
#include "testcontext.h"
#include "testenv.h"
#include "toplevel.h"

#include <QComboBox>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// A box hidden behind its window freezes the program: the box is modal, and
// a click on the window puts it behind. Every box an ordinary step brings up
// is shown over the window the user is working in, and so is every dialog
// window a window opens. (The test support also fails any test in which a
// box or dialog comes without a parent while a window is open.)
class TstBoxParents : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // The ordinary sorting shop with one store.
    ShopContext m_shop;

    static QJsonObject noOrders() { return QJsonObject{{"code", "1"}, {"data", QJsonArray()}}; }

    // An order of the batch import whose folders lie below the test's roots.
    ImportOrderModel *importOrder() const
    {
        const QString server = m_dir.filePath("server/");
        QDir().mkpath(server);
        const QJsonObject picpathnew{{"picpath", server}, {"bakpicpath", m_dir.filePath("backup/")},
                                     {"homepicpath", QString()}, {"n8path", QString()}};
        return new ImportOrderModel(QJsonObject{{"order_photo_id", "id-A1"}, {"orderpayforkey", "A1"},
                                                {"servicetimes", "1"}, {"storesname", "一店"},
                                                {"shotdate", "2023-05-21"}, {"picpathnew", picpathnew}});
    }

private slots:
    void initTestCase()
    {
        ImportFixture::initTestCase();
        QVERIFY(m_dir.isValid());
        m_shop = SortingFixture::ordinaryShop();
        m_shop.storeIds = QStringList{"10"};
        m_shop.storeNames = QStringList{"一店"};
    }
    void init()
    {
        AppMessageBox::clearCalls();
        FileDialogs::clearCalls();
    }
    void cleanup()
    {
        AppMessageBox::setResponder(nullptr);
        FileDialogs::setResponder(nullptr);
    }

    // Each row is a step a user takes in a window, and the box it brings up
    // (its text, or the start of it).
    void boxesShowOverTheirWindow_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::addColumn<QString>("text");
        QTest::newRow("design sorting, nothing ticked") << "nothing ticked" << "请选择订单";
        QTest::newRow("design sorting, double start") << "double start" << "正在分件，请稍后";
        QTest::newRow("after-sample, empty search") << "empty search" << "请输入订单号";
        QTest::newRow("N8 export, no result") << "no result" << "没有查询到任何订单";
        QTest::newRow("batch deletion, network error") << "network error" << "检索订单失败：后台没有答复\n网络请求错误：连接被拒绝";
        QTest::newRow("batch deletion, the deletion question") << "deletion question" << "将删除 1 个订单的 1 个文件夹";
        QTest::newRow("batch import, nothing picked") << "nothing picked" << "没有选择任何照片";
        QTest::newRow("order search, empty search") << "import search" << "请输入订单号";
        QTest::newRow("put-up, empty scan") << "empty scan" << "请输入订单号";
        QTest::newRow("launcher, no shop") << "no shop" << "没有可选择的分店，请联系管理员";
    }
    void boxesShowOverTheirWindow()
    {
        QFETCH(QString, flow);
        QFETCH(QString, text);
        BackendFixture backend;
        backend->setReply("order_list", BackendServer::Reply::json(noOrders()));
        ShopContext shop = m_shop;
        Session session = TestContext::session();
        std::unique_ptr<ImportOrderModel> importModel;  // goes after the window that lists it
        std::unique_ptr<QWidget> window;

        if (flow == "nothing ticked" || flow == "double start") {
            const QString orders = m_dir.filePath("orders");
            QVERIFY(SortingFixture::writePhoto(orders + "/B/成品/e.jpg"));
            auto *w = new SearchOrder(nullptr, shop, session);
            window.reset(w);
            w->show();
            w->orderList() << SortingFixture::order("PE", "KE", orders + "/B/");
            w->orderList()[0].checked = flow == "double start";
            child<QLineEdit>(w, "pathLineEdit")->setText(m_dir.path());
            if (flow == "double start") {
                // The window's own run, going while its start is pressed again.
                backend->setReply("ordergoods20230521", BackendServer::Reply::json({{"code", "0"}}).withDelay(300));
                QVERIFY(w->run()->start(w->orderList()).started());
            }
            child<QPushButton>(w, "pushButton_separate")->click();
        } else if (flow == "empty search") {
            window.reset(new SplitAfterSample(nullptr, shop, session));
            window->show();
            child<QComboBox>(window.get(), "comboBox")->setCurrentText(QStringLiteral("预约单号"));
            child<QPushButton>(window.get(), "searchButton")->click();
        } else if (flow == "no result") {
            window.reset(new ExportN8Result(nullptr, shop, session));
            window->show();
            child<QPushButton>(window.get(), "searchButton")->click();
        } else if (flow == "network error") {
            setBackendHost(QStringLiteral("http://127.0.0.1:%1").arg(BackendServer::unusedPort()));
            session = TestContext::session();  // signed in at the back end that is not there
            window.reset(new BatchDeleteOrder(nullptr, shop, session));
            window->show();
            child<QPushButton>(window.get(), "searchButton")->click();
        } else if (flow == "deletion question") {
            const QString folder =
                    SortingFixture::deletableFolder(backend.server(), m_dir.filePath("photos"), &shop, &session);
            auto *w = new BatchDeleteOrder(nullptr, shop, session);
            window.reset(w);
            w->show();
            w->orderList() << SortingFixture::order("P1", "K1", folder);
            AppMessageBox::setResponder([](const AppMessageBox::Call &) { return AppMessageBox::Answer{QMessageBox::No, -1}; });
            child<QPushButton>(w, "pushButton_separate")->click();
        } else if (flow == "nothing picked") {
            auto *w = new importOrdersPhotoDlg(nullptr, shop, session);
            window.reset(w);
            w->show();
            importModel.reset(importOrder());
            QVERIFY(QMetaObject::invokeMethod(
                w, "getNewOrderSlot", Q_ARG(QList<ImportOrderModel *>, QList<ImportOrderModel *>{importModel.get()})));
            QTRY_VERIFY(!w->isWaitingOnShare());
            child<QAbstractButton>(w, "typeRadio0")->click();
            FileDialogs::setResponder([](const FileDialogs::Call &) { return QStringList(); });
            auto *orders = child<QTableWidget>(w, "ordersTableWgt");
            orders->cellWidget(0, 4)->findChild<QPushButton *>()->click();
            QCOMPARE(FileDialogs::calls().size(), 1);
            QCOMPARE(FileDialogs::calls().first().parent.data(), static_cast<QWidget *>(w));
        } else if (flow == "import search") {
            window.reset(new SearchOrderWindow(nullptr, shop, session));
            window->show();
            child<QPushButton>(window.get(), "searchButton")->click();
        } else if (flow == "empty scan") {
            window.reset(new ShangJianDialog(nullptr, shop, session));
            window->show();
            auto *scan = child<QLineEdit>(window.get(), "lineEdit");
            scan->setFocus();
            QTest::keyClick(scan, Qt::Key_Return);
        } else if (flow == "no shop") {
            window.reset(new SelectTool({}, session));
            window->show();
            child<QPushButton>(window.get(), "pushButton")->click();
        } else {
            QFAIL("unknown flow");
        }

        QTRY_VERIFY(!AppMessageBox::calls().isEmpty());
        const AppMessageBox::Call box = AppMessageBox::calls().first();
        QVERIFY2(box.text.startsWith(text), qPrintable(box.text));
        QVERIFY(box.parent);
        QCOMPARE(box.parent->window(), window.get());
        if (auto *sorting = dynamic_cast<SortingWindow *>(window.get()))
            QTRY_VERIFY_WITH_TIMEOUT(!sorting->run()->isSeparating(), 10000);
    }

    // Dialog windows that a window opens stay above it: they are its children
    // and windows of their own.
    void dialogsOpenOverTheirWindow_data()
    {
        QTest::addColumn<QString>("flow");
        QTest::newRow("design sorting's phone check before a deletion") << "phone check";
        QTest::newRow("put-up's date calendar") << "calendar";
    }
    void dialogsOpenOverTheirWindow()
    {
        QFETCH(QString, flow);
        BackendFixture backend;
        ShopContext shop = m_shop;
        Session session = TestContext::session();
        std::unique_ptr<QWidget> window;
        QWidget *dialog = nullptr;
        if (flow == "phone check") {
            const QString folder =
                    SortingFixture::deletableFolder(backend.server(), m_dir.filePath("photos"), &shop, &session);
            auto *w = new SearchOrder(nullptr, shop, session);
            window.reset(w);
            w->setMode(QStringLiteral("批量删除"));
            w->show();
            w->orderList() << SortingFixture::order("P1", "K1", folder);
            w->orderList()[0].checked = true;
            child<QPushButton>(w, "pushButton_separate")->click();
            dialog = visibleTopLevel<MessageDialog>();
        } else {
            window.reset(new ShangJianDialog(nullptr, shop, session));
            window->show();
            child<QComboBox>(window.get(), "comboBox")->setCurrentIndex(1);  // a date
            dialog = visibleTopLevel<CalendarPicker>();
        }
        QVERIFY(dialog);
        QVERIFY(dialog->isWindow());
        QCOMPARE(dialog->parentWidget(), window.get());
        QCOMPARE(dialog->windowType(), Qt::Dialog);
        dialog->close();
    }

    // The rule's check itself: a box without a parent is a fault once a
    // window to work in is open, and only then.
    void supportTellsAParentlessBox()
    {
        QVERIFY(TestEnv::parentFault(nullptr).isEmpty());  // nothing open: start-up, sign-in
        {
            SearchOrder unshown(nullptr, m_shop, TestContext::session());  // made, not shown yet: it counts
            QVERIFY(TestEnv::openToolWindow() == &unshown);
            QVERIFY(TestEnv::parentFault(nullptr).contains(QStringLiteral("SearchOrder")));
            QVERIFY(TestEnv::parentFault(&unshown).isEmpty());
            unshown.show();
            QVERIFY(!TestEnv::parentFault(nullptr).isEmpty());
            unshown.close();  // closed: no longer open
            QVERIFY(TestEnv::parentFault(nullptr).isEmpty());
        }
        CalendarPicker picker;  // a dialog is no window to work in
        picker.show();
        QVERIFY(TestEnv::isBoxOrDialog(&picker));
        QVERIFY(!TestEnv::openToolWindow());
        QVERIFY(TestEnv::parentFault(nullptr, &picker).isEmpty());
    }
};

QTEST_MAIN(TstBoxParents)
#include "tst_boxparents.moc"
