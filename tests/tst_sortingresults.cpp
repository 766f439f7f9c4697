// What a sorting run tells of each order it took up (sorted, failed, left
// out, stopped), as the order ends and in its result, and how a sorting
// window marks its rows from it, also the rows of a search made while the
// run goes. Each run is a real one against the stand-in back end.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "messageboxdialog.h"
#include "poolhold.h"
#include "rowmenu.h"
#include "searchorder.h"
#include "separateoutputtree.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "sortingrun.h"
#include "sortingruntest.h"
#include "testcontext.h"
#include "testenv.h"
#include "toplevel.h"

#include <QComboBox>
#include <QDir>
#include <QJsonArray>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QtTest>

Q_DECLARE_METATYPE(JobEnd)

namespace {

using Refusal = SortingRun::Refusal;
using Fate = SortingOrderResult::Fate;

// Each result as one line: "<order> <number> <fate>[: <why> | <why> ...]".
QStringList described(const QList<SortingOrderResult> &results)
{
    QStringList lines;
    for (const SortingOrderResult &r : results) {
        const char *fate = r.fate == Fate::Sorted ? "Sorted"
                : r.fate == Fate::Failed          ? "Failed"
                : r.fate == Fate::Unfinished      ? "Unfinished"
                : r.fate == Fate::LeftOut         ? "LeftOut"
                : r.fate == Fate::NotReached      ? "NotReached"
                                                  : "Stopped";
        QString line = r.order + ' ' + r.label + ' ' + QLatin1String(fate);
        if (!r.why.isEmpty())
            line += ": " + r.why.join(" | ");
        lines << line;
    }
    return lines;
}

// The results `run` tells as each order ends, in turn.
class OrdersTold : public QObject
{
public:
    explicit OrdersTold(SortingRun *run)
    {
        connect(run, &SortingRun::orderEnded, this, [this](const SortingOrderResult &r) { results << r; });
    }
    QList<SortingOrderResult> results;
};

// One row of an order-list reply.
QJsonObject listed(const QString &id, const QString &key)
{
    return {{"order_photo_id", id}, {"orderpayforkey", key}, {"mname", "张三"}, {"servicetimes", "1"},
            {"orderpath", "/o/" + key}};
}

} // namespace

class TstSortingResults : public SortingRunTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(writeOrders());
        // "E/" ("PE", "KE"): as "B/", one finished photo and one product.
        QVERIFY(SortingFixture::writePhoto(m_orders + "/E/成品/e.jpg"));
        m_goods.insert("PE", m_goods.value("PB"));
    }

    void init() { QVERIFY(freshSaveFolder()); }

    void cleanup()
    {
        AppMessageBox::setResponder(nullptr);
        while (MessageBoxDialog *report = visibleTopLevel<MessageBoxDialog>())
            report->close();
    }

    // A run over three ticked orders of four: one sorted whole, one with a
    // copy that failed, one left out because another window's run holds its
    // folder. Each is told as it ends, and the result holds the same, keyed
    // by the order; the order not ticked has none.
    void resultPerOrder()
    {
        const QString orderA = todaysTree().orderFolder("KA-服务1 张三 快递");
        QVERIFY(QDir().mkpath(orderA + "其它/精修/b.jpg"));
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);

        // Another window's run holds E's folder: it waits at the order's
        // end until this run is over.
        const auto theirs = SortingFixture::rows({SortingFixture::order("PE", "KE", m_orders + "/E/")});
        SortingRun other(SortingVariant::design(), m_shop, TestContext::session());
        QObject otherWindow;
        other.attach(&otherWindow);
        other.setSaveFolderText(m_out);
        QSignalSpy otherEnded(&other, &Job::ended);
        PoolHold hold(other.writer(), SortingRun::kWriterThreads);
        const QString destE = SeparateOutputTree::destination(todaysTree().orderFolder("KE-服务1 张三 快递"), true);
        QVERIFY(other.start(*theirs).started());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(destE + "精修/e.jpg"), 10000);

        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/"),
                                                  SortingFixture::order("PX", "KX", m_orders + "/X/"),
                                                  SortingFixture::order("PB", "KB", m_orders + "/B/"),
                                                  SortingFixture::order("PE", "KE", m_orders + "/E/")});
        (*orders)[1].checked = false;
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        run.setSaveFolderText(m_out);
        OrdersTold told(&run);
        QSignalSpy ended(&run, &Job::ended);
        QVERIFY(run.start(*orders).started());
        const bool runEnded = ended.wait(30000);
        hold.release();
        QVERIFY(runEnded);
        QVERIFY(otherEnded.wait(30000));

        const QStringList expected{"PA KA Failed: b.jpg 未复制到 " + orderA + "其它/精修/：已有同名文件夹",
                                   "PB KB Sorted", "PE KE LeftOut: 此订单正在另一个窗口分件，本次没有分件"};
        QCOMPARE(described(run.result().orders), expected);
        QCOMPARE(described(told.results), expected);
        QCOMPARE(run.result().end, JobEnd::Done);
        QCOMPARE(run.result().sortedOrders, 1);
        QCOMPARE(run.result().failedOrders, 2);
        // The other window's run sorted E whole.
        QCOMPARE(described(other.result().orders), QStringList{"PE KE Sorted"});
    }

    // A run stopped at its first order of two, by its window closing or for
    // a failure it cannot go past (no save folder chosen): that order is
    // told stopped with why, the order not reached as not started and why.
    void stoppedOrder_data()
    {
        QTest::addColumn<bool>("closed");   // else the save folder question is cancelled
        QTest::addColumn<JobEnd>("end");
        QTest::addColumn<QString>("why");
        QTest::addColumn<QString>("unreached");
        QTest::newRow("window closed") << true << JobEnd::Stopped << "分件窗口已关闭" << "分件窗口已关闭";
        QTest::newRow("no save folder") << false << JobEnd::Failed << "未选择分件保存路径"
                                        << "分件在订单KB处停止（未选择分件保存路径）";
    }
    void stoppedOrder()
    {
        QFETCH(bool, closed);
        QFETCH(JobEnd, end);
        QFETCH(QString, why);
        QFETCH(QString, unreached);
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const auto orders = SortingFixture::rows({SortingFixture::order("PB", "KB", m_orders + "/B/"),
                                                  SortingFixture::order("PA", "KA", m_orders + "/A/")});
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        run.setSaveFolderText(closed ? m_out : QString());
        connect(&run, &SortingRun::saveFolderNeeded, this,
                [&run] { QTimer::singleShot(0, &run, [&run] { run.useSaveFolder(QString()); }); });
        OrdersTold told(&run);
        QSignalSpy ended(&run, &Job::ended);
        // The first order waits at its end.
        PoolHold hold(run.writer(), SortingRun::kWriterThreads);
        QVERIFY(run.start(*orders).started());
        if (closed) {
            const QString destB = SeparateOutputTree::destination(todaysTree().orderFolder("KB-服务1 张三 快递"), true);
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(destB + "精修/e.jpg"), 10000);
            run.stop();
        }
        // (Stopped before anything was written, it may have ended already.)
        QTRY_VERIFY_WITH_TIMEOUT(run.phase() == SortingRun::Phase::Finishing || ended.count() > 0, 30000);
        hold.release();
        QVERIFY(ended.count() > 0 || ended.wait(30000));
        QCOMPARE(run.result().end, end);
        const QStringList expected{"PB KB Stopped: " + why, "PA KA NotReached: " + unreached};
        QCOMPARE(described(run.result().orders), expected);
        QCOMPARE(described(told.results), expected);
        QCOMPARE(backend->requests("ordergoods20230521").size(), 1);
        // Neither counts as done.
        QCOMPARE(run.ordersDone(), 0);
        QCOMPARE(run.result().failedOrders, 2);
    }

    // A search while the window's run goes shows its new list at once; the
    // rows of the run's orders in it are marked as their results come: an
    // order sorted is offered for the single-order import and left by the
    // next start, which takes the order the failed run did not sort.
    void newSearchWhileTheRunGoes()
    {
        BackendFixture backend;
        // E's goods are refused (no such order) until it is started again.
        QMap<QString, QJsonObject> goodsWithoutE = m_goods;
        goodsWithoutE.remove("PE");
        SortingFixture::serveSortingActions(backend.server(), goodsWithoutE);
        backend->setReply("order_list", BackendServer::Reply::json(
                {{"code", "1"},
                 {"data", QJsonArray{listed("PX", "KX"), listed("PE", "KE"), listed("PB", "KB")}}}));

        SearchOrder w(nullptr, m_shop, TestContext::session());
        w.orderList() << SortingFixture::order("PB", "KB", m_orders + "/B/")
                      << SortingFixture::order("PE", "KE", m_orders + "/E/");
        w.refreshTableView();
        child<QLineEdit>(&w, "pathLineEdit")->setText(m_out);
        SortingEnds ends(w.run());
        QSignalSpy finished(&ends, &SortingEnds::finished);
        auto hold = std::make_unique<PoolHold>(w.run()->writer(), SortingRun::kWriterThreads);
        child<QPushButton>(&w, "pushButton_separate")->click();
        QVERIFY(w.run()->isSeparating());

        child<QComboBox>(&w, "comboBox")->setCurrentText(QStringLiteral("预约单号"));
        child<QLineEdit>(&w, "orderNumber")->setText(QStringLiteral("K"));
        child<QPushButton>(&w, "searchButton")->click();
        QTRY_COMPARE(w.orderList().size(), 3);
        QVERIFY(w.run()->isSeparating());
        QVERIFY(AppMessageBox::calls().isEmpty());
        for (const OrderInfo &row : w.orderList())
            QVERIFY(!row.separated);
        auto *table = child<QTableView>(&w, "tableView");
        QVERIFY(!triggerRowAction(table, 2, QStringLiteral("单个订单导入")));

        // B ends sorted, E's goods are refused: E fails, and its row is
        // taken again by the next start.
        hold->release();
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().at(2).toInt(), 1);
        QCOMPARE(finished.first().at(3).toInt(), 1);
        QCOMPARE(w.orderList().at(2).orderPhotoId, QStringLiteral("PB"));
        QVERIFY(w.orderList().at(2).separated);
        QVERIFY(!w.orderList().at(1).separated);
        QVERIFY(!w.orderList().at(0).separated);
        QVERIFY(triggerRowAction(table, 2, QStringLiteral("单个订单导入")));
        QVERIFY(!triggerRowAction(table, 1, QStringLiteral("单个订单导入")));
        QVERIFY(!triggerRowAction(table, 0, QStringLiteral("单个订单导入")));

        // Started again over B and E of the new list: E alone is sorted.
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const int goodsAsked = backend->requests("ordergoods20230521").size();
        w.orderList()[1].checked = true;
        w.orderList()[2].checked = true;
        child<QPushButton>(&w, "pushButton_separate")->click();
        QVERIFY(finished.wait(30000));
        QCOMPARE(backend->requests("ordergoods20230521").size(), goodsAsked + 1);
        QCOMPARE(backend->requests("ordergoods20230521").last().form.value("order_photo_id"), QStringLiteral("PE"));
        QCOMPARE(finished.last().at(2).toInt(), 1);
        QCOMPARE(finished.last().at(3).toInt(), 0);
        // A run gone to its end leaves no marks.
        QVERIFY(!w.orderList().at(2).separated);
    }
};

QTEST_MAIN(TstSortingResults)
#include "tst_sortingresults.moc"
