// The export of N8 selection results on its own, by its typed answer and in
// its window's words: the export tree and what each shop setting puts in it,
// each order's answer and the report line of every outcome, exporting again,
// files that cannot be exported, a stop between two files, and an export
// folder left empty.

#include "filefixture.h"
#include "n8exportwords.h"
#include "n8missingfiles.h"
#include "n8selectionexport.h"
#include "n8selectionfixture.h"
#include "sentinel.h"
#include "separateoutputtree.h"
#include "sharewatch.h"
#include "shopcontext.h"
#include "simulatedshare.h"
#include "testenv.h"

#include <QDate>
#include <QDir>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QThread>
#include <QtTest>

#include <memory>

namespace F = N8SelectionFixture;

namespace {

const QString kTitle = QStringLiteral("所选订单N8选版导出结果");
const QString kRed = QStringLiteral("<br><font color=\"#ff0000\">");
const QString kGreen = QStringLiteral("<br><font color=\"#669900\">");

SeparateOutputTree todaysTree(const QString &exportFolder)
{
    return SeparateOutputTree(exportFolder, QDate::currentDate());
}

} // namespace

// What an export told as it went and answered, in its window's words.
struct ExportOwner
{
    QStringList progress;   // each step's line, in order
    N8SelectionExport::Answer answer;
    // Ends the export at the first file it copies.
    bool stopAtFirstCopy = false;

    QStringList alerts() const { return progress; }
    // The report box's text; none for an export that was stopped.
    QStringList reports() const
    {
        return answer.stopped ? QStringList() : QStringList{N8ExportWords::report(answer.orders)};
    }
};

class TstN8Export : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_root;
    QString m_out;
    // The shop's N8 settings the window would hand its export.
    QString m_n8IsDownloadAll;
    QString m_n8BigImg;

    // Exports `orders` into `exportDir` with the shop settings of the test
    // and notes what the export told and answered in `owner`.
    void exportOrders(ExportOwner &owner, const QList<OrderInfo> &orders, const QString &exportDir,
                      ShareWatch *watch = nullptr)
    {
        ShopContext shop;
        shop.n8IsDownloadAll = m_n8IsDownloadAll;
        shop.n8BigImg = m_n8BigImg;
        const N8SelectionExport::Request request = N8SelectionExport::Request::forShop(exportDir, orders, shop);
        StopToken stop;
        owner.answer = N8SelectionExport::run(request, stop, watch, [&owner, stop](const N8SelectionExport::Step &step) {
            owner.progress << N8ExportWords::step(step);
            if (owner.stopAtFirstCopy && step.kind == N8SelectionExport::Step::Kind::File)
                stop.stop();
        });
    }

    static QString orderFolder(const QString &out, const QString &key)
    {
        return todaysTree(out).orderFolder(key + QStringLiteral("-服务次2 李-王"));
    }

    // A finished selection (without design-sync folder) of the running data
    // row's own: its folder below the selection server, empty on failure.
    QString rowSelection(const char *prefix) const
    {
        const QString relative = QLatin1String(prefix) + QString::fromUtf8(QTest::currentDataTag()).remove(' ');
        return F::writeSelection(m_root, relative, true, false) ? relative : QString();
    }
    QString resultSource(const QString &relative) const
    {
        return m_root + QStringLiteral("/N8/选版服务器/[已选]") + relative + QStringLiteral("/选版结果/");
    }

    // Every file below `folder`, hidden ones and temporary copies too.
    static QStringList filesIn(const QString &folder)
    {
        QStringList files;
        for (const QString &entry : FileFixture::tree(folder)) {
            if (QFileInfo(folder + QLatin1Char('/') + entry).isFile())
                files << entry;
        }
        return files;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
        m_root = m_dir.filePath(QStringLiteral("share"));
        QVERIFY(F::writeSelection(m_root, QStringLiteral("0512-Li")));
        QVERIFY(F::writeSelection(m_root, QStringLiteral("0513-Wu"), true, false));
        QVERIFY(F::writeSelection(m_root, QStringLiteral("0514-Open"), false));
        QVERIFY(QDir().mkpath(m_root + QStringLiteral("/N8/选版服务器/[已选]0515-Empty")));
        for (const char *key : {"A", "C", "D", "E", "G", "H"})
            QVERIFY(F::writeOrderFolder(m_root, QLatin1String(key)));
    }

    void init()
    {
        m_out = m_dir.filePath(QStringLiteral("out-") + QLatin1String(QTest::currentTestFunction())
                               + QString::fromUtf8(QTest::currentDataTag()).remove(QLatin1Char(' ')));
        QVERIFY(QDir().mkpath(m_out));
        m_n8IsDownloadAll.clear();
        m_n8BigImg.clear();
    }

    // One finished selection under each shop setting: the files of the
    // result folder, N8's or the finished photo's bytes, the design-sync
    // folder, the status texts in order and the report.
    void exportTree_data()
    {
        QTest::addColumn<QString>("downloadAll");
        QTest::addColumn<QString>("bigImage");
        QTest::addColumn<QStringList>("files");   // below the order folder
        const auto result = [](const QStringList &names) {
            QStringList files;
            for (const QString &n : names)
                files << QStringLiteral("选版结果/") + n;
            return files;
        };
        QTest::newRow("pictures only") << "0" << "0" << result(F::pictureFiles());
        QTest::newRow("everything, finished photos in place") << "" << "1" << result(F::allFiles());
        QTest::newRow("everything with design sync")
            << "1" << "0" << result(F::allFiles()) + QStringList{"0512-Li_待N8设计同步用数据/a.txt"};
    }
    void exportTree()
    {
        QFETCH(QString, downloadAll);
        QFETCH(QString, bigImage);
        QFETCH(QStringList, files);
        m_n8IsDownloadAll = downloadAll;
        m_n8BigImg = bigImage;
        ExportOwner owner;
        exportOrders(owner, {F::order(m_root, "A", "0512-Li")}, m_out);

        const QString folder = orderFolder(m_out, "A");
        files.sort();
        QCOMPARE(filesIn(folder).join(", "), files.join(", "));
        // Folders left out are not made either; the link back up is not followed.
        QCOMPARE(QDir(folder + "选版结果/未入册照片").exists(), downloadAll != "0");
        QVERIFY(!QFileInfo::exists(folder + "选版结果/版面/loop"));
        for (const QString &f : qAsConst(files)) {
            const QString name = f.mid(f.indexOf('/') + 1);
            const bool finished = bigImage == "1" && QStringList({"001.jpg", "002.JPG", "版面/003.jpg"}).contains(name);
            if (!f.contains("_待N8"))
                QCOMPARE(FileFixture::read(folder + f), finished ? F::finishedBytes(name) : F::n8Bytes(name));
        }

        QStringList alerts{"开始准备A 服务次2的检查并创建路径，请稍后...",
                           "开始导出A 服务次2的N8选版结果, 可能比较耗时，请稍后..."};
        QStringList copied;
        for (const QString &alert : owner.alerts().mid(2)) {
            if (alert.startsWith("正在拷贝"))
                copied << alert;
        }
        QCOMPARE(copied.size(), files.size());
        QVERIFY(copied.contains("正在拷贝001.jpg, 请稍后..."));
        QCOMPARE(owner.alerts().mid(0, 2), alerts);
        if (downloadAll == "1")
            QVERIFY(owner.alerts().contains("开始导出A 服务次2的 待N8设计同步用数据, 可能比较耗时，请稍后..."));
        QVERIFY(!owner.answer.stopped);
        QCOMPARE(owner.reports(), QStringList{kTitle + kGreen + "A 服务次2</font>  N8导出完成"});
    }

    // Every outcome's line, in order, one run over several orders: the
    // unticked order adds nothing.
    void reportLines()
    {
        m_n8IsDownloadAll = QStringLiteral("1");
        QList<OrderInfo> orders{F::order(m_root, "A", "0512-Li"),      // found, with design sync
                                F::order(m_root, "B", ""),             // no N8 path, no photo folder
                                F::order(m_root, "C", "0599-Gone"),    // not selected yet
                                F::order(m_root, "D", "0515-Empty"),   // no result folder
                                F::order(m_root, "E", "0514-Open"),    // no ".ok" marker
                                F::order(m_root, "F", "0512-Li"),      // not ticked
                                F::order(m_root, "G", "0512-Li"),      // a slash in the customer's name
                                F::order(m_root, "H", "0513-Wu")};     // no design-sync folder
        orders[5].checked = false;
        orders[6].customerName = QStringLiteral("李/王");
        ExportOwner owner;
        exportOrders(owner, orders, m_out);

        const QString plain = QStringLiteral("<br>");
        QCOMPARE(owner.reports(),
                 QStringList{kTitle + kGreen + "A 服务次2</font>  N8导出完成"
                             + kRed + "B 服务次2</font> 没有导入成品照片，所以产品文件夹里是N8的小图！"
                             + kRed + "B 服务次2</font> 没有N8选版完成路径"
                             + kRed + "C 服务次2</font> N8选版未完成或与本机不在同一局域网"
                             + plain + "D 服务次2</font> N8选版未完成"
                             + plain + "E 服务次2</font> N8选版未完成"
                             + plain + "G 服务次2</font> 创建导出根目录失败，请检查权限"
                             + plain + "H 服务次2</font> N8路径下没有 待N8设计同步用数据 文件夹"
                             + kGreen + "H 服务次2</font>  N8部分导出完成"});
        QCOMPARE(QDir(todaysTree(m_out).datedFolder()).entryList(QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"A-服务次2 李-王", "H-服务次2 李-王"}));
        QCOMPARE(owner.alerts().count("开始准备F 服务次2的检查并创建路径，请稍后..."), 0);
        QCOMPARE(owner.alerts().count("开始准备B 服务次2的检查并创建路径，请稍后..."), 1);
    }

    // The report is rich text: an order number or a service count with
    // markup in it shows as it is and adds no markup.
    void reportShowsTextsAsText()
    {
        OrderInfo order = F::order(m_root, "B", "");
        order.orderPayForKey = QStringLiteral("<b>K&1");
        order.serviceTimes = QStringLiteral("2</font>");
        ExportOwner owner;
        exportOrders(owner, {order}, m_out);
        const QString label = QStringLiteral("&lt;b&gt;K&amp;1 服务次2&lt;/font&gt;</font> ");
        QCOMPARE(owner.reports(), QStringList{kTitle + kRed + label + "没有导入成品照片，所以产品文件夹里是N8的小图！"
                                              + kRed + label + "没有N8选版完成路径"});
        QTextDocument shown;
        shown.setHtml(owner.reports().value(0));
        QVERIFY(shown.toPlainText().contains(QStringLiteral("<b>K&1 服务次2</font> 没有N8选版完成路径")));
    }

    // The order folder is named from the back end's order number and
    // customer names: a name that is not one plain level (aimed at "outX"
    // beside the export folders) is refused in the order's line, and
    // nothing is made for it.
    void hostileOrderFolderNames_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("customers");
        QTest::newRow("order number climbs, slash") << "../../outX/x" << "李-王";
        QTest::newRow("order number climbs, backslash") << "..\\..\\outX\\x" << "李-王";
        QTest::newRow("customers climb, slash") << "K" << "../../../outX";
        QTest::newRow("customers climb, backslash") << "K" << "..\\..\\..\\outX";
        QTest::newRow("order number is a drive") << "C:" << "李-王";
        QTest::newRow("order number is absolute") << "/outX" << "李-王";
    }
    void hostileOrderFolderNames()
    {
        QFETCH(QString, key);
        QFETCH(QString, customers);
        Sentinel outX(m_dir.filePath(QStringLiteral("outX")));
        OrderInfo order = F::order(m_root, key, QStringLiteral("0512-Li"));
        order.customerName = customers;
        ExportOwner owner;
        exportOrders(owner, {order}, m_out);
        QVERIFY2(outX.changes().isEmpty(), qPrintable(outX.changes()));
        QCOMPARE(owner.reports(),
                 QStringList{kTitle + kRed + key + QStringLiteral(" 服务次2</font> 没有导入成品照片，所以产品文件夹里是N8的小图！")
                             + QStringLiteral("<br>") + key + QStringLiteral(" 服务次2</font> 创建导出根目录失败，请检查权限")});
        QCOMPARE(QDir(todaysTree(m_out).datedFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // The selection's folder is the store's share and the order's N8 folder
    // as the back end names them: a path with ".." levels (aimed at a
    // finished selection in another share), or a relative one (at one in the
    // working folder), is refused in the order's line with its reason, and
    // nothing is read from it or exported.
    void hostileSelectionPaths_data()
    {
        QTest::addColumn<QString>("base");      // "@" stands for the temporary folder, the working folder
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("reason");
        const QString dots = QStringLiteral("路径含有“.”或“..”");
        QTest::newRow("share folds up, slash") << "@/share/N8/../../other/N8/选版服务器/" << "0520-Out" << dots;
        QTest::newRow("share folds up, backslash") << "@/share\\N8\\..\\..\\other\\N8\\选版服务器\\" << "0520-Out"
                                                   << dots;
        QTest::newRow("order folder folds up") << "@/share/N8\\选版服务器\\" << "0520-Out\\..\\0512-Li" << dots;
        QTest::newRow("relative share") << "other\\N8\\选版服务器\\" << "0520-Out"
                                        << QStringLiteral("路径不是完整路径");
    }
    void hostileSelectionPaths()
    {
        QFETCH(QString, base);
        QFETCH(QString, relative);
        QFETCH(QString, reason);
        const QString other = m_dir.filePath(QStringLiteral("other"));
        if (!QDir(other).exists())
            QVERIFY(F::writeSelection(other, QStringLiteral("0520-Out")));
        Sentinel otherShare(other);
        OrderInfo order = F::order(m_root, QStringLiteral("A"), QString());
        order.n8BasePath = base.replace(QLatin1Char('@'), m_dir.path());
        order.n8Path = order.n8BasePath + relative;
        order.n8RelativePath = relative;
        order.n8SelectedPath = order.n8BasePath + QStringLiteral("[已选]") + relative;
        ExportOwner owner;
        const QString previousCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        exportOrders(owner, {order}, m_out);
        QDir::setCurrent(previousCwd);
        QCOMPARE(owner.reports(), QStringList{kTitle + kRed + QStringLiteral("A 服务次2</font> N8选版路径不可用：") + reason});
        QCOMPARE(QDir(todaysTree(m_out).datedFolder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QVERIFY2(otherShare.changes().isEmpty(), qPrintable(otherShare.changes()));
    }

    // The summary by what was copied: a result folder that cannot be made
    // (a file of its name is in the way) and an order folder of several
    // levels, whose design-sync folder needs a parent that is not there.
    void summaryLines_data()
    {
        QTest::addColumn<QString>("downloadAll");
        QTest::addColumn<bool>("resultBlocked");
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("lines");
        const QString plain = QStringLiteral("<br>I 服务次2</font> ");
        const QString resultFailed = plain + QStringLiteral("创建选版结果导出目录失败，请检查权限");
        const QString syncFailed = plain + QStringLiteral("创建 待N8设计同步用数据 导出目录失败，请检查权限");
        const QString partly = kGreen + QStringLiteral("I 服务次2</font>  N8部分导出完成");
        QTest::newRow("no result, no design sync asked") << "0" << true << "0512-Li" << resultFailed + partly;
        QTest::newRow("no result, design sync copied") << "1" << true << "0512-Li" << resultFailed + partly;
        QTest::newRow("result copied, design sync not made") << "1" << false << "深\\0516-Deep" << syncFailed + partly;
        QTest::newRow("neither") << "1" << true << "深\\0516-Deep" << resultFailed + syncFailed;
    }
    void summaryLines()
    {
        QFETCH(QString, downloadAll);
        QFETCH(bool, resultBlocked);
        QFETCH(QString, relative);
        QFETCH(QString, lines);
        m_n8IsDownloadAll = downloadAll;
        QVERIFY(F::writeOrderFolder(m_root, QStringLiteral("I")));
        const QString deep = QString(relative).replace(QLatin1Char('\\'), QLatin1Char('/'));
        if (!QFileInfo::exists(m_root + "/N8/选版服务器/[已选]" + deep))
            QVERIFY(F::writeSelection(m_root, deep));
        const QString folder = orderFolder(m_out, "I");
        if (resultBlocked)
            QVERIFY(FileFixture::write(folder + "选版结果", "in the way"));
        ExportOwner owner;
        exportOrders(owner, {F::order(m_root, "I", relative)}, m_out);
        QCOMPARE(owner.reports(), QStringList{kTitle + lines});
        QCOMPARE(QFileInfo(folder + "选版结果").isDir(), !resultBlocked);
        QCOMPARE(QFileInfo::exists(folder + relative + "_待N8设计同步用数据/a.txt"),
                 downloadAll == "1" && relative == "0512-Li");
        QVERIFY(!QFileInfo::exists(folder + "深"));
    }

    // Exporting the same order again the same day reuses every folder and
    // replaces no file. It is complete only when every file is there with
    // the selection's bytes: a layout N8 changed since (other size, or the
    // same size with other bytes), a copy edited in the export, or a layout
    // that can no longer be read is named in a red line, and the order counts
    // as partly exported. A layout added since is simply copied. Where the
    // finished photo stands in for N8's layout, it is what is compared.
    void exportAgain_data()
    {
        QTest::addColumn<QString>("bigImage");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("lines");   // after the title
        const QString complete = kGreen + QStringLiteral("A 服务次2</font>  N8导出完成");
        const QString partly = kGreen + QStringLiteral("A 服务次2</font>  N8部分导出完成");
        const QString missing = kRed + QStringLiteral("A 服务次2</font> N8导出未完成：1个文件未导出（");
        QTest::newRow("nothing changed") << "0" << "" << complete;
        QTest::newRow("nothing changed, finished photos in place") << "1" << "" << complete;
        QTest::newRow("layout added") << "0" << "added" << complete;
        QTest::newRow("layout changed, other size") << "0" << "resized" << missing + "与已导出文件不同：001.jpg）" + partly;
        QTest::newRow("layout changed, same size")
            << "0" << "rewritten" << missing + "与已导出文件不同：版面/003.jpg）" + partly;
        QTest::newRow("exported copy edited") << "0" << "edited" << missing + "与已导出文件不同：001.jpg）" + partly;
        QTest::newRow("layout unreadable") << "0" << "unreadable" << missing + "读取失败：002.JPG）" + partly;
    }
    void exportAgain()
    {
        QFETCH(QString, bigImage);
        QFETCH(QString, change);
        m_n8BigImg = bigImage;
        QFETCH(QString, lines);
        const QString relative = rowSelection("0520-");
        QVERIFY(!relative.isEmpty());
        const QString source = resultSource(relative);
        ExportOwner first;
        exportOrders(first, {F::order(m_root, "A", relative)}, m_out);
        QCOMPARE(first.reports(), QStringList{kTitle + kGreen + "A 服务次2</font>  N8导出完成"});
        const QString folder = orderFolder(m_out, "A");

        if (change == "added") {
            QVERIFY(FileFixture::write(source + "004.jpg", F::n8Bytes("004.jpg")));
        } else if (change == "resized") {
            QVERIFY(FileFixture::write(source + "001.jpg", "a new layout of another size"));
        } else if (change == "rewritten") {
            QByteArray same = F::n8Bytes("版面/003.jpg");
            same[0] = 'X';
            QVERIFY(FileFixture::write(source + "版面/003.jpg", same));
        } else if (change == "edited") {
            QVERIFY(FileFixture::write(folder + "选版结果/001.jpg", "edited"));
        } else if (change == "unreadable") {
            // A link to a file that is gone: no one, not even root, can read it.
            QVERIFY(QFile::remove(source + "002.JPG"));
            QVERIFY(QFile::link(source + "gone.jpg", source + "002.JPG"));
        }
        QMap<QString, QByteArray> before;
        for (const QString &f : filesIn(folder))
            before.insert(f, FileFixture::read(folder + f));

        ExportOwner second;
        exportOrders(second, {F::order(m_root, "A", relative)}, m_out);
        QCOMPARE(second.reports(), QStringList{kTitle + lines});
        QStringList files;
        for (const QString &f : F::allFiles())
            files << "选版结果/" + f;
        if (change == "added")
            files << "选版结果/004.jpg";
        files.sort();
        QCOMPARE(filesIn(folder).join(", "), files.join(", "));
        for (auto it = before.cbegin(); it != before.cend(); ++it)
            QCOMPARE(FileFixture::read(folder + it.key()), it.value());
    }

    // A first export that cannot bring over every file the shop exports: the
    // line names them with why (also a name Windows reads as a device), what
    // is there is whole and nothing temporary is left. Files left out on
    // purpose (suffixes and unused folders of a pictures-only shop) are not
    // missing.
    void missingFiles_data()
    {
        QTest::addColumn<QString>("downloadAll");
        QTest::addColumn<QStringList>("brokenLinks");   // layouts below "选版结果" that cannot be read
        QTest::addColumn<bool>("folderBlocked");        // a file in the way of "版面" in the export
        QTest::addColumn<QStringList>("devices");       // layouts whose names Windows reads as devices
        QTest::addColumn<QString>("lines");
        const QString missing = kRed + QStringLiteral("A 服务次2</font> N8导出未完成：");
        const QString partly = kGreen + QStringLiteral("A 服务次2</font>  N8部分导出完成");
        const QStringList none;
        QTest::newRow("unreadable layout") << "" << QStringList{"版面/p9.jpg"} << false << none
                                           << missing + "1个文件未导出（读取失败：版面/p9.jpg）" + partly;
        QTest::newRow("folder that cannot be made") << "" << none << true << none
                                                    << missing + "1个文件未导出（拷贝失败：版面/003.jpg）" + partly;
        QTest::newRow("both") << "0" << QStringList{"p9.jpg"} << true << none
                              << missing + "2个文件未导出（读取失败：p9.jpg；拷贝失败：版面/003.jpg）" + partly;
        // "<" and ">" are no characters of a Windows name: the layout is never
        // opened, and its name is shown as it reads.
        QTest::newRow("markup in a name") << "" << QStringList{"a&<b>.jpg"} << false << none
                                          << missing + "1个文件未导出（名称含有Windows不允许的字符：a&amp;&lt;b&gt;.jpg）"
                                                 + partly;
        QTest::newRow("left out on purpose") << "0" << QStringList{"notes.txt", "未入册照片/z.jpg"} << false << none
                                             << kGreen + QStringLiteral("A 服务次2</font>  N8导出完成");
        // Read from and written to the device on Windows: never opened.
        QTest::newRow("device name") << "" << none << false << QStringList{"NUL.jpg"}
                                     << missing + "1个文件未导出（名称是Windows的设备名：NUL.jpg）" + partly;
        QTest::newRow("device name in a folder, pictures only")
            << "0" << none << false << QStringList{"版面/com1 .JPG", "版面/aux.txt"}
            << missing + "1个文件未导出（名称是Windows的设备名：版面/com1 .JPG）" + partly;
    }
    void missingFiles()
    {
        QFETCH(QString, downloadAll);
        QFETCH(QStringList, brokenLinks);
        QFETCH(bool, folderBlocked);
        QFETCH(QStringList, devices);
        QFETCH(QString, lines);
        m_n8IsDownloadAll = downloadAll;
        const QString relative = rowSelection("0530-");
        QVERIFY(!relative.isEmpty());
        for (const QString &link : brokenLinks)
            QVERIFY(QFile::link(resultSource(relative) + "gone.jpg", resultSource(relative) + link));
        for (const QString &device : devices)
            QVERIFY(FileFixture::write(resultSource(relative) + device, "a layout"));
        const QString folder = orderFolder(m_out, "A");
        QVERIFY(!folderBlocked || FileFixture::write(folder + "选版结果/版面", "in the way"));
        ExportOwner owner;
        exportOrders(owner, {F::order(m_root, "A", relative)}, m_out);
        QCOMPARE(owner.reports(), QStringList{kTitle + lines});
        QStringList files;
        for (const QString &f : downloadAll == "0" ? F::pictureFiles() : F::allFiles()) {
            if (!folderBlocked || !f.startsWith("版面/"))
                files << "选版结果/" + f;
        }
        if (folderBlocked)
            files << "选版结果/版面";
        files.sort();
        QCOMPARE(filesIn(folder).join(", "), files.join(", "));
        for (const QString &f : qAsConst(files)) {
            if (f != "选版结果/版面")
                QCOMPARE(FileFixture::read(folder + f), F::n8Bytes(f.mid(5)));
        }
    }

    // The line names the first three files of each kind and counts the rest.
    void missingFilesText_data()
    {
        QTest::addColumn<QStringList>("unreadable");
        QTest::addColumn<QStringList>("notCopied");
        QTest::addColumn<QStringList>("differing");
        QTest::addColumn<QString>("text");
        QTest::newRow("one") << QStringList() << QStringList() << QStringList{"c.jpg"}
                             << "1个文件未导出（与已导出文件不同：c.jpg）";
        QTest::newRow("three of a kind") << QStringList{"a", "b", "c"} << QStringList() << QStringList()
                                         << "3个文件未导出（读取失败：a、b、c）";
        QTest::newRow("more than three")
            << QStringList{"a.jpg", "b.jpg"} << QStringList{"d"} << QStringList{"1", "2", "3", "4", "5"}
            << "8个文件未导出（读取失败：a.jpg、b.jpg；拷贝失败：d；与已导出文件不同：1、2、3…等5个）";
    }
    void missingFilesText()
    {
        QFETCH(QStringList, unreadable);
        QFETCH(QStringList, notCopied);
        QFETCH(QStringList, differing);
        N8MissingFiles missing;
        QVERIFY(missing.isEmpty());
        // Added in a mixed order: the line keeps one order of the kinds.
        for (const QString &n : differing)
            missing.add(N8MissingFiles::DiffersFromExport, n);
        for (const QString &n : notCopied)
            missing.add(N8MissingFiles::NotCopied, n);
        for (const QString &n : unreadable)
            missing.add(N8MissingFiles::Unreadable, n);
        QTEST(missing.text(), "text");
        QCOMPARE(missing.count(), unreadable.size() + notCopied.size() + differing.size());
        missing.clear();
        QVERIFY(missing.isEmpty());
    }

    // An empty export folder would put the tree at the drive root: the order
    // is reported instead, and nothing is made.
    void emptyExportFolder()
    {
        ExportOwner owner;
        exportOrders(owner, {F::order(m_root, "A", "0512-Li")}, QString());
        QCOMPARE(owner.reports(), QStringList{kTitle + "<br>A 服务次2</font> 创建导出日期目录失败，请检查权限"});
        const QString date = SeparateOutputTree::dateFolderName(QDate::currentDate());
        QVERIFY(!QFileInfo::exists("/" + date));
        QVERIFY(!QFileInfo::exists(date));
    }

    // A stop in the middle of an export of large layouts ends it between two
    // pieces of a file: what is there is whole, nothing temporary is left,
    // and no report follows.
    void stopInTheMiddle()
    {
        const QString relative = QStringLiteral("0600-Big");
        QVERIFY(F::writeLargeSelection(m_root, relative));
        m_n8IsDownloadAll = QStringLiteral("0");
        ShopContext shop;
        shop.n8IsDownloadAll = m_n8IsDownloadAll;
        const N8SelectionExport::Request request =
            N8SelectionExport::Request::forShop(m_out, {F::order(m_root, "A", relative)}, shop);
        StopToken stop;
        QSemaphore copying;
        N8SelectionExport::Answer answer;
        // The export on a thread of its own, as on the run's pool; stopped
        // from here once it copies, as the run's stop reaches it.
        std::unique_ptr<QThread> exporting(QThread::create([&] {
            answer = N8SelectionExport::run(request, stop, nullptr, [&copying](const N8SelectionExport::Step &step) {
                if (step.kind == N8SelectionExport::Step::Kind::File)
                    copying.release();
            });
        }));
        exporting->start();
        QVERIFY(copying.tryAcquire(1, 60000));
        stop.stop();
        QVERIFY(exporting->wait(60000));

        QVERIFY(answer.stopped);
        QVERIFY(answer.orders.isEmpty());
        const QStringList files = filesIn(orderFolder(m_out, "A") + "选版结果");
        QVERIFY2(files.size() < 100, qPrintable(QString::number(files.size())));
        for (const QString &f : files) {
            QVERIFY2(QRegularExpression("^\\d{3}\\.psd$").match(f).hasMatch(), qPrintable(f));
            QCOMPARE(QFileInfo(orderFolder(m_out, "A") + "选版结果/" + f).size(), F::largeLayoutSize());
        }
    }

    // A stop between two files: the file in hand is copied whole, no file
    // after it is begun, and the order in hand has no answer.
    void stopBetweenFiles()
    {
        ExportOwner owner;
        owner.stopAtFirstCopy = true;
        m_n8IsDownloadAll = QStringLiteral("0");
        exportOrders(owner, {F::order(m_root, "A", "0512-Li"), F::order(m_root, "C", "0512-Li")}, m_out);
        QVERIFY(owner.answer.stopped);
        QVERIFY(owner.answer.orders.isEmpty());
        QVERIFY(owner.reports().isEmpty());
        QCOMPARE(owner.alerts().filter(QStringLiteral("正在拷贝")).size(), 1);
        QCOMPARE(owner.alerts().filter(QStringLiteral("开始准备C")).size(), 0);
        // Stopped as it told the first file: that file was not begun.
        QCOMPARE(filesIn(orderFolder(m_out, "A") + "选版结果"), QStringList());

        // Stopped at the second file: the first is there, whole.
        StopToken stop;
        ShopContext shop;
        shop.n8IsDownloadAll = QStringLiteral("0");
        const QString out = m_out + QStringLiteral("/second");
        QVERIFY(QDir().mkpath(out));
        QStringList told;
        const N8SelectionExport::Answer answer = N8SelectionExport::run(
            N8SelectionExport::Request::forShop(out, {F::order(m_root, "A", "0512-Li")}, shop), stop, nullptr,
            [&told, stop](const N8SelectionExport::Step &step) {
                if (step.kind != N8SelectionExport::Step::Kind::File)
                    return;
                told << step.file;
                if (told.size() == 2)
                    stop.stop();
            });
        QVERIFY(answer.stopped);
        QCOMPARE(told.size(), 2);
        const QString copied = orderFolder(out, "A") + "选版结果/";
        const QStringList files = filesIn(copied);
        QCOMPARE(files.size(), 1);
        QVERIFY2(files.first().endsWith(told.first()), qPrintable(files.first()));
        QCOMPARE(FileFixture::read(copied + files.first()), F::n8Bytes(files.first()));
    }

    // Each order's answer by its facts: whether its finished photos are
    // there, why nothing was copied, what became of each part, what is
    // missing; the unticked order has none.
    void orderAnswers()
    {
        m_n8IsDownloadAll = QStringLiteral("1");
        QList<OrderInfo> orders{F::order(m_root, "A", "0512-Li"), F::order(m_root, "B", ""),
                                F::order(m_root, "C", "0599-Gone"), F::order(m_root, "F", "0512-Li"),
                                F::order(m_root, "H", "0513-Wu")};
        orders[3].checked = false;
        ExportOwner owner;
        exportOrders(owner, orders, m_out);
        using O = N8SelectionExport::OrderExport;
        const QList<O> &got = owner.answer.orders;
        QVERIFY(!owner.answer.stopped);
        QStringList keys;
        for (const O &o : got)
            keys << o.orderKey;
        QCOMPARE(keys, (QStringList{"A", "B", "C", "H"}));
        QCOMPARE(got.at(0).serviceTimes, QStringLiteral("2"));
        QVERIFY(got.at(0).finishedPhotos && !got.at(1).finishedPhotos);
        QCOMPARE(got.at(0).refusal, O::Refusal::None);
        QCOMPARE(got.at(0).result, O::Part::Copied);
        QCOMPARE(got.at(0).designSync, O::Part::Copied);
        QVERIFY(got.at(0).missing.isEmpty() && got.at(0).whole());
        QCOMPARE(got.at(1).refusal, O::Refusal::NoSelection);
        QCOMPARE(got.at(1).result, O::Part::NotAsked);
        QCOMPARE(got.at(2).refusal, O::Refusal::SelectionNotReached);
        QCOMPARE(got.at(3).refusal, O::Refusal::None);
        QCOMPARE(got.at(3).result, O::Part::Copied);
        QCOMPARE(got.at(3).designSync, O::Part::NoSource);
        QVERIFY(!got.at(3).whole());
    }

    // The export of no ticked order still ends with its report: the title.
    void exportWithoutTickedOrders()
    {
        OrderInfo unticked;
        unticked.checked = false;
        ExportOwner owner;
        exportOrders(owner, {unticked}, m_out);
        QCOMPARE(owner.reports(), QStringList{kTitle});
        QVERIFY(owner.alerts().isEmpty());
    }

    // Each layout exported is a call on the share of the run's watch, so a
    // share that stops answering mid-export is named: the export folder the
    // copy writes into, where the export's share is the slow one.
    void eachExportedFileIsAWatchedCall()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        ShareWatch watch;
        ExportOwner owner;
        std::unique_ptr<QThread> exporting(
            QThread::create([&] { exportOrders(owner, {F::order(m_root, "A", "0512-Li")}, m_out, &watch); }));
        QStringList watched;
        {
            // Every call on the export folder is slow: a copy stays under way
            // long enough to be seen.
            SimulatedShare::Scope share(m_out, 100000);
            exporting->start();
            QTRY_VERIFY_WITH_TIMEOUT(
                [&] {
                    if (const auto waiting = watch.longestWaiting())
                        watched << QDir::fromNativeSeparators(waiting->folder);
                    return !watched.isEmpty() && watched.last().startsWith(m_out + QLatin1Char('/'));
                }(),
                30000);
        }
        QVERIFY(exporting->wait(60000));
        const QStringList copied = QDir(watched.last()).entryList({QStringLiteral("*.jpg")}, QDir::Files);
        QVERIFY2(!copied.isEmpty(), qPrintable(watched.last()));
        QCOMPARE(watch.callsUnderWay(), 0);
    }
};

QTEST_MAIN(TstN8Export)
#include "tst_n8export.moc"
