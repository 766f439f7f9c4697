// How a sorting run starts and ends, driven without a window against the
// stand-in back end: the starts it refuses, the failures that end it and a
// start again after them, two runs side by side, each run's own pool, and
// the orders a run has taken up.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "filefixture.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "sortingmarks.h"
#include "sortingruntest.h"
#include "separateoutputtree.h"
#include "sortingrun.h"
#include "sortingrunview.h"
#include "testcontext.h"
#include "testenv.h"

#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

Q_DECLARE_METATYPE(BackendServer::Reply)

namespace {

const QString kDetails = QStringLiteral("张三 2023-06-01取 设计丁 【快递】");

using Refusal = SortingRun::Refusal;

// What a start with `rows` of a run that is not running comes to: its own
// refusal, or the one that follows once the run has checked the save folder
// on its pool (None when none follows).
Refusal refusalOf(SortingRun &run, const QList<OrderInfo> &rows)
{
    SortingEnds ends(&run);
    QSignalSpy refused(&ends, &SortingEnds::refused);
    const SortingRun::StartAnswer now = run.start(rows);
    if (now.start != Job::Start::Started)
        return Refusal::None;
    if (now.refusal != Refusal::None)
        return now.refusal;
    if (!refused.wait(10000))
        return Refusal::None;
    return refused.first().first().value<Refusal>();
}

} // namespace

class TstSortingRunStarts : public SortingRunTest
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(writeOrders());
    }

    void init() { QVERIFY(freshSaveFolder()); }

    // A refused request fails its order: it is not counted as sorted, the
    // report names it with each order's end, and no box comes before the
    // report; a later start takes the failed order again, not the sorted one.
    void failedOrderIsReported()
    {
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const auto orders = SortingFixture::rows({SortingFixture::order("PB", "KB", m_orders + "/B/"),
                                                  SortingFixture::order("PC", "KC", m_orders + "/C/")});
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        SortingMarks marks(*orders);   // the window's marks on its rows
        marks.follow(&run);
        run.setSaveFolderText(m_out);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));
        QVERIFY(!run.isSeparating());
        QVERIFY(orders->at(0).separated);
        QVERIFY(!orders->at(1).separated);
        QVERIFY(AppMessageBox::calls().isEmpty());
        QCOMPARE(finished.first().at(0).toString(),
                 QStringLiteral("各订单的分件结果：\nKB：分件完成\nKC：分件失败：查询产品信息错误：0\n\n"
                                "订单KC:\n分件失败:查询产品信息错误：0\n\n"));
        QCOMPARE(finished.first().at(2).toInt(), 1);   // sorted
        QCOMPARE(finished.first().at(3).toInt(), 1);   // failed

        // Started again, the run goes on with the failed order only.
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));
        QCOMPARE(backend->requests("ordergoods20230521").size(), 3);
        QCOMPARE(backend->requests("ordergoods20230521").last().form.value("order_photo_id"), QStringLiteral("PC"));
    }

    // Whatever request fails, its order ends at once, not sorted, with what
    // it asked and why in the report, and no box; the same in each tool's
    // run. Nothing is left refusing a start as running.
    void failuresEndTheRun_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("action");
        QTest::addColumn<BackendServer::Reply>("reply");
        QTest::addColumn<QString>("why");
        const auto notJson = BackendServer::Reply::bytes("<html>busy</html>", "text/html");
        const auto code0 = BackendServer::Reply::json({{"code", "0"}});
        const QString unreadable = QStringLiteral("：后台的回复无法识别");
        for (int tool : {0, 1, 2}) {
            const QString name = QStringList{"design ", "after-sample ", "N8 export "}.at(tool);
            QTest::newRow(qPrintable(name + "goods, network"))
                    << tool << "ordergoods20230521" << BackendServer::Reply::httpStatus(502)
                    << "查询产品信息：网络请求错误 502 服务器出错";
            QTest::newRow(qPrintable(name + "goods, not json")) << tool << "ordergoods20230521" << notJson
                                                                << "查询产品信息" + unreadable;
            QTest::newRow(qPrintable(name + "picture info, code")) << tool << "getorderpic" << code0 << "查询裁剪信息错误：0";
            QTest::newRow(qPrintable(name + "picture info, not json")) << tool << "getorderpic" << notJson
                                                                       << "查询裁剪信息" + unreadable;
            QTest::newRow(qPrintable(name + "details, code")) << tool << "orderdetail" << code0 << "查询订单信息错误：0";
            QTest::newRow(qPrintable(name + "details, not json")) << tool << "orderdetail" << notJson
                                                                  << "查询订单信息" + unreadable;
        }
    }
    void failuresEndTheRun()
    {
        QFETCH(int, tool);
        QFETCH(QString, action);
        QFETCH(BackendServer::Reply, reply);
        QFETCH(QString, why);
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        backend->setReply(action, reply);
        const auto orders = SortingFixture::rows({SortingFixture::order("PB", "KB", m_orders + "/B/")});
        SortingRun run(variantOf(tool), m_shop, TestContext::session());
        SortingMarks marks(*orders);   // the window's marks on its rows
        marks.follow(&run);
        run.setSaveFolderText(m_out);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));
        QVERIFY(!run.isSeparating());
        QVERIFY(!orders->first().separated);
        QCOMPARE(finished.first().at(0).toString(), "订单KB:\n分件失败:" + why + "\n\n");
        QCOMPARE(finished.first().at(2).toInt(), 0);
        QCOMPARE(finished.first().at(3).toInt(), 1);
        QCOMPARE(run.result().orders.size(), 1);
        QCOMPARE(run.result().orders.first().fate, SortingOrderResult::Fate::Unfinished);
        QVERIFY(AppMessageBox::calls().isEmpty());
        // The window can start again at once.
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));
    }

    // The back end takes the first order's detail request and never
    // answers: once the request is given up at its time limit, that order
    // alone fails, named with what it asked and that no answer came, and
    // the run goes on with the next one, which is sorted. The report has a
    // line for each order and the orders done count both; the same through
    // each tool's run.
    void anUnansweredRequestFailsItsOrderOnly_data() { SortingFixture::addToolRows(); }
    void anUnansweredRequestFailsItsOrderOnly()
    {
        QFETCH(int, tool);
        BackendFixture backend;
        const ShortTimeLimit limit;
        QMap<QString, QJsonObject> goods = m_goods;
        goods.insert(QStringLiteral("PC"), m_goods.value(QStringLiteral("PB")));
        SortingFixture::serveSortingActions(backend.server(), goods, {QStringLiteral("PB")});
        const auto orders = SortingFixture::rows({SortingFixture::order("PB", "KB", m_orders + "/B/"),
                                                  SortingFixture::order("PC", "KC", m_orders + "/B/")});
        SortingRun run(variantOf(tool), m_shop, TestContext::session());
        SortingMarks marks(*orders);
        marks.follow(&run);
        run.setSaveFolderText(m_out);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QStringList done;   // each order as it ends, with the orders done then
        connect(&run, &SortingRun::orderEnded, this, [&](const SortingOrderResult &r) {
            done << QStringLiteral("%1 %2/%3").arg(r.label).arg(run.ordersDone()).arg(run.ordersTicked());
        });
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));
        const QString why = QStringLiteral("查询订单信息：后台没有答复（请求已取消或超时）");
        QCOMPARE(finished.first().at(0).toString(),
                 QStringLiteral("各订单的分件结果：\nKB：分件失败：%1\nKC：分件完成\n\n订单KB:\n分件失败:%1\n\n").arg(why));
        QCOMPARE(finished.first().at(2).toInt(), 1);
        QCOMPARE(finished.first().at(3).toInt(), 1);
        QCOMPARE(done, QStringList({"KB 1/2", "KC 2/2"}));
        QCOMPARE(run.result().end, JobEnd::Done);
        QCOMPARE(run.result().orders.first().fate, SortingOrderResult::Fate::Unfinished);
        QVERIFY(AppMessageBox::calls().isEmpty());
        // KC was asked for and sorted whole; KB has no work sheet.
        bool askedForC = false;
        for (const BackendServer::Request &r : backend->requests("orderdetail"))
            askedForC = askedForC || r.form.value("order_photo_id") == QLatin1String("PC");
        QVERIFY(askedForC);
        const SeparateOutputTree day(m_out, QDate::currentDate());
        const bool other = variantOf(tool).otherLevel;
        const QString sheet = SeparateOutputTree::sheetFile(
                SeparateOutputTree::destination(day.orderFolder("KC-服务1 张三 快递"), other), SeparateOutputTree::WorkSheet);
        const QString sheetB = SeparateOutputTree::sheetFile(
                SeparateOutputTree::destination(day.orderFolder("KB-服务1 张三 快递"), other), SeparateOutputTree::WorkSheet);
        QCOMPARE(QFile::exists(sheet) || QFile::exists(QString(sheet).replace(".html", ".pdf")), true);
        QVERIFY(!QFile::exists(sheetB) && !QFile::exists(QString(sheetB).replace(".html", ".pdf")));
        // The failed order is taken again by the next start, the sorted one not.
        QVERIFY(!orders->at(0).separated);
        QVERIFY(orders->at(1).separated);
    }

    // A start that finds every ticked order sorted already (by a run that
    // stopped early) ends at once: no request, no report, not left running.
    void nothingLeftToSort()
    {
        BackendFixture backend;
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/"),
                                                  SortingFixture::order("PB", "KB", m_orders + "/B/")});
        (*orders)[0].separated = true;
        (*orders)[1].checked = false;
        SortingRun run(SortingVariant::afterSample(), m_shop, TestContext::session());
        SortingMarks marks(*orders);   // the window's marks on its rows
        marks.follow(&run);
        run.setSaveFolderText(m_out);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QCOMPARE(refusalOf(run, *orders), Refusal::AllSorted);
        QVERIFY(!run.isSeparating());
        QVERIFY(!SortingRunView::of(run).groupVisible);
        QVERIFY(!orders->first().separated);
        QVERIFY(TestEnv::requestsSettled(&run));
        QCOMPARE(finished.count(), 0);
        QVERIFY(backend->requests().isEmpty());
    }

    // The refusals of a start, without a window (a run going already:
    // secondStartWhileRunning): nothing starts, nothing is asked of the back
    // end, and the run says why.
    void refusals_data()
    {
        QTest::addColumn<QString>("folder");   // below the test's folder
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<bool>("sorted");      // by a run that stopped early
        QTest::addColumn<Refusal>("refusal");
        QTest::newRow("missing save folder") << "missing" << true << false << Refusal::NoSaveFolder;
        QTest::newRow("nothing ticked") << "" << false << false << Refusal::NothingTicked;
        QTest::newRow("nothing ticked, missing folder") << "missing" << false << false << Refusal::NothingTicked;
        QTest::newRow("all sorted") << "" << true << true << Refusal::AllSorted;
        QTest::newRow("all sorted, missing folder") << "missing" << true << true << Refusal::NoSaveFolder;
    }
    void refusals()
    {
        QFETCH(QString, folder);
        QFETCH(bool, ticked);
        QFETCH(bool, sorted);
        BackendFixture backend;
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/")});
        (*orders)[0].checked = ticked;
        (*orders)[0].separated = sorted;
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        SortingMarks marks(*orders);   // the window's marks on its rows
        marks.follow(&run);
        run.setSaveFolderText(folder.isEmpty() ? m_out : m_out + "/" + folder);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QTEST(refusalOf(run, *orders), "refusal");
        QVERIFY(!run.isSeparating());
        QVERIFY(!SortingRunView::of(run).groupVisible);
        QVERIFY(TestEnv::requestsSettled(&run));
        QCOMPARE(finished.count(), 0);
        QVERIFY(backend->requests().isEmpty());
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // A window's run refuses a second start while it goes; once it has
    // ended, the window starts again.
    void secondStartWhileRunning()
    {
        BackendFixture backend;   // answers the goods query with an error code
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/")});
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        run.setSaveFolderText(m_out);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QCOMPARE(run.start(*orders).start, Job::Start::Running);
        QVERIFY(run.isSeparating());
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(backend->requests("ordergoods20230521").size(), 1);
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(10000));
        QCOMPARE(backend->requests("ordergoods20230521").size(), 2);
    }

    // Two windows sort at the same time, each its own order with its own
    // marks: every order's photos, thumbnails and work sheet hold what
    // belongs to it, and nothing of the other's.
    void twoWindowsAtOnce()
    {
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        // Each order has a mark of its own; both answers come late, so both
        // runs list their marked photos at about the same time.
        backend->clearReply("getorderpic");
        const QMap<QString, QJsonObject> goods = m_goods;
        backend->setHandler([goods](const BackendServer::Request &r) -> std::optional<BackendServer::Reply> {
            const QString id = r.form.value("order_photo_id");
            if (r.a == QLatin1String("ordergoods20230521"))
                return BackendServer::Reply::json(goods.value(id));
            if (r.a != QLatin1String("getorderpic"))
                return std::nullopt;
            const bool a = id == QLatin1String("PA");
            const QJsonObject mark{{"picname", a ? "a.jpg" : "e.jpg"}, {"descr", a ? "A的标注" : "B的标注"},
                                   {"pictype", "0"}, {"picx", "2"}, {"picy", "2"}, {"picwidth", "20"},
                                   {"picheight", "10"}};
            return BackendServer::Reply::json({{"code", "1"}, {"html", a ? "<p>KA</p>" : "<p>KB</p>"},
                                               {"orderpicdescr", QJsonArray{mark}}})
                    .withDelay(200);
        });
        const auto first = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/")});
        const auto second = SortingFixture::rows({SortingFixture::order("PB", "KB", m_orders + "/B/")});
        SortingRun one(SortingVariant::design(), m_shop, TestContext::session());
        SortingRun two(SortingVariant::design(), m_shop, TestContext::session());
        one.setSaveFolderText(m_out);
        two.setSaveFolderText(m_out);
        SortingEnds oneFinishedEnds(&one);
        QSignalSpy oneFinished(&oneFinishedEnds, &SortingEnds::finished);
        SortingEnds twoFinishedEnds(&two);
        QSignalSpy twoFinished(&twoFinishedEnds, &SortingEnds::finished);
        QVERIFY(one.start(*first).started());
        QVERIFY(two.start(*second).started());
        QVERIFY(one.isSeparating() && two.isSeparating());
        QVERIFY(oneFinished.wait(30000) || oneFinished.count() == 1);
        QVERIFY(twoFinished.count() == 1 || twoFinished.wait(30000));
        QCOMPARE(oneFinished.first().at(2).toInt(), 1);
        QCOMPARE(twoFinished.first().at(2).toInt(), 1);
        QCOMPARE(oneFinished.first().at(3).toInt(), 0);
        QCOMPARE(twoFinished.first().at(3).toInt(), 0);

        const QString destA = SeparateOutputTree::destination(todaysTree().orderFolder("KA-服务1 张三 快递"), true);
        const QString destB = SeparateOutputTree::destination(todaysTree().orderFolder("KB-服务1 张三 快递"), true);
        QCOMPARE(one.destination(), destA);
        QCOMPARE(two.destination(), destB);
        QCOMPARE(QDir(destA + "精修").entryList(QDir::Files, QDir::Name),
                 QStringList({"a.CR2", "a.NEF", "a.jpg", "b.jpg", "c.JPG"}));
        QCOMPARE(QDir(destB + "精修").entryList(QDir::Files), QStringList{"e.jpg"});
        QCOMPARE(QDir(destA + SeparateOutputTree::workSheetThumbs).entryList(QDir::Files, QDir::Name),
                 QStringList({"a.jpg", "b.jpg", "c.jpg"}));
        QCOMPARE(QDir(destB + SeparateOutputTree::workSheetThumbs).entryList(QDir::Files), QStringList{"e.jpg"});
        QCOMPARE(QString::fromUtf8(FileFixture::read(destA + "明细制作单.html")), QStringLiteral("<p>KA</p>"));
        QCOMPARE(QString::fromUtf8(FileFixture::read(destB + "明细制作单.html")), QStringLiteral("<p>KB</p>"));
        QVERIFY(QFile::exists(todaysTree().orderFolder("KB-服务1 张三 快递") + "外厂 KB " + kDetails + "/摆台 台 1/e.jpg"));

        // Each run's own work sheet lists its order's photos with their marks.
        const QString pageA = one.workSheetPage();
        const QString pageB = two.workSheetPage();
        QVERIFY(pageA.contains(QStringLiteral("A的标注")) && !pageA.contains(QStringLiteral("B的标注")));
        QVERIFY(pageB.contains(QStringLiteral("B的标注")) && !pageB.contains(QStringLiteral("A的标注")));
        QVERIFY(pageA.contains(QStringLiteral("已选张数 （3张）")));
        QVERIFY(pageB.contains(QStringLiteral("已选张数 （1张）")));
        QVERIFY(pageA.contains(destA + SeparateOutputTree::workSheetThumbs + "c.jpg"));
        QVERIFY(!pageA.contains(QStringLiteral("e.jpg")));
    }

    // Each run has its own pool: a second window's run never touches the
    // global pool or another run's jobs.
    void ownPool()
    {
        const auto orders = SortingFixture::rows();
        SortingRun one(SortingVariant::design(), m_shop, TestContext::session());
        SortingRun two(SortingVariant::design(), m_shop, TestContext::session());
        QVERIFY(one.pool() != QThreadPool::globalInstance());
        QVERIFY(one.pool() != two.pool());
        QCOMPARE(one.pool()->maxThreadCount(), SortingRun::kPoolThreads);
        QCOMPARE(one.pool()->expiryTimeout(), -1);
    }

    // The orders a window's run has sorted, for which the design and
    // after-sample windows offer the single-order import: also while the run
    // works on another order, since the import is handed its order's row.
    void sortedOrders()
    {
        QVERIFY(SortingVariant::design().offersSingleImport);
        QVERIFY(SortingVariant::afterSample().offersSingleImport);
        QVERIFY(!SortingVariant::n8Export().offersSingleImport);

        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/"),
                                                  SortingFixture::order("PB", "KB", m_orders + "/B/")});
        (*orders)[1].checked = false;
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        SortingMarks marks(*orders);   // the window's marks on its rows
        marks.follow(&run);
        QVERIFY(!marks.hasSorted("PA"));
        run.setSaveFolderText(m_out);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        // Once the order is through.
        QTRY_VERIFY_WITH_TIMEOUT(marks.hasSorted("PA"), 30000);
        QVERIFY(!finished.isEmpty() || finished.wait(30000));
        QVERIFY(!marks.hasSorted("PB"));
        QVERIFY(marks.hasSorted("PA"));

        // While the run works on B, A stays sorted.
        (*orders)[0].checked = false;
        (*orders)[1].checked = true;
        QVERIFY(run.start(*orders).started());
        QVERIFY(run.isSeparating() && !marks.hasSorted("PB"));
        QVERIFY(marks.hasSorted("PA"));
        QTRY_VERIFY_WITH_TIMEOUT(marks.hasSorted("PB"), 30000);
        QVERIFY(finished.size() == 2 || finished.wait(30000));
        QVERIFY(marks.hasSorted("PA"));
    }
};

QTEST_MAIN(TstSortingRunStarts)
#include "tst_sortingrunstarts.moc"
