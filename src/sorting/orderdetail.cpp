#include "orderdetail.h"

#include "backendreply.h"
#include "sortinglog.h"

#include <QJsonDocument>

void OrderDetail::resetForWorkSheet(const Rules &rules)
{
    for (QString *s : {&mName, &wName, &bName, &mPhone, &wPhone, &mMail, &wMail, &vipPhotoNumber,
                       &shopDisclaimer, &s2Name, &bookSuccess, &shopName, &orderPrice, &photoDate,
                       &selectPhotoDate, &getPhotoDateHtml, &orderPayForKey, &bSex, &birthDate, &mssId,
                       &serverShopId, &bookTime, &wxName, &tuiguangName, &selectPhoto, &yqNumber, &goodPNumber,
                       &yxNumber, &role17, &role3, &role16, &role4, &twoSales, &dept, &payType, &serviceTimes,
                       &count, &buyNumber, &fullAddress, &selectPhotoName, &consumptionStatement, &qqText, &wxText,
                       &consumeTypeId, &orderTwoSales, &salePayFor, &twoSalesBalance})
        s->clear();
    if (rules.resetsRetoucherNames) {
        role9Name.clear();
        role6Name.clear();
    }
    if (rules.resetsSampleStartTime)
        sampleStartTime.clear();
    pickupType = QStringLiteral("0");
}

QList<QStringList> OrderDetail::marksFrom(const QJsonArray &orderPicDescr)
{
    QList<QStringList> marks;
    for (const QJsonValue &v : orderPicDescr) {
        const QJsonObject entry = v.toObject();
        QStringList list{jsonString(entry, QStringLiteral("picname"))};
        const QJsonArray markTexts = entry.value(QLatin1String("mark")).toArray();
        for (const QJsonValue &m : markTexts)
            list << m.toString();
        if (!markTexts.isEmpty())
            marks << list;
    }
    return marks;
}

namespace {

// Two contact texts in one, as HTML: both with "<BR>" between them, else the
// one given; `target` keeps its value when both are empty.
void joinContacts(QString &target, const QString &first, const QString &second)
{
    if (!first.isEmpty() && !second.isEmpty())
        target = first.toHtmlEscaped() + QStringLiteral("<BR>") + second.toHtmlEscaped();
    else if (!first.isEmpty() || !second.isEmpty())
        target = (first + second).toHtmlEscaped();
}

// A whole decimal number, or 0 for any other text.
qlonglong wholeNumber(const QString &text)
{
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok, 10);
    return ok ? n : 0;
}

} // namespace

void OrderDetail::apply(const QJsonObject &reply, const QString &currentOrderPayForKey,
                        const QString &currentServiceTimes, const QList<OrderInfo> &orderRows,
                        const QString &currentOrderPhotoId, const Rules &rules)
{
    serviceTimeArray = reply.value(QLatin1String("servicetime")).toArray();
    const QJsonArray picDescr = reply.value(QLatin1String("orderpicdescr")).toArray();
    qCDebug(lcSorting) << "orderpicdescr====" << picDescr.size();
    picsMarkArr = marksFrom(picDescr);
    qCDebug(lcSorting) << "picsMarkArr====" << picsMarkArr.size();

    const QJsonObject order = reply.value(QLatin1String("order")).toObject();
    const auto s = [&order](const char *key) { return jsonString(order, QLatin1String(key)); };
    const auto sub = [&order](const char *object, const char *key) {
        return jsonString(order.value(QLatin1String(object)).toObject(), QLatin1String(key));
    };

    mName = s("mname");
    wName = s("wname");
    bName = s("bname");
    mPhone = s("mphone");
    wPhone = s("wphone");
    joinContacts(qqText, s("mqq"), s("wqq"));
    joinContacts(wxText, s("mwx"), s("wwx"));
    mMail = s("mmail");
    wMail = s("wmail");
    vipPhotoNumber = s("vipphotonumber");
    shopDisclaimer = s("shopdisclaimer");
    s2Name = s("s2_name");
    bookSuccess = s("booksuccess");
    orderDescr = s("orderdescr").toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<BR>"));
    tiaose = s("tiaose");
    tiaoxiu = s("tiaoxiu");
    sheji = s("sheji");
    role1 = s("role1");
    role2 = s("role2");
    shopName = s("shopname");
    role9Name = s("role9name");
    role6Name = s("role6name");
    orderPrice = s("order_price");
    photoDate = s("photodate");
    selectPhotoDate = s("selectphotodate");
    getPhotoDateHtml = s("getphotodate_html");
    orderPayForKey = currentOrderPayForKey;
    isUrgentTime = s("isurgenttime");
    checkTruing = s("checktruing");
    compareDate = s("comparedate");
    morePhotoNumber = s("morephotonumber");
    activeNumber = s("activenumber");
    recipients = s("recipients");
    sjTel = s("sj_tel");
    qualityTime = s("qualitytime");
    const QString startTime = s("samplestarttime");
    const QString startMin = s("samplestartmin");
    if (!startTime.isEmpty() && !startMin.isEmpty())
        sampleStartTime = startTime + QLatin1Char(':') + startMin;
    getPhotoAreaTime = sub("getphotoarea", "timeTxt");
    kanbanAreaTime = sub("kanbanarea", "timeTxt");
    if (kanbanAreaTime == QLatin1String(":00"))
        kanbanAreaTime.clear();
    kanjinxiuAreaTime = sub("kanjinxiuarea", "timeTxt");
    if (kanjinxiuAreaTime == QLatin1String(":00"))
        kanjinxiuAreaTime.clear();
    // The order's key and the shape of its record: the record itself holds
    // the customers' phone numbers and address.
    qCDebug(lcSorting).noquote() << "数据" << orderPayForKey << currentOrderPhotoId << BackendReply::logText(order);
    bSex = s("bsex");
    birthDate = s("birthdate");
    mssId = s("mssid");
    serverShopId = s("servershopid");
    bookTime = s("booktime");
    wxName = s("wxname");
    tuiguangName = s("tuiguangname");
    selectPhoto = s("selectphoto");
    yqNumber = s("yqnumber");
    goodPNumber = s("goodpnumber");
    yxNumber = s("yx_number");
    role17 = s("role17");
    role3 = s("role3");
    role16 = s("role16");
    role4 = s("role4");
    twoSales = s("twosales");
    dept = s("dept");
    payType = s("pay_type");
    serviceTimes = currentServiceTimes;
    count = s("count");
    buyNumber = s("buynumber");
    fullAddress = sub("provinceid", "areaname") + sub("cityid", "areaname") + sub("countyid", "areaname")
            + s("address");

    consumeTypeId = s("consumetypeid");
    pickupType = s("pickuptype");

    orderTwoSales.clear();
    for (const OrderInfo &row : orderRows) {
        if (row.orderPhotoId == currentOrderPhotoId) {
            selectPhotoName = row.selectPhotoName;
            orderTwoSales = row.twoSales;
            break;
        }
    }
    const QString sampleKey = QStringLiteral("count_order_sample_infoservicetimes");
    sampleServiceTimes = rules.sampleCountAtTop ? jsonString(reply, sampleKey) : jsonString(order, sampleKey);
    consumptionStatement = jsonString(order, rules.consumptionKey);
    salePayFor = s("sale_payfor");
    twoSalesBalance = QString::number(wholeNumber(orderTwoSales) - wholeNumber(salePayFor));
}
