#include "putuprecords.h"

#include "backendreply.h"

#include <QObject>

namespace {
QString s(const QJsonObject &o, const char *key)
{
    return jsonString(o, QLatin1String(key));
}

QString orderLabel(const QString &orderPayForKey, const QString &serviceTimes)
{
    return QStringLiteral("%1-%2").arg(orderPayForKey, serviceTimes);
}

// The right record's fields that a search and a put-up reply share.
RightOrderData rightRecord(const QJsonObject &o, const QString &customerNames)
{
    RightOrderData r;
    r.orderPayForKey = s(o, "orderpayforkey");
    r.serviceTimes = s(o, "servicetimes");
    r.orderNo = orderLabel(r.orderPayForKey, r.serviceTimes);
    r.gotoDigitalName = s(o, "gotodigitalname");
    r.gotoDigitalTime = s(o, "gotodigitaltime").left(10);
    r.customerNames = customerNames;
    r.selectPhotoDate = s(o, "selectphotodate");
    r.selectPhotoTime = s(o, "selectphototime").left(10);
    r.selectPhotoName = s(o, "selectphotoname");
    r.getPhotoDate = s(o, "getphotodate");
    r.expediteDate = s(o, "urgentdate");
    r.tiaoXiName = s(o, "tiaoxiname");
    r.tiaoSeName = s(o, "tiaosename");
    return r;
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
    LeftOrderData d;
    d.orderPayForKey = s(o, "orderpayforkey");
    d.serviceTimes = s(o, "servicetimes");
    d.orderNo = orderLabel(d.orderPayForKey, d.serviceTimes);
    d.customerNames = searchNames(o);
    d.orderPrice = s(o, "order_price");
    d.selectPhotoName = s(o, "selectphotoname");
    d.twoSales = s(o, "twosales");
    d.debt = s(o, "debt");
    d.orderID = s(o, "order_photo_id");
    d.storesName = s(o, "storesname");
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
        bool listed = false;
        for (RightOrderData &r : right) {
            if (r.orderNo == found.orderNo) {
                r = found;
                listed = true;
            }
        }
        if (!listed)
            right.append(found);
    }
}

void PutUpLists::addPutUp(const QJsonObject &order)
{
    const RightOrderData record = RightOrderData::fromPutUp(order);
    bool listed = false;
    for (RightOrderData &r : right) {
        if (r.orderPayForKey == record.orderPayForKey) {
            r = record;
            listed = true;
        }
    }
    if (!listed)
        right.append(record);
}

void PutUpLists::removeLeft(int row)
{
    if (row >= 0 && row < left.size())
        left.removeAt(row);
}
