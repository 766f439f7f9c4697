/*
 * Checks the HTML work sheet that WorkSheetHtml::build makes from an order, by searching the
 * returned page for exact fragments. The tests start from one shared input, add goods, marks or
 * service entries, build the page as a string and compare pieces of it, spaces included. The
 * products printed come from joining the ids in a service entry with the goods list, so a test has
 * to fill both. Photos are real files written into a temporary directory that the tests share. Two
 * of the tests also read back the photo total that build returns through a pointer.
 */
#include "sortingfixture.h"
#include "sortingvariant.h"
#include "testenv.h"
#include "worksheethtml.h"

#include <QJsonDocument>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// Builds one goods record for the tests. The urgent flag and the page count are strings, as in the
// record itself, so a test can pass a page count such as "x" that is no number. The defaults give
// a top-level product without photos, type or pages.
OrderGoodsInfo goods(const QString &id, const QString &name, const QString &urgent, bool child = false,
                     const QStringList &pics = {}, const QString &typeId = QString(), const QString &pages = QString())
{
    OrderGoodsInfo g;
    g.id = id;
    g.goodName = name;
    g.isUrgent = urgent;
    g.isChild = child;
    g.picNames = pics;
    g.goodTypeId = typeId;
    g.goodPageNumber = pages;
    return g;
}
} // namespace

// Qt Test runs the private slots as tests in the order they are declared, while input() stays a
// plain helper because it is outside that section. The temporary directory lives as long as this
// object, so photos written by one test are still there for later ones. A check that relies on a
// missing photo needs a name no other test writes, such as p2.jpg.
class TstWorkSheetHtml : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Gives a fresh order for each test, without goods, marks or service entries. The expected
    // texts elsewhere depend on these values: "1" and "2" become 服务次:1/2, and the "3" is the total
    // in 选片次:1/3.
    WorkSheetHtml::Input input()
    {
        WorkSheetHtml::Input in;
        in.detail.shopName = QStringLiteral("一店");
        in.detail.orderPayForKey = QStringLiteral("K1");
        in.detail.serviceTimes = QStringLiteral("1");
        in.detail.count = QStringLiteral("2");
        in.detail.sampleServiceTimes = QStringLiteral("3");
        in.detail.getPhotoDateHtml = QStringLiteral("2023-06-01");
        in.detail.isUrgentTime = QStringLiteral("2023-05-25");
        in.barPath = QStringLiteral("/d//条形码.jpg");
        // Both directories end in a slash because file names are appended to them directly, here
        // in the tests and in the expected image sources.
        in.thumbDir = m_dir.filePath("thumbs/");
        in.marksPath = m_dir.filePath("marks/");
        // A fixed time makes the footer predictable: it has to read 2023-05-21 09:30:00.
        in.now = QDateTime(QDate(2023, 5, 21), QTime(9, 30));
        return in;
    }

private slots:
    // Qt Test calls this before the other tests and runs none of them if it fails, so an unusable
    // temporary directory stops the run here.
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
    }

    void emptyOrder()
    {
        const QString page = WorkSheetHtml::build(input());
        QVERIFY(page.startsWith("<HTML><head>"));
        QVERIFY(page.contains("<span align=\"center\" class=\"style1\">一店</span>"));
        QVERIFY(page.contains("<img  align=\"center\" src=\"file:////d//条形码.jpg\" />"));
        QVERIFY(page.contains("<td class=\"td_thin\" colspan=\"4\"><div align=\"center\">订单号:   K1(服务次:1/2)</div></td>"));
        QVERIFY(!page.contains("总体要求"));
        QVERIFY(!page.contains("调修要求"));
        QVERIFY(page.contains("<p><span class=\"style2\">指定制作</span></p><BR>"));
        QVERIFY(page.contains("已选张数 （0张）"));
        QVERIFY(page.endsWith("<p align=\"right\">2023-05-21 09:30:00</p></div></body></HTML>"));
    }

    // A mark is text divided by dashes: the third part is the number and the fifth the label.
    // "a-b-3-c-修脸" gives 3 and 修脸. A third part that is no number gives 0, and "a-b" gives 0 with
    // an empty label, so short marks still make an item.
    void markItems_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("item");
        QTest::newRow("five parts") << "a-b-3-c-修脸" << "<li>3. 修脸</li>";
        QTest::newRow("not a number") << "a-b-x-c-修脸" << "<li>0. 修脸</li>";
        QTest::newRow("short") << "a-b" << "<li>0. </li>";
    }
    void markItems()
    {
        QFETCH(QString, text);
        QFETCH(QString, item);
        QCOMPARE(WorkSheetHtml::markItem(text), item);
    }

    // No style is set, so this covers the default page, which uses the same list markup that
    // toolStyles expects of the design tool.
    void markedPhotosAndProducts()
    {
        WorkSheetHtml::Input in = input();
        SortingFixture::writePhoto(in.marksPath + "a.jpg", QSize(40, 20));
        SortingFixture::writePhoto(in.marksPath + "b.png", QSize(20, 40));
        SortingFixture::writePhoto(in.thumbDir + "p1.jpg", QSize(88, 60));
        // The first string of each entry is the photo's file name and the rest are its marks. The
        // third photo has neither marks nor a file on disk, yet it still gets its own list, which
        // makes three.
        in.detail.picsMarkArr = {{"a.jpg", "x-y-1-z-瘦脸"}, {"b.png", "x-y-2-z-美白"}, {"c.jpg"}};
        in.detail.orderDescr = QStringLiteral("一<BR>二");
        // The ids test the filter: 2 is a child, 9 is not in the goods list, and 1 is listed as
        // urgent though its record is not. That leaves product 3 in the urgent table and product 1
        // in the ordinary one. The second entry has no goods and must add no urgent heading.
        in.detail.serviceTimeArray = QJsonDocument::fromJson(R"([
            {"goods":[{"id":"1"},{"id":"2"},{"id":"9"}],"urgentgoods":[{"id":"3"},{"id":"1"}],
             "order_sample_infoservicetimes":"1","role12name":"选片甲"},
            {"goods":[],"urgentgoods":[],"order_sample_infoservicetimes":"0"}])").array();
        OrderGoodsInfo album = goods("1", "相册", "0", false, {"p1.jpg", "p2.jpg"}, "33", "12");
        album.sonGoods = {goods("5", "小卡", "0", true)};
        in.goods = {album, goods("2", "子件", "0", true), goods("3", "加急框", "1", false, {}, "33", "x"),
                    goods("5", "小卡", "0", true, {"p3.jpg"})};
        // Starts at -1, which no count can be, so the check fails if build leaves it untouched.
        // The expected 12 is the album's page count; the "x" of product 3 adds nothing.
        int photoCount = -1;
        const QString page = WorkSheetHtml::build(in, &photoCount);

        QVERIFY(page.contains("<span>一<BR>二&nbsp;</span>"));
        // Three marked photos: two rows, the second left open.
        QCOMPARE(page.count("<ui style=\"list-style-type: none;\">"), 3);
        // The longer side is set to 120: the 40 by 20 photo gets a width and the 20 by 40 one a
        // height.
        QVERIFY(page.contains("marks/a.jpg\"width=\"120\"align=\"left\"><ui style=\"list-style-type: none;\"><li>1. 瘦脸</li></ui></td>"));
        QVERIFY(page.contains("marks/b.png\"height=\"120\"align=\"left\">"));
        QVERIFY(page.contains("</ui></td></table><BR>"));
        // The copies are JPEG whatever the source was.
        QFile copy(in.thumbDir + "marks/b.png");
        // The copy keeps the name b.png, so the content is checked instead: FF D8 FF are the bytes
        // a JPEG file starts with.
        QVERIFY(copy.open(QIODevice::ReadOnly));
        QVERIFY(copy.read(3) == QByteArray("\xFF\xD8\xFF"));

        // Urgent table: only the urgent record; total counts it alone.
        QVERIFY(page.contains("加急件：选片次:1/3  选片师: <span style=\"color: 000000\">选片甲</span>  2023-05-25取件"));
        QVERIFY(page.contains("产品总数:1件, 选中总张数共0张"));
        // Ordinary table: the album (a child record and an unknown id give no row), its
        // child replaced by the list's record with photos, the 88-wide thumbnail by width.
        QVERIFY(page.contains("普通件：选片次:1/3  选片师:选片甲  2023-06-01取件"));
        QVERIFY(page.contains("产品总数:1件, 选中总张数共12张"));
        // The child's record from the goods list has a photo, so the child takes two rows, its own
        // and a photo row, and the product cell spans both.
        QVERIFY(page.contains(" <tr>    <td rowspan=\"2\" style=\"height: 0px \"  /td>"));
        QVERIFY(page.contains("<img width=\"83\" src=\"file:///" + in.thumbDir + "p1.jpg\"><br>p1.jpg</div></td>"));
        QVERIFY(page.contains("<img height=\"83\" src=\"file:///" + in.thumbDir + "p2.jpg\">"));
        QVERIFY(page.contains("    <td width=5%><div align=\"center\"><span class=\"style3\"><img height=\"83\" src=\"file:///"
                              + in.thumbDir + "p3.jpg\">"));
        QCOMPARE(photoCount, 12);
        QCOMPARE(page.count("加急件："), 1);
    }

    // The after-sample page for a small order: the marks list, the photo
    // table six to a row and the totals of a product with a child.
    void afterSamplePage()
    {
        WorkSheetHtml::Input in = input();
        in.style = SortingVariant::afterSample().page;
        SortingFixture::writePhoto(in.marksPath + "m.jpg", QSize(40, 20));
        in.detail.picsMarkArr = {{"m.jpg", "a-b-3-c-修脸", "a-b-x-c-美白", "short"}};
        // This entry says "2", yet the heading below is expected to read 1/3, so the number
        // printed is not simply this value.
        in.detail.serviceTimeArray = QJsonDocument::fromJson(R"([
            {"goods":[{"id":"1"}],"urgentgoods":[],"order_sample_infoservicetimes":"2","role12name":"选片甲"}])").array();
        QStringList seven;
        for (int i = 1; i <= 7; ++i)
            seven << QStringLiteral("p%1.jpg").arg(i);
        // Child 2 is not in the goods list and keeps its own record. Its 5 pages join the album's
        // 20 in the total of 25, while the product count stays at 1.
        OrderGoodsInfo album = goods("1", "相册", "0", false, seven, "33", "20");
        OrderGoodsInfo child = goods("2", "小卡", "0", true, {}, "33", "5");
        album.sonGoods = {child};
        in.goods = {album};
        int photoCount = -1;
        const QString page = WorkSheetHtml::build(in, &photoCount);

        QVERIFY(page.contains("<ul style=\"list-style-type: none;\"><li>3. 修脸</li><li>0. 美白</li><li>0. </li></ul></td>"));
        QVERIFY(page.contains("m.jpg\"width=\"120\"align=\"left\">"));
        // Seven photos: a closed row of six, then an open row of one.
        const QString rowOpen = "  <tr bgcolor=\"#FFFFFF\">";
        const int first = page.indexOf(rowOpen + "    <td width=5%>");
        QVERIFY(first > 0);
        // Cuts out just the photo rows. The text ends before the closing of the surrounding table,
        // whose own row end would otherwise disturb the counts. The check above must come first,
        // since the cut starts at that position.
        const QString rows = page.mid(first, page.indexOf("</table></td> &nbsp; </tr>", first) - first);
        QCOMPARE(rows.count(rowOpen), 2);
        QCOMPARE(rows.count("  </tr>"), 1);
        QCOMPARE(rows.count("<td width=5%>"), 7);
        QVERIFY(rows.indexOf("  </tr>") > rows.indexOf("p6.jpg") && rows.indexOf("  </tr>") < rows.indexOf("p7.jpg"));
        // One product row (the child is no row of its own), 20 + 5 sheets.
        QVERIFY(page.contains("普通件：选片次:1/3  选片师:选片甲  2023-06-01取件"));
        QVERIFY(page.contains("<td colspan=\"11\"><div align=\"center\">产品总数:1件, 选中总张数共25张</div></td></tr></table><BR>"));
        QCOMPARE(photoCount, 25);
    }

    // Children of a printed product: in the urgent table every child takes
    // two rows, photos or not; in the ordinary table a child is replaced by
    // the goods list's record of its id and takes a photo row only when it
    // has photos. An entry not yet worked on says so instead of its number.
    void afterSampleChildRows()
    {
        WorkSheetHtml::Input in = input();
        in.style = SortingVariant::afterSample().page;
        in.detail.serviceTimeArray = QJsonDocument::fromJson(R"([
            {"goods":[{"id":"1"}],"urgentgoods":[{"id":"2"},{"id":"1"}],"order_sample_infoservicetimes":"0"}])")
                                             .array();
        OrderGoodsInfo album = goods("1", "相册", "0");
        album.sonGoods = {goods("5", "小卡", "0", true), goods("6", "台历", "0", true)};
        OrderGoodsInfo frame = goods("2", "加急框", "1");
        frame.sonGoods = {goods("7", "挂钩", "1", true), goods("8", "底座", "1", true)};
        // The list's records for child 5: the later one, with a photo, counts.
        in.goods = {album, frame, goods("5", "小卡旧", "0", true), goods("5", "小卡", "0", true, {"k.jpg"})};
        const QString page = WorkSheetHtml::build(in);

        QVERIFY(page.contains("加急件：未操作产品2023-05-25取件</font></span>&nbsp;</td></tr>"));
        QVERIFY(page.contains("普通件：未操作产品2023-06-01取件</font></span>&nbsp;</td></tr>"));
        // The urgent table is printed first, so this heading divides the page in two. It was found
        // just above, so the position is valid.
        const int ordinary = page.indexOf("普通件：");
        const QString urgentTable = page.left(ordinary);
        const QString ordinaryTable = page.mid(ordinary);
        // Urgent: one product (the ordinary line is not printed there), two
        // children spanning four rows, each with its (empty) photo row.
        QVERIFY(urgentTable.contains(" <tr>    <td rowspan=\"4\" style=\"height: 0px \"></td>"));
        QCOMPARE(urgentTable.count("<tr><td colspan=\"10\"> "), 2);
        QVERIFY(urgentTable.contains("产品总数:1件, 选中总张数共0张"));
        // Ordinary: child 5 is the list's later record with its photo, child
        // 6 keeps its own record without photos: three rows, one photo row.
        QVERIFY(ordinaryTable.contains(" <tr>    <td rowspan=\"3\" style=\"height: 0px \"></td>"));
        QCOMPARE(ordinaryTable.count("<tr><td colspan=\"10\"> "), 1);
        QVERIFY(ordinaryTable.contains("k.jpg\"><br>k.jpg</div></td>"));
        QVERIFY(!page.contains("小卡旧"));
        QVERIFY(ordinaryTable.contains("产品总数:1件, 选中总张数共0张"));
    }

    // Each tool's page differs in a few fragments.
    void toolStyles_data()
    {
        QTest::addColumn<int>("tool");
        QTest::addColumn<QStringList>("fragments");
        const QString urgentHead = "加急件：选片次:1/3";
        QTest::newRow("design") << 0 << QStringList{
            "<ui style=\"list-style-type: none;\">", "</ui></td>", "style=\"height: 0px \"  /td>",
            "<td><div align=\"center\"><img src=\"file:///",
            urgentHead, "<td width=\"15%\"><div align=\"center\">制作要求", "<td width=\"10%\"><div align=\"center\">备注",
            "colspan=\"4\"><div align=\"left\">收件人姓名:   王五     电话：137    地址：北京"};
        QTest::newRow("after-sample") << 1 << QStringList{
            "<ul style=\"list-style-type: none;\">", "</ul></td>", "style=\"height: 0px \"></td>",
            "<td><div align=\"center\"><img  src=\"file:///",
            "colspan=\"4\"><div align=\"left\">收件人姓名:   王五     电话：137    地址：北京"};
        QTest::newRow("N8 export") << 2 << QStringList{
            "<ul style=\"list-style-type: none;\">", "style=\"height: 0px \"></td>",
            "<td><div align=\"center\"><img src=\"file:///",
            "<td class=\"td_thin\" width=\"25%\"><div align=\"left\">收件人姓名:   王五</div></td>"
            "    <td class=\"td_thin\" width=\"25%\"><div align=\"left\">收件人电话:   137</div></td>"
            "    <td class=\"td_thin\" colspan=\"50%\"><div align=\"left\">收件地址：  北京</div></td>"};
    }
    void toolStyles()
    {
        QFETCH(int, tool);
        QFETCH(QStringList, fragments);
        const SortingVariant variants[] = {SortingVariant::design(), SortingVariant::afterSample(),
                                           SortingVariant::n8Export()};
        WorkSheetHtml::Input in = input();
        in.style = variants[tool].page;
        in.detail.recipients = QStringLiteral("王五");
        in.detail.sjTel = QStringLiteral("137");
        in.detail.fullAddress = QStringLiteral("北京");
        // The mark, the child and the entry in both goods lists are there so that the page has a
        // marks list, a spanning cell and both product tables to search.
        in.detail.picsMarkArr = {{"a.jpg", "x-y-1-z-瘦脸"}};
        in.detail.serviceTimeArray = QJsonDocument::fromJson(R"([
            {"goods":[{"id":"1"}],"urgentgoods":[{"id":"2"}],"order_sample_infoservicetimes":"1"}])").array();
        OrderGoodsInfo album = goods("1", "相册", "0");
        album.sonGoods = {goods("5", "小卡", "0", true)};
        in.goods = {album, goods("2", "加急框", "1")};
        Image photo;
        photo.fileName = QStringLiteral("f.jpg");
        in.fineImages = {photo};
        const QString page = WorkSheetHtml::build(in);
        // Stops at the first fragment not found and prints it, as the row name alone would not
        // tell which one failed.
        for (const QString &fragment : fragments)
            QVERIFY2(page.contains(fragment), qPrintable(fragment));
        // Both product tables carry the tool's widths.
        const int twenty = page.count("<td width=\"20%\"><div align=\"center\">制作要求");
        // With one urgent and one ordinary table, the 20% heading appears once for design, whose
        // other table uses 15%, twice for after-sample and not at all for the N8 export.
        QCOMPARE(twenty, tool == 0 ? 1 : tool == 1 ? 2 : 0);
    }
};

// Supplies main(). The include after it is needed because the Q_OBJECT class is defined in a
// source file, so its generated code has to be compiled here.
QTEST_MAIN(TstWorkSheetHtml)
#include "tst_worksheethtml.moc"
