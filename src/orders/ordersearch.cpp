/*
 * Ties each order search type to its label and builds the form body of a search request. A label
 * picked from sortingLabels() or deletionLabels() is turned into a type by typeForLabel(), and
 * body() uses that type for both the field order and the searchtype value. The functions keep no
 * state between calls beyond constant tables.
 */
#include "ordersearch.h"

#include "formbody.h"

namespace OrderSearch {

namespace {
struct TypeLabel {
    OrderSearchType type;
    const char16_t *label;
};
// Read in both directions, by label() and typeForLabel(). The first match wins, so each type and
// each label may stand here only once.
const TypeLabel kLabels[] = {
    {OrderSearchType::OrderNumber, u"预约单号"},
    {OrderSearchType::Name, u"姓名"},
    {OrderSearchType::Phone, u"电话"},
    {OrderSearchType::ShootDate, u"拍摄日期"},
    {OrderSearchType::SelectDate, u"选片日期"},
    {OrderSearchType::BookDate, u"预约日期"},
    {OrderSearchType::ShipDate, u"发货日期"},
    {OrderSearchType::SelectDoneDate, u"选片完成日期"},
    {OrderSearchType::PutUpDate, u"上件日期"},
    {OrderSearchType::PickupDoneDate, u"取件完成日期"},
    {OrderSearchType::QcDate, u"品管安排日期"},
    {OrderSearchType::ToDesignDate, u"转设计时间"},
    {OrderSearchType::ToDigitalDate, u"转数码日期"},
};
} // namespace

QString label(OrderSearchType type)
{
    for (const TypeLabel &l : kLabels) {
        if (l.type == type)
            return QString::fromUtf16(l.label);
    }
    return QString();
}

// The text must match a label exactly. 0 means that none did, so test for it before using the
// result as a type.
int typeForLabel(const QString &text)
{
    for (const TypeLabel &l : kLabels) {
        if (text == QString::fromUtf16(l.label))
            return int(l.type);
    }
    return 0;
}

bool isTextSearch(OrderSearchType type)
{
    return type == OrderSearchType::OrderNumber || type == OrderSearchType::Name || type == OrderSearchType::Phone;
}

// Has a text for just the types that isTextSearch() accepts; the two must change together. The
// other types get an empty string.
QString emptyKeywordWarning(OrderSearchType type)
{
    switch (type) {
    case OrderSearchType::OrderNumber: return QStringLiteral("请输入订单号");
    case OrderSearchType::Name: return QStringLiteral("请输入姓名");
    case OrderSearchType::Phone: return QStringLiteral("请输入电话");
    default: return QString();
    }
}

// The list has its own order, but each text must equal a label in kLabels, or typeForLabel()
// returns 0 for it. The same holds for deletionLabels().
QStringList sortingLabels()
{
    return {QStringLiteral("转数码日期"), QStringLiteral("预约单号"), QStringLiteral("拍摄日期"),
            QStringLiteral("选片日期"), QStringLiteral("选片完成日期"), QStringLiteral("上件日期"),
            QStringLiteral("预约日期"), QStringLiteral("发货日期"), QStringLiteral("姓名"), QStringLiteral("电话")};
}

QStringList deletionLabels()
{
    return {QStringLiteral("预约单号"), QStringLiteral("拍摄日期"), QStringLiteral("选片日期"),
            QStringLiteral("预约日期"), QStringLiteral("发货日期"), QStringLiteral("取件完成日期"),
            QStringLiteral("姓名"), QStringLiteral("电话")};
}

QString storeIds(const QList<int> &selectedRows, const QStringList &allStoreIds)
{
    QStringList ids;
    for (int row : selectedRows)
        ids << allStoreIds.value(row);
    return ids.join(QLatin1Char(','));
}

QByteArray body(const Session &session, const ShopContext &shop, OrderSearchType type, const QString &keyword,
                const QString &stores)
{
    // The back end reads the fields by name, but each search type has always
    // been sent with its own field order; keep it.
    enum Field { Token, Eid, ShopId, SearchType, SuperId, Keyword, PersonId, Uid };
    static const QList<Field> shapeA{Token, Eid, ShopId, SearchType, SuperId, Keyword, PersonId, Uid};
    static const QList<Field> shapeB{Token, ShopId, SearchType, Eid, PersonId, Uid, SuperId, Keyword};
    static const QList<Field> shapeC{Token, ShopId, SearchType, Eid, SuperId, Keyword, PersonId, Uid};
    static const QList<Field> shapeD{Token, ShopId, SearchType, SuperId, Keyword, Eid, Uid, PersonId};
    static const QList<Field> shapeE{Token, ShopId, SearchType, SuperId, Keyword, Eid, PersonId, Uid};

    // The date types not named below (shoot, select, book and ship) use shapeE, and so does a type
    // added later without a case. Each shape must hold all eight fields once, since the loop sends
    // only what the shape lists.
    const QList<Field> *shape = &shapeE;
    switch (type) {
    case OrderSearchType::OrderNumber: shape = &shapeA; break;
    case OrderSearchType::Name:
    case OrderSearchType::PutUpDate:
    case OrderSearchType::ToDesignDate: shape = &shapeB; break;
    case OrderSearchType::SelectDoneDate:
    case OrderSearchType::PickupDoneDate:
    case OrderSearchType::QcDate:
    case OrderSearchType::ToDigitalDate: shape = &shapeC; break;
    case OrderSearchType::Phone: shape = &shapeD; break;
    default: shape = &shapeE; break;
    }

    FormBody b;
    for (Field f : *shape) {
        switch (f) {
        case Token: b.add(QStringLiteral("token"), session.token); break;
        case Eid: b.add(QStringLiteral("eid"), shop.eid); break;
        case ShopId: b.add(QStringLiteral("shopid"), shop.shopId); break;
        // The enum's number itself goes to the back end, so renumbering OrderSearchType would
        // change what is searched.
        case SearchType: b.add(QStringLiteral("searchtype"), QString::number(int(type))); break;
        case SuperId: b.add(QStringLiteral("superid"), shop.superId); break;
        case Keyword: b.add(QStringLiteral("keyword"), keyword); break;
        case PersonId: b.add(QStringLiteral("personid"), shop.eid); break;
        case Uid: b.add(QStringLiteral("uid"), session.uid); break;
        }
    }
    // Outside the shapes because it comes last for every type.
    b.add(QStringLiteral("storesids"), stores);
    return b.toByteArray();
}

} // namespace OrderSearch
