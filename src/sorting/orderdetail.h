#ifndef ORDERDETAIL_H
#define ORDERDETAIL_H

#include "orderinfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

// Where the sorting tools read the order-detail reply differently. The
// defaults are the design tool's.
struct OrderDetailRules {
    QString consumptionKey = QStringLiteral("consumption_statement");   // key in "order"
    // "count_order_sample_infoservicetimes" at the reply's top level
    // rather than in "order".
    bool sampleCountAtTop = false;
    // The reset before each order also empties the retoucher's and the
    // converter's names (role9name, role6name).
    bool resetsRetoucherNames = true;
    // The reset also empties the sample start time, which a reply without
    // both of its keys leaves as it was (else an earlier order's time shows).
    bool resetsSampleStartTime = false;
};

// The order-detail reply ("orderdetail") of the order in work, kept as the
// texts the work sheet shows. Values that the work sheet resets before each
// order are emptied by resetForWorkSheet(); the others keep the previous
// order's value until a reply writes them again.
//
// The texts are as the back end sent them, except orderDescr, qqText and
// wxText: those are HTML with "<BR>" line breaks, their text escaped.
struct OrderDetail
{
    using Rules = OrderDetailRules;

    QJsonArray serviceTimeArray;
    QList<QStringList> picsMarkArr;   // per marked photo: its name, then its mark texts

    QString mName, wName, bName, mPhone, wPhone, mMail, wMail, vipPhotoNumber, shopDisclaimer, s2Name,
            bookSuccess, orderDescr, tiaose, tiaoxiu, sheji, role1, role2, shopName, role9Name, role6Name,
            orderPrice, photoDate, selectPhotoDate, getPhotoDateHtml, orderPayForKey, isUrgentTime,
            checkTruing, compareDate, morePhotoNumber, activeNumber, recipients, sjTel, qualityTime,
            sampleStartTime, getPhotoAreaTime, kanbanAreaTime, kanjinxiuAreaTime, bSex, birthDate, mssId,
            serverShopId, bookTime, wxName, tuiguangName, selectPhoto, yqNumber, goodPNumber, yxNumber,
            role17, role3, role16, role4, twoSales, dept, payType, serviceTimes, count, buyNumber,
            fullAddress, selectPhotoName, sampleServiceTimes, consumptionStatement;
    // Kept for the work sheet; no page shows them yet.
    QString qqText, wxText, consumeTypeId, pickupType, orderTwoSales, salePayFor, twoSalesBalance;

    void resetForWorkSheet(const Rules &rules = Rules());

    // Reads a successful reply ("code" checked by the caller). The order
    // number and service count come from the order in work; the selector's
    // name from the order's row of the search result.
    void apply(const QJsonObject &reply, const QString &currentOrderPayForKey,
               const QString &currentServiceTimes, const QList<OrderInfo> &orderRows,
               const QString &currentOrderPhotoId, const Rules &rules = Rules());

    // The marked photos of "orderpicdescr": entries with at least one mark.
    static QList<QStringList> marksFrom(const QJsonArray &orderPicDescr);
};

#endif // ORDERDETAIL_H
