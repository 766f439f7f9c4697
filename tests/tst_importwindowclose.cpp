// Closing the batch import window, driven offscreen against the stand-in
// back end: during a run (confirmed, declined, or the run ending while the
// question is open), with picks not yet imported, and its search windows
// going with it; and a run on a laptop's screen that refreshes the panel.

#include "backendfixture.h"
#include "filedialogs.h"
#include "globals.h"
#include "importordermodel.h"
#include "importrun.h"
#include "importwindowtest.h"
#include "searchorderwindow.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

using namespace ImportWindowTesting;

class TestImportWindowClose : public ImportWindowTest
{
    Q_OBJECT

private slots:
    void closingDuringRunAsksAndReports();
    void closingDuringRunDeclined();
    void closingWithPicksNotImportedAsks();
    void searchWindowsCloseWithImportWindow();
    void runEndingWhileAskedToClose_data();
    void runEndingWhileAskedToClose();
    void laptopScreenAndPanelRefresh();
};

// Closing during a run asks first. Confirmed: the window and its search
// window go at once; the run goes on without them, its order in work stops
// after the photos in work, the back end gets the finish report with what
// its folders really gained, nothing half written is left, and the run
// ends by itself.
void TestImportWindowClose::closingDuringRunAsksAndReports()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    auto *w = new importOrdersPhotoDlg(nullptr, shop(), session());
    QPointer<importOrdersPhotoDlg> guard(w);
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    const QList<ImportOrderModel *> orders{a};
    QVERIFY(QMetaObject::invokeMethod(w, "getNewOrderSlot", Q_ARG(QList<ImportOrderModel *>, orders)));
    QTRY_VERIFY(!w->isWaitingOnShare());
    w->findChild<QAbstractButton *>(QStringLiteral("typeRadio0"))->click();
    a->setFileListOfType(ImportKind::Photos, makePhotos("a", 40, QSize(320, 240)));
    w->show();
    QPointer<SearchOrderWindow> search = openSearchWindow(w);
    QVERIFY(search);

    PhotoGate gate(5);
    w->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"))->click();
    QVERIFY(w->isRunning());
    QTRY_COMPARE(w->run()->storedInWork(), 5);
    const QPointer<ImportRun> run = w->run();
    QList<AppMessageBox::Call> asked;
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        asked << call;
        gate.release();  // the photos held now go on while the run stops
        return ::answer(QMessageBox::Yes);
    });
    QVERIFY(w->close());  // deletes itself
    QVERIFY(!w->isVisible());
    QVERIFY(run && run->isStopping());
    QTRY_VERIFY(guard.isNull());
    QTRY_VERIFY(search.isNull());

    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked.at(0).title, QStringLiteral("警告"));
    QCOMPARE(asked.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.at(0).defaultButton, QMessageBox::No);
    QVERIFY2(asked.at(0).text.contains(QStringLiteral("A1-1")), qPrintable(asked.at(0).text));

    // The run ends, and goes, once its report is answered.
    QTRY_VERIFY_WITH_TIMEOUT(run.isNull(), 60000);
    const QString folder = a->getCurOrderPath();
    const int stored = filesIn(folder + "照片").size();
    QVERIFY2(stored >= 5 && stored < 40, qPrintable(QString::number(stored)));
    for (const char *thumbs : {"thumbnail", "thumbnail100", "thumbnail2250"})
        QCOMPARE(filesIn(folder + QString::fromUtf8(thumbs)).size(), stored);
    QCOMPARE(filesIn(a->getCurOrderBakPath() + "照片").size(), stored);
    QCOMPARE(temporaryFiles(m_roots.server) + temporaryFiles(m_roots.backup), QStringList());

    // The start report, then the finish report with the true counts.
    QVERIFY(TestEnv::requestsSettled());
    QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), 2);
    const QByteArray report = backend.lastRequest(QStringLiteral("updatepicpath")).body;
    QCOMPARE(stamped(report), QStringLiteral("picnumber=%1&picbacknumber=%1&importype=1&token=%2&order_photo_id=id-A1"
                                             "&orderpicpath=%3&orderbakpicpath=%4&superid=S1&eid=E1&shopid=P1"
                                             "&timestamp=T&typeid=0")
                                  .arg(stored)
                                  .arg(g_token, folder, a->getCurOrderBakPath()));
    QCOMPARE(filesIn(folder + "照片").size(), stored);
    QVERIFY(!a->isImportedOfType(ImportKind::Photos));
    delete a;
}

// "否" (and Escape, which asks the same) leaves the window, its search
// window and its run as they were: the run imports every photo and says so.
void TestImportWindowClose::closingDuringRunDeclined()
{
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    a->setFileListOfType(ImportKind::Photos, makePhotos("a", 12));
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    w.setType(0);
    w.add({a});
    w.dlg->show();
    QPointer<SearchOrderWindow> search = openSearchWindow(w.dlg);
    QVERIFY(search);

    PhotoGate gate(3);
    w.button("importAllOrdersBtn")->click();
    QTRY_COMPARE(w.dlg->run()->storedInWork(), 3);
    QStringList asked;
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        asked << call.text;
        return ::answer(QMessageBox::No);
    });
    QVERIFY(!w.dlg->close());
    QTest::keyClick(w.dlg, Qt::Key_Escape);
    QCOMPARE(asked.size(), 2);
    QVERIFY(w.dlg && w.dlg->isVisible());
    QVERIFY(search && search->isVisible());
    QVERIFY(w.dlg->isRunning());

    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 30000);
    QVERIFY(a->isImportedOfType(ImportKind::Photos));
    QCOMPARE(filesIn(a->getCurOrderPath() + "照片").size(), 12);
    QCOMPARE(asked.last(), QStringLiteral("1个订单已经全部导完"));
    QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath"), 2));
    QCOMPARE(field(backend.lastRequest(QStringLiteral("updatepicpath")).body, "picnumber"), QStringLiteral("12"));

    // Once the run is over the window closes without a question.
    asked.clear();
    QPointer<importOrdersPhotoDlg> guard = w.dlg;
    QVERIFY(w.dlg->close());
    QTRY_VERIFY(guard.isNull());
    QTRY_VERIFY(search.isNull());
    QCOMPARE(asked, QStringList());
    delete a;
}

// An idle window whose orders hold files picked and not yet imported asks
// before it closes (the close button and Escape alike), naming the orders;
// "否" keeps the window, its orders and their picks. A window without such
// picks (empty, nothing picked, or everything imported) closes at once.
void TestImportWindowClose::closingWithPicksNotImportedAsks()
{
    QList<AppMessageBox::Call> asked;
    QMessageBox::StandardButton reply = QMessageBox::No;
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        asked << call;
        return ::answer(reply);
    });
    // Nothing to lose: closed without a question.
    for (const bool withOrder : {false, true}) {
        auto *dlg = new importOrdersPhotoDlg(nullptr, shop(), session());
        QPointer<importOrdersPhotoDlg> guard(dlg);
        ImportOrderModel *a = makeOrder("A1", "1", m_roots);
        a->setFileListOfType(ImportKind::Finished, makePhotos("a", 1));
        a->setImportedOfType(ImportKind::Finished, true);  // imported: nothing waits
        if (withOrder)
            QVERIFY(QMetaObject::invokeMethod(dlg, "getNewOrderSlot",
                                              Q_ARG(QList<ImportOrderModel *>, QList<ImportOrderModel *>{a})));
        QTRY_VERIFY(!dlg->isWaitingOnShare());
        dlg->show();
        QVERIFY(dlg->close());
        QTRY_VERIFY(guard.isNull());
        delete a;
    }
    QCOMPARE(asked.size(), 0);

    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "2", m_roots);
    ImportOrderModel *c = makeOrder("C3", "1", m_roots);
    a->setFileListOfType(ImportKind::Photos, makePhotos("a", 2));
    c->setN8Str1(m_source);  // another type's pick counts as well
    ImportWindow w;
    w.setType(1);
    w.add({a, b, c});
    w.dlg->show();
    QVERIFY(!w.dlg->close());
    QTest::keyClick(w.dlg, Qt::Key_Escape);
    QCOMPARE(asked.size(), 2);
    QCOMPARE(asked.at(0).title, QStringLiteral("警告"));
    QCOMPARE(asked.at(0).buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(asked.at(0).defaultButton, QMessageBox::No);
    QCOMPARE(asked.at(0).text, QStringLiteral("订单 A1-1、C3-1 已选择的文件还没有导入，关闭窗口将丢弃订单列表和这些选择。"
                                              "\n\n确定关闭吗？"));
    QCOMPARE(asked.at(1).text, asked.at(0).text);
    QVERIFY(w.dlg && w.dlg->isVisible());
    QCOMPARE(w.dlg->orders().size(), 3);
    QCOMPARE(a->fileListOfType(ImportKind::Photos).size(), 2);

    reply = QMessageBox::Yes;
    QPointer<importOrdersPhotoDlg> guard = w.dlg;
    QVERIFY(w.dlg->close());
    QTRY_VERIFY(guard.isNull());
    QCOMPARE(asked.size(), 3);
    qDeleteAll(QList<ImportOrderModel *>{a, b, c});
}

// "添加订单" pressed again brings the open search window forward (also a
// minimized one) instead of opening a second; once the user closed it, the
// button opens a new one. The search window closes with the import window,
// also when that is deleted without being closed.
void TestImportWindowClose::searchWindowsCloseWithImportWindow()
{
    for (const bool closeFirst : {true, false}) {
        auto *dlg = new importOrdersPhotoDlg(nullptr, shop(), session());
        dlg->show();
        QPointer<SearchOrderWindow> first = openSearchWindow(dlg);
        QVERIFY(first && first->isVisible());
        first->showMinimized();
        QVERIFY(!openSearchWindow(dlg));  // no new window
        QVERIFY(first->isVisible());
        QVERIFY(!(first->windowState() & Qt::WindowMinimized));
        int searchWindows = 0;
        for (QWidget *top : QApplication::topLevelWidgets())
            searchWindows += qobject_cast<SearchOrderWindow *>(top) ? 1 : 0;
        QCOMPARE(searchWindows, 1);
        first->close();
        QTRY_VERIFY(first.isNull());
        QPointer<SearchOrderWindow> second = openSearchWindow(dlg);
        QVERIFY(second);
        auto *other = new importOrdersPhotoDlg(nullptr, shop(), session());  // another import window's search stays
        QPointer<SearchOrderWindow> others = openSearchWindow(other);
        QVERIFY(others && others != second);
        if (closeFirst)
            QVERIFY(dlg->close());
        else
            delete dlg;
        QTRY_VERIFY(second.isNull());
        QVERIFY(others && others->isVisible());
        delete other;
        QTRY_VERIFY(others.isNull());
    }
}

// The run ends while the user is asked whether to close the window: its box
// does not cover the question. Kept open, the window says then how the run
// ended; closed, it says nothing more.
void TestImportWindowClose::runEndingWhileAskedToClose_data()
{
    QTest::addColumn<bool>("close");
    QTest::newRow("kept open") << false;
    QTest::newRow("closed") << true;
}

void TestImportWindowClose::runEndingWhileAskedToClose()
{
    QFETCH(bool, close);
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    a->setFileListOfType(ImportKind::Photos, makePhotos("a", 8));
    ImportWindow w;
    w.setType(0);
    w.add({a});
    w.dlg->show();
    auto *gate = new PhotoGate(3);
    w.button("importAllOrdersBtn")->click();
    QTRY_COMPARE(w.dlg->run()->storedInWork(), 3);

    QStringList shownWhileAsked;
    QStringList shown;
    AppMessageBox::setResponder([&](const AppMessageBox::Call &call) {
        shown << call.text;
        if (!call.text.endsWith(QStringLiteral("确定关闭吗？")))
            return ::answer(QMessageBox::Ok);
        // The user takes a while to answer; the run ends meanwhile.
        const int before = shown.size();
        gate->release();
        QDeadlineTimer patience(30000);
        while (w.dlg->isRunning() && !patience.hasExpired())
            QTest::qWait(10);
        shownWhileAsked = shown.mid(before);
        return ::answer(close ? QMessageBox::Yes : QMessageBox::No);
    });
    QPointer<importOrdersPhotoDlg> guard = w.dlg;
    QCOMPARE(w.dlg->close(), close);
    QVERIFY(a->isImportedOfType(ImportKind::Photos));  // the run ended while the question was open
    QCOMPARE(shownWhileAsked, QStringList());
    if (close) {
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(shown.size(), 1);
    } else {
        QCOMPARE(shown.size(), 2);
        QCOMPARE(shown.last(), QStringLiteral("1个订单已经全部导完"));
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("导入完成"));
    }
    delete gate;
    delete a;
}

// On a 1366 x 768 laptop (the window gets the screen less its frame) the
// order list keeps "导片状态" and "导片进度" in view beside the pick button
// once photos are picked; an order with long texts does not widen the window;
// and when the import ends the panel shows the order's folders and photos
// without a click.
void TestImportWindowClose::laptopScreenAndPanelRefresh()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    const QString longName = QStringLiteral("欧阳娜娜娜娜-司马相如相如相如-诸葛孔明孔明孔明");
    ImportOrderModel *a = makeOrder("A1001", "1", m_roots, QString(), longName);
    ImportWindow w;
    w.showOnLaptop();
    w.setType(0);
    w.add({a});
    const QStringList photos = makePhotos("a", 5);
    FileDialogs::setResponder([&](const FileDialogs::Call &) { return photos; });
    w.pickButton(0)->click();
    QCOMPARE(w.pickLabel(0), QStringLiteral("已选(5)"));
    QCOMPARE(w.find<QLabel>("womanNameLbl")->text(), longName);
    QCoreApplication::sendPostedEvents();  // the layout settles
    // The order panel's values have room for four characters each, the
    // squeezed middle column too (a store's name went one character a line).
    for (const char *name : {"photoTypeLbl", "manNameLbl", "bookShopLbl", "makeupLbl", "orderNumberLbl", "bookTimeLbl"}) {
        auto *value = w.find<QLabel>(name);
        QVERIFY2(value->width() >= value->fontMetrics().horizontalAdvance(QStringLiteral("一店东区")), name);
    }

    QCOMPARE(w.dlg->size(), QSize(1346, 718));
    QVERIFY2(w.dlg->minimumSizeHint().width() < 1346, qPrintable(QString::number(w.dlg->minimumSizeHint().width())));
    QTableWidget *table = w.table();
    const int visible = table->viewport()->width();
    for (int column = 0; column < 6; ++column) {
        QVERIFY2(table->columnViewportPosition(column) >= 0
                     && table->columnViewportPosition(column) + table->columnWidth(column) <= visible,
                 qPrintable(QStringLiteral("column %1 outside %2").arg(column).arg(visible)));
    }
    QCOMPARE(table->columnWidth(3), 80);
    QCOMPARE(table->columnWidth(5), 180);
    // The shrunk columns still show their texts whole (up to the table's own
    // widths: this customer's name is longer than 150 pixels).
    QVERIFY(table->columnWidth(0) >= table->fontMetrics().horizontalAdvance(a->getOrderFolderName()));
    QCOMPARE(table->columnWidth(2), 150);
    QVERIFY(table->columnWidth(4) >= table->cellWidget(0, 4)->sizeHint().width());
    // The chosen names' narrow list shows its one column whole.
    auto *chosen = w.find<QTableWidget>("selectImgTableWgt");
    QCOMPARE(chosen->rowCount(), 5);
    QVERIFY2(chosen->columnWidth(0) <= chosen->viewport()->width(),
             qPrintable(QStringLiteral("%1 > %2").arg(chosen->columnWidth(0)).arg(chosen->viewport()->width())));

    w.button("importAllOrdersBtn")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 20000);
    QCOMPARE(w.status(0), QStringLiteral("已导入(5)"));
    QCOMPARE(w.find<QLabel>("orderPathLbl")->text(), a->getCurOrderPath());
    QCOMPARE(w.find<QLabel>("bakPathLbl")->text(), a->getCurOrderBakPath());
    QVERIFY(w.importedViewLoaded());
    QCOMPARE(w.importedView()->count(), 5);
    QVERIFY(w.button("reImportBtn")->isEnabled());
    QCOMPARE(w.dlg->size(), QSize(1346, 718));
    delete a;
}
QTEST_MAIN(TestImportWindowClose)
#include "tst_importwindowclose.moc"
