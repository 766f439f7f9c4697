// The one home of the path rule: names from outside as path components,
// roots from outside, containment below a root, and the order folder names
// built from the back end's shooting date and order name.

#include "orderfoldertree.h"
#include "safepath.h"
#include "sentinel.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

class TstSafePath : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("cleaned");   // SafePath::cleanName
        QTest::addColumn<QString>("folder");    // SafePath::folderName
        const QString empty = QStringLiteral("名称为空");
        const QString dots = QStringLiteral("名称是“.”或“..”");
        const QString separator = QStringLiteral("名称含有路径分隔符");
        const QString drive = QStringLiteral("名称含有盘符");
        QTest::newRow("ordinary") << "A1001-2-李四" << "" << "A1001-2-李四" << "A1001-2-李四";
        QTest::newRow("dots inside") << "v..2.jpg" << "" << "v..2.jpg" << "v..2.jpg";
        QTest::newRow("time in a name") << "21 10:00:00" << "" << "21 100000" << "21 10:00:00";
        QTest::newRow("empty") << "" << empty << "" << "";
        QTest::newRow("blank") << "  " << empty << "" << "  ";
        QTest::newRow("dot") << "." << dots << "" << "_";
        QTest::newRow("dotdot") << ".." << dots << "" << "__";
        QTest::newRow("dots and blanks") << ". . " << dots << "" << "_ _ ";
        QTest::newRow("up, slash") << "../x" << separator << "..x" << ".._x";
        QTest::newRow("up, backslash") << "..\\x" << separator << "..x" << ".._x";
        QTest::newRow("only separators") << "/\\/" << separator << "" << "___";
        QTest::newRow("absolute") << "/etc/passwd" << separator << "etcpasswd" << "_etc_passwd";
        QTest::newRow("drive") << "C:" << drive << "C" << "C_";
        QTest::newRow("drive and name") << "D:x.jpg" << drive << "Dx.jpg" << "D_x.jpg";
        QTest::newRow("drive path") << "C:\\x" << separator << "Cx" << "C__x";
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(QString, refusal);
        QFETCH(QString, cleaned);
        QFETCH(QString, folder);
        QCOMPARE(SafePath::nameRefusal(name), refusal);
        QCOMPARE(SafePath::isPlainName(name), refusal.isEmpty());
        QCOMPARE(SafePath::cleanName(name), cleaned);
        QCOMPARE(SafePath::cleanNameRefusal(name).isEmpty(), !cleaned.isEmpty());
        QCOMPARE(SafePath::folderName(name), folder);
        // Whatever comes out of the two makers is one plain name, or nothing.
        QVERIFY(cleaned.isEmpty() || SafePath::isPlainName(cleaned));
        QVERIFY(folder.trimmed().isEmpty() || SafePath::isPlainName(folder));
        QCOMPARE(SafePath::join(QStringLiteral("/srv/photos"), name),
                 refusal.isEmpty() ? QStringLiteral("/srv/photos/") + name : QString());
    }

    void roots_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("refusal");
        QTest::addColumn<QString>("asShare");   // with RootKind::ShareAllowed
        const QString top = QStringLiteral("路径是根目录");
        const QString dots = QStringLiteral("路径含有“.”或“..”");
        const QString relative = QStringLiteral("路径不是完整路径");
        QTest::newRow("folder") << "/srv/photos/" << "" << "";
        QTest::newRow("backslashes") << "\\srv\\photos\\" << "" << "";
        QTest::newRow("share folder") << "\\\\server\\share\\photos\\" << "" << "";
        QTest::newRow("empty") << "" << "路径为空" << "路径为空";
        QTest::newRow("relative") << "photos" << relative << relative;
        QTest::newRow("file-system root") << "/" << top << top;
        QTest::newRow("separators only") << "\\\\" << top << top;
        QTest::newRow("share root") << "\\\\server\\share" << top << "";
        QTest::newRow("server only") << "//server" << top << top;
        QTest::newRow("up, slash") << "/srv/photos/../.." << dots << dots;
        QTest::newRow("up, backslash") << "\\srv\\photos\\..\\.." << dots << dots;
        QTest::newRow("up and back in") << "/srv/a/../photos" << dots << dots;
        QTest::newRow("dot level") << "/srv/./photos" << dots << dots;
        QTest::newRow("share, up") << "\\\\server\\share\\..\\other" << dots << dots;
#ifdef Q_OS_WIN
        QTest::newRow("drive root") << "D:\\" << top << "";
        QTest::newRow("drive alone") << "D:" << relative << relative;
        QTest::newRow("drive folder") << "D:\\photos" << "" << "";
#else
        QTest::newRow("drive path elsewhere") << "D:\\photos" << relative << relative;
#endif
    }
    void roots()
    {
        QFETCH(QString, root);
        QFETCH(QString, refusal);
        QFETCH(QString, asShare);
        QCOMPARE(SafePath::rootRefusal(root), refusal);
        QCOMPARE(SafePath::isUsableRoot(root), refusal.isEmpty());
        QCOMPARE(SafePath::rootRefusal(root, SafePath::RootKind::ShareAllowed), asShare);
    }

    void below_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("below");
        QTest::newRow("below") << "/d/photos/2023/A1" << "/d/photos" << true;
        QTest::newRow("root with separator") << "/d/photos/A1" << "/d/photos/" << true;
        QTest::newRow("either separator") << "\\d\\photos\\A1" << "/d/photos" << true;
        QTest::newRow("the root itself") << "/d/photos/" << "/d/photos" << false;
        QTest::newRow("name as prefix") << "/d/photosX/A1" << "/d/photos" << false;
        QTest::newRow("up and out") << "/d/photos/A1/../../photosX" << "/d/photos" << false;
        QTest::newRow("up and back in") << "/d/photos/x/../A1" << "/d/photos" << true;
        QTest::newRow("other case") << "/d/Photos/A1" << "/d/photos" << false;
    }
    void below()
    {
        QFETCH(QString, path);
        QFETCH(QString, root);
        QFETCH(bool, below);
        QCOMPARE(SafePath::isBelow(path, root), below);
        QCOMPARE(SafePath::isBelow(path, root, Qt::CaseInsensitive), below || QTest::currentDataTag() == QByteArray("other case"));
    }

    // A link is judged by where it leads.
    void resolvedFolderFollowsLinks()
    {
        QTemporaryDir dir;
        Sentinel outside(dir.filePath(QStringLiteral("photosX")));
        QDir().mkpath(dir.filePath(QStringLiteral("photos")));
        QVERIFY(QFile::link(outside.path(), dir.filePath(QStringLiteral("photos/link"))));
        const QString resolved = SafePath::resolvedFolder(dir.filePath(QStringLiteral("photos/link/x")));
        QCOMPARE(resolved, QDir(outside.path() + QStringLiteral("/x")).canonicalPath());
        QVERIFY(!SafePath::isBelow(resolved, QDir(dir.filePath(QStringLiteral("photos"))).canonicalPath()));
        QVERIFY(SafePath::resolvedFolder(dir.filePath(QStringLiteral("photos/missing"))).isEmpty());
        QVERIFY(SafePath::resolvedFolder(outside.path() + QStringLiteral("/keep.jpg")).isEmpty());
        QVERIFY(outside.changes().isEmpty());
    }

    void relativeLevels_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("one level") << "0512-Li_待N8设计同步用数据" << true;
        QTest::newRow("two levels") << "深\\0516-Deep" << true;
        QTest::newRow("up, slash") << "../x" << false;
        QTest::newRow("up, backslash") << "a\\..\\..\\x" << false;
        QTest::newRow("absolute") << "/x" << false;
        QTest::newRow("drive") << "C:\\x" << false;
        QTest::newRow("empty") << "" << false;
    }
    void relativeLevels()
    {
        QFETCH(QString, relative);
        QFETCH(bool, allowed);
        QCOMPARE(SafePath::relativeRefusal(relative).isEmpty(), allowed);
    }

    // The order folder below a photo root takes its month and day from the
    // shooting date and its name from the order: both must make plain levels.
    void orderFolder_data()
    {
        QTest::addColumn<QString>("shotDate");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("refusal");
        QTest::newRow("ordinary") << "2023-05-21" << "A123-2" << "2023-05/21/A123-2-Li" << "";
        QTest::newRow("time part stays in the day") << "2023-05-21 10:00:00" << "A123-2"
                                                   << "2023-05/21 10:00:00/A123-2-Li" << "";
        QTest::newRow("time without seconds") << "2023-05-21 10:00" << "A123-2" << "2023-05/21 10:00/A123-2-Li" << "";
        QTest::newRow("unsafe characters cleaned") << "2023-05-21" << " A/1:23-2 " << "2023-05/21/A123-2-Li" << "";
        QTest::newRow("name is dotdot and a count") << "2023-05-21" << "..-2" << "2023-05/21/..-2-Li" << "";
        const QString badDate = QStringLiteral("拍摄日期“%1”不是有效日期");
        for (const char *date : {"2023-05-../../../x", "2023-05-21/../../x", "2023-05-21\\..\\..\\x",
                                 "2023-05-21 ../x", "2023-05", "2023-02-30", "2023-5-21", "C:-05-21", "/2023-05-21",
                                 "2023-05-21 10:00:00/x", ""})
            QTest::newRow(date) << date << "A123-2" << "" << badDate.arg(QString::fromUtf8(date));
        const QString badName = QStringLiteral("订单文件夹名称不可用：");
        QTest::newRow("name ..") << "2023-05-21" << ".." << "" << badName + "名称去掉特殊字符后为空";
        QTest::newRow("name .") << "2023-05-21" << "." << "" << badName + "名称去掉特殊字符后为空";
        QTest::newRow("name of separators") << "2023-05-21" << "/\\/" << "" << badName + "名称去掉特殊字符后为空";
        QTest::newRow("name . .") << "2023-05-21" << ". ." << "" << badName + "名称去掉特殊字符后为空";
        QTest::newRow("empty name") << "2023-05-21" << "" << "" << badName + "名称为空";
    }
    void orderFolder()
    {
        QFETCH(QString, shotDate);
        QFETCH(QString, name);
        QFETCH(QString, relative);
        QFETCH(QString, refusal);
        QString why;
        QCOMPARE(OrderFolderTree::relativePath(shotDate, name, QStringLiteral("Li"), &why), relative);
        QCOMPARE(why, refusal);
        if (!relative.isEmpty())
            QVERIFY(SafePath::relativeRefusal(relative).isEmpty());
    }
};

QTEST_MAIN(TstSafePath)
#include "tst_safepath.moc"
