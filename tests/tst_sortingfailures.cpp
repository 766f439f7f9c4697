// Nothing lost and nothing called done that was not: two sorting windows
// on one order, copies that fail, sheets that cannot be written. Each run
// is a real one against the stand-in back end.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "filefixture.h"
#include "orderfolderclaims.h"
#include "poolhold.h"
#include "separateoutputtree.h"
#include "simulatedshare.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "sortingmarks.h"
#include "sortingrun.h"
#include "sortingruntest.h"
#include "testcontext.h"
#include "testenv.h"

#include <QDate>
#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

Q_DECLARE_METATYPE(BackendServer::Reply)

namespace {

const QString kDetails = QStringLiteral("张三 2023-06-01取 设计丁 【快递】");

using Refusal = SortingRun::Refusal;

} // namespace

class TstSortingFailures : public SortingRunTest
{
    Q_OBJECT

    // Order L: forty finished photos, all of them in an album and the first
    // twenty in a frame; made once. Its photo names, sorted.
    QStringList manyPhotos()
    {
        QStringList names;
        for (int i = 1; i <= 40; ++i)
            names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
        const QString finished = m_orders + QStringLiteral("/L/成品/");
        if (!QDir(finished).exists()) {
            for (const QString &name : names) {
                if (!SortingFixture::writePhoto(finished + name, QSize(320, 240)))
                    return {};
            }
        }
        QJsonObject album{{"id", "81"}, {"goodname", "相册"}, {"goodtypename", "相册类"}, {"goodamount", "1"},
                          {"isems", "1"}, {"parentid", "0"}, {"ishomemade", "1"}, {"factoryname", "本店"},
                          {"picpath", names.join('|')}};
        QJsonObject frame{{"id", "82"}, {"goodname", "框"}, {"goodtypename", "框类"}, {"goodamount", "1"},
                          {"isems", "1"}, {"parentid", "0"}, {"ishomemade", "0"}, {"factoryname", "外厂"},
                          {"picpath", names.mid(0, 20).join('|')}};
        m_goods.insert(QStringLiteral("PL"),
                       QJsonObject{{"code", "1"}, {"order", QJsonObject{{"ordergoods0", QJsonArray{album, frame}}}}});
        return names;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(writeOrders());
    }

    void init() { QVERIFY(freshSaveFolder()); }

    // Two windows' runs on one order into one save folder: the later run
    // leaves the order out and names it in its report, sorts its other order
    // meanwhile (another order into the same save folder), and the earlier
    // run, held mid-order until then, sorts the order whole. Once the order
    // is done, the later window sorts it too.
    void twoRunsOnOneOrder_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::newRow("design, design") << 0 << 0;
        QTest::newRow("design, after-sample") << 0 << 1;
        QTest::newRow("after-sample, N8 export") << 1 << 2;
        QTest::newRow("N8 export, design") << 2 << 0;
    }
    void twoRunsOnOneOrder()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        const QStringList photos = manyPhotos();
        QVERIFY(!photos.isEmpty());
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const auto oneOrders = SortingFixture::rows({SortingFixture::order("PL", "KL", m_orders + "/L/")});
        const auto twoOrders = SortingFixture::rows({SortingFixture::order("PL", "KL", m_orders + "/L/"),
                                                     SortingFixture::order("PB", "KB", m_orders + "/B/")});
        SortingRun one(variantOf(first), m_shop, TestContext::session());
        SortingRun two(variantOf(second), m_shop, TestContext::session());
        SortingMarks twoMarks(*twoOrders);   // the second window's marks on its rows
        twoMarks.follow(&two);
        // The first run shows in its window.
        QObject windowOfOne;
        one.attach(&windowOfOne);
        one.setSaveFolderText(m_out);
        two.setSaveFolderText(m_out);
        SortingEnds oneFinishedEnds(&one);
        QSignalSpy oneFinished(&oneFinishedEnds, &SortingEnds::finished);
        SortingEnds twoFinishedEnds(&two);
        QSignalSpy twoFinished(&twoFinishedEnds, &SortingEnds::finished);

        // The first run is held before its order's end: every thread of its
        // writer pool is busy until the second run has ended.
        PoolHold hold(one.writer(), SortingRun::kWriterThreads);
        const QString orderL = todaysTree().orderFolder("KL-服务1 张三 快递");
        const QString destL = SeparateOutputTree::destination(orderL, variantOf(first).otherLevel);
        QVERIFY(one.start(*oneOrders).started());
        QTRY_VERIFY_WITH_TIMEOUT(QDir(SeparateOutputTree::shopFolder(destL, "精修")).exists(), 10000);

        QVERIFY(two.start(*twoOrders).started());
        const bool twoEnded = twoFinished.wait(30000);
        hold.release();
        QVERIFY(twoEnded);
        const QString report = twoFinished.first().at(0).toString();
        QVERIFY2(report.contains(QStringLiteral("订单KL:\n分件失败:此订单正在另一个窗口分件")), qPrintable(report));
        QCOMPARE(twoFinished.first().at(2).toInt(), 1);   // KB
        QCOMPARE(twoFinished.first().at(3).toInt(), 1);   // KL left out
        const QString destB = SeparateOutputTree::destination(todaysTree().orderFolder("KB-服务1 张三 快递"),
                                                              variantOf(second).otherLevel);
        QVERIFY(QFile::exists(SeparateOutputTree::shopFolder(destB, "精修") + "e.jpg"));
        QVERIFY(!twoOrders->at(0).separated);

        QVERIFY(oneFinished.wait(60000));
        QCOMPARE(oneFinished.first().at(2).toInt(), 1);
        QCOMPARE(oneFinished.first().at(3).toInt(), 0);
        QCOMPARE(QDir(SeparateOutputTree::shopFolder(destL, "精修")).entryList(QDir::Files, QDir::Name), photos);
        const QString album = orderL + "本店/相册 KL " + kDetails + "/";
        const QString frame = orderL + "外厂 KL " + kDetails + "/框 框类 1/";
        if (variantOf(first).runs(SortingStep::ProductPhotos)) {
            QCOMPARE(QDir(album).entryList(QDir::Files, QDir::Name), photos);
            QCOMPARE(QDir(frame).entryList(QDir::Files, QDir::Name), photos.mid(0, 20));
        }
        // Nothing of the second run in the order's folder: no second set of products.
        QDirIterator all(orderL, QDir::AllEntries | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (all.hasNext())
            QVERIFY2(!all.next().contains(" (1)"), qPrintable(all.filePath()));

        // The order is done: the second window sorts it now.
        (*twoOrders)[1].checked = false;
        QVERIFY(two.start(*twoOrders).started());
        QVERIFY(twoFinished.wait(60000));
        QCOMPARE(twoFinished.last().at(2).toInt(), 1);
        QCOMPARE(twoFinished.last().at(3).toInt(), 0);
        if (variantOf(second).runs(SortingStep::ProductPhotos)) {
            const QString again = variantOf(first).runs(SortingStep::ProductPhotos) ? " (1)" : "";
            QCOMPARE(QDir(orderL + "本店/相册" + again + " KL " + kDetails + "/").entryList(QDir::Files, QDir::Name),
                     photos);
        }
    }

    // A run gives its order folder free when it stops for a failure and when
    // its window closes mid-order: another run then sorts that order.
    void orderFolderFreedAgain_data()
    {
        QTest::addColumn<bool>("closed");   // else stopped by a refused order detail
        QTest::newRow("stopped by a failure") << false;
        QTest::newRow("window closed") << true;
    }
    void orderFolderFreedAgain()
    {
        QFETCH(bool, closed);
        const QStringList photos = manyPhotos();
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        if (!closed)
            backend->setReply("orderdetail", BackendServer::Reply::json({{"code", "0"}}));
        const auto oneOrders = SortingFixture::rows({SortingFixture::order("PL", "KL", m_orders + "/L/")});
        const auto twoOrders = SortingFixture::rows(*oneOrders);
        SortingRun one(SortingVariant::design(), m_shop, TestContext::session());
        SortingRun two(SortingVariant::design(), m_shop, TestContext::session());
        one.setSaveFolderText(m_out);
        two.setSaveFolderText(m_out);
        SortingEnds oneFinishedEnds(&one);
        QSignalSpy oneFinished(&oneFinishedEnds, &SortingEnds::finished);
        std::unique_ptr<PoolHold> hold(closed ? new PoolHold(one.writer(), SortingRun::kWriterThreads) : nullptr);
        const QString orderL = todaysTree().orderFolder("KL-服务1 张三 快递");
        QVERIFY(one.start(*oneOrders).started());
        if (closed) {
            // Stopped once it has copied into the order's folder.
            QTRY_VERIFY_WITH_TIMEOUT(!QDir(orderL + "其它/精修").entryList(QDir::Files).isEmpty(), 10000);
            hold->release();
            one.stop();
        } else {
            QVERIFY(oneFinished.wait(60000));
            QCOMPARE(oneFinished.first().at(3).toInt(), 1);
            backend->setReply("orderdetail", BackendServer::Reply::json({{"code", "1"}}));
        }
        // Once the run's last job has ended.
        QTRY_VERIFY_WITH_TIMEOUT(!OrderFolderClaim::isClaimed(orderL), 10000);

        SortingEnds twoFinishedEnds(&two);

        QSignalSpy twoFinished(&twoFinishedEnds, &SortingEnds::finished);
        QVERIFY(two.start(*twoOrders).started());
        QVERIFY(twoFinished.wait(60000));
        // Sorted into its folder again the same day: the report says so,
        // and nothing failed.
        const QString report = twoFinished.first().at(0).toString();
        QVERIFY2(report.startsWith(QStringLiteral("订单KL:\n今天已分件到这个分件路径，本次仍分到订单文件夹 KL-服务1 张三 快递\n")),
                 qPrintable(report));
        QVERIFY2(!report.contains(QStringLiteral("分件失败")), qPrintable(report));
        QCOMPARE(twoFinished.first().at(2).toInt(), 1);
        QVERIFY(QFile::exists(orderL + "其它/明细制作单.html"));
    }

    // A run stopped mid-order by a refused request keeps its order folder
    // while a write of it still goes (its barcode, held here behind the
    // writer pool): no other run can claim the folder and sort into it
    // meanwhile. The folder is free once that write has ended.
    void stoppedRunKeepsTheFolderWhileItWrites()
    {
        QVERIFY(!manyPhotos().isEmpty());
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        backend->setReply("orderdetail", BackendServer::Reply::json({{"code", "0"}}).withDelay(100));
        const auto orders = SortingFixture::rows({SortingFixture::order("PL", "KL", m_orders + "/L/")});
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        run.setSaveFolderText(m_out);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        PoolHold hold(run.writer(), SortingRun::kWriterThreads);
        const QString orderL = todaysTree().orderFolder("KL-服务1 张三 快递");
        QVERIFY(run.start(*orders).started());
        // Ended by the refused order detail, the run waits for that write.
        QTRY_VERIFY_WITH_TIMEOUT(run.phase() == SortingRun::Phase::Finishing, 60000);
        QVERIFY(!QFile::exists(orderL + "其它/条形码.jpg"));

        QVERIFY(!OrderFolderClaim::take(orderL).isHeld());
        QVERIFY(run.isSeparating());
        QCOMPARE(finished.count(), 0);
        hold.release();
        // Its report comes once the write has ended and the folder is free.
        QVERIFY(finished.wait(10000));
        QCOMPARE(finished.first().at(3).toInt(), 1);
        QVERIFY(QFile::exists(orderL + "其它/条形码.jpg"));
        QVERIFY(!OrderFolderClaim::isClaimed(orderL));
        QVERIFY(OrderFolderClaim::take(orderL).isHeld());
    }

    // A copy of any step that fails is named in the report with the photo,
    // the folder and the reason, and the order does not count as sorted.
    void failedCopiesAreReported_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("blocker");    // below the order folder
        QTest::addColumn<bool>("isFile");        // else a folder
        QTest::addColumn<QString>("entry");      // in the report; "<order>" the order folder
        const QString album = "<order>本店/相册 KA " + kDetails + "/";
        QTest::newRow("design, finished photo") << 0 << "其它/精修/b.jpg" << false
                                                << "b.jpg 未复制到 <order>其它/精修/：已有同名文件夹";
        QTest::newRow("design, RAW file") << 0 << "其它/精修/a.NEF" << false
                                          << "a.NEF 未复制到 <order>其它/精修/：已有同名文件夹";
        QTest::newRow("design, rejected photo") << 0 << "其它/汰片/x.jpg" << false
                                                << "x.jpg 未复制到 <order>其它/汰片/：已有同名文件夹";
        QTest::newRow("design, design image") << 0 << "其它/设计/d1.jpg" << false
                                              << "d1.jpg 未复制到 <order>其它/设计/：已有同名文件夹";
        QTest::newRow("design, marked album") << 0 << "其它/标注相册/a.jpg" << false
                                              << "a.jpg 未复制到 <order>其它/标注相册/：已有同名文件夹";
        QTest::newRow("design, product folder") << 0 << "本店" << true
                                                << "a.jpg 未复制到 " + album + "：所在文件夹不存在";
        QTest::newRow("after-sample, finished photo") << 1 << "精修/c.JPG" << false
                                                      << "c.JPG 未复制到 <order>精修/：已有同名文件夹";
        QTest::newRow("N8 export, product folder") << 2 << "本店" << true
                                                   << "b.jpg 未复制到 " + album + "：所在文件夹不存在";
    }
    void failedCopiesAreReported()
    {
        QFETCH(int, tool);
        QFETCH(QString, blocker);
        QFETCH(bool, isFile);
        QFETCH(QString, entry);
        const QString orderA = todaysTree().orderFolder("KA-服务1 张三 快递");
        if (isFile)
            QVERIFY(FileFixture::write(orderA + blocker, "not a folder"));
        else
            QVERIFY(QDir().mkpath(orderA + blocker));
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QString destination;
        const QVariantList ended = sortOne(variantOf(tool), "PA", "KA", &destination);
        QCOMPARE(ended.size(), 4);
        const QString report = ended.at(0).toString();
        QVERIFY2(report.contains("\n复制失败的照片:\n"), qPrintable(report));
        QVERIFY2(report.split('\n').contains(entry.replace("<order>", orderA)), qPrintable(report));
        QCOMPARE(ended.at(2).toInt(), 0);
        QCOMPARE(ended.at(3).toInt(), 1);
        // The run went to its end: the sheets are there.
        QVERIFY(QFile::exists(SeparateOutputTree::sheetFile(destination, SeparateOutputTree::ExpressSheet)));
    }

    // A sheet or a work-sheet thumbnail that cannot be written, and a barcode
    // that does not come, are named in the report with the reason, without a
    // box, and the order does not count as sorted; the other sheets are
    // written all the same.
    void unwrittenSheetsAreReported_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("blocked");   // a folder of the sheet's name; empty: none
        QTest::addColumn<BackendServer::Reply>("barcode");
        QTest::addColumn<QString>("entry");     // "<dest>" the sorting destination
        QTest::addColumn<QString>("written");   // another sheet, written all the same
        const BackendServer::Reply picture = BackendServer::Reply::bytes(SortingFixture::barcodeBytes(), "image/jpeg");
        QTest::newRow("design, work sheet") << 0 << "明细制作单.html" << picture
                                            << "明细制作单.html 未能写入 <dest>：已有同名文件夹" << "快递产品信息.pdf";
        QTest::newRow("after-sample, work sheet") << 1 << "明细制作单.html" << picture
                                                  << "明细制作单.html 未能写入 <dest>：已有同名文件夹" << "条形码.jpg";
        QTest::newRow("design, shipping sheet") << 0 << "快递产品信息.pdf" << picture
                                                << "快递产品信息.pdf 未能写入 <dest>：已有同名文件夹" << "明细制作单.html";
        QTest::newRow("N8 export, work sheet PDF") << 2 << "明细制作单.pdf" << picture
                                                   << "明细制作单.pdf 未能写入 <dest>：已有同名文件夹" << "快递产品信息.pdf";
        QTest::newRow("design, barcode") << 0 << "条形码.jpg" << picture
                                         << "条形码.jpg 未能写入 <dest>：已有同名文件夹" << "明细制作单.html";
        QTest::newRow("design, no barcode picture") << 0 << "" << BackendServer::Reply::httpStatus(404)
                                                    << "条形码.jpg 未能写入 <dest>：后台没有返回条形码图片（HTTP 404）"
                                                    << "明细制作单.html";
        // A work-sheet thumbnail leaves a hole in the sheet.
        const QString thumbnail = "e.jpg 未能写入 <dest>制作单缩略图/：已有同名文件夹";
        QTest::newRow("design, work-sheet thumbnail") << 0 << "制作单缩略图/e.jpg" << picture << thumbnail
                                                      << "明细制作单.html";
        QTest::newRow("after-sample, work-sheet thumbnail") << 1 << "制作单缩略图/e.jpg" << picture << thumbnail
                                                            << "明细制作单.html";
        QTest::newRow("N8 export, work-sheet thumbnail") << 2 << "制作单缩略图/e.jpg" << picture << thumbnail
                                                         << "明细制作单.pdf";
    }
    void unwrittenSheetsAreReported()
    {
        QFETCH(int, tool);
        QFETCH(QString, blocked);
        QFETCH(BackendServer::Reply, barcode);
        QFETCH(QString, entry);
        QFETCH(QString, written);
        const QString dest = SeparateOutputTree::destination(todaysTree().orderFolder("KB-服务1 张三 快递"),
                                                             variantOf(tool).otherLevel);
        if (!blocked.isEmpty())
            QVERIFY(QDir().mkpath(dest + blocked));
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        backend->setReply("getbarcodegen", barcode);
        const QVariantList ended = sortOne(variantOf(tool), "PB", "KB");
        QCOMPARE(ended.size(), 4);
        QCOMPARE(ended.at(0).toString(), "订单KB:\n没有写成的文件:\n" + entry.replace("<dest>", dest) + "\n\n");
        QCOMPARE(ended.at(2).toInt(), 0);
        QCOMPARE(ended.at(3).toInt(), 1);
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY(QFileInfo(dest + written).isFile());
    }

    // The copy of a marked photo that the work sheet shows, refused by the
    // share at its flush to the disk or at its close: named in the report
    // with the reason, the order does not count as sorted, and the copy of
    // an earlier sorting stays as it was (no new file, whole or in part,
    // under the name, and no temporary left beside it).
    void refusedMarkedCopyIsReported_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<bool>("atFlush");
        for (int tool = 0; tool < 3; ++tool) {
            const char *name = tool == 0 ? "design" : tool == 1 ? "after-sample" : "N8 export";
            QTest::newRow(qPrintable(QStringLiteral("%1, flush").arg(name))) << tool << true;
            QTest::newRow(qPrintable(QStringLiteral("%1, close").arg(name))) << tool << false;
        }
    }
    void refusedMarkedCopyIsReported()
    {
        QFETCH(int, tool);
        QFETCH(bool, atFlush);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString dest = SeparateOutputTree::destination(todaysTree().orderFolder("KA-服务1 张三 快递"),
                                                             variantOf(tool).otherLevel);
        const QString copies = dest + SeparateOutputTree::workSheetThumbs + SeparateOutputTree::markedCopies;
        QVERIFY(FileFixture::write(copies + "a.jpg", "the copy of an earlier sorting"));
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QVariantList ended;
        {
            SimulatedShare::Scope faults{QString()};
            if (atFlush)
                SimulatedShare::failFlush(copies);
            else
                SimulatedShare::failClose(copies);
            ended = sortOne(variantOf(tool), "PA", "KA");
        }
        QCOMPARE(ended.size(), 4);
        const QString report = ended.at(0).toString();
        QVERIFY2(report.split('\n').contains("a.jpg 未复制到 " + copies + "：写入失败（可能磁盘已满或网络中断）"),
                 qPrintable(report));
        QCOMPARE(ended.at(2).toInt(), 0);
        QCOMPARE(ended.at(3).toInt(), 1);
        QCOMPARE(FileFixture::read(copies + "a.jpg"), QByteArray("the copy of an earlier sorting"));
        QCOMPARE(QDir(copies).entryList(QDir::Files | QDir::Hidden), QStringList{"a.jpg"});
    }

    // A finished photo that cannot be read (no picture at all) gets no
    // work-sheet thumbnail: the hole in the sheet is named with why, and the
    // order does not count as sorted. The photo itself is copied as it is.
    void unreadablePhotoIsReported_data() { SortingFixture::addToolRows(); }
    void unreadablePhotoIsReported()
    {
        QFETCH(int, tool);
        const QString finished = m_orders + "/U/成品/";
        QVERIFY(SortingFixture::writePhoto(finished + "e.jpg"));
        QVERIFY(FileFixture::write(finished + "IMG_1214.JPG", "0123456789"));
        m_goods.insert("PU", m_goods.value("PB"));
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QString dest;
        const QVariantList ended = sortOne(variantOf(tool), "PU", "KU", &dest);
        QCOMPARE(ended.size(), 4);
        QCOMPARE(ended.at(0).toString(),
                 "订单KU:\n没有写成的文件:\nIMG_1214.jpg 未能写入 " + dest + "制作单缩略图/：照片无法读取\n\n");
        QCOMPARE(ended.at(2).toInt(), 0);
        QCOMPARE(ended.at(3).toInt(), 1);
        QVERIFY(QFileInfo(dest + "制作单缩略图/e.jpg").isFile());
        QCOMPARE(FileFixture::read(SeparateOutputTree::shopFolder(dest, "精修") + "IMG_1214.JPG"),
                 QByteArray("0123456789"));
    }
};

QTEST_MAIN(TstSortingFailures)
#include "tst_sortingfailures.moc"
