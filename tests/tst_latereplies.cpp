// Replies that come after their window has closed: every window that talks to
// the back end is closed while one of its requests is on its way (the
// stand-in back end holds the answer back), and the answer, when it comes,
// changes nothing: no box, no other window, nothing in the window, no file,
// no deletion, and no crash. A job's requests (the N8 sync's list) belong to
// no window and are answered after it closed (tst_n8sync).

#include "appmessagebox.h"
#include "backendfixture.h"
#include "backendreply.h"
#include "batchdeleteorder.h"
#include "childwidget.h"
#include "exportn8result.h"
#include "fajiandialog.h"
#include "globals.h"
#include "importphototoserver.h"
#include "messagedialog.h"
#include "n8storecheckjob.h"
#include "searchorder.h"
#include "searchorderwindow.h"
#include "selecttool.h"
#include "shangjiandialog.h"
#include "sharefolders.h"
#include "sortingfixture.h"
#include "splitaftersample.h"
#include "testcontext.h"
#include "testenv.h"
#include "windowrelay.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QtTest>

#include <functional>

namespace {

constexpr int kDelayMs = 400;

QJsonObject json(const char *text)
{
    return QJsonDocument::fromJson(text).object();
}

const char *const kOrderList = R"({"code":"1","data":[
    {"order_photo_id":"P1","orderpayforkey":"K1","mname":"张三","orderpath":"/o/K1","servicetimes":"1"}]})";

// What a user can see of a window: every button, label, field, table and bar.
QStringList looks(QWidget *window)
{
    QStringList seen;
    for (QWidget *w : window->findChildren<QWidget *>()) {
        QString text;
        if (auto *b = qobject_cast<QAbstractButton *>(w))
            text = b->text() + (b->isEnabled() ? "" : " (off)");
        else if (auto *l = qobject_cast<QLabel *>(w))
            text = l->text();
        else if (auto *e = qobject_cast<QLineEdit *>(w))
            text = e->text();
        else if (auto *t = qobject_cast<QTextEdit *>(w))
            text = t->toPlainText();
        else if (auto *v = qobject_cast<QAbstractItemView *>(w))
            text = v->model() ? QString::number(v->model()->rowCount()) + " rows" : QString();
        else if (auto *p = qobject_cast<QProgressBar *>(w))
            text = QString::number(p->value()) + "/" + QString::number(p->maximum());
        else
            continue;
        seen << w->objectName() + "=" + text + (w->isHidden() ? " (hidden)" : "");
    }
    return seen;
}

QList<QWidget *> visibleWindows()
{
    QList<QWidget *> shown;
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (w->isVisible())
            shown << w;
    }
    return shown;
}

// One window with one request on its way: the action whose answer is held
// back, that answer, and how the window is opened and made to ask.
struct Family
{
    QString action;
    BackendServer::Reply answer;
    std::function<QWidget *()> openAndAsk;
};

} // namespace

Q_DECLARE_METATYPE(BackendServer::Reply)

class TstLateReplies : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    ShareFolders m_shares;

    // The test shop with one store, and its user with a phone for the
    // deletion's code, signed in at the back end the program points at now.
    static ShopContext shop()
    {
        ShopContext s = TestContext::shop();
        s.storeNames = QStringList{QStringLiteral("一店")};
        s.storeIds = QStringList{QStringLiteral("7")};
        return s;
    }
    static Session session()
    {
        Session s = TestContext::session();
        s.phone = QStringLiteral("13800000000");
        return s;
    }

    // Shows `window`, types `text` into its field `field` (if any) and
    // presses its button `button`.
    static QWidget *press(QWidget *window, const char *button, const char *field = nullptr,
                          const QString &text = QString())
    {
        window->show();
        if (field) {
            if (auto *line = window->findChild<QLineEdit *>(QLatin1String(field)))
                line->setText(text);
            else
                child<QTextEdit>(window, field)->setText(text);
        }
        child<QPushButton>(window, button)->click();
        return window;
    }

    // A sorting window searching for "K1" by booking number.
    static QWidget *sortingSearch(QWidget *window)
    {
        child<QComboBox>(window, "comboBox")->setCurrentText(QStringLiteral("预约单号"));
        return press(window, "searchButton", "orderNumber", "K1");
    }

    QMap<QString, Family> families()
    {
        const auto orderList = BackendServer::Reply::json(json(kOrderList));
        const auto ok = BackendServer::Reply::json({{"code", "1"}, {"message", "ok"}});
        const QList<ShopInfo> shops{ShopInfo{"一号店", "12"}};
        const QJsonArray stores{ShareFolders::store("一店", m_shares.reachable())};
        QMap<QString, Family> f;
        f["design sorting, search"] = {"order_list", orderList,
                                       [] { return sortingSearch(new SearchOrder(nullptr, shop(), session())); }};
        f["N8 export, search"] = {"order_list", orderList,
                                  [] { return sortingSearch(new ExportN8Result(nullptr, shop(), session())); }};
        f["after-sample sorting, search"] = {
                "order_list", orderList, [] { return sortingSearch(new SplitAfterSample(nullptr, shop(), session())); }};
        f["design sorting, goods of the run"] = {
                "ordergoods20230521",
                BackendServer::Reply::json(json(R"({"code":"1","order":{"ordergoods0":[
                    {"id":"1","goodname":"相册","parentid":"0","factoryname":"本店","picpath":"a.jpg"}]}})")),
                [this] {
                    auto *window = new SearchOrder(nullptr, shop(), session());
                    window->orderList() << SortingFixture::order("P1", "K1", m_dir.filePath("orders/K1/"));
                    window->refreshTableView();
                    return press(window, "pushButton_separate", "pathLineEdit", m_dir.filePath("out"));
                }};
        f["batch deletion, search"] = {
                "order_list2", orderList,
                [] { return press(new BatchDeleteOrder(nullptr, shop(), session()), "searchButton"); }};
        f["launcher, shop switch"] = {"switch_shop", ok, [shops] {
                                          auto *launcher = new SelectTool(shops, session());
                                          child<QRadioButton>(launcher, "radioButton_separatePhotos")->setChecked(true);
                                          return press(launcher, "pushButton");
                                      }};
        f["launcher, N8 stores"] = {"getn8set", BackendServer::Reply::json({{"code", "1"}, {"stores", stores}}),
                                    [shops] { return press(new SelectTool(shops, session()), "pb_syncton8"); }};
        f["put-up, search"] = {"order_list", orderList, [] {
                                   return press(new ShangJianDialog(nullptr, shop(), session()), "pushButton_2",
                                                "lineEdit_orderid2", "K1");
                               }};
        f["send-out, search"] = {"order_list", orderList, [] {
                                     return press(new FaJianDialog(nullptr, shop(), session()), "pushButton_2",
                                                  "lineEdit_orderid2", "K1");
                                 }};
        f["import search window, search"] = {
                "order_list", orderList,
                [] {
                    return press(new SearchOrderWindow(nullptr, shop(), session()), "searchButton", "orderNumber",
                                 "K1");
                }};
        f["single-order import, folder lookup"] = {
                "get_order_path",
                BackendServer::Reply::json(json(R"({"code":"1","data":{"orderpath":"/o/K1/","orderbakpicpath":"/b/K1/"}})")),
                [] {
                    auto *window = new ImportPhotoToServer(nullptr, shop(), session(), OrderInfo());
                    window->show();
                    return window;
                }};
        f["phone verification, code"] = {
                "send_code", ok,
                [] { return press(new MessageDialog(nullptr, shop(), session()), "pushButton_code"); }};
        f["phone verification, check"] = {"send_code_post", ok, [] {
                                              return press(new MessageDialog(nullptr, shop(), session()),
                                                           "pushButton_ok", "textEdit_code", "1234");
                                          }};
        return f;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
        QVERIFY(m_shares.isValid());
        QVERIFY(QDir().mkpath(m_dir.filePath("out")));
        QVERIFY(SortingFixture::writePhoto(m_dir.filePath("orders/K1/成品/a.jpg")));
    }

    void init() { AppMessageBox::clearCalls(); }

    void answerAfterClose_data()
    {
        QTest::addColumn<QString>("family");
        for (const QString &name : families().keys())
            QTest::newRow(qPrintable(name)) << name;
    }
    void answerAfterClose()
    {
        QFETCH(QString, family);
        const Family f = families().value(family);
        BackendFixture backend;
        BackendServer::Reply late = f.answer;
        backend->setReply(f.action, late.withDelay(kDelayMs));

        const QList<QWidget *> before = visibleWindows();
        QPointer<QWidget> window = f.openAndAsk();
        QSignalSpy deletion(window, SIGNAL(destroyed()));
        std::unique_ptr<QSignalSpy> verified;
        if (auto *dialog = qobject_cast<MessageDialog *>(window))
            verified = std::make_unique<QSignalSpy>(dialog, &MessageDialog::deleteorderfile);
        QVERIFY(backend.waitForRequests(f.action));
        QVERIFY(AppMessageBox::calls().isEmpty());

        window->close();
        QVERIFY(WindowRelay::isClosed(window));
        const QStringList closedLooks = looks(window);
        QVERIFY(TestEnv::requestsSettled(window));

        QVERIFY(!window.isNull());
        QCOMPARE(looks(window), closedLooks);
        QVERIFY2(AppMessageBox::calls().isEmpty(), qPrintable(AppMessageBox::lastCall().text));
        QCOMPARE(visibleWindows(), before);
        if (verified)
            QCOMPARE(verified->count(), 0);
        QVERIFY(QDir(m_dir.filePath("out")).isEmpty());
        QDirIterator written(m_shares.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!written.hasNext(), qPrintable(written.next()));
        delete window;
    }

    // The replies of any manager below a window go unanswered once it
    // closes; shown again, the window is answered as before.
    void droppedWithTheirWindow()
    {
        BackendFixture backend;
        backend->setReply("order_list", BackendServer::Reply::json(json(kOrderList)).withDelay(kDelayMs));
        QWidget window;
        auto *manager = new QNetworkAccessManager(new QObject(&window));
        WindowRelay::cutOnClose(&window);
        QVERIFY(!WindowRelay::isClosed(&window));
        window.show();
        qRegisterMetaType<QNetworkReply *>();
        QSignalSpy answers(manager, &QNetworkAccessManager::finished);
        QNetworkReply *reply = BackendRequest::post(manager, TestContext::actions().order_list, "a=1");
        QSignalSpy replyDone(reply, &QNetworkReply::finished);
        QVERIFY(backend.waitForRequests("order_list"));
        window.close();
        QVERIFY(WindowRelay::isClosed(&window));
        QVERIFY(TestEnv::requestsSettled(&window));
        QCOMPARE(answers.count(), 0);
        QCOMPARE(replyDone.count(), 0);
        QVERIFY(manager->findChildren<QNetworkReply *>().isEmpty());

        window.show();
        QVERIFY(!WindowRelay::isClosed(&window));
        backend->setReply("order_list", BackendServer::Reply::json(json(kOrderList)));
        BackendRequest::post(manager, TestContext::actions().order_list, "a=2");
        QVERIFY(answers.wait(5000));
        QCOMPARE(answers.count(), 1);
    }

    // The launcher's store check ends after the launcher closed: no question,
    // no sync dialog.
    void storeCheckAfterLauncherClosed()
    {
        SelectTool launcher({ShopInfo{"一号店", "12"}}, session());
        launcher.show();
        launcher.checkStores(QJsonArray{ShareFolders::store("一店", m_shares.reachable()),
                                        ShareFolders::store("二店", QString())});
        const QPointer<N8StoreCheckJob> check = launcher.storeCheck();
        QVERIFY(check && check->isActive());
        launcher.close();
        const QList<QWidget *> before = visibleWindows();
        // The check the launcher let go ends and goes.
        QTRY_VERIFY(!check);
        QCoreApplication::sendPostedEvents();
        QVERIFY(AppMessageBox::calls().isEmpty());
        QCOMPARE(visibleWindows(), before);
    }

    // The design-sorting window closed (and deleted) while its barcode is on
    // its way: no crash, and the barcode is not written.
    void sortingWindowClosedDuringBarcode()
    {
        BackendFixture backend;
        const QJsonObject goods = json(R"({"code":"1","order":{"ordergoods0":[
            {"id":"1","goodname":"相册","parentid":"0","factoryname":"本店","picpath":"a.jpg"}]}})");
        SortingFixture::serveSortingActions(backend.server(), {{"P1", goods}});
        backend->setReply("getbarcodegen",
                          BackendServer::Reply::bytes(SortingFixture::barcodeBytes(), "image/jpeg").withDelay(kDelayMs));
        // The picture-info answer waits too, so the order is still in work.
        backend->setReply("getorderpic", BackendServer::Reply::json({{"code", "1"}}).withDelay(kDelayMs));
        const QString out = m_dir.filePath("barcode-out");
        QVERIFY(QDir().mkpath(out));
        QPointer<SearchOrder> window = new SearchOrder(nullptr, shop(), session());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->orderList() << SortingFixture::order("P1", "K1", m_dir.filePath("orders/K1/"));
        window->refreshTableView();
        child<QLineEdit>(window, "pathLineEdit")->setText(out);
        window->show();
        child<QPushButton>(window, "pushButton_separate")->click();
        QVERIFY(backend.waitForRequests("getbarcodegen", 1, 10000));
        window->close();
        QTRY_VERIFY(window.isNull());
        QVERIFY(TestEnv::requestsSettled());
        QDirIterator files(out, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (files.hasNext())
            QVERIFY2(!files.next().endsWith(QStringLiteral("条形码.jpg")), qPrintable(files.filePath()));
        QVERIFY(AppMessageBox::calls().isEmpty());
    }
};

QTEST_MAIN(TstLateReplies)
#include "tst_latereplies.moc"
