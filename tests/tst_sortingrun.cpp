// What a sorting run writes, driven without a window against the stand-in
// back end: the output tree and the report of whole runs, each tool's files
// and requests, an order sorted again, the special way of sorting, the
// writes off the window's thread, and the barcode download on its own.

#include "barcodedownload.h"
#include "filefixture.h"
#include "formbody.h"
#include "globals.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "sortingmarks.h"
#include "sortingruntest.h"
#include "separateoutputtree.h"
#include "sortingrun.h"
#include "sortingrunview.h"
#include "testcontext.h"
#include "testenv.h"
#include "testjob.h"
#include "thumbnailpreload.h"
#include "wholefile.h"

#include <QDate>
#include <QDir>
#include <QJsonDocument>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(BackendServer::Reply)

namespace {

QJsonObject json(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonObject o = QJsonDocument::fromJson(text, &error).object();
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture json: %s", qPrintable(error.errorString()));
    return o;
}

const QString kDetails = QStringLiteral("张三 2023-06-01取 设计丁 【快递】");

using Refusal = SortingRun::Refusal;

} // namespace

class TstSortingRun : public SortingRunTest
{
    Q_OBJECT

    // Order A through one run of `variant` against the sorting replies of
    // `backend`: the run's destination once it has ended, empty when it did not.
    QString sortOrderA(BackendFixture &backend, const SortingVariant &variant)
    {
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QString destination;
        return sortOne(variant, "PA", "KA", &destination).isEmpty() ? QString() : destination;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(writeOrders());
    }

    void init() { QVERIFY(freshSaveFolder()); }

    // Two orders end to end: the output tree, the requests and the report.
    void twoOrders()
    {
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/"),
                                                  SortingFixture::order("PX", "KX", m_orders + "/X/"),
                                                  SortingFixture::order("PB", "KB", m_orders + "/B/")});
        (*orders)[1].checked = false;
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        SortingMarks marks(*orders);   // the window's marks on its rows
        marks.follow(&run);
        run.setSaveFolderText(m_out);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QVERIFY(run.isSeparating());
        QVERIFY(finished.wait(30000));
        QVERIFY(!run.isSeparating());
        for (const OrderInfo &o : *orders)
            QVERIFY(!o.separated);

        // Requests: one goods query per ticked order, in table order.
        const QList<BackendServer::Request> goods = backend->requests("ordergoods20230521");
        QCOMPARE(goods.size(), 2);
        QCOMPARE(goods.at(0).form.value("order_photo_id"), QStringLiteral("PA"));
        QCOMPARE(goods.at(1).form.value("order_photo_id"), QStringLiteral("PB"));
        QCOMPARE(backend->requests("getbarcodegen").size(), 2);
        QCOMPARE(backend->requests("getbarcodegen").first().method, QByteArray("GET"));
        const BackendServer::Request pic = backend->requests("getorderpic").first();
        QVERIFY(pic.body.contains("&cpimgs=a.jpg"));
        QVERIFY(pic.body.contains("&sjimgs=d1.jpg"));
        QCOMPARE(backend->requests("orderdetail").size(), 2);

        // Output tree of order A.
        const QString orderA = todaysTree().orderFolder("KA-服务1 张三 快递");
        const QString destA = SeparateOutputTree::destination(orderA, true);
        for (const char *f : {"精修/a.jpg", "精修/b.jpg", "精修/c.JPG", "精修/a.CR2", "精修/a.NEF", "汰片/x.jpg",
                              "设计/d1.jpg", "标注相册/a.jpg", "条形码.jpg", "明细制作单.html", "快递产品信息.pdf",
                              "制作单缩略图/a.jpg", "制作单缩略图/b.jpg", "制作单缩略图/marks/a.jpg"})
            QVERIFY2(QFile::exists(destA + QString::fromUtf8(f)), f);
        QVERIFY(!QFile::exists(destA + "设计/readme.txt"));
        QCOMPARE(FileFixture::read(destA + "精修/a.NEF"), QByteArray("nef"));
        QCOMPARE(FileFixture::read(destA + "条形码.jpg"), SortingFixture::barcodeBytes());
        QCOMPARE(QString::fromUtf8(FileFixture::read(destA + "明细制作单.html")),
                 QStringLiteral("<html><body>明细制作单 工作单</body></html>"));
        QCOMPARE(QImage(destA + "制作单缩略图/a.jpg").width(), SortingRun::kThumbSize);

        // Product folders, the child's below its parent's (which has no record).
        const QString album = orderA + "本店/相册 KA " + kDetails + "/";
        QVERIFY(QFile::exists(album + "a.jpg"));
        QVERIFY(QFile::exists(album + "b.jpg"));
        QCOMPARE(QDir(album).entryList(QDir::Files).size(), 2);
        // Picked up in the shop ("isems" "0"): the pickup label says so.
        QVERIFY(QFile::exists(orderA + "外厂 KA 张三 2023-06-01取 设计丁 【自取】/框 框类 2/c.JPG"));
        QVERIFY(QFile::exists(orderA + "工厂B KA " + kDetails + "/套装 套装类 1/小卡 卡 1/b.jpg"));
        // 其它, 本店, the two outside factories of 外厂 (自取 and 快递) and 工厂B: nothing else.
        QCOMPARE(QDir(orderA).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 5);
        QVERIFY(QDir(orderA + "外厂 KA " + kDetails + "/空产品 " + " /").exists());

        // Order B.
        const QString orderB = todaysTree().orderFolder("KB-服务1 张三 快递");
        QVERIFY(QFile::exists(orderB + "其它/精修/e.jpg"));
        QVERIFY(QFile::exists(orderB + "外厂 KB " + kDetails + "/摆台 台 1/e.jpg"));
        QVERIFY(QFile::exists(orderB + "其它/快递产品信息.pdf"));

        // The shipping sheet is a real PDF whose text can be read.
        QProcess pdftotext;
        pdftotext.start("pdftotext", {destA + "快递产品信息.pdf", "-"});
        QVERIFY(pdftotext.waitForFinished(20000));
        const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
        QVERIFY2(text.contains("快递产品信息"), qPrintable(text));
        QVERIFY(text.contains("相册"));
        QVERIFY(text.contains("王五"));

        // Report: missing photos with their product, empty products; the
        // hostile name counts as missing.
        const QString report = finished.first().at(0).toString();
        QCOMPARE(report, QStringLiteral("订单KA:\n不存在的照片:相册:zz.jpg、相册:../a.jpg\n空产品:空产品\n\n"));
        // Each order is named once, though KA and KB have two records each.
        QCOMPARE(run.messages().size(), 4);
        QCOMPARE(finished.first().at(1).toString(), todaysTree().datedFolder() + "KA、KB分件结果.txt");
    }

    // A run takes its date when it starts: when midnight passes between two
    // orders, both orders and the report stay in the first day's folder.
    void runAcrossMidnight_data() { SortingFixture::addToolRows(); }
    void runAcrossMidnight()
    {
        QFETCH(int, tool);
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/"),
                                                  SortingFixture::order("PB", "KB", m_orders + "/B/")});
        const QDate firstDay(2024, 12, 31);
        QDate now = firstDay;
        SortingRun run(variantOf(tool), m_shop, TestContext::session());
        run.setSaveFolderText(m_out);
        run.setClock([&now] { return now; });
        // The first order is done: the clock passes midnight.
        connect(&run, &SortingRun::progressed, this, [&] {
            if (SortingRunView::of(run).finishedText.startsWith(QStringLiteral("已完成订单个数：1/")))
                now = firstDay.addDays(1);
        });
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().at(2).toInt(), 2);
        QCOMPARE(now, firstDay.addDays(1));

        const SeparateOutputTree day(m_out, firstDay);
        QCOMPARE(QDir(m_out).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"2024-12-31"});
        QCOMPARE(QDir(day.datedFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name),
                 QStringList({"KA-服务1 张三 快递", "KB-服务1 张三 快递"}));
        const QString destB = SeparateOutputTree::destination(day.orderFolder("KB-服务1 张三 快递"),
                                                              variantOf(tool).otherLevel);
        QVERIFY(QFile::exists(SeparateOutputTree::shopFolder(destB, "精修") + "e.jpg"));
        QStringList labels;
        for (const SeparateMessage &m : run.messages())
            labels << m.orderLabel;
        QCOMPARE(finished.first().at(1).toString(), day.reportFile(labels));
        QVERIFY(finished.first().at(1).toString().startsWith(m_out + "/2024-12-31/"));
    }

    // Sorting an order again the same day into the same folder: each product
    // folder that exists gets a numbered sibling (1 on the second sort, 2 on
    // the third), and the children of a set go inside the folder their parent
    // got in that sort, under their own names; the report says so, folder by
    // folder, and that the other copies and sheets replaced the earlier ones.
    // A press while the run goes is refused and costs the report nothing.
    void sortedAgain_data()
    {
        QTest::addColumn<int>("tool");
        for (int tool : {0, 2})
            QTest::newRow(tool == 0 ? "design" : "N8 export") << tool;
    }
    void sortedAgain()
    {
        QFETCH(int, tool);
        const SortingVariant variant = tool == 0 ? SortingVariant::design() : SortingVariant::n8Export();
        QMap<QString, QJsonObject> goods = m_goods;
        // A home-made set and an outside one, each with a record of its own
        // and a child; order A's sets have none (their "parentid" is not "0").
        goods.insert(QStringLiteral("PS"), json(R"({"code":"1","order":{"ordergoods0":[
                {"id":"51","goodname":"相册","goodtypename":"相册类","goodamount":"1","isems":"1","parentid":"0",
                 "ishomemade":"1","factoryname":"本店","picpath":"a.jpg",
                 "son_good":[{"id":"61","goodname":"内页","goodtypename":"页","goodamount":"2","picpath":"b.jpg"}]},
                {"id":"52","goodname":"框","goodtypename":"框类","goodamount":"1","isems":"1","parentid":"0",
                 "ishomemade":"0","factoryname":"外厂","picpath":"c.JPG",
                 "son_good":[{"id":"62","goodname":"小框","goodtypename":"框类","goodamount":"3","picpath":"a.jpg"}]}]}})"));
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), goods);
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/"),
                                                  SortingFixture::order("PS", "KS", m_orders + "/A/")});
        SortingRun run(variant, m_shop, TestContext::session());
        run.setSaveFolderText(m_out);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        for (int pass = 0; pass < 3; ++pass) {
            QVERIFY(run.start(*orders).started());
            QCOMPARE(run.start(*orders).start, Job::Start::Running);
            QVERIFY(finished.wait(30000));
            const QString report = finished.last().at(0).toString();
            QVERIFY(report.contains("相册:zz.jpg"));
            QCOMPARE(finished.last().at(3).toInt(), 0);
            QCOMPARE(report.contains(QStringLiteral("今天已分件")), pass > 0);
            if (pass == 0)
                continue;
            const QString k = QString::number(pass);
            const QString album = QStringLiteral(" KS ") + kDetails;
            const QString outside = QStringLiteral("外厂 KS ") + kDetails;
            const QString told = QStringLiteral("订单KS:\n今天已分件到这个分件路径，本次仍分到订单文件夹 KS-服务1 张三 快递\n"
                                                "已有的产品文件夹保持不变（不覆盖已分好的照片），本次的产品照片放在新的文件夹：\n"
                                                "本店/相册 (%1)%2（原文件夹：本店/相册%2）\n"
                                                "%3/框 (%1) 框类 1（原文件夹：%3/框 框类 1）\n"
                                                "成品等照片和制作单写在原来的位置，替换了同名的文件。\n\n")
                                         .arg(k, album, outside);
            QVERIFY2(report.contains(told), qPrintable(report));
        }
        const QString orderA = todaysTree().orderFolder("KA-服务1 张三 快递");
        QVERIFY(QFile::exists(orderA + "本店/相册 (1) KA " + kDetails + "/a.jpg"));
        QVERIFY(QFile::exists(orderA + "本店/相册 (2) KA " + kDetails + "/a.jpg"));
        QVERIFY(QFile::exists(orderA + "外厂 KA 张三 2023-06-01取 设计丁 【自取】/框 (1) 框类 2/c.JPG"));
        // The set without a record of its own: a numbered set folder, the child inside.
        const QString setA = orderA + "工厂B KA " + kDetails + "/";
        QCOMPARE(QDir(setA).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"套装 (1) 套装类 1", "套装 (2) 套装类 1", "套装 套装类 1"}));
        for (const QString &set : {"套装 套装类 1/", "套装 (1) 套装类 1/", "套装 (2) 套装类 1/"})
            QCOMPARE(QDir(setA + set).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                     QStringList({"小卡 卡 1"}));
        QVERIFY(QFile::exists(setA + "套装 (2) 套装类 1/小卡 卡 1/b.jpg"));
        QCOMPARE(QDir(orderA + "其它/精修").entryList(QDir::Files).size(), 5);   // overwritten, not doubled

        // Sets with records of their own: the children follow their parent's number.
        const QString orderS = todaysTree().orderFolder("KS-服务1 张三 快递");
        const QString album = QStringLiteral(" KS ") + kDetails + "/";
        QCOMPARE(QDir(orderS + "本店").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"相册 (1)" + album.chopped(1), "相册 (2)" + album.chopped(1), "相册" + album.chopped(1)}));
        for (const QString &level : {"相册" + album, "相册 (1)" + album, "相册 (2)" + album}) {
            QVERIFY2(QFile::exists(orderS + "本店/" + level + "a.jpg"), qPrintable(level));
            QVERIFY2(QFile::exists(orderS + "本店/" + level + "内页 页 2/b.jpg"), qPrintable(level));
        }
        const QString outside = orderS + "外厂 KS " + kDetails + "/";
        QCOMPARE(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList({"框 (1) 框类 1", "框 (2) 框类 1", "框 框类 1"}));
        for (const QString &level : {"框 框类 1/", "框 (1) 框类 1/", "框 (2) 框类 1/"}) {
            QCOMPARE(QDir(outside + level).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name),
                     QStringList({"c.JPG", "小框 框类 3"}));
            QVERIFY2(QFile::exists(outside + level + "小框 框类 3/a.jpg"), qPrintable(level));
        }
    }

    // One order through each tool's run: what the tool asks, which folders
    // and files it fills, and what it reports.
    void eachTool_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("dest");          // below the order folder
        QTest::addColumn<QStringList>("present");   // below dest
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<bool>("isQu");
        QTest::addColumn<QByteArray>("picInfoTail");
        QTest::addColumn<int>("progressMaximum");
        QTest::addColumn<bool>("reportEmpty");
        const QStringList sheets{"条形码.jpg", "快递产品信息.pdf", "制作单缩略图/a.jpg", "精修/a.jpg", "精修/c.JPG",
                                 "精修/a.CR2", "精修/a.NEF"};
        // Design: three finished photos, one rejected, one marked, one design image.
        QTest::newRow("design") << 0 << "其它/"
                                << sheets + QStringList{"明细制作单.html", "汰片/x.jpg", "设计/d1.jpg", "标注相册/a.jpg"}
                                << QStringList{"明细制作单.pdf"} << true << QByteArray("&sjimgs=d1.jpg") << 3 + 1 + 1 + 1 + 14
                                << false;
        // After-sample: the finished photos and the sheets only; "." and ".."
        // count in its listing, and copying them changes nothing.
        QTest::newRow("after-sample") << 1 << ""
                                      << sheets + QStringList{"明细制作单.html", "制作单缩略图/marks/a.jpg"}
                                      << QStringList{"其它", "汰片", "标注相册", "设计", "明细制作单.pdf"} << false
                                      << QByteArray("&cpimgs=a.jpg，b.jpg，c.jpg&isyhfj=1") << 5 + 14 << true;
        // N8 export: no design images, its own page printed as the work sheet.
        QTest::newRow("N8 export") << 2 << "其它/"
                                   << sheets + QStringList{"明细制作单.pdf", "汰片/x.jpg", "标注相册/a.jpg"}
                                   << QStringList{"明细制作单.html", "设计"} << true << QByteArray("&superid=SU1")
                                   << 5 + 3 + 3 + 14 << false;
    }
    void eachTool()
    {
        QFETCH(int, tool);
        QFETCH(QString, dest);
        // The order keeps 1000-pixel thumbnails, one of them made already.
        const QString cache = m_orders + "/A/成品缩略图/";
        QDir(cache).removeRecursively();
        QVERIFY(SortingFixture::writePhoto(cache + "b.jpg", QSize(1000, 750)));
        const QByteArray kept = FileFixture::read(cache + "b.jpg");
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/")});
        SortingRun run(variantOf(tool), m_shop, TestContext::session());
        run.setSaveFolderText(m_out);
        int seenMaximum = 0;
        connect(&run, &SortingRun::progressed, this,
                [&] { seenMaximum = qMax(seenMaximum, SortingRunView::of(run).progressMaximum); });
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));

        const QString orderA = todaysTree().orderFolder("KA-服务1 张三 快递");
        QFETCH(QStringList, present);
        for (const QString &f : present)
            QVERIFY2(QFile::exists(orderA + dest + f), qPrintable(f));
        QFETCH(QStringList, absent);
        for (const QString &f : absent)
            QVERIFY2(!QFile::exists(orderA + dest + f), qPrintable(f));
        QCOMPARE(QImage(orderA + dest + "制作单缩略图/a.jpg").width(), SortingRun::kThumbSize);
        QTEST(seenMaximum, "progressMaximum");

        QFETCH(bool, isQu);
        QCOMPARE(backend.lastRequest("ordergoods20230521").body.endsWith("&uid=U9&is_qu=1"), isQu);
        QVERIFY(backend.lastRequest("ordergoods20230521").body.contains("&uid=U9"));
        QFETCH(QByteArray, picInfoTail);
        QVERIFY2(backend.lastRequest("getorderpic").body.endsWith(picInfoTail),
                 backend.lastRequest("getorderpic").body.constData());
        QCOMPARE(backend->requests("orderdetail").size(), 1);

        QFETCH(bool, reportEmpty);
        QCOMPARE(finished.first().at(0).toString().isEmpty(), reportEmpty);
        QCOMPARE(finished.first().at(2).toInt(), 1);
        QCOMPARE(finished.first().at(3).toInt(), 0);
        QVERIFY(!run.isSeparating());
        if (tool == 1)
            QCOMPARE(QDir(orderA).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList({"制作单缩略图", "精修"}));

        // The missing thumbnails were made at 1000 pixels (c.JPG under its
        // work-sheet name), the one there was kept, nothing else was left.
        ThumbnailPreload::waitForCacheWrites();
        QCOMPARE(QDir(cache).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({"a.jpg", "b.jpg", "c.jpg"}));
        QCOMPARE(QImage(cache + "a.jpg").size(), QSize(1000, 750));
        QCOMPARE(QImage(cache + "c.jpg").size(), QSize(1000, 750));
        QCOMPARE(FileFixture::read(cache + "b.jpg"), kept);
        QDir(cache).removeRecursively();
    }

    // The window's thread writes none of the order's files: the barcode and
    // the sheets are written on the run's writer, the work-sheet thumbnails
    // on its pool, and the order is reported once they are there.
    void filesWrittenOffTheWindowThread_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QStringList>("sheets");
        QTest::newRow("design") << 0 << QStringList{"快递产品信息.pdf", "明细制作单.html", "条形码.jpg"};
        QTest::newRow("after-sample") << 1 << QStringList{"快递产品信息.pdf", "明细制作单.html", "条形码.jpg"};
        QTest::newRow("N8 export") << 2 << QStringList{"快递产品信息.pdf", "明细制作单.pdf", "条形码.jpg"};
    }
    void filesWrittenOffTheWindowThread()
    {
        QFETCH(int, tool);
        QMutex mutex;
        QStringList written;
        QStringList onWindowThread;
        WholeFile::setWatcher([&](const QString &path) {
            QMutexLocker lock(&mutex);
            written << QFileInfo(path).fileName();
            if (QThread::currentThread() == qApp->thread())
                onWindowThread << path;
        });
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QString destination;
        const QVariantList ended = sortOne(variantOf(tool), "PB", "KB", &destination);
        WholeFile::setWatcher({});
        QCOMPARE(ended.size(), 4);
        QCOMPARE(ended.at(3).toInt(), 0);
        QFETCH(QStringList, sheets);
        // The sheets, the work-sheet thumbnail of the order's one photo, and
        // the save folder remembered in the program's state file.
        QStringList expected = sheets + QStringList{"e.jpg", "path_separatePhotos.dat"};
        expected.sort();
        written.sort();
        QCOMPARE(written, expected);
        QVERIFY2(onWindowThread.isEmpty(), qPrintable(onWindowThread.join('\n')));
        for (const QString &sheet : sheets)
            QVERIFY2(QFileInfo(destination + sheet).isFile(), qPrintable(sheet));
        QVERIFY(QFileInfo(destination + SeparateOutputTree::workSheetThumbs + "e.jpg").isFile());
    }

    // The N8 export window's chain: its requests exactly, and its two sheets
    // as PDF files whose text can be read, the work sheet being its own page.
    void n8ExportSheets()
    {
        BackendFixture backend;
        QVERIFY(!sortOrderA(backend, SortingVariant::n8Export()).isEmpty());

        const QString t = QString::fromUtf8(FormBody::escapeValue(g_token));
        QCOMPARE(QString::fromUtf8(backend.lastRequest("ordergoods20230521").body),
                 "token=" + t + "&order_photo_id=PA&shopid=S3&superid=SU1&personid=E7&uid=U9&is_qu=1");
        QCOMPARE(QString::fromUtf8(backend.lastRequest("getorderpic").body),
                 "token=" + t + "&order_photo_id=PA&shopid=S3&superid=SU1");
        QCOMPARE(QString::fromUtf8(backend.lastRequest("orderdetail").body),
                 "token=" + t + "&order_photo_id=PA&shopid=S3&superid=SU1&eid=E7&uid=U9&personid=E7");

        const QString dest = SeparateOutputTree::destination(todaysTree().orderFolder("KA-服务1 张三 快递"), true);
        const auto pdfText = [](const QString &file) {
            QProcess pdftotext;
            pdftotext.start("pdftotext", {file, "-"});
            pdftotext.waitForFinished(20000);
            return QString::fromUtf8(pdftotext.readAllStandardOutput());
        };
        const QString sheet = pdfText(dest + "明细制作单.pdf");
        QVERIFY2(sheet.contains("收件人姓名") && sheet.contains("收件地址") && sheet.contains("一店"), qPrintable(sheet));
        QVERIFY2(sheet.contains("相册"), qPrintable(sheet));
        const QString express = pdfText(dest + "快递产品信息.pdf");
        QVERIFY2(express.contains("快递产品信息") && express.contains("王五"), qPrintable(express));
        QVERIFY(!QFile::exists(dest + "明细制作单.html"));
    }

    // A shop that sorts the special way ("Selmar分件", with its own folder
    // names): no "其它" level and no "汰片" (rejected photos are not sorted
    // even when the shop asks for them), product folders straight in the
    // order folder without the factory level.
    void specialWay_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QStringList>("present");   // below the order folder
        const QStringList common{"02底片/a.jpg", "02底片/c.JPG", "01标注/a.jpg", "条形码.jpg", "快递产品信息.pdf",
                                 "相册 KA " + kDetails + "/a.jpg",
                                 "框 框类 2/c.JPG"};
        QTest::newRow("design") << 0 << common + QStringList{"设计/d1.jpg", "明细制作单.html"};
        QTest::newRow("N8 export") << 2 << common + QStringList{"明细制作单.pdf"};
    }
    void specialWay()
    {
        QFETCH(int, tool);
        BackendFixture backend;
        m_shop = SortingFixture::shop(QStringLiteral("02底片"), QStringLiteral("01标注"), QStringLiteral("1"),
                                      QStringLiteral("1"), QStringLiteral("1"));
        m_shop.separateModeName = QStringLiteral("Selmar分件");
        const QString destination = sortOrderA(backend, variantOf(tool));
        m_shop = SortingFixture::ordinaryShop();

        const QString orderA = todaysTree().orderFolder("KA-服务1 张三 快递");
        QCOMPARE(destination, orderA);
        QFETCH(QStringList, present);
        for (const QString &f : present)
            QVERIFY2(QFile::exists(orderA + f), qPrintable(f));
        for (const char *f : {"其它", "汰片", "本店", "外厂 KA 张三 2023-06-01取 设计丁 【自取】"})
            QVERIFY2(!QFile::exists(orderA + QString::fromUtf8(f)), f);
    }

    // Two barcode downloads at once each write their own file, whole.
    void barcodeDownloads()
    {
        const QByteArray one = SortingFixture::barcodeBytes(QSize(400, 100));
        const QByteArray two = SortingFixture::barcodeBytes(QSize(40, 10));
        BackendFixture backend;
        backend->setHandler([&](const BackendServer::Request &r) -> std::optional<BackendServer::Reply> {
            const bool first = r.query.value("order_photo_id") == "1";
            return BackendServer::Reply::bytes(first ? one : two, "image/jpeg").withDelay(first ? 150 : 0);
        });
        QNetworkAccessManager manager;
        TestJob sorting;
        auto *download1 = new BarcodeDownload(&manager, TestContext::actions().getbarcodegen + "&order_photo_id=1", m_out + "/1.jpg");
        auto *download2 = new BarcodeDownload(&manager, TestContext::actions().getbarcodegen + "&order_photo_id=2", m_out + "/2.jpg");
        download1->asPieceOf(sorting.pieceInHand(), nullptr);
        download2->asPieceOf(sorting.pieceInHand(), nullptr);
        QSignalSpy first(download1, &BarcodeDownload::finished);
        QSignalSpy second(download2, &BarcodeDownload::finished);
        QVERIFY(first.wait(10000));
        QVERIFY(second.count() == 1 || second.wait(10000));
        QCOMPARE(first.first().first().toBool(), true);
        QCOMPARE(FileFixture::read(m_out + "/1.jpg"), one);
        QCOMPARE(FileFixture::read(m_out + "/2.jpg"), two);

        // An answer without a length, ended by closing the connection: the
        // file still gets every byte.
        QTcpServer plain;
        QVERIFY(plain.listen(QHostAddress::LocalHost));
        connect(&plain, &QTcpServer::newConnection, this, [&plain, one] {
            QTcpSocket *socket = plain.nextPendingConnection();
            connect(socket, &QTcpSocket::readyRead, socket, [socket, one] {
                socket->readAll();
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n\r\n");
                socket->write(one);
                socket->disconnectFromHost();
            });
        });
        auto *unsized = new BarcodeDownload(&manager, QString("http://127.0.0.1:%1/x").arg(plain.serverPort()),
                                            m_out + "/4.jpg");
        unsized->asPieceOf(sorting.pieceInHand(), nullptr);
        QSignalSpy fourth(unsized, &BarcodeDownload::finished);
        QVERIFY(fourth.wait(10000));
        QCOMPARE(fourth.first().first().toBool(), true);
        QCOMPARE(FileFixture::read(m_out + "/4.jpg"), one);
    }

    // An answer that is no picture is never saved as the barcode: the file
    // stays as it was, an earlier barcode of the order included, and nothing
    // half-written is left beside it.
    void barcodeAnswersThatAreNoPicture_data()
    {
        QTest::addColumn<BackendServer::Reply>("reply");
        QTest::addColumn<bool>("earlier");   // a barcode of an earlier sort is there
        const QByteArray page = "<html><body>404 Not Found</body></html>";
        BackendServer::Reply notFound = BackendServer::Reply::bytes(page, "text/html");
        notFound.status = 404;
        BackendServer::Reply failedPicture = BackendServer::Reply::bytes(SortingFixture::barcodeBytes(), "image/jpeg");
        failedPicture.status = 500;
        for (bool earlier : {false, true}) {
            const QByteArray tag = earlier ? ", earlier barcode" : "";
            QTest::newRow("404 page" + tag) << notFound << earlier;
            QTest::newRow("500" + tag) << BackendServer::Reply::httpStatus(500) << earlier;
            QTest::newRow("500 with a picture" + tag) << failedPicture << earlier;
            QTest::newRow("error page, 200" + tag)
                    << BackendServer::Reply::bytes("<html>系统繁忙</html>", "text/html") << earlier;
            QTest::newRow("error text called a picture" + tag)
                    << BackendServer::Reply::bytes("token error", "image/jpeg") << earlier;
            QTest::newRow("connection closed" + tag) << BackendServer::Reply::closed() << earlier;
        }
    }
    void barcodeAnswersThatAreNoPicture()
    {
        QFETCH(BackendServer::Reply, reply);
        QFETCH(bool, earlier);
        BackendFixture backend;
        backend->setReply("getbarcodegen", reply);
        const QString file = m_out + "/条形码.jpg";
        const QByteArray before = SortingFixture::barcodeBytes(QSize(60, 20));
        if (earlier)
            QVERIFY(FileFixture::write(file, before));
        QNetworkAccessManager manager;
        TestJob sorting;
        auto *download = new BarcodeDownload(&manager, TestContext::actions().getbarcodegen + "&order_photo_id=1", file);
        download->asPieceOf(sorting.pieceInHand(), nullptr);
        QSignalSpy done(download, &BarcodeDownload::finished);
        QVERIFY(done.wait(10000));
        QCOMPARE(done.first().first().toBool(), false);
        QCOMPARE(QFile::exists(file), earlier);
        if (earlier)
            QCOMPARE(FileFixture::read(file), before);
        QCOMPARE(QDir(m_out).entryList(QDir::Files | QDir::Hidden).size(), earlier ? 1 : 0);
    }

    // The download goes with whatever owns it, its manager first or not: a
    // window closed while its barcode is on the way writes nothing and
    // does not crash when the answer comes.
    void barcodeDownloadClosedEarly()
    {
        BackendFixture backend;
        backend->setReply("getbarcodegen",
                          BackendServer::Reply::bytes(SortingFixture::barcodeBytes(), "image/jpeg").withDelay(300));
        // Owned with its manager (children go in the order they were made:
        // the manager first), or on its own while its manager goes.
        TestJob sorting;
        for (bool owned : {true, false}) {
            auto *owner = new QObject;
            auto *manager = new QNetworkAccessManager(owner);
            QPointer<BarcodeDownload> download =
                    new BarcodeDownload(manager, TestContext::actions().getbarcodegen + "&order_photo_id=1", m_out + "/条形码.jpg",
                                        owned ? owner : nullptr);
            download->asPieceOf(sorting.pieceInHand(), nullptr);
            QVERIFY(backend.waitForRequests("getbarcodegen", owned ? 1 : 2));
            delete (owned ? owner : static_cast<QObject *>(manager));
            // Once it is gone nothing of it is left to write.
            QTRY_VERIFY(download.isNull());
            QVERIFY(!QFile::exists(m_out + "/条形码.jpg"));
            if (!owned)
                delete owner;
        }
    }
};

QTEST_MAIN(TstSortingRun)
#include "tst_sortingrun.moc"
