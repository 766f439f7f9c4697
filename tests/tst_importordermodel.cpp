/*
 * Builds ImportOrderModel objects from small JSON orders and checks what their getters, per-type
 * records and name building give back. Each test function makes its own model, so no test depends
 * on what another one set. Functions whose names end in _data fill a table, and the function of
 * the same name without that ending runs once per row, reading its row with QFETCH and comparing
 * through QTEST. The cases start with the values read at construction, go on to the records kept
 * per ImportKind, and end with the file names an import would give.
 */
#include "importfixture.h"
#include "importordermodel.h"
#include "testenv.h"

#include <QJsonObject>
#include <QtTest>

// The class is declared in a .cpp file, so the moc output has to be included at the end of this
// file; without it the Q_OBJECT members have no definitions and the link fails.
class TstImportOrderModel : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this slot once, before the first test function, so the environment is set up
    // before any model exists.
    void initTestCase() { TestEnv::init(); }

    void readsOrderValues()
    {
        // n8path appears twice with different values, at the top level and inside picpathnew, so
        // that a getter reading the wrong one is noticed.
        const QJsonObject order{
            {"order_photo_id", 17},  // a number reads as empty
            {"orderpayforkey", "A123"},
            {"servicetimes", "2"},
            {"storesname", "一店"},
            {"comboname", "套系A"},
            {"order_price", "999"},
            {"orderbaseprice", "1299"},
            {"booktime", "86400"},
            {"sampledate", ""},
            {"shotdate", "2023-05-21"},
            {"gotodigitaltime", "2023-06-01"},
            {"orderpath", "//srv/photos/2023-05/21/A123-2/"},
            {"n8path", "top-n8"},
            {"picpathnew",
             QJsonObject{{"picpath", "//srv/photos/"}, {"bakpicpath", "//bak/photos/"}, {"n8path", "//n8/share"}}}};
        ImportOrderModel model(order);
        QCOMPARE(model.getOrderPhotoId(), QString());
        QCOMPARE(model.getOrderPayForKey(), QStringLiteral("A123"));
        // booktime is a count of seconds since 1970 written as text, shown at UTC+8: 86400 is one
        // full day, which gives January 2nd at 08:00.
        QCOMPARE(model.getBookTime(), QStringLiteral("1970-01-02 08:00:00"));
        QCOMPARE(model.getSampleDate(), QStringLiteral("1970-01-01"));
        // Unlike booktime, this value is already a date and comes back unchanged.
        QCOMPARE(model.getGotoDigitalTime(), QStringLiteral("2023-06-01"));
        QCOMPARE(model.getCurOrderPath(), QStringLiteral("//srv/photos/2023-05/21/A123-2/"));
        // The backup path of the order stays empty after construction, although a backup root and
        // an order path are both given; it is not derived from them here.
        QCOMPARE(model.getCurOrderBakPath(), QString());
        QCOMPARE(model.getPicRoot(), QStringLiteral("//srv/photos/"));
        QCOMPARE(model.getBakPicRoot(), QStringLiteral("//bak/photos/"));
        QCOMPARE(model.getHomePicRoot(), QString());
        // The server path is the n8path inside picpathnew with a backslash and a fixed folder name
        // appended, while getN8PathTop returns the outer n8path as it is.
        QCOMPARE(model.getN8ServerPath(), QStringLiteral("//n8/share\\选版服务器"));
        QCOMPARE(model.getN8PathTop(), QStringLiteral("top-n8"));
        QCOMPARE(model.getOrderFolderName(), QStringLiteral("A123-2"));
        // Finished photos start with the folder name as their prefix, built from orderpayforkey
        // and servicetimes: "A123" and "2" give "A123-2". Photos start without one.
        QCOMPARE(model.orderPrefixOfType(ImportKind::Finished), QStringLiteral("A123-2"));
        QCOMPARE(model.orderPrefixOfType(ImportKind::Photos), QString());
        QCOMPARE(model.isImportedOfType(ImportKind::N8Dir), false);
        QCOMPARE(model.importedCountOfType(ImportKind::Photos), quint16(0));
    }

    void missingValues()
    {
        ImportOrderModel model(QJsonObject{});
        // A missing booktime counts as second 0, which is 08:00 at UTC+8, so the result is a
        // valid-looking time and not an empty string.
        QCOMPARE(model.getBookTime(), QStringLiteral("1970-01-01 08:00:00"));
        QCOMPARE(model.getPicRoot(), QString());
        QCOMPARE(model.getBakPicRoot(), QString());
        // Without a share the fixed folder name still comes back, so this path is not empty when
        // nothing was configured.
        QCOMPARE(model.getN8ServerPath(), QStringLiteral("\\选版服务器"));
        QCOMPARE(model.getCustomerName(), QString());
        QCOMPARE(model.folderSuffixOfType(ImportKind::Photos), QString());
    }

    void customerNameAndFolderSuffix_data()
    {
        QTest::addColumn<QString>("bname");
        QTest::addColumn<QString>("wname");
        QTest::addColumn<QString>("mname");
        QTest::addColumn<QString>("role1");
        QTest::addColumn<QString>("role2");
        QTest::addColumn<QString>("customer");
        QTest::addColumn<QString>("suffix");
        // The baby's name brings its own dash even when no name follows, hence "A-". The woman's
        // and man's names get a dash only between them.
        QTest::newRow("baby alone keeps dash") << "A" << "" << "" << "" << "" << "A-" << "A-";
        QTest::newRow("baby and woman") << "A" << "B" << "" << "" << "" << "A-B" << "A-B";
        QTest::newRow("all three") << "A" << "B" << "C" << "" << "" << "A-B-C" << "A-B-C";
        QTest::newRow("woman and man") << "" << "B" << "C" << "" << "" << "B-C" << "B-C";
        QTest::newRow("man alone") << "" << "" << "C" << "" << "" << "C" << "C";
        QTest::newRow("none") << "" << "" << "" << "" << "" << "" << "";
        QTest::newRow("roles") << "A" << "B" << "" << "" << "R" << "A-B" << "A-B-R";
        // Cleaning affects the folder suffix only: the customer name stays "B/?", while the suffix
        // loses "/" and "?" as well as the dots after Q, giving "B-P-Q".
        QTest::newRow("unsafe characters and dots") << "" << "B/?" << "" << "P" << "Q.." << "B/?" << "B-P-Q";
    }
    void customerNameAndFolderSuffix()
    {
        QFETCH(QString, bname);
        QFETCH(QString, wname);
        QFETCH(QString, mname);
        QFETCH(QString, role1);
        QFETCH(QString, role2);
        ImportOrderModel model(QJsonObject{
            {"bname", bname}, {"wname", wname}, {"mname", mname}, {"role1", role1}, {"role2", role2}});
        QTEST(model.getCustomerName(), "customer");
        // The import's list words the names as the after-sample and N8 lists do.
        QCOMPARE(model.getCustomerName(),
                 OrderInfo::fromOrderItem(QJsonObject{{"bname", bname}, {"wname", wname}, {"mname", mname}},
                                          OrderInfo::Source::AfterSample)
                         .customerName);
        QTEST(model.folderSuffixOfType(ImportKind::Photos), "suffix");
        QTEST(model.folderSuffixOfType(ImportKind::Finished), "suffix");
        QTEST(model.folderSuffixOfType(ImportKind::Design), "suffix");
    }

    void oneFolderSuffixForEveryFileType()
    {
        // One suffix is stored for the whole order, not one per type. The N8 directory has no
        // folder suffix and reads as empty even after the setter ran.
        ImportOrderModel model(QJsonObject{});
        model.setFolderSuffix(QStringLiteral("x"));
        QCOMPARE(model.folderSuffixOfType(ImportKind::Photos), QStringLiteral("x"));
        QCOMPARE(model.folderSuffixOfType(ImportKind::Design), QStringLiteral("x"));
        QCOMPARE(model.folderSuffixOfType(ImportKind::FineVideos), QStringLiteral("x"));
        QCOMPARE(model.folderSuffixOfType(ImportKind::N8Dir), QString());
    }

    // Each type keeps its own picks: files and counters for the file types,
    // naming strings for the image types, the imported flag for every type;
    // a value outside the types reads as nothing and writes nothing.
    void perTypeRecords_data()
    {
        QTest::addColumn<ImportKind>("type");
        QTest::addColumn<bool>("files");
        QTest::addColumn<bool>("names");
        QTest::addColumn<bool>("flag");
        QTest::newRow("photos") << ImportKind::Photos << true << true << true;
        QTest::newRow("finished photos") << ImportKind::Finished << true << true << true;
        QTest::newRow("design images") << ImportKind::Design << true << true << true;
        QTest::newRow("trial videos") << ImportKind::TrialVideos << true << false << true;
        QTest::newRow("retouched videos") << ImportKind::FineVideos << true << false << true;
        QTest::newRow("N8 directory") << ImportKind::N8Dir << false << false << true;
    }
    void perTypeRecords()
    {
        const ImportKind type = ImportFixture::fetchType();
        QFETCH(bool, files);
        QFETCH(bool, names);
        QFETCH(bool, flag);
        // The order carries a key, a number and a name, so the defaults are not empty: the
        // Finished prefix is "A1-1" and the folder suffix is "B".
        ImportOrderModel model(QJsonObject{{"orderpayforkey", "A1"}, {"servicetimes", "1"}, {"wname", "B"}});
        const QStringList picked{QStringLiteral("/in/a.jpg")};
        model.setFileListOfType(type, picked);
        // This has to be checked before the imported flag is set below, since that flag ends the
        // waiting. For the N8 directory the file list is dropped, so nothing waits.
        QCOMPARE(model.hasPicksNotImported(), files);
        // The two counters get different numbers, so a mix-up between them would show.
        model.setSelectedCountOfType(type, 3);
        model.setImportedCountOfType(type, 2);
        model.setImportedOfType(type, true);
        model.setOrderPrefixOfType(type, QStringLiteral("P"));
        model.setImageSuffixOfType(type, QStringLiteral("S"));

        QCOMPARE(model.fileListOfType(type), files ? picked : QStringList());
        QCOMPARE(model.selectedCountOfType(type), quint16(files ? 3 : 0));
        QCOMPARE(model.importedCountOfType(type), quint16(files ? 2 : 0));
        QCOMPARE(model.isImportedOfType(type), flag);
        // The flag alone decides: 2 of 3 files are counted as imported, yet the picks no longer
        // wait.
        QCOMPARE(model.hasPicksNotImported(), false);
        QCOMPARE(model.orderPrefixOfType(type), names ? QStringLiteral("P") : QString());
        QCOMPARE(model.imageSuffixOfType(type), names ? QStringLiteral("S") : QString());
        QCOMPARE(model.folderSuffixOfType(type), files ? QStringLiteral("B") : QString());

        for (ImportKind other : ImportKinds::all) {
            if (other == type)
                continue;
            QVERIFY2(model.fileListOfType(other).isEmpty() && model.selectedCountOfType(other) == 0
                             && model.importedCountOfType(other) == 0 && !model.isImportedOfType(other)
                             && model.imageSuffixOfType(other).isEmpty(),
                     qPrintable(QStringLiteral("type %1 changed").arg(ImportKinds::typeId(other))));
            // The folder suffix is left out of this loop because the file types share it. The
            // Finished prefix must still be the order's own "A1-1", not the "P" written to another
            // type.
            QCOMPARE(model.orderPrefixOfType(other), other == ImportKind::Finished ? QStringLiteral("A1-1") : QString());
        }
    }

    // The N8 directory waits for its import until a run of type 5 ends.
    void n8PickWaits()
    {
        ImportOrderModel model(QJsonObject{});
        QVERIFY(!model.hasPicksNotImported());
        model.setN8Str1(QStringLiteral("/card/N8"));
        QVERIFY(model.hasPicksNotImported());
        // Each pick is matched with the flag of its own type, so a finished run of another type
        // leaves the N8 directory waiting.
        model.setImportedOfType(ImportKind::Finished, true);
        QVERIFY(model.hasPicksNotImported());
        model.setImportedOfType(ImportKind::N8Dir, true);
        QVERIFY(!model.hasPicksNotImported());
    }

    void importNames_data()
    {
        QTest::addColumn<ImportKind>("type");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("finished with suffix") << ImportKind::Finished << "精修" << "/in/IMG_0001.JPG" << "IMG_0001-精修.JPG";
        QTest::newRow("photo without suffix") << ImportKind::Photos << "" << "/in/a.b.jpg" << "a.b.jpg";
        // The suffix goes before the last dot only: "a.b.png" splits into "a.b" and ".png", which
        // gives "a.b-d.png".
        QTest::newRow("design with suffix, inner dots") << ImportKind::Design << "d" << "/in/a.b.png" << "a.b-d.png";
        // A name without an extension is all base: it keeps its own name.
        QTest::newRow("no dot") << ImportKind::Finished << "x" << "/in/photo" << "photo-x";
        // Backslashes separate folders too, so only "photo" remains of the path.
        QTest::newRow("no dot, no suffix") << ImportKind::Photos << "" << "C:\\in\\photo" << "photo";
        QTest::newRow("video keeps name") << ImportKind::TrialVideos << "x" << "/in/clip.mp4" << "clip.mp4";
        QTest::newRow("retouched video keeps name") << ImportKind::FineVideos << "x" << "/in/clip.mov" << "clip.mov";
        QTest::newRow("other type: base only") << ImportKind::N8Dir << "x" << "/in/photo" << "photo";
        QTest::newRow("other type: base only, extension dropped") << ImportKind::N8Dir << "x" << "/in/a.b.jpg" << "a.b";
    }
    void importNames()
    {
        const ImportKind type = ImportFixture::fetchType();
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        ImportOrderModel model(QJsonObject{});
        // The suffix is set on all three image types whatever the row's type is, so the video and
        // N8 rows also prove that it does not reach their names.
        model.setImageSuffixOfType(ImportKind::Photos, suffix);
        model.setImageSuffixOfType(ImportKind::Finished, suffix);
        model.setImageSuffixOfType(ImportKind::Design, suffix);
        // The same path is passed twice: duplicates are kept, and the result has one name per
        // path.
        const QStringList names = model.getImportImgNames({path, path}, type);
        QCOMPARE(names.size(), 2);
        QTEST(names.first(), "name");
    }
};

// This main creates a QCoreApplication without a GUI, so tests added here must not create widgets.
QTEST_GUILESS_MAIN(TstImportOrderModel)
#include "tst_importordermodel.moc"
