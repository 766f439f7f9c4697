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
        // Windows keeps these out of names: a colon names a hidden stream of
        // the file before it on NTFS, where no listing shows the bytes.
        const QString forbidden = QStringLiteral("名称含有Windows不允许的字符");
        QTest::newRow("time in a name") << "21 10:00:00" << forbidden << "21 100000" << "21 10_00_00";
        QTest::newRow("stream of a photo") << "IMG_1.jpg:x" << forbidden << "IMG_1.jpgx" << "IMG_1.jpg_x";
        QTest::newRow("less than") << "a<b.jpg" << forbidden << "ab.jpg" << "a_b.jpg";
        QTest::newRow("greater than") << "a>b" << forbidden << "ab" << "a_b";
        QTest::newRow("quote") << "\"A1\".jpg" << forbidden << "A1.jpg" << "_A1_.jpg";
        QTest::newRow("bar") << "A1|2" << forbidden << "A12" << "A1_2";
        QTest::newRow("question mark") << "A1?.jpg" << forbidden << "A1.jpg" << "A1_.jpg";
        QTest::newRow("star") << "*.jpg" << forbidden << ".jpg" << "_.jpg";
        QTest::newRow("tab") << "A1\t2" << forbidden << "A12" << "A1_2";
        QTest::newRow("line feed") << "A1\n" << forbidden << "A1" << "A1_";
        QTest::newRow("control character 1") << QString(QChar(1)) + "A1" << forbidden << "A1" << "_A1";
        QTest::newRow("fullwidth marks are ordinary") << "A1？：" << "" << "A1？：" << "A1？：";
        QTest::newRow("delete is ordinary") << QString("A1") + QChar(0x7F) << ""
                                            << QString("A1") + QChar(0x7F) << QString("A1") + QChar(0x7F);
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
        // Windows devices, whatever the letter case, extension and trailing
        // dots or blanks; names that only look like them are ordinary.
        const QString device = QStringLiteral("名称是Windows的设备名");
        QTest::newRow("device CON") << "CON" << device << "" << "_CON";
        QTest::newRow("device prn, lower case") << "prn" << device << "" << "_prn";
        QTest::newRow("device with an extension") << "con.jpg" << device << "" << "_con.jpg";
        QTest::newRow("device, mixed case, extension") << "Nul.txt" << device << "" << "_Nul.txt";
        QTest::newRow("device, two extensions") << "LPT9.tar.gz" << device << "" << "_LPT9.tar.gz";
        QTest::newRow("device, trailing dot") << "AUX." << device << "" << "_AUX.";
        QTest::newRow("device, trailing blank") << "COM1 " << device << "" << "_COM1 ";
        QTest::newRow("device, blank before the extension") << "com5 .jpg" << device << "" << "_com5 .jpg";
        QTest::newRow("device COM¹") << "COM¹" << device << "" << "_COM¹";
        QTest::newRow("device com², extension") << "com².jpg" << device << "" << "_com².jpg";
        QTest::newRow("device Com³, trailing dot") << "Com³." << device << "" << "_Com³.";
        QTest::newRow("device LPT¹, trailing blank") << "LPT¹ " << device << "" << "_LPT¹ ";
        QTest::newRow("device lpt², two extensions") << "lpt².tar.gz" << device << "" << "_lpt².tar.gz";
        QTest::newRow("device LPT³") << "LPT³" << device << "" << "_LPT³";
        QTest::newRow("device CONIN$") << "CONIN$" << device << "" << "_CONIN$";
        QTest::newRow("device conout$, extension") << "conout$.txt" << device << "" << "_conout$.txt";
        QTest::newRow("device Conin$, trailing blank and dot") << "Conin$ ." << device << "" << "_Conin$ .";
        QTest::newRow("not a device: COM⁴") << "COM⁴" << "" << "COM⁴" << "COM⁴";
        QTest::newRow("not a device: LPT¹²") << "LPT¹²" << "" << "LPT¹²" << "LPT¹²";
        QTest::newRow("not a device: CONIN") << "CONIN" << "" << "CONIN" << "CONIN";
        QTest::newRow("not a device: CONOUT$1") << "CONOUT$1" << "" << "CONOUT$1" << "CONOUT$1";
        QTest::newRow("not a device: CONSOLE") << "CONSOLE" << "" << "CONSOLE" << "CONSOLE";
        QTest::newRow("not a device: AUXILIARY") << "AUXILIARY" << "" << "AUXILIARY" << "AUXILIARY";
        QTest::newRow("not a device: NULL1.jpg") << "NULL1.jpg" << "" << "NULL1.jpg" << "NULL1.jpg";
        QTest::newRow("not a device: LPT") << "LPT" << "" << "LPT" << "LPT";
        QTest::newRow("not a device: COM10") << "COM10" << "" << "COM10" << "COM10";
        QTest::newRow("not a device: a name in front") << "A1-CON.jpg" << "" << "A1-CON.jpg" << "A1-CON.jpg";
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
        // A device is named as such, also where cleaning leaves it.
        if (refusal == QStringLiteral("名称是Windows的设备名"))
            QCOMPARE(SafePath::cleanNameRefusal(name), refusal);
        QCOMPARE(SafePath::folderName(name), folder);
        // Whatever comes out of the two makers is one plain name, or nothing.
        QVERIFY(cleaned.isEmpty() || SafePath::isPlainName(cleaned));
        QVERIFY(folder.trimmed().isEmpty() || SafePath::isPlainName(folder));
        QCOMPARE(SafePath::join(QStringLiteral("/srv/photos"), name),
                 refusal.isEmpty() ? QStringLiteral("/srv/photos/") + name : QString());
    }

    // Every root through the root check, as Windows reads it (system drive
    // C:) and as Linux does (no drives): the share and drive roots that
    // Windows studios give their photo servers are usable for every kind of
    // root; what lies above or outside a root is not.
    void roots_data()
    {
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("onWindows");   // the refusal; empty: usable
        QTest::addColumn<QString>("onLinux");
        const QString top = QStringLiteral("路径是根目录");
        const QString dots = QStringLiteral("路径含有“.”或“..”");
        const QString relative = QStringLiteral("路径不是完整路径");
        const QString empty = QStringLiteral("路径为空");
        const QString noShare = QStringLiteral("路径只有服务器名，没有共享文件夹");
        const QString system = QStringLiteral("路径是系统盘的根目录");
        const QString device = QStringLiteral("路径是设备路径");
        // Usable everywhere.
        QTest::newRow("folder") << "/srv/photos/" << "" << "";
        QTest::newRow("backslashes") << "\\srv\\photos\\" << "" << "";
        QTest::newRow("share root") << "\\\\server\\share" << "" << "";
        QTest::newRow("share root, trailing separator") << "\\\\server\\share\\" << "" << "";
        QTest::newRow("share root, slashes") << "//server/share" << "" << "";
        QTest::newRow("share root, slashes, trailing separator") << "//server/share/" << "" << "";
        QTest::newRow("share root, mixed separators") << "\\\\server/share\\" << "" << "";
        QTest::newRow("share root, IP server") << "\\\\192.168.1.20\\照片\\" << "" << "";
        QTest::newRow("share root, Chinese share") << "\\\\nas\\照片" << "" << "";
        QTest::newRow("share root, hidden share of a data drive") << "\\\\NAS-01\\E$\\" << "" << "";
        QTest::newRow("share root, blanks around") << "  \\\\nas\\Photo Share\\  " << "" << "";
        QTest::newRow("share folder") << "\\\\server\\share\\photos\\" << "" << "";
        QTest::newRow("share folder, deeper") << "//192.168.1.20/照片/2023/南区店/" << "" << "";
        QTest::newRow("share of the system drive, deeper") << "\\\\nas\\C$\\照片" << "" << "";
        // Drives: Windows only; elsewhere "E:" is the name of a folder.
        QTest::newRow("drive root") << "E:\\" << "" << relative;
        QTest::newRow("drive root, slash") << "E:/" << "" << relative;
        QTest::newRow("drive root, lower case") << "e:\\" << "" << relative;
        QTest::newRow("drive folder") << "E:\\photos\\" << "" << relative;
        QTest::newRow("drive folder, deeper") << "E:/照片/2023/南区店" << "" << relative;
        QTest::newRow("folder on the system drive") << "C:\\照片\\" << "" << relative;
        // Refused.
        QTest::newRow("empty") << "" << empty << empty;
        QTest::newRow("blank") << "  " << empty << empty;
        QTest::newRow("relative") << "photos" << relative << relative;
        QTest::newRow("relative, backslash") << "photos\\2023" << relative << relative;
        QTest::newRow("drive alone") << "E:" << relative << relative;
        QTest::newRow("drive-relative folder") << "E:photos" << relative << relative;
        QTest::newRow("file-system root") << "/" << top << top;
        QTest::newRow("backslash root") << "\\" << top << top;
        QTest::newRow("separators only") << "\\\\" << top << top;
        QTest::newRow("separators and blanks") << "\\ \\" << top << top;
        QTest::newRow("server only") << "//server" << noShare << noShare;
        QTest::newRow("server only, backslashes, trailing separator") << "\\\\192.168.1.20\\" << noShare << noShare;
        QTest::newRow("server and a blank share") << "\\\\nas\\ \\" << noShare << noShare;
        QTest::newRow("system drive root") << "C:\\" << system << relative;
        QTest::newRow("system drive root, slash, lower case") << "c:/" << system << relative;
        QTest::newRow("system drive root behind a blank level") << "C:\\ \\" << system << relative;
        QTest::newRow("share of the system drive") << "\\\\localhost\\C$\\" << system << "";
        // Windows drops the share's trailing dots and blanks: still drive C.
        QTest::newRow("share of the system drive, trailing dot") << "\\\\host\\C$." << system << "";
        QTest::newRow("share of the system drive, trailing blank")
            << "\\\\host\\C$ \\" << system << "";
        QTest::newRow("share of the system drive, dots and blanks") << "//host/c$. ./" << system << "";
        QTest::newRow("device path") << "\\\\?\\C:\\" << device << device;
        QTest::newRow("device path of a share") << "\\\\?\\UNC\\nas\\照片" << device << device;
        QTest::newRow("device path, dot") << "\\\\.\\C:\\" << dots << dots;
        QTest::newRow("up, slash") << "/srv/photos/../.." << dots << dots;
        QTest::newRow("up, backslash") << "\\srv\\photos\\..\\.." << dots << dots;
        QTest::newRow("up and back in") << "/srv/a/../photos" << dots << dots;
        QTest::newRow("dot level") << "/srv/./photos" << dots << dots;
        QTest::newRow("dots and blanks") << "/srv/. ./photos" << dots << dots;
        QTest::newRow("share, up") << "\\\\server\\share\\..\\other" << dots << dots;
        QTest::newRow("share root, up to the server") << "//server/share/.." << dots << dots;
        QTest::newRow("drive, up") << "E:\\photos\\..\\.." << dots << relative;
    }
    void roots()
    {
        QFETCH(QString, root);
        QFETCH(QString, onWindows);
        QFETCH(QString, onLinux);
        const PathUtil::PathReading windows{true, QStringLiteral("C:")};
        QCOMPARE(SafePath::rootRefusal(root, windows), onWindows);
        QCOMPARE(SafePath::rootRefusal(root, PathUtil::PathReading()), onLinux);
        // This computer reads paths one of the two ways.
#ifdef Q_OS_WIN
        const QString here = onWindows;
#else
        const QString here = onLinux;
#endif
        QCOMPARE(SafePath::rootRefusal(root), here);
        QCOMPARE(SafePath::isUsableRoot(root), here.isEmpty());
    }

    // A folder made in a root (an N8 share's "选版服务器") needs a usable
    // root above it, unless it is a share root itself.
    void subFolders_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("onWindows");
        QTest::addColumn<QString>("onLinux");
        const QString top = QStringLiteral("路径是根目录");
        const QString relative = QStringLiteral("路径不是完整路径");
        QTest::newRow("in a folder") << "/srv/n8/选版服务器" << "" << "";
        QTest::newRow("in a share root") << "\\\\nas\\n8\\选版服务器" << "" << "";
        QTest::newRow("a share root") << "\\\\nas\\选版服务器" << "" << "";
        QTest::newRow("a share root, trailing separator") << "//192.168.1.30/选版服务器/" << "" << "";
        QTest::newRow("in a drive root") << "E:\\选版服务器" << "" << relative;
        QTest::newRow("in the system drive's root") << "C:\\选版服务器" << QStringLiteral("路径是系统盘的根目录")
                                                    << relative;
        QTest::newRow("in the file-system root") << "\\选版服务器" << top << top;
        QTest::newRow("relative") << "n8\\选版服务器" << relative << relative;
        QTest::newRow("up") << "\\\\nas\\n8\\..\\选版服务器" << QStringLiteral("路径含有“.”或“..”")
                            << QStringLiteral("路径含有“.”或“..”");
    }
    void subFolders()
    {
        QFETCH(QString, folder);
        QFETCH(QString, onWindows);
        QFETCH(QString, onLinux);
        QCOMPARE(SafePath::subFolderRefusal(folder, PathUtil::PathReading{true, QStringLiteral("C:")}), onWindows);
        QCOMPARE(SafePath::subFolderRefusal(folder, PathUtil::PathReading()), onLinux);
    }

    void below_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("root");
        QTest::addColumn<bool>("below");
        QTest::addColumn<bool>("within");   // below, or the root itself
        QTest::newRow("below") << "/d/photos/2023/A1" << "/d/photos" << true << true;
        QTest::newRow("root with separator") << "/d/photos/A1" << "/d/photos/" << true << true;
        QTest::newRow("either separator") << "\\d\\photos\\A1" << "/d/photos" << true << true;
        QTest::newRow("the root itself") << "/d/photos/" << "/d/photos" << false << true;
        QTest::newRow("name as prefix") << "/d/photosX/A1" << "/d/photos" << false << false;
        QTest::newRow("up and out") << "/d/photos/A1/../../photosX" << "/d/photos" << false << false;
        QTest::newRow("up and back in") << "/d/photos/x/../A1" << "/d/photos" << true << true;
        QTest::newRow("other case") << "/d/Photos/A1" << "/d/photos" << false << false;
        // Share and drive roots hold their folders by whole levels too.
        QTest::newRow("below a share root") << "\\\\nas\\照片\\2023-05\\A1" << "\\\\nas\\照片" << true << true;
        QTest::newRow("below a share root, other separators") << "//nas/照片/A1" << "\\\\nas\\照片\\" << true << true;
        QTest::newRow("the share root itself") << "\\\\nas\\照片\\" << "//nas/照片" << false << true;
        QTest::newRow("share name as prefix") << "//nas/照片X/A1" << "//nas/照片" << false << false;
        QTest::newRow("out of the share") << "//nas/照片/../other/A1" << "//nas/照片" << false << false;
        QTest::newRow("the server of the share") << "//nas" << "//nas/照片" << false << false;
        QTest::newRow("below a drive root") << "E:\\2023-05\\A1" << "E:\\" << true << true;
        QTest::newRow("the drive root itself") << "E:/" << "E:\\" << false << true;
        QTest::newRow("another drive") << "F:\\2023-05\\A1" << "E:\\" << false << false;
        QTest::newRow("out of the drive") << "E:\\a\\..\\..\\F:\\A1" << "E:\\" << false << false;
    }
    void below()
    {
        QFETCH(QString, path);
        QFETCH(QString, root);
        QFETCH(bool, below);
        QFETCH(bool, within);
        QCOMPARE(SafePath::isBelow(path, root), below);
        QCOMPARE(SafePath::isBelow(path, root, Qt::CaseInsensitive), below || QTest::currentDataTag() == QByteArray("other case"));
        QCOMPARE(SafePath::isWithin(path, root), within);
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
        // The time stays in the day folder's name, with what Windows can hold.
        QTest::newRow("time part stays in the day") << "2023-05-21 10:00:00" << "A123-2"
                                                   << "2023-05/21 10_00_00/A123-2-Li" << "";
        QTest::newRow("time without seconds") << "2023-05-21 10:00" << "A123-2" << "2023-05/21 10_00/A123-2-Li" << "";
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
        QTest::newRow("name is a device") << "2023-05-21" << "aux " << "" << badName + "名称是Windows的设备名";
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
