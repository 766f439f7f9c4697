#ifndef ORDERDETAIL_H
#define ORDERDETAIL_H

#include "orderinfo.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QStringList>

// The order-detail reply ("orderdetail") of the order in work, kept as the
// texts the work sheet shows. Values that the work sheet resets before each
// order are emptied by resetForWorkSheet(); the others keep the previous
// order's value until a reply writes them again.
struct OrderDetail
{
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

    void resetForWorkSheet();

    // Reads a successful reply ("code" checked by the caller). The order
    // number and service count come from the order in work; the selector's
    // name from the order's row of the search result.
    void apply(const QJsonObject &reply, const QString &currentOrderPayForKey,
               const QString &currentServiceTimes, const QList<OrderInfo> &orderRows,
               const QString &currentOrderPhotoId);

    // The marked photos of "orderpicdescr": entries with at least one mark.
    static QList<QStringList> marksFrom(const QJsonArray &orderPicDescr);
};

#endif // ORDERDETAIL_H
