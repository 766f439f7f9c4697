// Which folders a batch deletion removes and which it leaves: unsafe and
// missing paths, another store's root, a folder that stays behind, the same
// folder named twice; and that every folder still goes and is logged when
// the window closes mid-run, the share holds or two windows run at once.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "batchdeleteorder.h"
#include "batchdeletetest.h"
#include "filefixture.h"
#include "job.h"
#include "orderphotodeleter.h"
#include "simulatedshare.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>
#include <QtTest>

using namespace BatchDeleteTesting;

namespace {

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

// The deletion window of a shop with one order folder, "2026-12/05/A",
// ticked, and the back end logging deletions.
struct OneOrderWindow
{
    ShopFolders shop;
    BackendFixture backend;
    const QString folder = shop.orderFolder(shop.photos, "2026-12/05/A");
    BatchDeleteOrder window{nullptr, shop.shop(), session()};

    OneOrderWindow()
    {
        backend->setReply("order_photo_del", BackendServer::Reply::json(ok()));
        window.orderList() = {order("1", folder)};
        window.show();
    }
    // Presses "批量删除": its run.
    OrderPhotoDeleter *startDeletion()
    {
        window.findChild<QPushButton *>("pushButton_separate")->click();
        return window.deleter();
    }
};

} // namespace

class TstBatchDeleteFolders : public BatchDeleteTest
{
    Q_OBJECT
private slots:
    // --- which folders go ---------------------------------------------------------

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

        // The orders refused are a shortfall: a warning that opens with it.
        const QString box = AppMessageBox::lastCall().text;
        QVERIFY2(box.startsWith(QStringLiteral("部分订单照片没有删除\n\n已删除的照片文件夹（后台已记录）：\nYY6（%1）\n\n"
                                               "以下订单未删除：\n")
                                        .arg(good)),
                 qPrintable(box));
        QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Warning);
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
        QCOMPARE(AppMessageBox::lastCall().text,
                 QStringLiteral("部分订单照片未能删除\n\n已删除的照片文件夹（后台已记录）：\nYY2（%1）\n\n"
                                "没有删完的照片文件夹（文件夹还在）：\nYY1（%2）\n\n备份路径下的订单照片保留，没有删除。")
                         .arg(free, stuck));
        QCOMPARE(AppMessageBox::lastCall().icon, QMessageBox::Warning);
        QVERIFY(window.findChild<QGroupBox *>("groupBox")->isHidden());

        // Once the photo is free, the following run counts its own folder only.
        AppMessageBox::clearCalls();
        window.orderList() = {order("1", stuck)};
        QVERIFY(deleteTicked(window, &allRemoved));
        QVERIFY(allRemoved);
        QVERIFY(!QFileInfo::exists(stuck));
        // Its removal and its log.
        QCOMPARE(window.findChild<QProgressBar *>("progressBar")->maximum(), 2);
        QCOMPARE(boxTexts(), QStringList{QStringLiteral("订单照片删除成功\n\n已删除的照片文件夹（后台已记录）：\nYY1（%1）\n\n"
                                                        "备份路径下的订单照片保留，没有删除。")
                                                 .arg(stuck)});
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
        // Two folders, each removed and logged.
        QCOMPARE(window.findChild<QProgressBar *>("progressBar")->maximum(), 4);
        QVERIFY(!QFileInfo::exists(folder) && !QFileInfo::exists(outer));
        const QString box = AppMessageBox::lastCall().text;
        QVERIFY2(box.startsWith(QStringLiteral("订单照片删除成功")), qPrintable(box));
        QCOMPARE(box.count(QStringLiteral("与订单 YY7 的路径相同，只删除一次")), 2);
        QVERIFY(box.contains(QStringLiteral("YY10（%1/照片）：在订单 YY7 的路径内，随之删除").arg(folder)));
        QVERIFY(box.contains(QStringLiteral("YY11（%1/照片）：在订单 YY12 的路径内，随之删除").arg(outer)));
    }

    // --- closing the window, shares and two windows -------------------------------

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
        RunEnd end(deleter);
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
        QVERIFY(end.wait());
        QCOMPARE(end.count(), 1);
        QVERIFY(end.outcome().allRemoved());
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

    // A share that stops answering while the window's run removes a folder:
    // after a while the red line below the progress names the folder the run
    // waits for; once the share answers, the line goes while the run goes on.
    void heldShareIsNamedWhereTheRunShowsItsProgress()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        OneOrderWindow w;
        auto *label = w.window.findChild<QLabel *>("label");
        auto *group = w.window.findChild<QGroupBox *>("groupBox");
        auto *stall = w.window.findChild<QLabel *>("stallLabel");
        SimulatedShare::Scope share(w.shop.dir.path());
        QPointer<OrderPhotoDeleter> deleter = w.startDeletion();
        QVERIFY(deleter);
        connect(deleter.data(), &OrderPhotoDeleter::runStarted, &w.window, [] { SimulatedShare::hold(); });
        QTRY_VERIFY(SimulatedShare::heldCalls() > 0);
        const QString removing = QStringLiteral("正在删除订单路径下的照片");
        QCOMPARE(label->text(), removing);
        QVERIFY(stall->isHidden());
        QTRY_VERIFY_WITH_TIMEOUT(stall->isVisible(), Job::kStallMs + 5000);
        QVERIFY2(stall->text().startsWith(QStringLiteral("服务器没有响应（已等待")), qPrintable(stall->text()));
        QVERIFY2(stall->text().endsWith(QStringLiteral("秒）：") + QDir::toNativeSeparators(w.folder)),
                 qPrintable(stall->text()));
        QCOMPARE(label->text(), removing);
        QVERIFY(group->isVisible());

        // Slow, but answering: the removal moves on, and the line goes.
        SimulatedShare::setDelay(300000);
        SimulatedShare::release();
        QTRY_VERIFY(stall->isHidden() && label->text() == removing && group->isVisible());
        SimulatedShare::setDelay(0);
        QTRY_VERIFY(deleter.isNull());
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        QVERIFY(!QFileInfo::exists(w.folder));
        QVERIFY(w.backend.waitForRequests("order_photo_del", 1));
    }

    // A window closed while its run removes folders (hidden, not deleted)
    // gets no box: the end goes to the log, the folders go all the same.
    void closedWindowGetsNoEndBox()
    {
        OneOrderWindow w;
        QPointer<OrderPhotoDeleter> deleter = w.startDeletion();
        QVERIFY(deleter);
        connect(deleter.data(), &OrderPhotoDeleter::runStarted, &w.window, [&w] { w.window.close(); });
        RunEnd end(deleter);
        QVERIFY(end.wait());
        QVERIFY(end.outcome().allRemoved());
        QVERIFY(w.backend.waitForRequests("order_photo_del", 1));
        QVERIFY(!QFileInfo::exists(w.folder));
        QCOMPARE(questions().size(), 1);
        QVERIFY(boxTexts().isEmpty());
    }

    // A second run from the window while the first still removes: the
    // progress follows the second, and the first still tells its end over
    // the window, here the folder it could not remove. Once the window
    // closes, both go on without it: no box (the log has their ends), and
    // the second, not asked yet, removes nothing.
    void earlierRunOfTheWindowStillTellsItsEnd_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::newRow("window open") << false;
        QTest::newRow("window closed") << true;
    }
    void earlierRunOfTheWindowStillTellsItsEnd()
    {
        QFETCH(bool, closed);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        OneOrderWindow w;
        const QString later = w.shop.orderFolder(w.shop.photos, "2026-12/05/B");
        SimulatedShare::Scope share(w.shop.dir.path());
        SimulatedShare::failRemove(w.folder);
        QPointer<OrderPhotoDeleter> first = w.startDeletion();
        QVERIFY(first);
        connect(first.data(), &OrderPhotoDeleter::runStarted, &w.window, [] { SimulatedShare::hold(); });
        QTRY_VERIFY(SimulatedShare::heldCalls() > 0);

        w.window.orderList() = {order("2", later)};
        QPointer<OrderPhotoDeleter> second = w.startDeletion();
        QVERIFY(second && second != first);
        QVERIFY(first->isActive());
        if (closed)
            QVERIFY(w.window.close());
        SimulatedShare::release();
        QTRY_VERIFY(first.isNull() && second.isNull());
        QVERIFY(QFileInfo::exists(w.folder));
        QCOMPARE(QFileInfo::exists(later), closed);

        QStringList told;
        for (const AppMessageBox::Call &call : AppMessageBox::calls()) {
            if (call.icon == QMessageBox::Question)
                continue;
            QVERIFY(call.parent);
            QCOMPARE(call.parent->window(), &w.window);
            told << call.text;
        }
        told.sort();
        const QStringList bothEnds{
            QStringLiteral("订单照片删除成功\n\n已删除的照片文件夹（后台已记录）：\nYY2（%1）\n\n"
                           "备份路径下的订单照片保留，没有删除。").arg(later),
            QStringLiteral("订单照片未能删除\n\n没有删完的照片文件夹（文件夹还在）：\nYY1（%1）").arg(w.folder)};
        QCOMPARE(told, closed ? QStringList() : bothEnds);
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
        RunEnd firstEnd(first);
        RunEnd secondEnd(second);
        // The second starts as the first has taken its folder: the same
        // folder, one inside it and one around it are all busy.
        connect(first.data(), &OrderPhotoDeleter::runStarted, this, [&] {
            QCOMPARE(second->start({order("1", folder), order("2", own), order("3", folder + "/照片"),
                                    order("4", shop.photos + "/2026")}).start,
                     OrderPhotoDeleter::Start::Started);
        });
        QCOMPARE(first->start({order("1", folder)}).start, OrderPhotoDeleter::Start::Started);
        // A deleter serves one run.
        QCOMPARE(first->start({order("2", own)}).start, OrderPhotoDeleter::Start::Running);
        QVERIFY(firstEnd.wait());
        QVERIFY(secondEnd.wait());
        QCOMPARE(firstEnd.outcome().folders, 1);
        QCOMPARE(secondEnd.outcome().folders, 1);
        QCOMPARE(secondEnd.outcome().skipped.size(), 3);
        for (const OrderPhotoDeleter::Skipped &s : secondEnd.outcome().skipped)
            QCOMPARE(s.reason, QStringLiteral("订单路径正在删除中"));
        QVERIFY(firstEnd.outcome().allRemoved() && secondEnd.outcome().allRemoved());
        QVERIFY(backend.waitForRequests("order_photo_del", 2));
        QVERIFY(!QFileInfo::exists(own));
    }
};

QTEST_MAIN(TstBatchDeleteFolders)
#include "tst_batchdeletefolders.moc"
