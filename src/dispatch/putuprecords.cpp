#include "putuprecords.h"

#include "dispatchfields.h"

#include <QObject>

namespace {
using DispatchFields::JsonField;

QString s(const QJsonObject &o, const char *key)
{
    return DispatchFields::text(o, key);
}

QString orderLabel(const QString &orderPayForKey, const QString &serviceTimes)
{
    return QStringLiteral("%1-%2").arg(orderPayForKey, serviceTimes);
}

// The right record's fields that a search and a put-up reply share.
RightOrderData rightRecord(const QJsonObject &o, const QString &customerNames)
{
    static const JsonField<RightOrderData> fields[] = {
        {&RightOrderData::orderPayForKey, "orderpayforkey"}, {&RightOrderData::serviceTimes, "servicetimes"},
        {&RightOrderData::gotoDigitalName, "gotodigitalname"}, {&RightOrderData::gotoDigitalTime, "gotodigitaltime"},
        {&RightOrderData::selectPhotoDate, "selectphotodate"}, {&RightOrderData::selectPhotoTime, "selectphototime"},
        {&RightOrderData::selectPhotoName, "selectphotoname"}, {&RightOrderData::getPhotoDate, "getphotodate"},
        {&RightOrderData::expediteDate, "urgentdate"},         {&RightOrderData::tiaoXiName, "tiaoxiname"},
        {&RightOrderData::tiaoSeName, "tiaosename"}};
    RightOrderData r;
    DispatchFields::read(r, o, fields);
    r.orderNo = orderLabel(r.orderPayForKey, r.serviceTimes);
    r.gotoDigitalTime.truncate(10);  // the dates only
    r.selectPhotoTime.truncate(10);
    r.customerNames = customerNames;
    return r;
}

// Every row that `same` matches takes the record; without one it is appended.
template <class Same>
void replaceOrAppend(QList<RightOrderData> &rows, const RightOrderData &record, Same same)
{
    bool listed = false;
    for (RightOrderData &r : rows) {
        if (same(r)) {
            r = record;
            listed = true;
        }
    }
    if (!listed)
        rows.append(record);
}

QString searchNames(const QJsonObject &o)
{
    return joinCustomerNames({s(o, "bname"), s(o, "wname"), s(o, "mname")});
}
} // namespace

QString joinCustomerNames(const QStringList &names)
{
    QStringList present;
    for (const QString &name : names) {
        if (!name.isEmpty())
            present << name;
    }
    return present.join(QLatin1Char('-'));
}

LeftOrderData LeftOrderData::fromOrder(const QJsonObject &o)
{
    static const JsonField<LeftOrderData> fields[] = {
        {&LeftOrderData::orderPayForKey, "orderpayforkey"}, {&LeftOrderData::serviceTimes, "servicetimes"},
        {&LeftOrderData::orderPrice, "order_price"},        {&LeftOrderData::selectPhotoName, "selectphotoname"},
        {&LeftOrderData::twoSales, "twosales"},             {&LeftOrderData::debt, "debt"},
        {&LeftOrderData::orderID, "order_photo_id"},        {&LeftOrderData::storesName, "storesname"}};
    LeftOrderData d;
    DispatchFields::read(d, o, fields);
    d.orderNo = orderLabel(d.orderPayForKey, d.serviceTimes);
    d.customerNames = searchNames(o);
    return d;
}

QStringList LeftOrderData::headers()
{
    return {QObject::tr("单号"), QObject::tr("姓名"), QObject::tr("价位"), QObject::tr("选片师"), QObject::tr("二销"),
            QObject::tr("欠款")};
}

QStringList LeftOrderData::columnTexts() const
{
    return {orderNo, customerNames, orderPrice, selectPhotoName, twoSales, debt};
}

RightOrderData RightOrderData::fromOrder(const QJsonObject &o)
{
    RightOrderData r = rightRecord(o, searchNames(o));
    r.storesName = s(o, "storesname");
    return r;
}

RightOrderData RightOrderData::fromPutUp(const QJsonObject &o)
{
    return rightRecord(o, joinCustomerNames({s(o, "babyname"), s(o, "momname"), s(o, "dadname")}));
}

QStringList RightOrderData::headers()
{
    return {QObject::tr("单号"),     QObject::tr("所属门店"),   QObject::tr("上件操作人"), QObject::tr("上件日期"),
            QObject::tr("客人姓名"), QObject::tr("选片时间"),   QObject::tr("选片完成时间"), QObject::tr("选片人"),
            QObject::tr("样后修片师"), QObject::tr("样前对比片"), QObject::tr("加急日期"),   QObject::tr("发货日期")};
}

QStringList RightOrderData::columnTexts() const
{
    return {orderNo,         storesName,      gotoDigitalName, gotoDigitalTime, customerNames, selectPhotoDate,
            selectPhotoTime, selectPhotoName, tiaoXiName,      tiaoSeName,      expediteDate,  getPhotoDate};
}

void PutUpLists::addFound(const QJsonArray &orders)
{
    for (const QJsonValue &v : orders) {
        const LeftOrderData found = LeftOrderData::fromOrder(v.toObject());
        bool listed = false;
        for (const LeftOrderData &d : qAsConst(left))
            listed = listed || d.orderNo == found.orderNo;
        if (!listed)
            left.append(found);
    }
}

void PutUpLists::addSearched(const QJsonArray &orders)
{
    for (const QJsonValue &v : orders) {
        const RightOrderData found = RightOrderData::fromOrder(v.toObject());
        replaceOrAppend(right, found, [&](const RightOrderData &r) { return r.orderNo == found.orderNo; });
    }
}

void PutUpLists::addPutUp(const QJsonObject &order)
{
    const RightOrderData record = RightOrderData::fromPutUp(order);
    replaceOrAppend(right, record, [&](const RightOrderData &r) { return r.orderPayForKey == record.orderPayForKey; });
}

void PutUpLists::removeLeft(int row)
{
    if (row >= 0 && row < left.size())
        left.removeAt(row);
}
