#include "importordermodel.h"
#include "testenv.h"

#include <QJsonObject>
#include <QtTest>

class TstImportOrderModel : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    void readsOrderValues()
    {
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
        QCOMPARE(model.getOrderPayForKey2(), QStringLiteral("A123"));
        QCOMPARE(model.getBookTime(), QStringLiteral("1970-01-02 08:00:00"));
        QCOMPARE(model.getSampleDate(), QStringLiteral("1970-01-01"));
        QCOMPARE(model.getGotoDigitalTimeText(), QStringLiteral("2023-06-01"));
        QCOMPARE(model.getCurOrderPath(), QStringLiteral("//srv/photos/2023-05/21/A123-2/"));
        QCOMPARE(model.getCurOrderBakPath(), QString());
        QCOMPARE(model.getPicRoot(), QStringLiteral("//srv/photos/"));
        QCOMPARE(model.getBakPicRoot(), QStringLiteral("//bak/photos/"));
        QCOMPARE(model.getHomePicRoot(), QString());
        QCOMPARE(model.getN8ServerPath(), QStringLiteral("//n8/share\\选版服务器"));
        QCOMPARE(model.getN8PathTop(), QStringLiteral("top-n8"));
        QCOMPARE(model.getOrderFolderName(), QStringLiteral("A123-2"));
        QCOMPARE(model.getOrderPrefix1(), QStringLiteral("A123-2"));
        QCOMPARE(model.getOrderPrefix0(), QString());
        QCOMPARE(model.getIsImported5(), false);
        QCOMPARE(model.getImportedCount0(), quint16(0));
    }

    void missingValues()
    {
        ImportOrderModel model(QJsonObject{});
        QCOMPARE(model.getBookTime(), QStringLiteral("1970-01-01 08:00:00"));
        QCOMPARE(model.getPicRoot(), QString());
        QCOMPARE(model.getBakPicRoot(), QString());
        QCOMPARE(model.getN8ServerPath(), QStringLiteral("\\选版服务器"));
        QCOMPARE(model.getCustomerName(), QString());
        QCOMPARE(model.getFolderSuffix0(), QString());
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
        QTest::newRow("baby alone keeps dash") << "A" << "" << "" << "" << "" << "A-" << "A-";
        QTest::newRow("baby and woman") << "A" << "B" << "" << "" << "" << "A-B" << "A-B";
        QTest::newRow("all three") << "A" << "B" << "C" << "" << "" << "A-B-C" << "A-B-C";
        QTest::newRow("woman and man") << "" << "B" << "C" << "" << "" << "B-C" << "B-C";
        QTest::newRow("man alone") << "" << "" << "C" << "" << "" << "C" << "C";
        QTest::newRow("none") << "" << "" << "" << "" << "" << "" << "";
        QTest::newRow("roles") << "A" << "B" << "" << "" << "R" << "A-B" << "A-B-R";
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
        QTEST(model.getFolderSuffix0(), "suffix");
        QTEST(model.getFolderSuffix1(), "suffix");
        QTEST(model.getFolderSuffix2(), "suffix");
    }

    void folderSuffixSettersSetAllThree()
    {
        ImportOrderModel model(QJsonObject{});
        model.setFolderSuffix1(QStringLiteral("x"));
        QCOMPARE(model.getFolderSuffix0(), QStringLiteral("x"));
        QCOMPARE(model.getFolderSuffix2(), QStringLiteral("x"));
        QCOMPARE(model.folderSuffixOfType(ImportFineVideo), QStringLiteral("x"));
    }

    void importNames_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("suffix");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("finished with suffix") << 1 << "精修" << "/in/IMG_0001.JPG" << "IMG_0001-精修.JPG";
        QTest::newRow("photo without suffix") << 0 << "" << "/in/a.b.jpg" << "a.b.jpg";
        QTest::newRow("design with suffix, inner dots") << 2 << "d" << "/in/a.b.png" << "a.b-d.png";
        QTest::newRow("no dot") << 1 << "x" << "/in/photo" << "-x.photo";
        QTest::newRow("video keeps name") << 3 << "x" << "/in/clip.mp4" << "clip.mp4";
        QTest::newRow("retouched video keeps name") << 4 << "x" << "/in/clip.mov" << "clip.mov";
        QTest::newRow("other type: base only") << 5 << "x" << "/in/photo" << "";
    }
    void importNames()
    {
        QFETCH(int, type);
        QFETCH(QString, suffix);
        QFETCH(QString, path);
        ImportOrderModel model(QJsonObject{});
        model.setImageSuffix0(suffix);
        model.setImageSuffix1(suffix);
        model.setImageSuffix2(suffix);
        const QStringList names = model.getImportImgNames({path, path}, type);
        QCOMPARE(names.size(), 2);
        QTEST(names.first(), "name");
    }
};

QTEST_GUILESS_MAIN(TstImportOrderModel)
#include "tst_importordermodel.moc"
