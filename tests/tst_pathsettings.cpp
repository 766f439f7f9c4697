#include "pathsettings.h"
#include "testenv.h"

#include <QtTest>

class TstPathSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    // Runs first, before anything sets the members.
    void startValues()
    {
        QVERIFY(PathSettings::getOrderDir().isNull());
        QCOMPARE(PathSettings::getPhotoPath(), QStringLiteral("照片/"));
        QVERIFY(PathSettings::getWorkSheetDir().isEmpty());
        QVERIFY(!PathSettings::getWorkSheetDir().isNull());
        QVERIFY(PathSettings::getWorkSheetThumbDir().isNull());
        QVERIFY(PathSettings::getTemplateDir().isNull());
        QVERIFY(PathSettings::getAuxDir1().isNull());
        QVERIFY(PathSettings::getAuxDir2().isNull());
    }

    void orderBuilders_data()
    {
        QTest::addColumn<QString>("orderDir");
        QTest::addColumn<QStringList>("expected");  // photo, thumbnail, 2250, fine, fine thumb, fine 2250, deleted, marks
        const QString d = QStringLiteral("D:/orders/A01/");
        QTest::newRow("with slash") << d
            << QStringList{d + "照片/", d + "thumbnail/", d + "thumbnail2250/", d + "成品/", d + "成品缩略图/",
                           d + "成品缩略图2250/", d + "汰片/", d + "marks/"};
        // No separator is added: the sub-folder text joins the last name.
        const QString n = QStringLiteral("D:/orders/A01");
        QTest::newRow("without slash") << n
            << QStringList{n + "照片/", n + "thumbnail/", n + "thumbnail2250/", n + "成品/", n + "成品缩略图/",
                           n + "成品缩略图2250/", n + "汰片/", n + "marks/"};
        QTest::newRow("empty") << QString()
            << QStringList{"照片/", "thumbnail/", "thumbnail2250/", "成品/", "成品缩略图/", "成品缩略图2250/",
                           "汰片/", "marks/"};
    }
    void orderBuilders()
    {
        QFETCH(QString, orderDir);
        QFETCH(QStringList, expected);
        PathSettings::setOrderDir(orderDir);
        QCOMPARE(PathSettings::getOrderDir(), orderDir);
        const QStringList got{PathSettings::getPhotoPath(),        PathSettings::getThumbnailPath(),
                              PathSettings::getThumbnail2250Path(), PathSettings::getFinePath(),
                              PathSettings::getFineThumbnailPath(), PathSettings::getFineThumbnail2250Path(),
                              PathSettings::getDeletedPath(),       PathSettings::getMarksPath()};
        QCOMPARE(got, expected);
    }

    void otherFolders()
    {
        PathSettings::setTemplateDir(QStringLiteral("T/"));
        QCOMPARE(PathSettings::getBedroomTemplatePath(), QStringLiteral("T/模板/卧室/"));
        QCOMPARE(PathSettings::getLivingRoomTemplatePath(), QStringLiteral("T/模板/客厅/"));
        QCOMPARE(PathSettings::getOtherTemplatePath(), QStringLiteral("T/模板/其他/"));
        PathSettings::workSheetDir = QStringLiteral("out/A01/");
        QCOMPARE(PathSettings::getWorkSheetDir(), QStringLiteral("out/A01/"));
        PathSettings::setWorkSheetThumbDir(PathSettings::workSheetDir + QStringLiteral("制作单缩略图/"));
        QCOMPARE(PathSettings::getWorkSheetThumbDir(), QStringLiteral("out/A01/制作单缩略图/"));
        PathSettings::setAuxDir1(QStringLiteral("one"));
        PathSettings::setAuxDir2(QStringLiteral("two"));
        QCOMPARE(PathSettings::getAuxDir1(), QStringLiteral("one"));
        QCOMPARE(PathSettings::getAuxDir2(), QStringLiteral("two"));
    }
};

QTEST_GUILESS_MAIN(TstPathSettings)
#include "tst_pathsettings.moc"
