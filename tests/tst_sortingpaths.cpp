// The three sorting tools (design, after-sample, N8 export) against hostile
// texts of the back end: order numbers, customer names, goods and factory
// names become folder names only as one level inside the order's output
// folder, and photo names that are not plain file names are never copied
// but named in the report as photos that are not there; nor are the names
// of the order's own folders that Windows reads as devices.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "filefixture.h"
#include "globals.h"
#include "orderfolderclaims.h"
#include "safepath.h"
#include "sentinel.h"
#include "shareform.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "sortingrun.h"
#include "testcontext.h"
#include "testenv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

SortingVariant variantOf(int tool)
{
    return tool == 0 ? SortingVariant::design() : tool == 1 ? SortingVariant::afterSample() : SortingVariant::n8Export();
}

// One goods with one child; `field` of the goods (or "son:" + field of the
// child) holds `value`.
QJsonObject goodsReply(const QString &field, const QString &value)
{
    QJsonObject son{{"id", "31"}, {"goodname", "小卡"}, {"goodtypename", "卡"}, {"goodamount", "1"},
                    {"picpath", "b.jpg"}};
    QJsonObject goods{{"id", "11"}, {"goodname", "相册"}, {"goodtypename", "相册类"}, {"goodtypeid", "33"},
                      {"goodamount", "1"}, {"isems", "1"}, {"ishomemade", "0"}, {"parentid", "0"},
                      {"factoryname", "外厂"}, {"picpath", "a.jpg"}};
    if (field.startsWith(QLatin1String("son:")))
        son.insert(field.mid(4), value);
    else if (!field.isEmpty())
        goods.insert(field, value);
    goods.insert("son_good", QJsonArray{son});
    return QJsonObject{{"code", "1"},
                       {"order", QJsonObject{{"servicetimes", "1"}, {"pickuptime", "2023-06-01"},
                                             {"ordergoods0", QJsonArray{goods}}}}};
}

} // namespace

class TstSortingPaths : public QObject
{
    Q_OBJECT

    ShopContext m_shop;

private slots:
    void initTestCase()
    {
        TestEnv::init();
        m_shop = SortingFixture::ordinaryShop();
    }
    void init() { AppMessageBox::clearCalls(); }

    void hostileNames_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("field");     // goods field, "son:" child field, "row:" order row field
        QTest::addColumn<QString>("value");     // aims at "outX" beside the save folder
        QTest::addColumn<QString>("missing");   // the report's missing photo, if any
        const char *tools[] = {"design", "after-sample", "N8 export"};
        for (int tool = 0; tool < 3; ++tool) {
            const auto row = [&](const char *what) -> QTestData & {
                return QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(tools[tool]), what)))
                       << tool;
            };
            row("factory climbs, slash") << "factoryname" << "../../../../outX/x" << "";
            row("factory climbs, backslash") << "factoryname" << "..\\..\\..\\..\\outX\\x" << "";
            row("goods name is dotdot") << "goodname" << ".." << "";
            row("goods name climbs") << "goodname" << "../../../../../outX/y" << "";
            row("child name is dotdot") << "son:goodname" << ".." << "";
            row("child name climbs") << "son:goodname" << "../../../../../../outX/z" << "";
            row("order number climbs") << "row:orderPayForKey" << "../../../outX/k" << "";
            row("customers climb") << "row:customerName" << "..\\..\\..\\outX" << "";
            row("photo name climbs") << "picpath" << "../../../../outX/keep.jpg" << "../../../../outX/keep.jpg";
            row("photo name is absolute") << "picpath" << "{root}/outX/keep.jpg" << "{root}/outX/keep.jpg";
            row("photo name with a drive") << "picpath" << "C:keep.jpg" << "C:keep.jpg";
            // A device on Windows: missing there, so missing everywhere.
            row("photo name is a device") << "picpath" << "con.jpg" << "con.jpg";
        }
    }
    void hostileNames()
    {
        QFETCH(int, tool);
        QFETCH(QString, field);
        QFETCH(QString, value);
        QFETCH(QString, missing);
        QTemporaryDir root;
        value.replace("{root}", root.path());
        missing.replace("{root}", root.path());
        Sentinel outX(root.filePath("outX"));
        const QString save = root.filePath("save");
        const QString order = root.filePath("orders/A/");
        // "con.jpg" as a share served from another system may hold it.
        for (const char *name : {"a.jpg", "b.jpg", "con.jpg"})
            QVERIFY(SortingFixture::writePhoto(order + "成品/" + QLatin1String(name)));
        QVERIFY(QDir().mkpath(save));

        BackendFixture backend;
        SortingFixture::serveSortingActions(
            backend.server(), {{"PA", goodsReply(field.startsWith("row:") ? QString() : field, value)}});
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", order)});
        if (field == "row:orderPayForKey")
            (*orders)[0].orderPayForKey = value;
        if (field == "row:customerName")
            (*orders)[0].customerName = value;
        SortingRun run(variantOf(tool), m_shop, TestContext::session());
        run.setSaveFolderText(save);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));

        QVERIFY2(outX.changes().isEmpty(), qPrintable(outX.changes()));
        QCOMPARE(QDir(root.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 (QStringList{"orders", "outX", "save"}));
        QCOMPARE(QDir(order).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"成品"});
        // One dated folder with one order folder: every level stayed inside it.
        const QStringList dated = QDir(save).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(dated.size(), 1);
        QCOMPARE(QDir(save + "/" + dated.first()).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
        const QString report = finished.first().at(0).toString();
        // The after-sample tool copies no product photos: it names none.
        if (!missing.isEmpty() && tool != 1)
            QVERIFY2(report.contains(QStringLiteral("相册:") + missing), qPrintable(report));
    }

    // Names in the order's folders on the share that Windows reads as
    // devices ("CON.jpg", "nul.JPG", "COM1 .jpg"): there such a file would be
    // read from and written to the device. None is copied or given a
    // work-sheet thumbnail; each is named in the report with why, and the
    // order does not count as sorted. The plain photos beside them are
    // copied as always.
    void deviceNamesOfTheShare_data() { SortingFixture::addToolRows(); }
    void deviceNamesOfTheShare()
    {
        QFETCH(int, tool);
        const SortingVariant variant = variantOf(tool);
        QTemporaryDir root;
        const QString save = root.filePath("save");
        const QString order = root.filePath("orders/A/");
        QVERIFY(QDir().mkpath(save));
        // Each folder a run copies from: plain photos, and devices.
        for (const char *name : {"成品/a.jpg", "成品/b.jpg", "成品/COM1 .jpg", "成品/CON.jpg", "成品/nul.JPG",
                                 "汰片/x.jpg", "汰片/AUX.jpg", "设计/d.jpg", "设计/LPT1.jpg", "设计缩略图100/d.jpg",
                                 "设计缩略图100/LPT1.jpg", "marks/a.jpg", "marks/PRN.jpg"})
            QVERIFY(SortingFixture::writePhoto(order + QString::fromUtf8(name)));

        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), {{"PA", goodsReply(QString(), QString())}});
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", order)});
        SortingRun run(variant, m_shop, TestContext::session());
        run.setSaveFolderText(save);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));

        const QString dest = run.destination();
        const QString device = QStringLiteral("：名称是Windows的设备名");
        QStringList copies;
        for (const char *name : {"COM1 .jpg", "CON.jpg", "nul.JPG"})
            copies << QString::fromUtf8(name) + " 未复制到 " + dest + "精修/" + device;
        if (variant.runs(SortingStep::RejectedPhotos))
            copies << "AUX.jpg 未复制到 " + dest + "汰片/" + device;
        if (variant.runs(SortingStep::DesignImages))
            copies << "LPT1.jpg 未复制到 " + dest + "设计/" + device;
        if (variant.runs(SortingStep::MarkedAlbum))
            copies << "PRN.jpg 未复制到 " + dest + "标注相册/" + device;
        QStringList thumbnails;
        for (const char *name : {"COM1 .jpg", "CON.jpg", "nul.jpg"})
            thumbnails << QString::fromUtf8(name) + " 未能写入 " + dest + "制作单缩略图/" + device;
        QCOMPARE(finished.first().at(0).toString(), "订单KA:\n复制失败的照片:\n" + copies.join('\n')
                                                       + "\n没有写成的文件:\n" + thumbnails.join('\n') + "\n\n");
        QCOMPARE(finished.first().at(2).toInt(), 0);
        QCOMPARE(finished.first().at(3).toInt(), 1);

        for (const QString &entry : FileFixture::tree(save))
            QVERIFY2(SafePath::isPlainName(entry.section('/', -1)), qPrintable(entry));
        QCOMPARE(QDir(dest + "精修").entryList(QDir::Files, QDir::Name), (QStringList{"a.jpg", "b.jpg"}));
        // The back end's work sheet lists the photos and design images it is
        // sent: those delivered, not the ones named as not copied.
        if (variant.picInfo.paths) {
            const QString body = QString::fromUtf8(backend.lastRequest("getorderpic").body);
            QVERIFY2(body.contains(QStringLiteral("&cpimgs=a.jpg，b.jpg&")), qPrintable(body));
            if (variant.picInfo.designImages)
                QVERIFY2(body.endsWith(QStringLiteral("&sjimgs=d.jpg")), qPrintable(body));
        }
        QCOMPARE(QDir(dest + "制作单缩略图").entryList(QDir::Files, QDir::Name), (QStringList{"a.jpg", "b.jpg"}));
        for (const char *name : {"a.jpg", "b.jpg"})
            QCOMPARE(FileFixture::read(dest + "精修/" + name), FileFixture::read(order + "成品/" + name));
    }

    // An order folder as a Windows studio's back end names it in the order
    // list: a share with backslashes, with or without the closing
    // separator. The design and after-sample runs find its finished photos
    // as with the folder spelt plainly: none is missing, each is copied.
    void orderFolderOfTheBackEndInEverySpelling_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("form");
        QTest::addColumn<bool>("closed");   // ends with a separator
        const char *tools[] = {"design", "after-sample"};
        for (int tool = 0; tool < 2; ++tool) {
            for (const char *form : {"plain", "share", "share, backslashes"}) {
                for (const bool closed : {true, false}) {
                    QTest::newRow(qPrintable(QStringLiteral("%1, %2%3").arg(QLatin1String(tools[tool]),
                                                                            QLatin1String(form),
                                                                            closed ? "" : ", not closed")))
                        << tool << QString::fromLatin1(form) << closed;
                }
            }
        }
    }
    void orderFolderOfTheBackEndInEverySpelling()
    {
        QFETCH(int, tool);
        QFETCH(QString, form);
        QFETCH(bool, closed);
        QTemporaryDir root;
        const QString save = root.filePath("save");
        const QString folder = root.filePath("orders/A");
        for (const char *name : {"a.jpg", "b.jpg"})
            QVERIFY(SortingFixture::writePhoto(folder + "/成品/" + QLatin1String(name)));
        QVERIFY(QDir().mkpath(save));
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), {{"PA", goodsReply(QString(), QString())}});
        const QString orderPath = ShareForm::spelt(form, folder + (closed ? "/" : ""));
        OrderInfo row = OrderInfo::fromOrderItem(QJsonObject{{"order_photo_id", "PA"},
                                                             {"orderpayforkey", "KA"},
                                                             {"servicetimes", "1"},
                                                             {"bname", "张三"},
                                                             {"orderpath", orderPath}},
                                                 tool == 0 ? OrderInfo::Source::Sorting
                                                           : OrderInfo::Source::AfterSample);
        row.checked = true;
        const auto orders = SortingFixture::rows({row});
        SortingRun run(variantOf(tool), m_shop, TestContext::session());
        run.setSaveFolderText(save);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        QVERIFY(run.start(*orders).started());
        QVERIFY(finished.wait(30000));

        const QString report = finished.first().at(0).toString();
        QVERIFY2(!report.contains(QStringLiteral("不存在的照片")), qPrintable(report));
        QStringList finishedCopies;
        for (const QString &entry : FileFixture::tree(save)) {
            if (entry.contains(m_shop.fineFolderName + "/"))
                finishedCopies << entry.section('/', -1);
        }
        QCOMPARE(finishedCopies, (QStringList{"a.jpg", "b.jpg"}));
    }

    // An order folder a run is writing is claimed under every spelling the
    // shares take for it, and only that folder is.
    void orderFolderClaimedUnderEverySpelling_data()
    {
        QTest::addColumn<QString>("other");   // below the save folder
        QTest::addColumn<bool>("claimed");
        QTest::newRow("the same") << "2024-01-02/KA-服务1 张三 快递" << true;
        QTest::newRow("other letter case") << "2024-01-02/ka-服务1 张三 快递/" << true;
        QTest::newRow("backslashes") << "2024-01-02\\KA-服务1 张三 快递\\" << true;
        QTest::newRow("through a dot-dot level") << "2024-01-02/x/../KA-服务1 张三 快递" << true;
        QTest::newRow("through a link") << "link/KA-服务1 张三 快递" << true;
        QTest::newRow("another order") << "2024-01-02/KB-服务1 张三 快递" << false;
        QTest::newRow("a longer name") << "2024-01-02/KA-服务1 张三 快递x" << false;
        QTest::newRow("inside it") << "2024-01-02/KA-服务1 张三 快递/其它" << false;
        QTest::newRow("another day") << "2024-01-03/KA-服务1 张三 快递" << false;
    }
    void orderFolderClaimedUnderEverySpelling()
    {
        QFETCH(QString, other);
        QTemporaryDir save;
        QVERIFY(QDir().mkpath(save.filePath("2024-01-02")));
        QVERIFY(QFile::link(save.filePath("2024-01-02"), save.filePath("link")));
        const QString folder = save.filePath("2024-01-02/KA-服务1 张三 快递/");
        OrderFolderClaim claim = OrderFolderClaim::take(folder);
        QVERIFY(claim.isHeld());
        QVERIFY(!OrderFolderClaim::take(folder).isHeld());
        QTEST(OrderFolderClaim::isClaimed(save.path() + "/" + other), "claimed");
        OrderFolderClaim second = OrderFolderClaim::take(save.path() + "/" + other);
        QTEST(!second.isHeld(), "claimed");
        // Given free, it can be claimed again.
        claim.release();
        second.release();
        QVERIFY(!OrderFolderClaim::isClaimed(folder));
        QVERIFY(OrderFolderClaim::take(save.path() + "/" + other).isHeld());
    }
};

QTEST_MAIN(TstSortingPaths)
#include "tst_sortingpaths.moc"
