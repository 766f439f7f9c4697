// The sample studio's orders: the searches, an order's goods, photos and
// detail, the work sheet and the barcode the sorting tools fetch.

#include "samplestudio.h"

#include "barcodeimage.h"
#include "samplejson.h"

#include <QBuffer>
#include <QImageWriter>

using namespace SampleJson;

namespace {

// The order key that each date search type ("searchtype" 4..13) looks at.
QString dateKeyOfSearchType(int type)
{
    // Most of these are the back end's own keys, which the replies leave out, so an order can be
    // found by a date that its reply does not show. A type outside the range gives an empty key;
    // orderList() lets only 4 to 13 get here.
    switch (type) {
    case 4: return QStringLiteral("shotdate");
    case 5: return QStringLiteral("_selectdate");
    case 6: return QStringLiteral("_bookdate");
    case 7: return QStringLiteral("_shipdate");
    case 8: return QStringLiteral("_selectdonedate");
    case 9: return QStringLiteral("gotodigitaltime");
    case 10: return QStringLiteral("_pickupdonedate");
    case 11: return QStringLiteral("_qcdate");
    case 12: return QStringLiteral("_todesigndate");
    case 13: return QStringLiteral("_todigitaldate");
    default: return QString();
    }
}

// The back end's work sheet of an order: the page the sorting tools save as
// "明细制作单.html" next to the sorted photos. `stage` names the after-sample
// sheet.
QString workSheetHtml(const QJsonObject &order, const QJsonArray &goods, const QStringList &finished,
                      const QStringList &designs, const QJsonArray &marks, const QString &stage)
{
    // Texts from the order, the goods, the marks and the request go through this before they enter
    // the page, so a name with "<" or "&" is shown as written. `stage` is inserted as it is and
    // must be fixed text.
    auto e = [](const QString &s) { return s.toHtmlEscaped(); };
    // Empty names leave no stray slash: "A", "" and "B" give "A/B".
    QString customer;
    for (const char *key : {"bname", "wname", "mname"}) {
        const QString name = str(order, QLatin1String(key));
        if (!name.isEmpty())
            customer += (customer.isEmpty() ? QString() : QStringLiteral("/")) + name;
    }
    QString html = QStringLiteral("<html><head><meta charset=\"UTF-8\"><title>明细制作单</title>"
                                  "<style>body{font-family:sans-serif}td,th{border:1px solid #888;padding:4px 8px}"
                                  "table{border-collapse:collapse;margin-bottom:12px}</style></head><body>");
    // The values are passed in one arg() call, which fills all places in a single pass. With
    // chained calls a "%2" inside a value would be taken for a place to fill.
    html += QStringLiteral("<h2>明细制作单%1 %2-%3</h2>")
                .arg(stage, e(str(order, QStringLiteral("orderpayforkey"))), e(str(order, QStringLiteral("servicetimes"))));
    html += QStringLiteral("<table><tr><th>客人</th><td>%1</td><th>套系</th><td>%2</td></tr>"
                           "<tr><th>摄影师</th><td>%3</td><th>化妆师</th><td>%4</td></tr>"
                           "<tr><th>拍摄日期</th><td>%5</td><th>取件日期</th><td>%6</td></tr></table>")
                .arg(e(customer), e(str(order, QStringLiteral("comboname"))), e(str(order, QStringLiteral("role1"))),
                     e(str(order, QStringLiteral("role2"))), e(str(order, QStringLiteral("shotdate"))),
                     e(str(order, QStringLiteral("pickuptime"))));
    html += QStringLiteral("<table><tr><th>产品</th><th>数量</th><th>照片</th></tr>");
    // One row for each entry handed in; the parts under "son_good" get no row of their own.
    for (const QJsonValue &g : goods) {
        const QJsonObject o = g.toObject();
        // "picpath" lists several photos with '|' between them: "a.jpg|b.jpg" is shown as
        // "a.jpg、b.jpg".
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(e(str(o, QStringLiteral("goodname"))), e(str(o, QStringLiteral("goodamount"))),
                         e(str(o, QStringLiteral("picpath")).replace(QLatin1Char('|'), QStringLiteral("、"))));
    }
    html += QStringLiteral("</table>");
    // Chained calls work here because the count goes in first and a number can bring in no new
    // place marker. The names, which could, come last.
    html += QStringLiteral("<p>成品照片（%1）：%2</p>").arg(finished.size()).arg(e(finished.join(QStringLiteral("、"))));
    html += QStringLiteral("<p>设计图（%1）：%2</p>").arg(designs.size()).arg(e(designs.join(QStringLiteral("、"))));
    // Without marks the whole table is left out, so no empty heading appears on the sheet.
    if (!marks.isEmpty()) {
        html += QStringLiteral("<table><tr><th>标注照片</th><th>要求</th></tr>");
        for (const QJsonValue &m : marks) {
            const QJsonObject o = m.toObject();
            html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                        .arg(e(str(o, QStringLiteral("picname"))), e(str(o, QStringLiteral("descr"))));
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

QStringList splitNames(const QString &joined)
{
    // The separator is the full-width comma, so an ASCII comma stays part of a name:
    // "a,b.jpg，c.jpg" gives two names. Skipping empty parts makes an empty field an empty list,
    // and the sheet then shows a count of 0.
    QStringList names = joined.split(QStringLiteral("，"), Qt::SkipEmptyParts);
    return names;
}

} // namespace

// --- Orders -------------------------------------------------------------------------

QJsonObject SampleStudio::orderList(const QMap<QString, QString> &form) const
{
    // The send-out window searches with "type" and a field per criterion.
    if (form.contains(QStringLiteral("type")) && !form.contains(QStringLiteral("searchtype")))
        return sendOutOrderList(form);
    const QString shopId = form.value(QStringLiteral("shopid"));
    if (shop(shopId).isEmpty())
        return fail(QStringLiteral("分店不存在"));
    // A missing or non-numeric type fails the conversion and is refused together with the numbers
    // outside 1 to 13.
    bool typeOk = false;
    const int type = form.value(QStringLiteral("searchtype")).toInt(&typeOk);
    if (!typeOk || type < 1 || type > 13)
        return fail(QStringLiteral("查询类型错误"));
    const QString keyword = form.value(QStringLiteral("keyword")).trimmed();
    // Types 4 to 13 compare dates and need a well-formed one; types 1 to 3 take free text.
    if (type >= 4 && !isDate(keyword))
        return fail(QStringLiteral("日期格式错误"));
    // An empty field means no store filter, so all stores of the shop are searched. Empty parts
    // are dropped: "3,,5" gives the two ids 3 and 5.
    const QStringList stores = form.value(QStringLiteral("storesids")).split(QLatin1Char(','), Qt::SkipEmptyParts);

    QJsonArray data;
    for (const QJsonObject &order : m_orders) {
        if (str(order, QStringLiteral("_shopid")) != shopId)
            continue;
        if (!stores.isEmpty() && !stores.contains(str(order, QStringLiteral("_storeid"))))
            continue;
        bool match = false;
        // This has to come first, because contains() is true for an empty text and a search
        // without a keyword would otherwise list every order of the shop.
        if (keyword.isEmpty()) {
            match = false;
        } else if (type == 1) {
            match = str(order, QStringLiteral("orderpayforkey")).contains(keyword, Qt::CaseInsensitive);
        } else if (type == 2) {
            // One matching name is enough, and a part of it will do. The phone search below works
            // the same way, so the last four digits find an order.
            for (const char *key : {"bname", "wname", "mname"})
                match = match || str(order, QLatin1String(key)).contains(keyword);
        } else if (type == 3) {
            for (const char *key : {"wphone", "mphone", "momtel", "dadtel"})
                match = match || str(order, QLatin1String(key)).contains(keyword);
        } else {
            // Only the date part counts: "2024-05-01 14:30" is cut to "2024-05-01" before the
            // comparison. An order without that date is not found.
            match = str(order, dateKeyOfSearchType(type)).left(10) == keyword;
        }
        // The result uses the view shared with putting orders up, while orderList2() returns the
        // plain public order. A search without hits is still a success, with an empty array.
        if (match)
            data.append(putUpView(order));
    }
    QJsonObject reply = ok();
    reply.insert(QStringLiteral("data"), data);
    return reply;
}

QJsonObject SampleStudio::orderList2(const QMap<QString, QString> &form) const
{
    const QString shopId = form.value(QStringLiteral("shopid"));
    if (shop(shopId).isEmpty())
        return fail(QStringLiteral("分店不存在"));
    const QString start = form.value(QStringLiteral("starttime"));
    const QString end = form.value(QStringLiteral("endtime"));
    if (!isDate(start) || !isDate(end))
        return fail(QStringLiteral("日期格式错误"));
    QJsonArray data;
    for (const QJsonObject &order : m_orders) {
        const QString closed = str(order, QStringLiteral("_closedate"));
        // Dates written as yyyy-MM-dd sort as text in calendar order, so no conversion is needed.
        // Both ends belong to the range: 2024-05-01 to 2024-05-31 includes an order closed on
        // either day. Orders without a closing date are left out, and a start after the end finds
        // nothing.
        if (str(order, QStringLiteral("_shopid")) == shopId && !closed.isEmpty() && closed >= start && closed <= end)
            data.append(publicOrder(order));
    }
    QJsonObject reply = ok();
    reply.insert(QStringLiteral("data"), data);
    return reply;
}

QJsonObject SampleStudio::isRole12Finish(int index, const QMap<QString, QString> &)
{
    const QJsonObject &order = m_orders.at(index);
    QJsonObject reply = ok();
    // Sent as a JSON number, unlike the string values elsewhere. toInt() gives 0 for a missing key
    // and also for a string such as "1", so the data must hold a real number.
    reply.insert(QStringLiteral("isrole12finish"), order.value(QStringLiteral("_isrole12finish")).toInt());
    return reply;
}

QJsonObject SampleStudio::orderGoods(int index, const QMap<QString, QString> &form)
{
    // A reference into m_orders, valid because answer() holds the lock during the call and nothing
    // here changes the list.
    const QJsonObject &order = m_orders.at(index);
    const QJsonObject goods = order.value(QStringLiteral("_goods")).toObject();

    QJsonObject orderPart;
    for (const char *key : {"isurgenttime", "pickuptime", "servicetimes", "orderpayforkey", "shotdate"})
        orderPart.insert(QLatin1String(key), str(order, QLatin1String(key)));
    // This name comes from the goods part, not from the order like the keys above.
    orderPart.insert(QStringLiteral("role12name"), str(goods, QStringLiteral("role12name")));
    // Both lists are present in the reply even if the order has no goods, and each entry is
    // completed so that the data file can leave out the keys it does not need.
    for (const char *list : {"ordergoods0", "ordergoods2"}) {
        QJsonArray entries;
        for (const QJsonValue &v : goods.value(QLatin1String(list)).toArray())
            entries.append(completeGoods(v.toObject()));
        orderPart.insert(QLatin1String(list), entries);
    }
    QJsonObject info;
    for (const char *key : {"orderpayforkey", "wname", "mname", "bname", "wphone", "mphone"})
        info.insert(QLatin1String(key), str(order, QLatin1String(key)));

    QJsonObject reply = ok();
    // orderOfShop() has already checked that the shop exists. If it has no "shop_set", the value
    // is undefined, and inserting that leaves the key out of the reply.
    reply.insert(QStringLiteral("shop_set"), shop(form.value(QStringLiteral("shopid"))).value(QStringLiteral("shop_set")));
    reply.insert(QStringLiteral("order"), orderPart);
    reply.insert(QStringLiteral("order_info"), info);
    return reply;
}

QJsonObject SampleStudio::orderPic(int index, const QMap<QString, QString> &form)
{
    const QJsonObject &order = m_orders.at(index);
    const QJsonArray marks = order.value(QStringLiteral("_pics")).toArray();
    QJsonArray goods;
    const QJsonObject goodsReply = order.value(QStringLiteral("_goods")).toObject();
    // Both goods lists are joined into one table, the first list's entries before the second's.
    // They are not completed here, since the sheet reads only three of their keys.
    for (const char *list : {"ordergoods0", "ordergoods2"}) {
        for (const QJsonValue &v : goodsReply.value(QLatin1String(list)).toArray())
            goods.append(v);
    }
    QJsonObject reply = ok();
    // The after-sample tool marks its request; its sheet says so.
    const QString stage = form.value(QStringLiteral("isyhfj")) == QLatin1String("1") ? QStringLiteral("（样后）")
                                                                                      : QString();
    // The finished photos and the designs are the names sent with the request, not those known to
    // the order, so the sheet shows what the tool has just sorted.
    reply.insert(QStringLiteral("html"),
                 workSheetHtml(order, goods, splitNames(form.value(QStringLiteral("cpimgs"))),
                               splitNames(form.value(QStringLiteral("sjimgs"))), marks, stage));
    // The same marks go out a second time as data, with all their keys, while the sheet shows only
    // the name and the text.
    reply.insert(QStringLiteral("orderpicdescr"), marks);
    return reply;
}

QJsonObject SampleStudio::orderDetail(int index, const QMap<QString, QString> &)
{
    const QJsonObject &order = m_orders.at(index);
    // Every key the work sheet reads, empty unless the order or its detail says more.
    static const char *const detailKeys[] = {
        "mname", "wname", "bname", "mphone", "wphone", "mmail", "wmail", "vipphotonumber", "shopdisclaimer",
        "s2_name", "booksuccess", "orderdescr", "tiaose", "tiaoxiu", "sheji", "role1", "role2", "shopname",
        "role9name", "role6name", "order_price", "photodate", "selectphotodate", "getphotodate_html",
        "isurgenttime", "checktruing", "comparedate", "morephotonumber", "activenumber", "recipients", "sj_tel",
        "qualitytime", "samplestarttime", "samplestartmin", "bsex", "birthdate", "mssid", "servershopid",
        "booktime", "wxname", "tuiguangname", "selectphoto", "yqnumber", "goodpnumber", "yx_number", "role17",
        "role3", "role16", "role4", "twosales", "dept", "pay_type", "count", "buynumber", "address",
        "count_order_sample_infoservicetimes", "consumption_statement", "m_consumption_statement"};
    const QJsonObject detail = order.value(QStringLiteral("_detail")).toObject();
    // The reply is built in layers: the public order, empty defaults for what it lacks, the fixed
    // area objects, and last the detail's own "order" values. If the order says role1 "A" and the
    // detail says "B", the reply has "B".
    QJsonObject orderPart = publicOrder(order);
    for (const char *key : detailKeys) {
        if (!orderPart.contains(QLatin1String(key)))
            orderPart.insert(QLatin1String(key), QString());
    }
    // These must be objects with an inner text, so they are set without looking at what the order
    // holds. Only the detail values added afterwards can replace them.
    for (const char *area : {"getphotoarea", "kanbanarea", "kanjinxiuarea"})
        orderPart.insert(QLatin1String(area), QJsonObject{{QStringLiteral("timeTxt"), QString()}});
    for (const char *area : {"provinceid", "cityid", "countyid"})
        orderPart.insert(QLatin1String(area), QJsonObject{{QStringLiteral("areaname"), QString()}});
    const QJsonObject extra = detail.value(QStringLiteral("order")).toObject();
    // Must stay behind the defaults, so that a value given in the detail wins over everything set
    // before.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        orderPart.insert(it.key(), it.value());

    // The marked photos with their texts, from the picture marks.
    QJsonArray marked;
    for (const QJsonValue &v : order.value(QStringLiteral("_pics")).toArray()) {
        const QJsonObject pic = v.toObject();
        QJsonObject entry;
        entry.insert(QStringLiteral("picname"), str(pic, QStringLiteral("picname")));
        QJsonArray texts;
        // A photo without a text is still listed, with an empty "mark" array.
        if (!str(pic, QStringLiteral("descr")).isEmpty())
            texts.append(str(pic, QStringLiteral("descr")));
        entry.insert(QStringLiteral("mark"), texts);
        marked.append(entry);
    }

    QJsonObject reply = ok();
    // A detail without this list gives an empty array. The count below prefers the detail's own
    // value; otherwise it is taken from the finished order part, where the default loop guarantees
    // at least an empty string.
    reply.insert(QStringLiteral("servicetime"), detail.value(QStringLiteral("servicetime")).toArray());
    // The count of sample services also stands beside "order", where the
    // after-sample tool reads it.
    reply.insert(QStringLiteral("count_order_sample_infoservicetimes"),
                 detail.contains(QStringLiteral("count_order_sample_infoservicetimes"))
                     ? detail.value(QStringLiteral("count_order_sample_infoservicetimes"))
                     : orderPart.value(QStringLiteral("count_order_sample_infoservicetimes")));
    reply.insert(QStringLiteral("orderpicdescr"), marked);
    reply.insert(QStringLiteral("order"), orderPart);
    return reply;
}

SampleStudio::Answer SampleStudio::barcode(const Call &call) const
{
    // The GET carries its fields in the query; a POST may carry them in the body.
    QMap<QString, QString> fields = call.query;
    // On a field present in both, the body wins over the query, because insert() replaces the
    // earlier value.
    for (auto it = call.form.begin(); it != call.form.end(); ++it)
        fields.insert(it.key(), it.value());

    Answer answer;
    // answer() comes here before it takes the lock, so it is taken here. Calling this method with
    // the lock held would deadlock.
    QMutexLocker lock(&m_mutex);
    int index;
    QJsonObject failure;
    if (!tokenOk(fields.value(QStringLiteral("token")))) {
        // Refusals keep the default content type and are JSON; the caller tells them from a
        // picture by that header.
        answer.body = jsonBytes(fail(QStringLiteral("token无效")));
        return answer;
    }
    // Sets `index` before any return, so the test below never reads an unset value.
    const QJsonObject order = orderOfShop(fields, QStringLiteral("order_photo_id"), &index, &failure);
    if (index < 0) {
        answer.body = jsonBytes(failure);
        return answer;
    }
    // The barcode and the work sheet's heading use the same pair: order number "A12" and service
    // "1" give "A12-1".
    const QString text = str(order, QStringLiteral("orderpayforkey")) + QLatin1Char('-')
        + str(order, QStringLiteral("servicetimes"));
    // The buffer writes straight into the answer's body, so no copy is needed once the picture is
    // encoded.
    QBuffer buffer(&answer.body);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(BarcodeImage::code39(text));
    // Set only on this path, after the picture has been written.
    answer.contentType = "image/jpeg";
    return answer;
}
