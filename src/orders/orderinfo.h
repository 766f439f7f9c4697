#ifndef ORDERINFO_H
#define ORDERINFO_H

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// One order row of the sorting tools (design sorting, after-sample sorting,
// N8 export, batch deletion): two flags, then the order's strings as the
// order-list reply gave them. A plain value: copied whenever it is handed on.
class OrderInfo
{
public:
    bool checked = false;     // ticked in the result table
    bool separated = false;   // taken by the running sorting run

    QString orderPhotoId;
    QString serviceTimes;
    QString customerName;
    QString customerPhone;
    QString photoType;
    QString comboName;
    QString orderPrice;
    QString role1;
    QString role2;
    QString shotDate;
    QString photoDate2;
    QString orderPayForKey;
    QString orderPath;
    QString n8Path;
    QString n8SelectedPath;
    QString n8RelativePath;
    QString pickupTime;
    QString twoSales;
    QString selectPhotoName;
    QString role10;
    QString isUrgentTime;
    QString pickupTypeText;
    QString orderBasePrice;
    QString tiaoseName;
    QString tiaoxiName;
    QString storesName;
    QString gotoDigitalTime;
    QString bakPicPath;
    QString homePicPath;
    QString picPath;
    QString n8BasePath;

    // How an order item is read; the tools differ only here.
    enum class Source {
        Sorting,        // design sorting: every key
        Deletion,       // batch deletion: no "gotodigitaltime"
        AfterSample,    // every key; a customer name that starts with "bname" keeps its "-" (below)
        N8Export        // as after-sample, plus the N8 paths
    };

    // One record from an element of the reply's "data" array. Every value is
    // read as a JSON string: numbers, booleans, null and missing keys give "".
    static OrderInfo fromOrderItem(const QJsonValue &item, Source source = Source::Sorting);

    // One record per element of the array, in array order (no element is
    // skipped, no duplicate removed).
    static QList<OrderInfo> fromOrderItems(const QJsonArray &items, Source source = Source::Sorting);

    // The customer names "bname", "wname", "mname" as one text. Design
    // sorting and batch deletion join the non-empty ones with "-". The
    // after-sample and N8 windows read them as their lists always have:
    // after a baby's name the mother's follows a "-" even when it is empty
    // ("宝宝-"), unless the father's name stands between them.
    static QString customerNameOf(const QString &bname, const QString &wname, const QString &mname,
                                  Source source);

    // The pickup-type code of the reply as the run's text: "1" 快递, "2" 部分,
    // anything else (also missing) 自取.
    static QString pickupTypeTextFor(const QString &code);
};

#endif // ORDERINFO_H
