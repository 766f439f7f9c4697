#include "pathsettings.h"
#include "testenv.h"

#include <QtTest>

class TstPathSettings : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    // A new value, before anything sets the members.
    void startValues()
    {
        const PathSettings paths;
        QVERIFY(paths.getOrderDir().isNull());
        QCOMPARE(paths.getPhotoPath(), QStringLiteral("照片/"));
        QVERIFY(paths.getWorkSheetDir().isEmpty());
        QVERIFY(!paths.getWorkSheetDir().isNull());
        QVERIFY(paths.getWorkSheetThumbDir().isNull());
        QVERIFY(paths.getTemplateDir().isNull());
        QVERIFY(paths.getAuxDir1().isNull());
        QVERIFY(paths.getAuxDir2().isNull());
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
        PathSettings paths;
        paths.setOrderDir(orderDir);
        QCOMPARE(paths.getOrderDir(), orderDir);
        const QStringList got{paths.getPhotoPath(),        paths.getThumbnailPath(),
                              paths.getThumbnail2250Path(), paths.getFinePath(),
                              paths.getFineThumbnailPath(), paths.getFineThumbnail2250Path(),
                              paths.getDeletedPath(),       paths.getMarksPath()};
        QCOMPARE(got, expected);
        // Another order's value leaves this one alone.
        const PathSettings other(QStringLiteral("E:/B02/"));
        QCOMPARE(other.getFinePath(), QStringLiteral("E:/B02/成品/"));
        QCOMPARE(paths.getFinePath(), expected.at(3));
    }

    void otherFolders()
    {
        PathSettings paths;
        paths.setTemplateDir(QStringLiteral("T/"));
        QCOMPARE(paths.getBedroomTemplatePath(), QStringLiteral("T/模板/卧室/"));
        QCOMPARE(paths.getLivingRoomTemplatePath(), QStringLiteral("T/模板/客厅/"));
        QCOMPARE(paths.getOtherTemplatePath(), QStringLiteral("T/模板/其他/"));
        paths.setWorkSheetDir(QStringLiteral("out/A01/"));
        QCOMPARE(paths.getWorkSheetDir(), QStringLiteral("out/A01/"));
        paths.setWorkSheetThumbDir(paths.getWorkSheetDir() + QStringLiteral("制作单缩略图/"));
        QCOMPARE(paths.getWorkSheetThumbDir(), QStringLiteral("out/A01/制作单缩略图/"));
        paths.setAuxDir1(QStringLiteral("one"));
        paths.setAuxDir2(QStringLiteral("two"));
        QCOMPARE(paths.getAuxDir1(), QStringLiteral("one"));
        QCOMPARE(paths.getAuxDir2(), QStringLiteral("two"));
    }
};

QTEST_GUILESS_MAIN(TstPathSettings)
#include "tst_pathsettings.moc"
