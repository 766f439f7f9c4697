/*
 * Builds the printable work sheet of an order as one HTML string, appended from top to bottom out
 * of the Input that build() is given. The order's detail supplies the text, its service times say
 * which goods go into which table, and the goods records, looked up by id, fill the rows. Pictures
 * are not embedded but named by file URLs, so the sheet depends on files in the thumbnail folder,
 * whose widths are measured while the cells are written. The one thing written to disk on the way
 * is a copy of each marked photo; a copy that fails is collected for the caller and does not stop
 * the sheet.
 */
#include "worksheethtml.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "separateoutputtree.h"
#include "sortinglog.h"
#include "sortingnames.h"
#include "wholefile.h"

#include <QHash>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Both tags stop inside an open src attribute: whoever uses one must append the escaped path and
// then the closing quote. Giving one side alone lets the viewer work out the other in proportion.
const QString kThumbWidthTag = QStringLiteral("<img width=\"83\" src=\"file:///");
const QString kThumbHeightTag = QStringLiteral("<img height=\"83\" src=\"file:///");

// Width of a picture file without decoding it; 0 when it cannot be read.
int pictureWidth(const QString &path)
{
    // The format is taken from the file's bytes, so a picture whose suffix does not match its
    // content is still measured. A missing or unreadable file ends up with a width that is not 88,
    // which sends photoCells() to the height tag.
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.size().width();
}

// The kinds change nothing but the spacing of the markup around the photo cells; the pictures and
// their sizing are the same for all three.
enum class PhotoRowKind { UrgentProduct, IndentedRow, OrdinaryChild };

// Lays the photos out six to a row and returns the bare rows, which build() wraps in a table. A
// row opens before photo 0, 6, 12 and closes after 5, 11, 17: eight names open two rows and close
// the first, and the second ends with the caller's table. An empty list gives an empty string.
QString photoCells(const QStringList &picNames, const QString &thumbDir, PhotoRowKind kind)
{
    const bool outer = kind == PhotoRowKind::UrgentProduct;
    const QString rowOpen = outer ? QStringLiteral("<tr bgcolor=\"#FFFFFF\">") : QStringLiteral("  <tr bgcolor=\"#FFFFFF\">");
    const QString rowClose = outer ? QStringLiteral("</tr>") : QStringLiteral("  </tr>");
    const QString widthCell = outer ? QStringLiteral("<td width=5%><div align=\"center\"><span class=\"style3\">")
                                    : kind == PhotoRowKind::OrdinaryChild
                    ? QStringLiteral("    <td  width=5%><div align=\"center\"><span class=\"style3\">")
                    : QStringLiteral("    <td width=5%><div align=\"center\"><span class=\"style3\">");
    const QString heightCell = outer ? QStringLiteral("<td width=5%><div align=\"center\"><span class=\"style3\">")
                                     : QStringLiteral("    <td width=5%><div align=\"center\"><span class=\"style3\">");
    QString h;
    for (int p = 0; p < picNames.size(); ++p) {
        const QString name = FileOperation::getFileName(picNames.at(p));
        if (p % 6 == 0)
            h += rowOpen;
        // A thumbnail exactly 88 pixels wide is fixed at width 83, anything else at height 83. So
        // 88x60 is shown about 83x57, and 60x88 about 57x83. The thumbnail must already be on disk
        // here, or the choice falls to the height.
        const bool byWidth = pictureWidth(thumbDir + name) == 88;
        // Folder and name are joined without a separator, so `thumbDir` has to end with one. The
        // path is escaped because a file name may hold characters such as & that mean something in
        // HTML.
        h += (byWidth ? widthCell + kThumbWidthTag : heightCell + kThumbHeightTag) + (thumbDir + name).toHtmlEscaped()
                + QStringLiteral("\"><br>") + name.toHtmlEscaped() + QStringLiteral("</div></td>");
        if (p % 6 == 5)
            h += rowClose;
    }
    return h;
}

// The eleven (product) or ten (child) cells of a goods row.
QString goodsCells(const OrderGoodsInfo &g, bool indented, bool withNumber, int number, int &photoCount)
{
    // Returns the cells without the surrounding row, so the caller opens and closes it. `number`
    // matters only when `withNumber` is set, and `photoCount` is a running sum that is added to,
    // not set.
    const QString in = indented ? QStringLiteral("    ") : QString();
    const QString center = in + QStringLiteral("<td align=\"center\">");
    const QString name = in + QStringLiteral("<td align=\"left\" class=\"style2\">");
    const QString left = in + QStringLiteral("<td align=\"left\">");
    const QString bold = in + QStringLiteral("<td align=\"center\" class=\"style2\">");
    const QString end = QStringLiteral("</td>");
    QString h;
    if (withNumber)
        h += center + QString::number(number) + end;
    h += name + g.goodName.toHtmlEscaped() + end;
    h += left + g.goodTypeName.toHtmlEscaped() + end;
    // Goods of type id 33 fill the three page columns and count towards the photo total. Other
    // goods get three empty cells instead, since leaving them out would shift the remaining cells
    // under the wrong headings.
    if (g.goodTypeId == QLatin1String("33")) {
        h += center + g.goodPNumber.toHtmlEscaped() + end;
        h += center + g.pNum.toHtmlEscaped() + end;
        h += bold + g.goodPageNumber.toHtmlEscaped() + end;
        // A page number that is not a whole decimal number adds nothing: "12" adds 12, while an
        // empty text or "12a" adds 0. The text itself is still printed as it came.
        bool ok = false;
        const int pages = g.goodPageNumber.toInt(&ok, 10);
        photoCount += ok ? pages : 0;
    } else {
        h += in + QStringLiteral("<td align=\"center\"></td>");
        h += in + QStringLiteral("<td align=\"center\"></td>");
        h += indented ? in + QStringLiteral("<td align=\"center\" class=\"style2\"></td>")
                      : QStringLiteral("<td align=\"center\"></td>");
    }
    h += bold + g.goodAmount.toHtmlEscaped() + end;
    // These last four cells follow the order of the headings in build(): making requirement,
    // remark, internal description, external authorisation remark. Moving a cell here means moving
    // its heading there.
    h += left + g.descr.toHtmlEscaped() + end;
    h += left + g.remarks.toHtmlEscaped() + end;
    h += left + g.goodRemark.toHtmlEscaped() + end;
    h += left + g.authRemark.toHtmlEscaped() + end;
    return h;
}

} // namespace

// Loads the photo, stores a copy of it and returns the loaded picture, so that build() can tell
// landscape from portrait without opening the file again. The picture comes back even when the
// copy could not be written. The three pointers are optional and checked before use.
QImage WorkSheetHtml::copyMarkedPhoto(const QString &marksPath, const QString &copyDir, const QString &name,
                                      SeparateMessage *unwritten, ShareWatch::Call *call, bool *copyDirMade)
{
    // The watched call is told which folder comes next before the access that may block, first the
    // source here and later the destination, so a stall is put down to the right place.
    if (call)
        call->waitsOn(marksPath);
    const QImage image = ImageOperation::loadImageFile(marksPath + name);
    // A mark without its photo in "marks/" has nothing to copy.
    if (image.isNull())
        return image;
    if (call)
        call->waitsOn(copyDir);
    // The folder is made only once a photo has really loaded. With a flag from the caller, later
    // photos skip the step after the first success, while a failed attempt is repeated for the
    // next photo; without a flag it is tried each time.
    if (!copyDirMade || !*copyDirMade) {
        const bool made = FileOperation::makeDir(copyDir);
        if (copyDirMade)
            *copyDirMade = made;
    }
    // The data is written as JPG whatever suffix the name carries. An empty result means success;
    // otherwise it holds the reason, which goes to the log and, if the caller passed a message,
    // into its list of failed copies.
    const QString failure = WholeFile::writeImage(copyDir + name, image, "JPG");
    if (!failure.isEmpty()) {
        qCDebug(lcSorting) << "marked photo not copied:" << copyDir + name << failure;
        if (unwritten)
            unwritten->failedCopies << SeparateMessage::failedCopy(marksPath + name, copyDir + name, failure);
    }
    return image;
}

// Turns one mark text into a list item, using the third and fifth of its parts between hyphens.
// "a-b-3-c-eyes" becomes "3. eyes".
QString WorkSheetHtml::markItem(const QString &markText)
{
    // Empty parts are kept because the parts are found by position: in "a--3-c-eyes" the number
    // would otherwise move from index 2 to 1. Missing parts read as empty, so a text that is too
    // short gives number 0 and no words.
    const QStringList parts = markText.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    bool ok = false;
    int n = parts.value(2).toInt(&ok, 10);
    if (!ok)
        n = 0;
    // The number is filled in first and the free text last, so a "%1" or "%2" inside the text is
    // printed as typed and not taken for a placeholder.
    return QStringLiteral("<li>") + QStringLiteral("%1. %2").arg(n).arg(parts.value(4).toHtmlEscaped())
            + QStringLiteral("</li>");
}

// Sections are appended strictly in page order, and several tables or cells opened in one
// statement are closed in a later one, so a block can't be moved without its counterpart. The call
// also reads thumbnails and marked photos and writes copies, so it can take as long as those
// folders need to answer.
QString WorkSheetHtml::build(const Input &in, int *photoCountOut, SeparateMessage *unwritten)
{
    const OrderDetail &d = in.detail;
    QString h;

    // 1. Head and style.
    for (const char *piece : {"<HTML>", "<head>", "<meta http-equiv=\"Content-Language\" content=\"zh-cn\">",
                              "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb232\">", "<title></title>",
                              "</head>", "<body leftmargin=\"0\">", "<div align=\"center\">", "<style type=\"text/css\">",
                              "<!--"})
        h += QString::fromUtf8(piece);
    for (const char *piece :
         {".style1 {", "\tfont-size: 24px;", "\tfont-weight: bold;", "\tfont-family: \"微软雅黑\",\"Tahoma\";", "}",
          ".style2 {", "\tfont-size: 16px;", "\tfont-weight: bold;", "\tfont-family: \"微软雅黑\",\"Tahoma\";", "}",
          ".style4 {", "\tfont-size: 16px;", "\tfont-weight: bold;", "\tfont-family: \"黑体\",\"Tahoma\";", "}",
          ".style3 {", "\tfont-size: 12px;", "\tfont-family: \"微软雅黑\",\"Tahoma\";", "}",
          ".justify1 {", "\tdisplay:inline-block;", "\twidth:100%;;", "   overflow:hidden;", "}",
          "body,td,th {", "\tfont-size: 14px;", "\tfont-family: \"微软雅黑\",\"Tahoma\";", "}",
          "p { margin: 0px; padding: 0px;}", "-->", "</style>"})
        h += QString::fromUtf8(piece);

    // 2. Title.
    h += QStringLiteral("<p><table width=100%  border=0 cellspacing=0 cellpadding=1;><tr bgcolor=\"#FFFFFF\"><td width=33%>"
                        "<div align=\"center\"></div></td><td width=33%><div align=\"center\">");
    // Values from the order are escaped as they are joined in, so that a < or & in a shop or
    // customer name shows as text and doesn't break the table.
    h += QStringLiteral("<span align=\"center\" class=\"style1\">") + d.shopName.toHtmlEscaped()
            + QStringLiteral("</span>");
    h += QStringLiteral("</div></td><td width=33%><div align=\"center\">");
    h += QStringLiteral("<img  align=\"center\" src=\"file:///") + in.barPath.toHtmlEscaped() + QStringLiteral("\" />");
    h += QStringLiteral("</div></td></tr></table></p>");
    h += QStringLiteral("<br>");

    // 3. Order data.
    const QString label = QStringLiteral("    <td class=\"td_thin\" width=\"25%\"><div align=\"left\">");
    const QString cellEnd = QStringLiteral("</div></td>");
    // Escapes the value but not the label, so labels must be fixed markup from this code. Each
    // cell is a quarter of the width, which is why the rows below are made of four cells or of
    // wider ones that span the rest.
    const auto cell = [&](const QString &text, const QString &value) {
        return label + text + value.toHtmlEscaped() + cellEnd;
    };
    const auto row = [](const QString &cells) { return QStringLiteral("  <tr>") + cells + QStringLiteral("  </tr>"); };
    h += QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
    h += QStringLiteral("<tr><td align=\"center\">");
    h += QStringLiteral("<table width=\"100%\"  border=\"1\" cellspacing=\"0\" cellpadding=\"1\">");
    // Both counts are filled in by one arg() call, so a percent sign in the first value can't be
    // mistaken for the second placeholder. Number A7 with 2 and 3 gives "A7(服务次:2/3)".
    const QString orderNumber = d.orderPayForKey + QStringLiteral("(服务次:")
            + QStringLiteral("%1/%2").arg(d.serviceTimes, d.count) + QStringLiteral(")");
    // This escaped form is for the branch that builds its cell by hand. The other branch passes
    // the raw `orderNumber`, because cell() escapes it and doing so twice would show the entities.
    const QString orderNumberText = orderNumber.toHtmlEscaped();
    // Style "1" shares the first row between the order number and the baby's data; any other value
    // gives the order number the full row and leaves the baby's data out.
    if (in.workSheetStyle == QLatin1String("1"))
        h += row(cell(QStringLiteral("订单号:   "), orderNumber) + cell(QStringLiteral("宝宝姓名:   "), d.bName)
                 + cell(QStringLiteral("宝宝性别:   "), d.bSex) + cell(QStringLiteral("宝宝生日:   "), d.birthDate));
    else
        h += row(QStringLiteral("    <td class=\"td_thin\" colspan=\"4\"><div align=\"center\">订单号:   ")
                 + orderNumberText + cellEnd);
    h += row(cell(QStringLiteral("男士:   "), d.mName) + cell(QStringLiteral("手机:   "), d.mPhone)
             + cell(QStringLiteral("女士:   "), d.wName) + cell(QStringLiteral("手机:   "), d.wPhone));
    h += row(cell(QStringLiteral("套系:   "), d.s2Name) + cell(QStringLiteral("预约店:   "), d.mssId)
             + cell(QStringLiteral("服务店:   "), d.serverShopId) + cell(QStringLiteral("预约日期:   "), d.bookTime));
    h += row(cell(QStringLiteral("拍照日期:   "), d.photoDate)
             + cell(QStringLiteral("选片日期:   "), d.selectPhotoDate + QLatin1Char(' ') + d.sampleStartTime)
             + cell(QStringLiteral("看精修日期:   "), d.checkTruing + QLatin1Char(' ') + d.kanjinxiuAreaTime)
             + cell(QStringLiteral("看版日期:   "), d.compareDate + QLatin1Char(' ') + d.kanbanAreaTime));
    h += row(cell(QStringLiteral("门市:   "), d.bookSuccess) + cell(QStringLiteral("网约:   "), d.wxName)
             + cell(QStringLiteral("推广:   "), d.tuiguangName) + cell(QStringLiteral("选片师:   "), d.selectPhoto));
    h += row(cell(QStringLiteral("对比片选中张数:   "), d.yqNumber) + cell(QStringLiteral("相册P数:   "), d.goodPNumber)
             + cell(QStringLiteral("套系约定精修:   "), d.vipPhotoNumber) + cell(QStringLiteral("已选张数:   "), d.yxNumber));
    h += row(cell(QStringLiteral("摄影师:   "), d.role1) + cell(QStringLiteral("摄像师:   "), d.role17)
             + cell(QStringLiteral("化妆师:   "), d.role2) + cell(QStringLiteral("男士邮箱:   "), d.mMail));
    h += row(cell(QStringLiteral("摄助:   "), d.role3) + cell(QStringLiteral("剪辑师:   "), d.role16)
             + cell(QStringLiteral("化助:   "), d.role4) + cell(QStringLiteral("女士邮箱:   "), d.wMail));
    // Two empty cells keep this row at four columns like its neighbours.
    const QString emptyCell = label + cellEnd;
    h += row(cell(QStringLiteral("精修师:   "), d.role9Name) + cell(QStringLiteral("转档师:   "), d.role6Name) + emptyCell
             + emptyCell);
    h += row(cell(QStringLiteral("预约金额:   "), d.orderPrice) + cell(QStringLiteral("二销总额:   "), d.twoSales)
             + cell(QStringLiteral("二销欠款:   "), d.dept) + cell(QStringLiteral("支付方式:   "), d.payType));
    h += row(cell(QStringLiteral("样前对比片:   "), d.tiaose) + cell(QStringLiteral("样后修片师:   "), d.tiaoxiu)
             + cell(QStringLiteral("设计师:   "), d.sheji)
             + cell(QStringLiteral("发货日期:   "), d.getPhotoDateHtml + QLatin1Char(' ') + d.getPhotoAreaTime));
    // The quality date has its own colour, so its cell is written without cell() and must do its
    // own escaping.
    h += row(cell(QStringLiteral("购买毛底张数:   "), d.buyNumber) + cell(QStringLiteral("赠送精修张数:   "), d.activeNumber)
             + cell(QStringLiteral("购买精修张数:   "), d.morePhotoNumber)
             + QStringLiteral("    <td class=\"td_thin\" width=\"25%\" style=\"color: #FF3300;\"><div align=\"left\">质检日期:   ")
             + d.qualityTime.toHtmlEscaped() + cellEnd);
    // The sheet's style chooses between separate cells for name, phone and address and a single
    // cell across the row with all three. The same values are printed either way.
    if (in.style.recipientCells)
        h += row(cell(QStringLiteral("收件人姓名:   "), d.recipients) + cell(QStringLiteral("收件人电话:   "), d.sjTel)
                 + QStringLiteral("    <td class=\"td_thin\" colspan=\"50%\"><div align=\"left\">收件地址：  ")
                 + d.fullAddress.toHtmlEscaped() + cellEnd);
    else
        h += row(QStringLiteral("    <td class=\"td_thin\" colspan=\"4\"><div align=\"left\">收件人姓名:   ")
                 + d.recipients.toHtmlEscaped() + QStringLiteral("     电话：") + d.sjTel.toHtmlEscaped()
                 + QStringLiteral("    地址：") + d.fullAddress.toHtmlEscaped() + cellEnd);
    h += QStringLiteral("</table></td></tr></table>");
    h += QStringLiteral("<BR>");

    // 4. Written requirements.
    const auto requirement = [](const QString &heading, const QString &text) {
        // `text` goes in as ready markup, so a plain value has to be escaped by the caller, as is
        // done for the consumption statement. `heading` is fixed text.
        return QStringLiteral("<table width=\"100%\"  border=\"0\">") + QStringLiteral("  <tr>")
                + QStringLiteral("    <td align=\"left\"><span class=\"style2\">") + heading + QStringLiteral("</span></td>")
                + QStringLiteral("  </tr>") + QStringLiteral("</table>")
                + QStringLiteral("<table width=\"100%\" cellspacing=\"0\" border=\"1\">")
                + QStringLiteral("  <tr>  <td align=\"left\"><span>") + text + QStringLiteral("&nbsp;")
                + QStringLiteral("</span></td></tr>") + QStringLiteral("</table>") + QStringLiteral("<BR>");
    };
    // An empty requirement leaves out its heading and box altogether.
    if (!d.orderDescr.isEmpty())
        h += requirement(QStringLiteral("总体要求"), d.orderDescr);
    if (!d.consumptionStatement.isEmpty())
        h += requirement(QStringLiteral("消费要求"), d.consumptionStatement.toHtmlEscaped());

    // 5. Marked photos.
    qCDebug(lcSorting) << "markPath====" << in.marksPath;
    if (!d.picsMarkArr.isEmpty()) {
        h += QStringLiteral("<table width=\"100%\"  border=\"0\">") + QStringLiteral("  <tr>")
                + QStringLiteral("    <td align=\"left\"><span class=\"style2\">调修要求</span></td>") + QStringLiteral("  </tr>")
                + QStringLiteral("</table>")
                + QStringLiteral("<table cellspacing=\"0\" cellspacing=\"10\" cellpadding=\"10\" width=\"100%\" frame=\"box\">");
        const QString copyDir = in.thumbDir + SeparateOutputTree::markedCopies;
        // Lives outside the loop so that the copies of one sheet share it, and the folder is not
        // made again for every photo.
        bool copyDirMade = false;
        for (int l = 0; l < d.picsMarkArr.size(); ++l) {
            // Item 0 is the photo's file name and the items after it are its mark texts, which is
            // why the list below starts at 1. Two photos share a row: with three, rows open at 0
            // and 2, and the table's end closes the second.
            const QStringList &entry = d.picsMarkArr.at(l);
            if (l % 2 == 0)
                h += QStringLiteral("<tr>");
            const QString name = entry.value(0);
            // The name becomes part of a path that is read and of one that is written, so a
            // refused name is neither loaded nor copied. Its cell and marks still appear on the
            // sheet, with a null picture standing in for the size.
            const QImage image = SortingNames::isSafePhotoName(name)
                    ? copyMarkedPhoto(in.marksPath, copyDir, name, unwritten, in.call, &copyDirMade)
                    : QImage();
            qCDebug(lcSorting) << "tempPath Path:" << copyDir + name;
            h += QStringLiteral("<td>");
            // The sheet shows the copy in the thumbnail folder, not the photo in the marks folder.
            // A landscape picture is limited to width 120; a portrait or square one, and also a
            // null one with its sides both 0, to height 120.
            h += QStringLiteral("<img style=\"margin-right: 10;\" src=\"file:///") + (copyDir + name).toHtmlEscaped()
                    + QStringLiteral("\"")
                    + (image.width() > image.height() ? QStringLiteral("width=\"120\"") : QStringLiteral("height=\"120\""))
                    + QStringLiteral("align=\"left\"") + QStringLiteral(">");
            // The list tag comes from the style and is used again for the closing tag, so the two
            // match whichever list it names.
            h += QLatin1Char('<') + in.style.markListTag + QStringLiteral(" style=\"list-style-type: none;\">");
            for (int m = 1; m < entry.size(); ++m)
                h += markItem(entry.at(m));
            h += QStringLiteral("</") + in.style.markListTag + QStringLiteral("></td>");
            if (l % 2 == 1)
                h += QStringLiteral("</tr>");
        }
        h += QStringLiteral("</table>") + QStringLiteral("<BR>");
    }

    // 6. Product heading and goods map (the last record of an id counts).
    h += QStringLiteral("<p><span class=\"style2\">指定制作</span></p>");
    // Inserting replaces an earlier record with the same id, so for duplicates the later one in
    // `in.goods` is used.
    QHash<QString, OrderGoodsInfo> goodsMap;
    for (const OrderGoodsInfo &g : in.goods)
        goodsMap.insert(g.id, g);
    // The index operator adds a default-constructed record for an unknown id, so a lookup never
    // fails but may grow the map. Don't hold the returned reference across another lookup.
    const auto lookup = [&goodsMap](const QString &id) -> OrderGoodsInfo & { return goodsMap[id]; };

    // 7. Product tables per service time.
    int photoCount = 0;
    // Counts from 1 because the number is printed as the selection time ("1/3"); the array access
    // takes the 1 off again.
    for (int i = 1; i <= d.serviceTimeArray.size(); ++i) {
        const QJsonObject serviceTime = d.serviceTimeArray.at(i - 1).toObject();
        const QJsonArray goods = serviceTime.value(QLatin1String("goods")).toArray();
        const QJsonArray urgentGoods = serviceTime.value(QLatin1String("urgentgoods")).toArray();
        const QString sample = serviceTime.value(QLatin1String("order_sample_infoservicetimes")).toString();
        // Escaped once here, since both headings below insert it as it is.
        const QString selector = serviceTime.value(QLatin1String("role12name")).toString().toHtmlEscaped();
        // An id that is stored as a JSON number reads as an empty string here, so only text ids
        // find their record.
        const auto idOf = [](const QJsonValue &v) { return v.toObject().value(QLatin1String("id")).toString(); };

        // For each service time the urgent goods come first and then the ordinary ones, each in a
        // table of its own. A list without entries produces no table, not even a heading.
        for (const bool urgent : {true, false}) {
            const QJsonArray &entries = urgent ? urgentGoods : goods;
            if (entries.isEmpty())
                continue;
            h += urgent ? QStringLiteral("<table class=\"thinborder\" width=\"100%\" border=\"1\" cellspacing=\"0\" cellpadding=\"1\">")
                        : QStringLiteral("<table class=\"thinborder\" width=\"100%\"  border=\"1\" cellspacing=\"0\" cellpadding=\"1\">");
            h += urgent ? QStringLiteral("  <tr>  <td colspan=\"11\"><span class=\"style4\"><font font-weight: bold; color=\"#FF0000\">加急件：")
                        : QStringLiteral("  <tr>  <td colspan=\"11\"><span class=\"style2\"><font color=\"#000000\">普通件：");
            // A sample value of "0" replaces the selection count and the selector's name with a
            // note that the products have not been handled. The pick-up date after it is printed
            // in both cases.
            if (sample == QLatin1String("0"))
                h += QStringLiteral("未操作产品");
            else if (urgent)
                h += QStringLiteral("选片次:") + QString::number(i) + QLatin1Char('/') + d.sampleServiceTimes.toHtmlEscaped()
                        + QStringLiteral("  选片师: <span style=\"color: 000000\">") + selector + QStringLiteral("</span>  ");
            else
                h += QStringLiteral("选片次:") + QString::number(i) + QLatin1Char('/') + d.sampleServiceTimes.toHtmlEscaped()
                        + QStringLiteral("  选片师:") + selector + QStringLiteral("  ");
            h += (urgent ? d.isUrgentTime : d.getPhotoDateHtml).toHtmlEscaped() + QStringLiteral("取件");
            h += QStringLiteral("</font></span>&nbsp;</td></tr>");

            h += QStringLiteral("  <tr bgcolor=\"#CCCCCC\">");
            h += QStringLiteral("    <td width=\"5%\"><div align=\"center\">序号</div></td>");
            h += QStringLiteral("    <td width=\"10%\"><div align=\"center\">名称</div></td>");
            h += QStringLiteral("    <td width=\"5%\"><div align=\"center\">类别</div></td>");
            h += QStringLiteral("    <td width=\"5%\"><div align=\"center\">P数</div></td>");
            h += QStringLiteral("    <td width=\"5%\"><div align=\"center\">加P数</div></td>");
            h += QStringLiteral("    <td width=\"5%\"><div align=\"center\">张数</div></td>");
            h += QStringLiteral("    <td width=\"5%\"><div align=\"center\">数量</div></td>");
            const QString headOpen = QStringLiteral("    <td width=\"");
            const QString headMid = QStringLiteral("\"><div align=\"center\">");
            // The requirement and remark columns take their widths from the style, separately for
            // urgent and ordinary tables; the other columns are fixed.
            h += headOpen + (urgent ? in.style.urgentRequirementWidth : in.style.ordinaryRequirementWidth) + headMid
                    + QStringLiteral("制作要求</div></td>");
            h += headOpen + (urgent ? in.style.urgentRemarkWidth : in.style.ordinaryRemarkWidth) + headMid
                    + QStringLiteral("备注</div></td>");
            h += QStringLiteral("    <td width=\"15%\"><div align=\"center\">产品说明(对内)</div></td>");
            h += QStringLiteral("    <td width=\"15%\"><div align=\"center\">授权备注(对外)</div></td>");
            h += QStringLiteral("  </tr>");

            // Product number and photo sum start afresh for each table, so the totals row speaks
            // for its own table alone.
            int number = 0;
            photoCount = 0;
            for (const QJsonValue &entry : entries) {
                // Taken as a copy, because the lookups for its children below may add records to
                // the map while the product is still in use.
                const OrderGoodsInfo product = lookup(idOf(entry));
                // An urgent table shows records marked "1", children included. An ordinary one
                // shows those marked "0" that are not children, since children appear under their
                // product. A record with any other mark is skipped, and skipped records use up no
                // number.
                const bool shown = urgent ? product.isUrgent == QLatin1String("1")
                                          : !product.isChild && product.isUrgent == QLatin1String("0");
                if (!shown)
                    continue;
                ++number;
                h += urgent ? QStringLiteral("<tr>") : QStringLiteral("  <tr>");
                h += goodsCells(product, !urgent, true, number, photoCount);
                h += QStringLiteral("</tr>");

                // Each child may be replaced by the record that carries its id.
                QList<OrderGoodsInfo> children;
                int photoRows = 0;
                for (const OrderGoodsInfo &son : product.sonGoods) {
                    // Starts from the record embedded in the product, which stays in use when no
                    // fuller one is found. Urgent children are looked for among this service
                    // time's urgent goods, ordinary ones among all goods of the order.
                    OrderGoodsInfo child = son;
                    if (urgent) {
                        for (const QJsonValue &u : urgentGoods) {
                            const OrderGoodsInfo &candidate = lookup(idOf(u));
                            if (candidate.id == son.id)
                                child = candidate;
                        }
                    } else {
                        for (const OrderGoodsInfo &candidate : in.goods) {
                            if (candidate.id == son.id) {
                                child = candidate;
                                // Counts the extra table rows for photos, which the row span of an
                                // ordinary product needs.
                                photoRows += candidate.picNames.isEmpty() ? 0 : 1;
                            }
                        }
                    }
                    children << child;
                }
                // Must equal the number of rows the loop below writes, or the table shifts. Urgent
                // children take two rows each, photos or not, so three need 6; three ordinary
                // children of which one has photos need 3 + 1 = 4.
                const int span = urgent ? 2 * children.size() : children.size() + photoRows;
                for (int c = 0; c < children.size(); ++c) {
                    const OrderGoodsInfo &child = children.at(c);
                    qCDebug(lcSorting) << (urgent ? "加急子产品名称：" : "子产品名称：") << child.goodName << child.picNames.size();
                    h += QStringLiteral(" <tr>");
                    // The spanning cell is written with the first child only and fills the number
                    // column beside all of them. That is why child rows have ten cells where
                    // product rows have eleven. The style's text ends both the attribute and the
                    // tag.
                    if (c == 0)
                        h += QStringLiteral("    <td rowspan=\"") + QString::number(span)
                                + QStringLiteral("\" style=\"height: 0px ") + in.style.spanCellEnd;
                    // No number is printed for a child, but its pages still go into the table's
                    // photo sum through the reference.
                    h += goodsCells(child, true, false, 0, photoCount);
                    h += QStringLiteral(" </tr>");
                    // The same condition as in the row span above: urgent children get a photo row
                    // even when it is empty, ordinary ones only with photos. Change both together.
                    if (urgent || !child.picNames.isEmpty()) {
                        h += QStringLiteral("<tr><td colspan=\"10\"> ")
                                + QStringLiteral("<table width=100%  border=0 cellspacing=0 cellpadding=1;>")
                                + photoCells(child.picNames, in.thumbDir,
                                             urgent ? PhotoRowKind::IndentedRow : PhotoRowKind::OrdinaryChild)
                                + QStringLiteral("</table></td>") + QStringLiteral(" &nbsp; </tr>");
                    }
                }
                if (!urgent) {
                    for (const QString &name : product.picNames)
                        qCDebug(lcSorting) << "imgName=" << FileOperation::getFileName(name);
                }
                // The product's own photos come after its children and span all eleven columns.
                // The row is written even without photos.
                h += urgent ? QStringLiteral("<tr><td colspan=\"11\">") : QStringLiteral("<tr><td colspan=\"11\"> ");
                h += QStringLiteral("<table width=100%  border=0 cellspacing=0 cellpadding=1;>");
                h += photoCells(product.picNames, in.thumbDir,
                                urgent ? PhotoRowKind::UrgentProduct : PhotoRowKind::IndentedRow);
                h += QStringLiteral("</table></td>") + QStringLiteral(" &nbsp; </tr>");
            }
            // The product total counts the numbered rows and so leaves out children, while the
            // photo total includes the pages of children. With two products of 10 pages and one
            // child of 5, it reads 2 and 25.
            h += QStringLiteral("<tr>") + QStringLiteral("<td><div align=\"center\">总计</div></td>")
                    + QStringLiteral("<td colspan=\"11\"><div align=\"center\">产品总数:") + QString::number(number)
                    + QStringLiteral("件, 选中总张数共") + QString::number(photoCount) + QStringLiteral("张</div>")
                    + QStringLiteral("</td></tr>") + QStringLiteral("</table>") + QStringLiteral("<BR>");
        }
    }
    // Since the sum restarts with every table, the caller receives the figure of the last table
    // written, or 0 when there was none.
    if (photoCountOut)
        *photoCountOut = photoCount;

    // 8. Album of finished photos.
    h += QStringLiteral("<BR>");
    h += QStringLiteral("<p align=\"center\"><span class=\"style2\">已选张数 （") + QString::number(in.fineImages.size())
            + QStringLiteral("张）&nbsp;</span></p>");
    h += QStringLiteral("<table style=\"margin-right:auto; margin-left: -20px;\" width=\"100%\"  border=\"0\" cellspacing=\"0\" cellpadding=\"1\">");
    // Six photos to a row, as in photoCells(), but sized by the style's image tag and without
    // measuring the files. That tag has to end inside its open src attribute, because the path and
    // the closing quote follow directly.
    for (int p = 0; p < in.fineImages.size(); ++p) {
        const Image &image = in.fineImages.at(p);
        if (p % 6 == 0)
            h += QStringLiteral("  <tr bgcolor=\"#FFFFFF\">");
        h += QStringLiteral("    <td><div align=\"center\">") + in.style.albumImage
                + (in.thumbDir + image.fileName).toHtmlEscaped() + QStringLiteral("\"><br>")
                + image.fileName.toHtmlEscaped() + QStringLiteral("<BR>") + image.descr.toHtmlEscaped()
                + QStringLiteral("&nbsp;</div></td>");
        if (p % 6 == 5)
            h += QStringLiteral("  </tr>");
    }
    h += QStringLiteral("</table>") + QStringLiteral("<BR>");

    // 9. Closing.
    h += QStringLiteral("<table width=\"100%\"  border=\"0\">") + QStringLiteral("  <tr>")
            + QStringLiteral("    <td align=\"left\"><span>") + d.shopDisclaimer.toHtmlEscaped()
            + QStringLiteral("<BR></span></td>")
            + QStringLiteral("  </tr>") + QStringLiteral("</table>") + QStringLiteral("<BR>");
    h += QStringLiteral("<table width=\"100%\"  border=\"0\" cellspacing=\"0\" cellpadding=\"1\">") + QStringLiteral("  <tr>")
            + QStringLiteral("    <td align=\"left\" class=\"style2\" width=\"18%\">选片人：") + d.selectPhotoName.toHtmlEscaped()
            + QStringLiteral("</td>")
            + QStringLiteral("    <td align=\"left\" class=\"style2\" width=\"25%\">核单员：___________&nbsp;</td>")
            + QStringLiteral("    <td align=\"left\" class=\"style2\" width=\"25%\">收发人：___________&nbsp;</td>")
            + QStringLiteral("    <td align=\"left\" class=\"style2\" width=\"32%\">客人确认签名：___________&nbsp;</td>")
            + QStringLiteral("  </tr>") + QStringLiteral("</table>");
    // Closes the centring block opened right after the body tag. The time printed is the one
    // handed in with the input, not read from the clock here, so the same input gives the same
    // stamp.
    h += QStringLiteral("</div>") + QStringLiteral("<BR>")
            + QStringLiteral("<div style=\"font-size:12px\" align=\"center\"><p align=\"right\">")
            + in.now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("</p></div>")
            + QStringLiteral("</body>") + QStringLiteral("</HTML>");
    return h;
}
