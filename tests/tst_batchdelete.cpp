#include "appmessagebox.h"
#include "backendfixture.h"
#include "batchdeleteorder.h"
#include "filefixture.h"
#include "formbody.h"
#include "globals.h"
#include "orderphotodeleter.h"
#include "ordersearchview.h"
#include "simulatedshare.h"
#include "testcontext.h"
#include "testenv.h"

#include <QCalendarWidget>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRunnable>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

Q_DECLARE_METATYPE(BackendServer::Reply)

namespace {

OrderInfo order(const QString &id, const QString &path, bool checked = true)
{
    OrderInfo o;
    o.checked = checked;
    o.orderPhotoId = id;
    o.orderPayForKey = QStringLiteral("YY") + id;
    o.orderPath = path;
    return o;
}

// The boxes that tell the outcome (the question before a run is checked on its own).
QStringList boxTexts()
{
    QStringList texts;
    for (const AppMessageBox::Call &c : AppMessageBox::calls()) {
        if (c.icon != QMessageBox::Question)
            texts << c.text;
    }
    return texts;
}

QList<AppMessageBox::Call> questions()
{
    QList<AppMessageBox::Call> asked;
    for (const AppMessageBox::Call &c : AppMessageBox::calls()) {
        if (c.icon == QMessageBox::Question)
            asked << c;
    }
    return asked;
}

// The question before a deletion gets `answer`, every other box its default.
void answerDeletionQuestion(QMessageBox::StandardButton answer)
{
    AppMessageBox::setResponder([answer](const AppMessageBox::Call &call) {
        AppMessageBox::Answer a;
        a.button = call.icon == QMessageBox::Question ? answer : call.defaultButton;
        return a;
    });
}

QJsonObject ok()
{
    return QJsonObject{{"code", "1"}, {"message", "ok"}};
}

// Shop "12" of super "3", staff "501" (no photo roots) and user "77",
// signed in at the back end the program points at when it is made.
ShopContext shop()
{
    return TestContext::shop(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("501"));
}

Session session()
{
    return TestContext::session(QStringLiteral("77"));
}

// A shop with a server and a backup photo root in a temporary folder, and a
// folder beside them that no deletion may touch.
struct ShopFolders
{
    QTemporaryDir dir;
    QString photos, backup, outside;

    ShopFolders()
    {
        photos = dir.filePath("photos");
        backup = dir.filePath("backup");
        outside = dir.filePath("outside");
        QDir().mkpath(photos);
        QDir().mkpath(backup);
        FileFixture::write(outside + "/keep/a.jpg", "x");
    }
    // The test shop with these photo and backup roots.
    ShopContext shop() const
    {
        ShopContext s = ::shop();
        s.picPath = photos;
        s.bakPicPath = backup;
        return s;
    }
    // An order folder with a photo and a hidden thumbnail folder in it.
    QString orderFolder(const QString &root, const QString &name)
    {
        const QString folder = root + "/" + name;
        FileFixture::write(folder + "/照片/1.jpg", "jpg");
        FileFixture::write(folder + "/.thumbnail/1.jpg", "t");
        return folder;
    }
};

// Runs the window's deletion of its ticked rows and waits until the run is
// over and every log request is answered (a late answer would otherwise show
// its box in the following test).
bool deleteTicked(BatchDeleteOrder &window, bool *allRemoved = nullptr)
{
    window.findChild<QPushButton *>("pushButton_separate")->click();
    QPointer<OrderPhotoDeleter> deleter = window.deleter();
    if (!deleter)
        return false;
    QSignalSpy ended(deleter.data(), &OrderPhotoDeleter::runEnded);
    if (!ended.wait(5000) || !QTest::qWaitFor([&deleter] { return deleter.isNull(); }, 5000))
        return false;
    if (allRemoved)
        *allRemoved = ended.first().first().toBool();
    return true;
}

class BlockingTask : public QRunnable
{
public:
    BlockingTask(QSemaphore *gate, QAtomicInt *ran) : m_gate(gate), m_ran(ran) {}
    void run() override
    {
        if (m_gate)
            m_gate->acquire();
        m_ran->fetchAndAddOrdered(1);
    }

private:
    QSemaphore *m_gate;
    QAtomicInt *m_ran;
};

} // namespace

class TstBatchDelete : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestEnv::init();
    }
    void init()
    {
        AppMessageBox::clearCalls();
        answerDeletionQuestion(QMessageBox::Yes);
    }
    void cleanup() { AppMessageBox::setResponder(nullptr); }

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
        QTest::newRow("HTTP 500") << BackendServer::Reply::httpStatus(500) << 1 << "网络请求错误\n500 服务器内部错误";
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
        QCOMPARE(AppMessageBox::lastCall().title, QString());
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
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("订单照片删除成功")});
        const AppMessageBox::Call done = AppMessageBox::lastCall();
        QCOMPARE(done.title, QStringLiteral("提示"));
        QCOMPARE(done.icon, QMessageBox::Information);
        QCOMPARE(done.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(done.parent.data(), &window);
        QCOMPARE(labelAtTheEnd, QStringLiteral("删除成功"));
        QCOMPARE(window.findChild<QLabel *>("label")->text(), QStringLiteral("删除成功"));
        QVERIFY(window.findChild<QGroupBox *>("groupBox")->isHidden());
        QCOMPARE(window.findChild<QProgressBar *>("progressBar")->value(), 3);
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

    void unsafeFolderReasons_data()
    {
        QTest::addColumn<QString>("path");   // "@" stands for the photo root
        QTest::addColumn<QString>("reason");
        QTest::newRow("empty") << "" << "订单路径为空";
        QTest::newRow("blank") << "  " << "订单路径为空";
        QTest::newRow("relative") << "order1" << "订单路径不是完整路径";
        QTest::newRow("relative backslashes") << "photos\\order1" << "订单路径不是完整路径";
        QTest::newRow("file-system root") << "/" << "订单路径是根目录";
        QTest::newRow("the photo root itself") << "@" << "订单路径不在店铺照片目录下";
        QTest::newRow("the photo root with a slash") << "@/" << "订单路径不在店铺照片目录下";
        QTest::newRow("up and out") << "@/a/../../outside" << "订单路径不在店铺照片目录下";
        QTest::newRow("up and back in") << "@/a/../b" << "订单路径不在店铺照片目录下";
        QTest::newRow("outside") << "/srv/other/order1" << "订单路径不在店铺照片目录下";
        QTest::newRow("root name as prefix") << "@x/order1" << "订单路径不在店铺照片目录下";
        QTest::newRow("below the root") << "@/2026/order1" << "";
        QTest::newRow("other case, backslashes") << "@\\2026\\Order1\\" << "";
    }
    void unsafeFolderReasons()
    {
        QFETCH(QString, path);
        QFETCH(QString, reason);
        const QString root = "/data/Photos";
        path.replace("@", root);
        if (path.contains("\\2026"))
            path = "/DATA/photos" + path.mid(root.size());
        QCOMPARE(OrderPhotoDeleter::unsafeReason(path, {QString(), root}), reason);
    }

    void skipsUnsafeFoldersAndLeavesEverythingElse()
    {
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        // The working folder holds a folder of the relative path's name.
        const QString previousCwd = QDir::currentPath();
        const QString work = shop.dir.filePath("work");
        FileFixture::write(work + "/order1/1.jpg", "w");
        FileFixture::write(work + "/state.dat", "s");
        QVERIFY(QDir::setCurrent(work));

        const QString good = shop.orderFolder(shop.photos, "good");
        const QString outsideOrder = shop.orderFolder(shop.outside, "order2");
        QVERIFY(QFile::link(shop.outside, shop.photos + "/link"));
        const QStringList before = FileFixture::tree(shop.dir.path());

        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {order("1", ""),        order("2", "order1"),        order("3", outsideOrder),
                              order("4", shop.photos + "/link/keep"),        order("5", shop.photos + "/missing"),
                              order("6", good)};
        bool allRemoved = false;
        QVERIFY(deleteTicked(window, &allRemoved));
        QVERIFY(allRemoved);
        QDir::setCurrent(previousCwd);

        QVERIFY(backend.waitForRequests("order_photo_del", 1));
        QVERIFY(TestEnv::requestsSettled(&window));
        QCOMPARE(backend->requests("order_photo_del").size(), 1);
        QCOMPARE(backend.lastRequest("order_photo_del").form.value("orderphotoid"), QStringLiteral("6"));
        QStringList expected = before;
        for (const QString &entry : before) {
            if (entry == "photos/good" || entry.startsWith("photos/good/"))
                expected.removeOne(entry);
        }
        QCOMPARE(FileFixture::tree(shop.dir.path()), expected);

        const QString box = AppMessageBox::lastCall().text;
        QVERIFY2(box.startsWith(QStringLiteral("订单照片删除成功\n\n以下订单未删除：\n")), qPrintable(box));
        QVERIFY(box.contains(QStringLiteral("YY1（）：订单路径为空")));
        QVERIFY(box.contains(QStringLiteral("YY2（order1）：订单路径不是完整路径")));
        QVERIFY(box.contains(QStringLiteral("YY3（%1）：订单路径不在店铺照片目录下").arg(outsideOrder)));
        QVERIFY(box.contains(QStringLiteral("YY4（%1/link/keep）：订单路径不在店铺照片目录下").arg(shop.photos)));
        QVERIFY(box.contains(QStringLiteral("YY5（%1/missing）：订单路径不存在").arg(shop.photos)));
        // The orders left are no success.
        QCOMPARE(window.findChild<QLabel *>("label")->text(), QStringLiteral("删除结束，部分订单照片未能删除"));
    }

    void orderOfAnotherStoreIsDeletedBelowItsOwnRoot()
    {
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        // The second store keeps its photos on a server of its own.
        const QString storeRoot = shop.dir.filePath("store2");
        const QString theirs = shop.orderFolder(storeRoot, "2026/5");
        const QString stray = shop.orderFolder(storeRoot, "2026/6");
        OrderInfo own = order("5", theirs);
        own.picPath = storeRoot;
        OrderInfo atItsRoot = order("7", storeRoot);
        atItsRoot.bakPicPath = storeRoot;
        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {own, order("6", stray), atItsRoot};
        bool allRemoved = false;
        QVERIFY(deleteTicked(window, &allRemoved));
        QVERIFY(allRemoved);
        QVERIFY(!QFileInfo::exists(theirs));
        QVERIFY(QFileInfo::exists(stray + "/照片/1.jpg"));
        QCOMPARE(backend->requests("order_photo_del").size(), 1);
        QCOMPARE(backend.lastRequest("order_photo_del").form.value("orderphotoid"), QStringLiteral("5"));
        const QString box = AppMessageBox::lastCall().text;
        QVERIFY2(box.contains(QStringLiteral("YY6（%1）：订单路径不在店铺照片目录下").arg(stray)), qPrintable(box));
        QVERIFY2(box.contains(QStringLiteral("YY7（%1）：订单路径不在店铺照片目录下").arg(storeRoot)), qPrintable(box));
    }

    void folderLeftBehindEndsTheRunAndTheNextRunCountsAfresh()
    {
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        const QString stuck = shop.orderFolder(shop.photos, "stuck");
        const QString free = shop.orderFolder(shop.photos, "free");
        const QString locked = stuck + "/照片/1.jpg";
        if (!FileFixture::setUndeletable(locked, true))
            QSKIP("needs root and a file system with the append-only flag");
        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {order("1", stuck), order("2", free)};
        bool allRemoved = true;
        const bool ended = deleteTicked(window, &allRemoved);
        FileFixture::setUndeletable(locked, false);
        QVERIFY(ended);
        QVERIFY(!allRemoved);
        QVERIFY(QFileInfo::exists(locked));
        QVERIFY(!QFileInfo::exists(free));
        QCOMPARE(backend->requests("order_photo_del").size(), 1);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("部分订单照片未能删除：\nYY1（%1）").arg(stuck));
        QVERIFY(window.findChild<QGroupBox *>("groupBox")->isHidden());

        // Once the photo is free, the following run counts its own folder only.
        AppMessageBox::clearCalls();
        window.orderList() = {order("1", stuck)};
        QVERIFY(deleteTicked(window, &allRemoved));
        QVERIFY(allRemoved);
        QVERIFY(!QFileInfo::exists(stuck));
        QCOMPARE(window.findChild<QProgressBar *>("progressBar")->maximum(), 1);
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("订单照片删除成功")});
    }

    void nothingDeletableShowsTheMissingPathBox()
    {
        ShopFolders shop;
        BackendFixture backend;
        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {order("1", ""), order("2", shop.photos + "/missing")};
        window.findChild<QPushButton *>("pushButton_separate")->click();
        QPointer<OrderPhotoDeleter> deleter = window.deleter();
        QTRY_COMPARE(AppMessageBox::calls().size(), 1);
        QVERIFY(AppMessageBox::lastCall().text.startsWith(QStringLiteral("订单路径不存在\n\n以下订单未删除：")));
        QVERIFY(window.findChild<QGroupBox *>("groupBox")->isHidden());
        QTRY_VERIFY(deleter.isNull());
        QCOMPARE(backend->requests().size(), 0);
    }

    void sameOrNestedFolderIsDeletedAndCountedOnce()
    {
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        const QString folder = shop.orderFolder(shop.photos, "2026/Order7");
        const QString otherSpelling = shop.photos + "\\2026\\order7\\";
        const QString outer = shop.orderFolder(shop.photos, "2026/Q");
        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {order("7", folder),          order("8", folder), order("9", otherSpelling),
                              order("10", folder + "/照片"), order("11", outer + "/照片"), order("12", outer)};
        QVERIFY(deleteTicked(window));
        QVERIFY(backend.waitForRequests("order_photo_del", 2));
        QVERIFY(TestEnv::requestsSettled(&window));
        QSet<QString> logged;
        for (const BackendServer::Request &r : backend->requests("order_photo_del"))
            logged.insert(r.form.value("orderphotoid"));
        QCOMPARE(logged, QSet<QString>({"7", "12"}));
        QCOMPARE(backend->requests("order_photo_del").size(), 2);
        QCOMPARE(window.findChild<QProgressBar *>("progressBar")->maximum(), 2);
        QVERIFY(!QFileInfo::exists(folder) && !QFileInfo::exists(outer));
        const QString box = AppMessageBox::lastCall().text;
        QVERIFY2(box.startsWith(QStringLiteral("订单照片删除成功")), qPrintable(box));
        QCOMPARE(box.count(QStringLiteral("与订单 YY7 的路径相同，只删除一次")), 2);
        QVERIFY(box.contains(QStringLiteral("YY10（%1/照片）：在订单 YY7 的路径内，随之删除").arg(folder)));
        QVERIFY(box.contains(QStringLiteral("YY11（%1/照片）：在订单 YY12 的路径内，随之删除").arg(outer)));
    }

    void failedLogIsToldOnceAndTheRunCompletes_data()
    {
        QTest::addColumn<BackendServer::Reply>("reply");
        QTest::addColumn<QString>("box");
        QTest::newRow("refused") << BackendServer::Reply::json({{"code", "0"}, {"message", "无权限"}}) << "无权限\t0";
        QTest::newRow("numeric code") << BackendServer::Reply::json({{"code", 1}, {"message", "m"}}) << "m\t";
        QTest::newRow("HTTP 500") << BackendServer::Reply::httpStatus(500) << "请检查网络连接\n500 服务器内部错误";
        QTest::newRow("no answer") << BackendServer::Reply::closed() << "请检查网络连接\n服务器没有应答就关闭了连接";
        QTest::newRow("not JSON") << BackendServer::Reply::bytes("oops", "text/plain") << "";
    }
    void failedLogIsToldOnceAndTheRunCompletes()
    {
        QFETCH(BackendServer::Reply, reply);
        QFETCH(QString, box);
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", reply);
        const QString folder = shop.orderFolder(shop.photos, "o1");
        auto *deleter = new OrderPhotoDeleter(shop.shop(), session());
        QPointer<OrderPhotoDeleter> guard(deleter);
        QSignalSpy ended(deleter, &OrderPhotoDeleter::runEnded);
        QCOMPARE(deleter->startDel({order("1", folder)}), 1);
        QVERIFY(ended.wait(5000));
        QVERIFY(ended.first().first().toBool());
        QTRY_VERIFY(guard.isNull());   // released once the log was answered
        QVERIFY(!QFileInfo::exists(folder));
        QStringList expected{QStringLiteral("订单照片删除成功")};
        if (!box.isEmpty())
            expected.prepend(box);
        QStringList shown = boxTexts();
        shown.sort();
        expected.sort();
        QCOMPARE(shown, expected);
        // The network layer may send a POST again when the connection closed unanswered.
        QVERIFY(!backend->requests("order_photo_del").isEmpty());
    }

    void unansweredLogGivesUpAndTheDeleterGoes()
    {
        ShopFolders shop;
        BackendFixture backend;
        // Far longer than the test waits: only giving up ends the deleter.
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()).withDelay(60000));
        const QString folder = shop.orderFolder(shop.photos, "o1");
        QPointer<OrderPhotoDeleter> deleter = new OrderPhotoDeleter(shop.shop(), session());
        auto *manager = deleter->findChild<QNetworkAccessManager *>();
        QVERIFY(manager);
        QVERIFY(manager->transferTimeout() > 0);
        manager->setTransferTimeout(100);
        QCOMPARE(deleter->startDel({order("1", folder)}), 1);
        QTRY_VERIFY_WITH_TIMEOUT(deleter.isNull(), 10000);
        QVERIFY(!QFileInfo::exists(folder));
        QStringList shown = boxTexts();
        shown.sort();
        QCOMPARE(shown, QStringList({QStringLiteral("订单照片删除成功"), QStringLiteral("请检查网络连接\n请求已取消或超时")}));
    }

    void closingTheWindowMidDeletionStillLogsEveryFolder()
    {
        ShopFolders shop;
        BackendFixture backend;
        // Slow answers: the log replies, too, arrive after the window is gone.
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()).withDelay(200));
        QStringList folders;
        QList<OrderInfo> orders;
        for (int i = 1; i <= 3; ++i) {
            folders << shop.orderFolder(shop.photos, QString::number(i));
            orders << order(QString::number(i), folders.last());
        }

        // A sorting window's queued pool task must survive this window's close.
        QThreadPool *pool = QThreadPool::globalInstance();
        const int previousMax = pool->maxThreadCount();
        pool->setMaxThreadCount(1);
        QSemaphore gate;
        QAtomicInt ran;
        pool->start(new BlockingTask(&gate, &ran));
        pool->start(new BlockingTask(nullptr, &ran));

        auto *window = new BatchDeleteOrder(nullptr, shop.shop(), session());
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        QPointer<BatchDeleteOrder> windowGuard(window);
        window->orderList() = orders;
        window->findChild<QPushButton *>("pushButton_separate")->click();
        QPointer<OrderPhotoDeleter> deleter = window->deleter();
        QVERIFY(deleter);
        QSignalSpy ended(deleter.data(), &OrderPhotoDeleter::runEnded);
        // The window closes as the removals start, with no event processed
        // in between: every removal reaches the deleter after it is gone.
        connect(deleter.data(), &OrderPhotoDeleter::runStarted, this, [window] {
            window->close();
            delete window;
        });
        QTRY_VERIFY(windowGuard.isNull());

        gate.release();
        QVERIFY(pool->waitForDone(5000));
        QCOMPARE(int(ran), 2);
        pool->setMaxThreadCount(previousMax);

        QVERIFY(backend.waitForRequests("order_photo_del", 3));
        QSet<QString> logged;
        for (const BackendServer::Request &r : backend->requests("order_photo_del"))
            logged.insert(r.form.value("path"));
        QCOMPARE(logged, QSet<QString>(folders.begin(), folders.end()));
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(ended.first().first().toBool());
        QTRY_VERIFY(deleter.isNull());
        for (const QString &f : folders)
            QVERIFY(!QFileInfo::exists(f));
        // With its window gone the end goes to the log: a box without a
        // window could end up behind the other windows, out of reach.
        QVERIFY(boxTexts().isEmpty());
    }

    // The photo roots are shares: the window's thread makes no call on them
    // during a run, from the click to the end message.
    void runMakesNoShareCallFromTheWindow()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        const QString a = shop.orderFolder(shop.photos, "2026-12/05/A");
        const QString b = shop.orderFolder(shop.backup, "2026-12/05/B");
        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {order("1", a), order("2", b), order("3", shop.photos + "/missing")};
        window.show();
        bool removed = false;
        {
            SimulatedShare::Scope share(shop.dir.path(), 200);
            QVERIFY(deleteTicked(window, &removed));
            QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
            QVERIFY(SimulatedShare::otherThreadCalls() > 0);
        }
        QVERIFY(removed);
        QCOMPARE(questions().size(), 1);
        QVERIFY(!QFileInfo::exists(a) && !QFileInfo::exists(b));
        QVERIFY(backend.waitForRequests("order_photo_del", 2));
    }

    // A share that stops answering while the folders are checked: the window
    // says what it waits for, closes at once, and the late plan removes
    // nothing and asks nothing (its window is gone).
    void heldShareLetsTheWindowClose()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        ShopFolders shop;
        BackendFixture backend;
        const QString a = shop.orderFolder(shop.photos, "2026-12/05/A");
        auto *window = new BatchDeleteOrder(nullptr, shop.shop(), session());
        QPointer<BatchDeleteOrder> guard(window);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->orderList() = {order("1", a)};
        window->show();
        QPointer<OrderPhotoDeleter> deleter;
        {
            SimulatedShare::Scope share(shop.dir.path());
            SimulatedShare::hold();
            window->findChild<QPushButton *>("pushButton_separate")->click();
            deleter = window->deleter();
            QVERIFY(deleter);
            QTRY_VERIFY(SimulatedShare::heldCalls() > 0);
            QCOMPARE(window->findChild<QLabel *>("label")->text(), QStringLiteral("正在检查订单路径..."));
            QVERIFY(window->findChild<QGroupBox *>("groupBox")->isVisible());
            // A second click while the folders are checked starts no second run.
            window->findChild<QPushButton *>("pushButton_separate")->click();
            QCOMPARE(window->deleter(), deleter.data());
            QVERIFY(window->close());
            QTRY_VERIFY(guard.isNull());
            // Closed while the share still holds the check.
            QVERIFY(SimulatedShare::heldCalls() > 0);
            QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        }
        QTRY_VERIFY(deleter.isNull());
        QVERIFY(QFileInfo::exists(a));
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY(backend->requests().isEmpty());
    }

    // A window closed while its run removes folders (hidden, not deleted)
    // gets no box: the end goes to the log, the folders go all the same.
    void closedWindowGetsNoEndBox()
    {
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        const QString a = shop.orderFolder(shop.photos, "2026-12/05/A");
        BatchDeleteOrder window(nullptr, shop.shop(), session());
        window.orderList() = {order("1", a)};
        window.show();
        window.findChild<QPushButton *>("pushButton_separate")->click();
        QPointer<OrderPhotoDeleter> deleter = window.deleter();
        QVERIFY(deleter);
        connect(deleter.data(), &OrderPhotoDeleter::runStarted, &window, [&window] { window.close(); });
        QSignalSpy ended(deleter.data(), &OrderPhotoDeleter::runEnded);
        QVERIFY(ended.wait(5000));
        QVERIFY(ended.first().first().toBool());
        QVERIFY(backend.waitForRequests("order_photo_del", 1));
        QTRY_VERIFY(deleter.isNull());
        QVERIFY(!QFileInfo::exists(a));
        QCOMPARE(questions().size(), 1);
        QVERIFY(boxTexts().isEmpty());
    }

    void runsOfTwoWindowsNeverShareAFolder()
    {
        ShopFolders shop;
        BackendFixture backend;
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        const QString folder = shop.orderFolder(shop.photos, "2026/shared");
        const QString own = shop.orderFolder(shop.photos, "own");
        QPointer<OrderPhotoDeleter> first = new OrderPhotoDeleter(shop.shop(), session());
        QPointer<OrderPhotoDeleter> second = new OrderPhotoDeleter(shop.shop(), session());
        QSignalSpy firstEnded(first.data(), &OrderPhotoDeleter::runEnded);
        QSignalSpy secondEnded(second.data(), &OrderPhotoDeleter::runEnded);
        QCOMPARE(first->startDel({order("1", folder)}), 1);
        // The same folder, one inside it and one around it are all busy.
        QCOMPARE(second->startDel({order("1", folder), order("2", own), order("3", folder + "/照片"),
                                   order("4", shop.photos + "/2026")}),
                 1);
        QCOMPARE(second->skipped().size(), 3);
        for (const OrderPhotoDeleter::Skipped &s : second->skipped())
            QCOMPARE(s.reason, QStringLiteral("订单路径正在删除中"));
        QTRY_COMPARE(firstEnded.size(), 1);
        QTRY_COMPARE(secondEnded.size(), 1);
        QVERIFY(firstEnded.first().first().toBool() && secondEnded.first().first().toBool());
        QVERIFY(backend.waitForRequests("order_photo_del", 2));
        QTRY_VERIFY(first.isNull() && second.isNull());
    }
};

QTEST_MAIN(TstBatchDelete)
#include "tst_batchdelete.moc"
