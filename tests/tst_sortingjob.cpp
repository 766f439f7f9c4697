// A sorting window's run belongs to the program, not to the window: closed
// mid-run, the last window leaves the run to end by itself (the copy under
// way whole, the empty product folders of the order cut off gone), and the
// program ends after it; a share that stops answering is named, by the
// folder the run waits on, below what the window says the run does; and an
// order that a closed window's
// run still holds is named as such to another window, which sorts it once
// that run has ended.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "endingwindow.h"
#include "filefixture.h"
#include "messageboxdialog.h"
#include "orderfolderclaims.h"
#include "poolhold.h"
#include "programtoend.h"
#include "searchorder.h"
#include "separateoutputtree.h"
#include "simulatedshare.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "sortingruntest.h"
#include "splitaftersample.h"
#include "startup.h"
#include "testcontext.h"
#include "testenv.h"
#include "toplevel.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTimer>
#include <QtTest>

#include <cstdio>

namespace {

const char kEndArgument[] = "--end-after-closed-sorting";
const QString kDetails = QStringLiteral("张三 2023-06-01取 设计丁 【快递】");
// Each call on the finished-photo folder's share takes this long: the copy
// of the photo in work takes about eight seconds, longer than the program's
// end ever waited for work that no job held.
const int kCallMicroseconds = 1300000;

// The sorting window of `tool` (0 design, 1 after-sample) with order KB ticked
// and `save` as its save folder.
SortingWindow *windowFor(int tool, const QString &orders, const QString &save)
{
    SortingWindow *w = nullptr;
    if (tool == 0)
        w = new SearchOrder(nullptr, SortingFixture::ordinaryShop(), TestContext::session());
    else
        w = new SplitAfterSample(nullptr, SortingFixture::ordinaryShop(), TestContext::session());
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->orderList() << SortingFixture::order("PB", "KB", orders + "/B/");
    w->refreshTableView();
    child<QLineEdit>(w, "pathLineEdit")->setText(save);
    return w;
}

// Order KB's folder below `save`, sorted today.
QString orderFolderOfB(const QString &save)
{
    return SeparateOutputTree(save, QDate::currentDate()).orderFolder("KB-服务1 张三 快递");
}

// Where `tool` copies order KB's finished photos below `save`.
QString finishedFolderOfB(int tool, const QString &save)
{
    return SeparateOutputTree::shopFolder(SeparateOutputTree::destination(orderFolderOfB(save), tool == 0), "精修");
}

// The program to end (its second argument the test's folder, the third the
// tool): the tool's window, its only one, sorts order KB; once the copy of
// the order's finished photo waits on the slow share (the order's folders
// are made: the progress shows), the window closes, and the program ends as
// the studio program does. The ending window's lines are printed once.
int endAfterClosedSorting(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestEnv::init();
    if (!SimulatedShare::available())
        return ProgramToEnd::kNoShare;
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const int tool = QByteArray(argv[3]).toInt();
    const QString orders = folder + "/orders";
    BackendFixture backend;
    SortingFixture::serveSortingActions(backend.server(), SortingFixture::writeSampleOrders(orders));
    const QString save = folder + "/out";
    QDir().mkpath(save);
    SortingWindow *window = windowFor(tool, orders, save);
    SimulatedShare::setRoot(finishedFolderOfB(tool, save));
    SimulatedShare::setDelay(kCallMicroseconds);
    window->show();
    child<QPushButton>(window, "pushButton_separate")->click();
    auto *progress = child<QProgressBar>(window, "progressBar");
    QTimer poll;
    qint64 madeCalls = -1;   // on the share once the order's folders were made
    bool printed = false;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (madeCalls < 0 && progress->isVisible())
            madeCalls = qint64(SimulatedShare::delaysApplied());
        if (madeCalls >= 0 && window && qint64(SimulatedShare::delaysApplied()) > madeCalls) {
            window->close();
            window = nullptr;
        }
        EndingWindow *ending = ProgramToEnd::endingWindow();
        if (!ending || printed)
            return;
        printed = true;
        std::printf("ending: %s\n", qPrintable(ending->lines().join(QLatin1Char('|'))));
        std::fflush(stdout);
    });
    poll.start(10);
    Startup::runAndLeave(app);
}

} // namespace

class TstSortingJob : public SortingRunTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(writeOrders());
    }

    void init() { QVERIFY(freshSaveFolder()); }

    void cleanup()
    {
        while (MessageBoxDialog *report = visibleTopLevel<MessageBoxDialog>())
            report->close();
    }

    // The last window closes while the copy of the order's finished photo
    // waits on a slow share: the ending window names the run, the copy ends
    // whole, the product folders the order cut off left empty go, and then
    // the program ends by itself.
    void programEndsAfterTheClosedRun_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("title");
        QTest::newRow("design") << 0 << "设计分件";
        QTest::newRow("after-sample") << 1 << "样后分件";
    }
    void programEndsAfterTheClosedRun()
    {
        QFETCH(int, tool);
        QFETCH(QString, title);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        // A program that waits for nothing, or for ever, fails here.
        QByteArray output;
        QVERIFY2(ProgramToEnd::run({kEndArgument, m_out, QString::number(tool)}, &output, 120000), output.constData());
        QVERIFY2(output.contains("ending: " + title.toUtf8() + "：KB 正在拷贝"), output.constData());

        // The copy under way is whole under its name, nothing beside it.
        const QString save = m_out + "/out";
        const QString finished = finishedFolderOfB(tool, save);
        QCOMPARE(QDir(finished).entryList(QDir::Files | QDir::Hidden), QStringList{"e.jpg"});
        QCOMPARE(FileFixture::read(finished + "e.jpg"), FileFixture::read(m_out + "/orders/B/成品/e.jpg"));
        // The product folder the order never filled is gone.
        QVERIFY(QDir(orderFolderOfB(save)).exists());
        QVERIFY(!QDir(orderFolderOfB(save) + "外厂 KB " + kDetails).exists());
    }

    // A share stops answering during the run: after ten seconds the window
    // names the folder the run waits on, below its table, while the line of
    // what the run does stays, and no more once the share answers; the
    // table keeps its place meanwhile. While the run makes the order's folders, that is the
    // save folder's; while it lists the order or copies its photos out of
    // the server, the server's folder it reads, not the save folder it
    // would write into, which answers.
    void stallNamesTheFolderWaitedOn_data()
    {
        QTest::addColumn<bool>("server");   // the server holds its calls, else the dated folder below the save folder
        QTest::addColumn<bool>("atPhoto");  // held once the order's photo is first looked at, else from the start
        QTest::addColumn<QString>("named");
        QTest::addColumn<QString>("doing"); // what the window says the run does meanwhile; empty: nothing
        QTest::newRow("making the folders") << false << false << QStringLiteral("KB-服务1 张三 快递")
                                            << QStringLiteral("正在创建分件文件夹...");
        QTest::newRow("listing the order on the server")
                << true << false << QStringLiteral("）：") + QDir::toNativeSeparators(m_orders + "/B/成品")
                << QStringLiteral("正在创建分件文件夹...");
        QTest::newRow("copying from the server")
                << true << true << QStringLiteral("）：") + QDir::toNativeSeparators(m_orders + "/B/成品") << QString();
    }
    void stallNamesTheFolderWaitedOn()
    {
        QFETCH(bool, server);
        QFETCH(bool, atPhoto);
        QFETCH(QString, named);
        QFETCH(QString, doing);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QPointer<SortingWindow> w = windowFor(0, m_orders, m_out);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        SortingEnds ends(w->run());
        QSignalSpy finished(&ends, &SortingEnds::finished);
        auto *label = child<QLabel>(w, "label");
        auto *stall = child<QLabel>(w, "stallLabel");
        QVERIFY(!stall->isVisible());
        const QString photo = m_orders + "/B/成品/e.jpg";
        {
            SimulatedShare::Scope share(server ? m_orders : SeparateOutputTree(m_out, QDate::currentDate()).datedFolder());
            // The server stops answering once the order's photo is first
            // looked at (its folders are only listed before): by its copy,
            // or by the work sheet's thumbnails read beside the copies.
            if (atPhoto)
                SimulatedShare::afterLook(photo, [] { SimulatedShare::hold(); });
            else
                SimulatedShare::hold();
            child<QPushButton>(w, "pushButton_separate")->click();
            if (!doing.isEmpty())
                QTRY_COMPARE(label->text(), doing);
            QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 10000);
            auto *table = child<QTableView>(w, "tableView");
            const auto tableTop = [w, table] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                return table->mapTo(w, QPoint()).y();
            };
            const int top = tableTop();
            QTRY_VERIFY_WITH_TIMEOUT(stall->isVisible(), 15000);
            QCOMPARE(tableTop(), top);
            // Named as the import windows name it: red, not the bold black
            // of what the run does.
            QVERIFY2(stall->text().startsWith(QStringLiteral("服务器没有响应（已等待")), qPrintable(stall->text()));
            QVERIFY2(stall->text().contains(named), qPrintable(stall->text()));
            QCOMPARE(stall->palette().color(QPalette::WindowText), QColor(Qt::red));
            QVERIFY(!stall->font().bold());
            if (!doing.isEmpty()) {
                QCOMPARE(label->text(), doing);
                QVERIFY(label->isVisible());
            }
            QVERIFY(SimulatedShare::heldCalls() > 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!stall->isVisible(), 5000);
        QVERIFY(finished.count() == 1 || finished.wait(30000));
        QCOMPARE(finished.first().at(3).toInt(), 0);
        QCOMPARE(FileFixture::read(finishedFolderOfB(0, m_out) + "e.jpg"), FileFixture::read(photo));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // Closed while the copy of its order's photo waits on the server, the
    // window leaves its run to end by itself; "立即退出" then names what
    // would be left undone: the order, not sorted to its end, with its work
    // sheet and barcode; its empty product folders; and the run's report,
    // which goes to the log once the run has ended.
    void quitQuestionNamesWhatIsLeftUndone()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QPointer<SortingWindow> w = windowFor(0, m_orders, m_out);
        w->show();
        QPointer<SortingRun> run = w->run();
        {
            SimulatedShare::Scope share(m_orders);
            SimulatedShare::afterLook(m_orders + "/B/成品/e.jpg", [] { SimulatedShare::hold(); });
            child<QPushButton>(w, "pushButton_separate")->click();
            QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 10000);
            w->close();
            QTRY_VERIFY(w.isNull());
            QVERIFY(run && run->isStopping());
            QString asked;
            AppMessageBox::setResponder([&asked](const AppMessageBox::Call &call) {
                asked = call.text;
                return AppMessageBox::Answer{QMessageBox::No, -1};
            });
            bool left = false;
            EndingWindow ending([&left] { left = true; });
            ending.leaveAtOnce();
            AppMessageBox::setResponder(nullptr);
            QVERIFY(!left);
            QCOMPARE(asked, QStringLiteral("立即退出后，以下内容不会记录：\n"
                                           "KB 没有分件完，制作单和条形码不会写入\n"
                                           "KB 的空产品文件夹不会删除\n"
                                           "设计分件的结果不会写入日志\n\n"
                                           "确定立即退出吗？"));
        }
        QTRY_VERIFY_WITH_TIMEOUT(run.isNull(), 30000);
    }

    // A second window sorts an order that the first window's run holds (its
    // writes held mid-order): while the first window is open, it is "in
    // another window"; once that window has closed, "its earlier sorting
    // has not ended yet". Either way the second window sorts the order once
    // the first run has ended.
    void orderHeldByAnotherRun_data()
    {
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QString>("failure");
        QTest::newRow("first window open") << false << "此订单正在另一个窗口分件，本次没有分件";
        QTest::newRow("first window closed") << true << "此订单的上一次分件还没有结束，本次没有分件";
    }
    void orderHeldByAnotherRun()
    {
        QFETCH(bool, closed);
        QFETCH(QString, failure);
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QPointer<SortingWindow> first = windowFor(0, m_orders, m_out);
        QPointer<SortingWindow> second = windowFor(0, m_orders, m_out);
        QPointer<SortingRun> firstRun = first->run();
        {
            PoolHold hold(first->run()->writer(), SortingRun::kWriterThreads);
            child<QPushButton>(first, "pushButton_separate")->click();
            QTRY_VERIFY_WITH_TIMEOUT(OrderFolderClaim::isClaimed(orderFolderOfB(m_out)), 10000);
            if (closed) {
                first->close();
                QTRY_VERIFY(first.isNull());
                // Stopped, the run clears up the order it cut off, which
                // the ending window would name.
                QVERIFY(firstRun);
                QTRY_COMPARE(firstRun->doing(), QStringLiteral("KB 删除空的产品文件夹"));
                QCOMPARE(firstRun->unrecorded(), QStringList{"KB 的空产品文件夹不会删除"});
            }
            SortingEnds refusedEnds(second->run());
            QSignalSpy refused(&refusedEnds, &SortingEnds::finished);
            child<QPushButton>(second, "pushButton_separate")->click();
            QVERIFY(refused.wait(30000));
            QCOMPARE(refused.first().at(0).toString(), "订单KB:\n分件失败:" + failure + "\n\n");
            QCOMPARE(refused.first().at(3).toInt(), 1);
        }
        // The first run ends once its writes have.
        if (closed)
            QTRY_VERIFY_WITH_TIMEOUT(firstRun.isNull(), 10000);
        else
            QTRY_VERIFY_WITH_TIMEOUT(!firstRun->isSeparating(), 10000);
        QVERIFY(!OrderFolderClaim::isClaimed(orderFolderOfB(m_out)));
        SortingEnds sortedEnds(second->run());
        QSignalSpy sorted(&sortedEnds, &SortingEnds::finished);
        child<QPushButton>(second, "pushButton_separate")->click();
        QVERIFY(sorted.wait(30000));
        QCOMPARE(sorted.first().at(2).toInt(), 1);
        QCOMPARE(sorted.first().at(3).toInt(), 0);
        for (const QPointer<SortingWindow> &w : {first, second}) {
            if (w)
                w->close();
        }
        QTRY_VERIFY(first.isNull() && second.isNull());
    }
};

int main(int argc, char **argv)
{
    if (argc >= 4 && qstrcmp(argv[1], kEndArgument) == 0)
        return endAfterClosedSorting(argc, argv);
    QApplication app(argc, argv);
    TstSortingJob test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sortingjob.moc"
