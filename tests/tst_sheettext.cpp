// The work sheet and the shipping sheet show every text of the back end as
// text: a name holding "<", "&" or quotes neither breaks the page nor adds
// markup, and the page of an order with ordinary texts keeps its bytes
// (compared with pages kept under tests/fixtures/sheets).

#include "expresshtml.h"
#include "goodsreply.h"
#include "orderdetail.h"
#include "sortingfixture.h"
#include "sortingvariant.h"
#include "testenv.h"
#include "worksheethtml.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QTextImageFormat>
#include <QtTest>

#include <functional>

namespace {

// Markup of every kind a back-end text could hold.
const QString kHostile = QStringLiteral("<b>&amp;\"'<script>x</script></td>&");
// The same without separators, for texts that name a file.
const QString kHostileName = QStringLiteral("<b>&amp;\"'<script>x<td>&.jpg");

// Fixed moment handed to both sheets, as `in.now` and as the second argument of getExpressHtml, so
// that a page can be compared byte for byte with a stored one on any day.
const QDateTime kNow(QDate(2023, 5, 21), QTime(9, 30, 15));

// Gives empty bytes when the file can't be opened, so a missing fixture and an empty one look the
// same to the caller. The byte-for-byte tests therefore check for emptiness before they compare.
QByteArray fixtureBytes(const QString &name)
{
    QFile f(TestEnv::sourceDir() + QStringLiteral("/tests/fixtures/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Reads and parses the fixture anew at each call, so a test may change its copy freely. A missing
// or malformed file gives an empty object here, not an error.
QJsonObject goodsReply()
{
    return QJsonDocument::fromJson(fixtureBytes(QStringLiteral("sorting/goods_reply.json"))).object();
}

// Sets the value at `path` ("order/ordergoods0/0/orderaddress/name") of a
// JSON document; array elements by their index.
QJsonValue withValue(const QJsonValue &node, QStringList path, const QString &value)
{
    // End of the path: the text replaces the whole node, whatever type it had. The check must come
    // before takeFirst(), which needs a non-empty list.
    if (path.isEmpty())
        return value;
    // `path` is this call's own copy, so taking its first key leaves the caller's list whole.
    // "order/ordergoods0/0/goodname" is used up in four calls: object, object, array, object; a
    // fifth returns the text.
    const QString key = path.takeFirst();
    if (node.isArray()) {
        QJsonArray a = node.toArray();
        // The index must exist in the array, since a[i] doesn't extend it. A key that isn't a
        // number turns into 0 and would quietly pick the first element.
        const int i = key.toInt();
        a[i] = withValue(a.at(i), path, value);
        return a;
    }
    // Qt's JSON types are values, so the changed child has to be inserted into a copy of its
    // parent at each level on the way back. A key that isn't there is created rather than refused:
    // its missing value reads as an empty object, and the rest of the path is built below it.
    QJsonObject o = node.toObject();
    o.insert(key, withValue(o.value(key), path, value));
    return o;
}

// Reads the page as a rich-text view would: tags vanish and entities are decoded, so "&lt;b&gt;"
// in the page comes back as "<b>", while a raw "<b>" leaves no trace.
QString plainText(const QString &html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// Empty when `page` has the markup of `ordinary`, no more, and shows `text`
// as it is (unless it is not `shown` as text); else what differs.
QString mismatch(const QString &ordinary, const QString &page, const QString &text, bool shown = true)
{
    // Counts brackets instead of comparing pages, as the replaced text itself makes the pages
    // differ. kHostile holds four "<" and four ">", so one unescaped use raises both counts by
    // four. This works because the ordinary value being replaced holds no bracket.
    if (page.count('<') != ordinary.count('<') || page.count('>') != ordinary.count('>'))
        return QStringLiteral("markup changed: ") + page;
    // Catches what the count can't see. An unescaped "&amp;" adds no bracket but reads back as
    // "&", and a text escaped twice reads back with its entities showing; in both cases the exact
    // text isn't found.
    if (shown && !plainText(page).contains(text))
        return QStringLiteral("text not shown: ") + plainText(page);
    return QString();
}

// The sources of every image the page shows, as a rich-text view reads them.
QStringList imageSources(const QString &html)
{
    // Blocks within table cells belong to the same chain as the others, so begin() and next()
    // reach them without a descent into frames or tables.
    QTextDocument document;
    document.setHtml(html);
    QStringList sources;
    for (QTextBlock b = document.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            // An image is a fragment whose character format is an image format; its name() is the
            // `src` attribute with entities already decoded, so it can be compared with a plain
            // path.
            const QTextCharFormat format = it.fragment().charFormat();
            if (format.isImageFormat())
                sources << format.toImageFormat().name();
        }
    }
    return sources;
}

using DetailField = QString OrderDetail::*;

// Every text of the order details that the work sheet shows, with an
// ordinary value.
const QList<QPair<const char *, QPair<DetailField, QString>>> &detailFields()
{
    // ordinaryInput() sets every field listed here, and workSheetDetail() gets one row per entry,
    // by index. A new entry is thus enough to have a field tested, but if the page shows its
    // value, the pages compared in ordinaryWorkSheet() change with it.
    static const QList<QPair<const char *, QPair<DetailField, QString>>> fields{
        {"shopName", {&OrderDetail::shopName, QStringLiteral("样例影楼一店")}},
        {"orderPayForKey", {&OrderDetail::orderPayForKey, QStringLiteral("YY1001")}},
        {"serviceTimes", {&OrderDetail::serviceTimes, QStringLiteral("2")}},
        {"count", {&OrderDetail::count, QStringLiteral("3")}},
        {"bName", {&OrderDetail::bName, QStringLiteral("小米")}},
        {"bSex", {&OrderDetail::bSex, QStringLiteral("女")}},
        {"birthDate", {&OrderDetail::birthDate, QStringLiteral("2022-02-02")}},
        {"mName", {&OrderDetail::mName, QStringLiteral("张三")}},
        {"mPhone", {&OrderDetail::mPhone, QStringLiteral("13800000001")}},
        {"wName", {&OrderDetail::wName, QStringLiteral("李四")}},
        {"wPhone", {&OrderDetail::wPhone, QStringLiteral("13900000002")}},
        {"s2Name", {&OrderDetail::s2Name, QStringLiteral("婚纱经典套系")}},
        {"mssId", {&OrderDetail::mssId, QStringLiteral("一店东区门市")}},
        {"serverShopId", {&OrderDetail::serverShopId, QStringLiteral("一店西区门市")}},
        {"bookTime", {&OrderDetail::bookTime, QStringLiteral("2023-04-01")}},
        {"photoDate", {&OrderDetail::photoDate, QStringLiteral("2023-05-01")}},
        {"selectPhotoDate", {&OrderDetail::selectPhotoDate, QStringLiteral("2023-05-08")}},
        {"sampleStartTime", {&OrderDetail::sampleStartTime, QStringLiteral("10:30")}},
        {"checkTruing", {&OrderDetail::checkTruing, QStringLiteral("2023-05-15")}},
        {"kanjinxiuAreaTime", {&OrderDetail::kanjinxiuAreaTime, QStringLiteral("14:00")}},
        {"compareDate", {&OrderDetail::compareDate, QStringLiteral("2023-05-18")}},
        {"kanbanAreaTime", {&OrderDetail::kanbanAreaTime, QStringLiteral("15:00")}},
        {"bookSuccess", {&OrderDetail::bookSuccess, QStringLiteral("王门市")}},
        {"wxName", {&OrderDetail::wxName, QStringLiteral("网约甲")}},
        {"tuiguangName", {&OrderDetail::tuiguangName, QStringLiteral("推广乙")}},
        {"selectPhoto", {&OrderDetail::selectPhoto, QStringLiteral("选片甲")}},
        {"yqNumber", {&OrderDetail::yqNumber, QStringLiteral("12")}},
        {"goodPNumber", {&OrderDetail::goodPNumber, QStringLiteral("30")}},
        {"vipPhotoNumber", {&OrderDetail::vipPhotoNumber, QStringLiteral("40")}},
        {"yxNumber", {&OrderDetail::yxNumber, QStringLiteral("45")}},
        {"role1", {&OrderDetail::role1, QStringLiteral("张明")}},
        {"role17", {&OrderDetail::role17, QStringLiteral("刘丽")}},
        {"role2", {&OrderDetail::role2, QStringLiteral("陈静")}},
        {"mMail", {&OrderDetail::mMail, QStringLiteral("zhang@example.com")}},
        {"role3", {&OrderDetail::role3, QStringLiteral("摄助丙")}},
        {"role16", {&OrderDetail::role16, QStringLiteral("剪辑丁")}},
        {"role4", {&OrderDetail::role4, QStringLiteral("化助戊")}},
        {"wMail", {&OrderDetail::wMail, QStringLiteral("li@example.com")}},
        {"role9Name", {&OrderDetail::role9Name, QStringLiteral("精修甲")}},
        {"role6Name", {&OrderDetail::role6Name, QStringLiteral("转档乙")}},
        {"orderPrice", {&OrderDetail::orderPrice, QStringLiteral("6999.00")}},
        {"twoSales", {&OrderDetail::twoSales, QStringLiteral("1200")}},
        {"dept", {&OrderDetail::dept, QStringLiteral("300")}},
        {"payType", {&OrderDetail::payType, QStringLiteral("微信")}},
        {"tiaose", {&OrderDetail::tiaose, QStringLiteral("调色甲")}},
        {"tiaoxiu", {&OrderDetail::tiaoxiu, QStringLiteral("修片乙")}},
        {"sheji", {&OrderDetail::sheji, QStringLiteral("周设计")}},
        {"getPhotoDateHtml", {&OrderDetail::getPhotoDateHtml, QStringLiteral("2023-06-01")}},
        {"getPhotoAreaTime", {&OrderDetail::getPhotoAreaTime, QStringLiteral("上午")}},
        {"buyNumber", {&OrderDetail::buyNumber, QStringLiteral("5")}},
        {"activeNumber", {&OrderDetail::activeNumber, QStringLiteral("6")}},
        {"morePhotoNumber", {&OrderDetail::morePhotoNumber, QStringLiteral("7")}},
        {"qualityTime", {&OrderDetail::qualityTime, QStringLiteral("2023-05-28")}},
        {"recipients", {&OrderDetail::recipients, QStringLiteral("王五")}},
        {"sjTel", {&OrderDetail::sjTel, QStringLiteral("13700000003")}},
        {"fullAddress", {&OrderDetail::fullAddress, QStringLiteral("北京北京市朝阳区一路1号")}},
        {"consumptionStatement", {&OrderDetail::consumptionStatement, QStringLiteral("加修两张")}},
        {"isUrgentTime", {&OrderDetail::isUrgentTime, QStringLiteral("2023-05-25")}},
        {"sampleServiceTimes", {&OrderDetail::sampleServiceTimes, QStringLiteral("2")}},
        {"shopDisclaimer", {&OrderDetail::shopDisclaimer, QStringLiteral("照片保存一年")}},
        {"selectPhotoName", {&OrderDetail::selectPhotoName, QStringLiteral("选片甲")}},
    };
    return fields;
}

// One text of a work sheet's input that comes from the back end, and whether
// the page shows it as text (else only as an image's source).
struct InputField {
    // Also the name of the test row, so it should be unique within the list.
    const char *name;
    std::function<void(WorkSheetHtml::Input &, const QString &)> set;
    // Entries that give no third value take this default and must appear in the page's plain text.
    // With false, workSheetInput() demands the text in an image source instead.
    bool shown = true;
};

// The reference points into `in.goods` and holds only until that list is changed or copied over,
// so callers use it at once within one expression.
OrderGoodsInfo &goodsOf(WorkSheetHtml::Input &in, const QString &id)
{
    for (OrderGoodsInfo &g : in.goods) {
        if (g.id == id)
            return g;
    }
    // Ends the program, so a goods fixture without the id stops the run here instead of letting a
    // row pass on the wrong product. The return below only gives the function a value on every
    // path.
    qFatal("no goods %s", qPrintable(id));
    return in.goods.first();
}

// Each setter overwrites one text of an input from ordinaryInput() and relies on what that built:
// products 11, 12 and 21, a child under 21, a second photo name on 11, two marked photos and two
// finished ones. Shrinking any of these there makes an index here invalid. The mark note keeps its
// "x-y-1-z-" prefix and only the part after it is replaced.
const QList<InputField> &inputFields()
{
    using In = WorkSheetHtml::Input;
    using Text = const QString &;
    static const QList<InputField> fields{
        {"product name", [](In &in, Text v) { goodsOf(in, "11").goodName = v; }},
        {"product type", [](In &in, Text v) { goodsOf(in, "11").goodTypeName = v; }},
        {"product P", [](In &in, Text v) { goodsOf(in, "11").goodPNumber = v; }},
        {"product added P", [](In &in, Text v) { goodsOf(in, "11").pNum = v; }},
        {"product sheets", [](In &in, Text v) { goodsOf(in, "11").goodPageNumber = v; }},
        {"product amount", [](In &in, Text v) { goodsOf(in, "11").goodAmount = v; }},
        {"product requirement", [](In &in, Text v) { goodsOf(in, "11").descr = v; }},
        {"product remark", [](In &in, Text v) { goodsOf(in, "11").remarks = v; }},
        {"product note", [](In &in, Text v) { goodsOf(in, "11").goodRemark = v; }},
        {"product licence note", [](In &in, Text v) { goodsOf(in, "11").authRemark = v; }},
        {"urgent product name", [](In &in, Text v) { goodsOf(in, "12").goodName = v; }},
        {"child name", [](In &in, Text v) { goodsOf(in, "21").sonGoods[0].goodName = v; }},
        {"child remark", [](In &in, Text v) { goodsOf(in, "21").sonGoods[0].remarks = v; }},
        {"product photo", [](In &in, Text v) { goodsOf(in, "11").picNames[1] = v; }},
        {"selector", [](In &in, Text v) {
             // The array is copied, changed and stored back, since withValue() returns a new
             // element. Only the first entry's name is replaced; the second keeps its own.
             QJsonArray a = in.detail.serviceTimeArray;
             a[0] = withValue(a.at(0), {QStringLiteral("role12name")}, v);
             in.detail.serviceTimeArray = a;
         }},
        {"mark note", [](In &in, Text v) { in.detail.picsMarkArr[0][1] = QStringLiteral("x-y-1-z-") + v; }},
        {"finished photo", [](In &in, Text v) { in.fineImages[0].fileName = v; }},
        {"finished photo note", [](In &in, Text v) { in.fineImages[1].descr = v; }},
        {"marked photo", [](In &in, Text v) { in.detail.picsMarkArr[1][0] = v; }, false},
        {"barcode", [](In &in, Text v) { in.barPath = QStringLiteral("D:/out/") + v + QStringLiteral("/条形码.jpg"); },
         false},
    };
    return fields;
}

} // namespace

// Tests start from a fresh ordinaryInput(), build the ordinary page, change one thing and compare
// the second page with the first, so a row fails only for its own change. The photos in m_dir are
// written once in initTestCase() and shared by all tests; the folder goes when the object is
// destroyed.
class TstSheetText : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // The slash at the end matters: file names are appended directly, and ordinaryWorkSheet()
    // replaces this exact string, slash included.
    QString thumbs() const { return m_dir.filePath(QStringLiteral("thumbs/")); }

    // An order with ordinary texts everywhere: every cell, both tables, a
    // child product, marked photos and the album are on its page.
    WorkSheetHtml::Input ordinaryInput() const
    {
        // Each entry's pointer to member picks the field to set, so this loop and the list of rows
        // can't drift apart.
        WorkSheetHtml::Input in;
        for (const auto &field : detailFields())
            in.detail.*(field.second.first) = field.second.second;
        // Not in detailFields(), because this field holds markup already: apply() fills it with
        // escaped text and "<BR>" between lines, as workSheetRequirements() checks. Plain text
        // with brackets would be wrong here.
        in.detail.orderDescr = QStringLiteral("相册加厚<BR>封面烫金");
        // Product 13 is in both entries, 11 and 21 only in the first, and 12 only as an urgent
        // one.
        in.detail.serviceTimeArray = QJsonDocument::fromJson(R"([
            {"goods":[{"id":"11"},{"id":"13"},{"id":"21"}],"urgentgoods":[{"id":"12"}],
             "order_sample_infoservicetimes":"1","role12name":"选片甲"},
            {"goods":[{"id":"13"}],"urgentgoods":[],"order_sample_infoservicetimes":"0","role12name":"选片乙"}])")
                                             .array();
        // The first string of each row is the photo's file name, those after it are its notes;
        // b.jpg has two of them.
        in.detail.picsMarkArr = {{"a.jpg", "x-y-1-z-瘦脸"}, {"b.jpg", "x-y-2-z-美白", "x-y-3-z-去痘"}};

        ProductFolderPlan::Order order;
        order.orderPayForKey = QStringLiteral("YY1001");
        order.customerNames = QStringLiteral("李四-张三");
        order.pickupTime = QStringLiteral("2023-06-01");
        order.isShowSubproduct = QStringLiteral("1");
        in.goods = GoodsReply::parse(goodsReply(), order).goods;
        for (OrderGoodsInfo &g : in.goods) {
            // Fills only the gaps: a product that the reply marks with any value keeps it.
            if (g.isUrgent.isEmpty())
                g.isUrgent = QStringLiteral("0");
            g.descr = QStringLiteral("加厚");
            g.remarks = QStringLiteral("客人自取");
            g.goodRemark = QStringLiteral("内页哑光");
            g.authRemark = QStringLiteral("可发朋友圈");
            g.pNum = QStringLiteral("2");
            g.goodPageNumber = QStringLiteral("30");
            for (OrderGoodsInfo &son : g.sonGoods)
                son.remarks = QStringLiteral("配框");
        }
        // inputFields() replaces picNames[1], so the product needs a second name beyond what the
        // reply gives.
        goodsOf(in, "11").picNames << QStringLiteral("c.jpg");
        for (const char *name : {"f1.jpg", "f2.jpg"}) {
            Image image;
            image.fileName = QString::fromLatin1(name);
            image.descr = QStringLiteral("放大");
            in.fineImages << image;
        }
        // A fixed path, not one below m_dir, so that it reads the same in the compared page on
        // every run.
        in.barPath = QStringLiteral("D:/out/2023-05-21/YY1001-服务2 李四-张三 快递/其它//条形码.jpg");
        in.thumbDir = thumbs();
        // Lies in the temporary folder as well, but ordinaryWorkSheet() puts a placeholder only
        // for thumbs(). A page that named this folder could not match its fixture.
        in.marksPath = m_dir.filePath(QStringLiteral("marks/"));
        in.now = kNow;
        return in;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        // A failure here, or in a photo below, makes Qt Test skip the test functions, so none of
        // them runs on a half-filled folder.
        QVERIFY(m_dir.isValid());
        // One photo lies flat and one stands upright, so marked photos of both shapes are on the
        // page.
        QVERIFY(SortingFixture::writePhoto(m_dir.filePath("marks/a.jpg"), QSize(40, 20)));
        QVERIFY(SortingFixture::writePhoto(m_dir.filePath("marks/b.jpg"), QSize(20, 40)));
        // Thumbnails are written for a.jpg and f1.jpg only; b.jpg, c.jpg and f2.jpg are named by
        // the input without one.
        QVERIFY(SortingFixture::writePhoto(thumbs() + "a.jpg", QSize(88, 60)));
        QVERIFY(SortingFixture::writePhoto(thumbs() + "f1.jpg", QSize(88, 60)));
    }

    // An order with ordinary texts gives the page it always gave, byte for
    // byte (the thumbnail folder of the test stands as "{thumbs}/").
    void ordinaryWorkSheet_data()
    {
        // Index into the `variants` array of ordinaryWorkSheet(): 0 is design, 1 after-sample, 2
        // the N8 export. Reordering that array silently changes what these rows test.
        QTest::addColumn<int>("tool");
        QTest::addColumn<QString>("workSheetStyle");
        QTest::addColumn<QString>("fixture");
        QTest::newRow("N8 export") << 2 << QString() << "sheets/worksheet_n8export.html";
        QTest::newRow("design, baby row") << 0 << "1" << "sheets/worksheet_design.html";
    }
    void ordinaryWorkSheet()
    {
        QFETCH(int, tool);
        QFETCH(QString, workSheetStyle);
        QFETCH(QString, fixture);
        const SortingVariant variants[] = {SortingVariant::design(), SortingVariant::afterSample(),
                                           SortingVariant::n8Export()};
        WorkSheetHtml::Input in = ordinaryInput();
        in.style = variants[tool].page;
        in.workSheetStyle = workSheetStyle;
        // The temporary folder has a new name on each run, so its path must be swapped for the
        // placeholder before the bytes are compared.
        const QString page = WorkSheetHtml::build(in).replace(thumbs(), QStringLiteral("{thumbs}/"));
        const QByteArray expected = fixtureBytes(fixture);
        // Tells a missing fixture from a page that differs.
        QVERIFY(!expected.isEmpty());
        QCOMPARE(page.toUtf8(), expected);
    }

    void ordinaryShippingSheet()
    {
        ExpressHtml sheet;
        const QByteArray expected = fixtureBytes(QStringLiteral("sheets/express.html"));
        QVERIFY(!expected.isEmpty());
        QCOMPARE(sheet.getExpressHtml(goodsReply(), kNow).toUtf8(), expected);
    }

    // A back-end text full of markup in any one field: the page has the
    // markup of the ordinary page, no more, and shows the text as it is.
    void workSheetDetail_data()
    {
        QTest::addColumn<int>("field");
        for (int i = 0; i < detailFields().size(); ++i)
            QTest::newRow(detailFields().at(i).first) << i;
    }
    void workSheetDetail()
    {
        QFETCH(int, field);
        WorkSheetHtml::Input in = ordinaryInput();
        in.workSheetStyle = QStringLiteral("1");   // the baby's cells too
        // Built after the style is set and before the field is changed, so the hostile text is the
        // only difference between the two pages.
        const QString ordinary = WorkSheetHtml::build(in);
        in.detail.*(detailFields().at(field).second.first) = kHostile;
        const QString wrong = mismatch(ordinary, WorkSheetHtml::build(in), kHostile);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }

    void workSheetInput_data()
    {
        QTest::addColumn<int>("field");
        for (int i = 0; i < inputFields().size(); ++i)
            QTest::newRow(inputFields().at(i).name) << i;
    }
    void workSheetInput()
    {
        QFETCH(int, field);
        const InputField &f = inputFields().at(field);
        WorkSheetHtml::Input in = ordinaryInput();
        const QString ordinary = WorkSheetHtml::build(in);
        f.set(in, kHostileName);
        const QString page = WorkSheetHtml::build(in);
        const QString wrong = mismatch(ordinary, page, kHostileName, f.shown);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
        // An image's source reads back as the file it names.
        const QStringList sources = imageSources(page);
        bool named = false;
        for (const QString &source : sources)
            named = named || source.contains(kHostileName);
        // Binds only the fields not shown as text: for the others `f.shown` already makes it true.
        // For "marked photo" the name must turn up decoded in some source; contains() is used
        // because the source has a folder around the name.
        QVERIFY2(named || f.shown, qPrintable(sources.join('\n')));
    }

    // The thumbnail folder of the order lies below the folders the shop
    // names: its path goes into the page's image sources as it is.
    void workSheetThumbnailFolder()
    {
        WorkSheetHtml::Input in = ordinaryInput();
        const QString ordinary = WorkSheetHtml::build(in);
        in.thumbDir = m_dir.filePath(QStringLiteral("a&b \"c\" <i>/"));
        // The new folder starts empty, so it needs its own copies of the two thumbnails whose
        // sources are checked below.
        QVERIFY(SortingFixture::writePhoto(in.thumbDir + "a.jpg", QSize(88, 60)));
        QVERIFY(SortingFixture::writePhoto(in.thumbDir + "f1.jpg", QSize(88, 60)));
        const QString page = WorkSheetHtml::build(in);
        // Every text contains the empty string, so this compares the bracket counts alone; the
        // sources are checked separately.
        QVERIFY(mismatch(ordinary, page, QString()).isEmpty());
        const QStringList sources = imageSources(page);
        // The path is appended as it is, so an absolute path that begins with "/" gives four
        // slashes in a row, and the page must do the same.
        QVERIFY(sources.contains("file:///" + in.thumbDir + "a.jpg"));
        QVERIFY(sources.contains("file:///" + in.thumbDir + "f1.jpg"));
        QVERIFY(sources.contains("file:///" + in.thumbDir + "marks/a.jpg"));
        // The marked photo's copy went where the page says.
        QVERIFY(QFile::exists(in.thumbDir + "marks/a.jpg"));
    }

    // The order's written requirements keep their lines and show as text.
    void workSheetRequirements()
    {
        const QJsonObject reply{{"order", QJsonObject{{"orderdescr", "一行 <b>&amp;\n二行 </td>"}}}};
        WorkSheetHtml::Input in = ordinaryInput();
        in.detail.apply(reply, "YY1001", "2", {}, "P1");
        // Escaping has to come before the line break is turned into "<BR>", or the tag would be
        // escaped too. The "&amp;" typed by the user becomes "&amp;amp;", so that it shows as
        // "&amp;" again and not as "&".
        QCOMPARE(in.detail.orderDescr, QStringLiteral("一行 &lt;b&gt;&amp;amp;<BR>二行 &lt;/td&gt;"));
        const QString page = WorkSheetHtml::build(in);
        // The "<BR>" reads back as a line break, so the plain text equals the text that went into
        // the reply.
        QVERIFY(plainText(page).contains(QStringLiteral("一行 <b>&amp;\n二行 </td>")));
        // Both contacts in one text keep the line between them.
        const QJsonObject contacts{{"order", QJsonObject{{"mqq", "<i>1"}, {"wqq", "2&"}}}};
        in.detail.apply(contacts, "YY1001", "2", {}, "P1");
        QCOMPARE(in.detail.qqText, QStringLiteral("&lt;i&gt;1<BR>2&amp;"));
    }

    void shippingSheet_data()
    {
        // Each path must exist in the goods fixture: withValue() would create a misspelled key
        // instead of failing, and the row would then report a text that isn't shown.
        QTest::addColumn<QString>("path");
        for (const char *path :
             {"order/role12name", "order/servicetimes", "order/pickuptime", "order/isurgenttime",
              "order_info/orderpayforkey", "order_info/wname", "order_info/mname", "order_info/wphone",
              "order_info/mphone", "order/ordergoods0/0/goodname", "order/ordergoods0/0/goodtypename",
              "order/ordergoods0/0/goodamount", "order/ordergoods0/0/goodpnumber",
              "order/ordergoods0/0/orderaddress/name", "order/ordergoods0/0/orderaddress/phone",
              "order/ordergoods0/0/orderaddress/postcode", "order/ordergoods0/0/orderaddress/province",
              "order/ordergoods0/0/orderaddress/city", "order/ordergoods0/0/orderaddress/county",
              "order/ordergoods0/0/orderaddress/address", "order/ordergoods2/0/goodname",
              "order/ordergoods2/0/son_good/0/goodname"})
            QTest::newRow(path) << QString::fromLatin1(path);
    }
    void shippingSheet()
    {
        // One ExpressHtml builds both pages, so anything carried over from the first call would
        // show up as a difference in the second.
        QFETCH(QString, path);
        ExpressHtml sheet;
        const QString ordinary = sheet.getExpressHtml(goodsReply(), kNow);
        const QJsonObject reply = withValue(goodsReply(), path.split('/'), kHostile).toObject();
        const QString wrong = mismatch(ordinary, sheet.getExpressHtml(reply, kNow), kHostile);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
    }
};

// Starts a GUI application object, which the fonts and layout behind QTextDocument need; the
// guiless variant would not do for plainText() and imageSources().
QTEST_MAIN(TstSheetText)
#include "tst_sheettext.moc"
