#ifndef ORDERINFO_H
#define ORDERINFO_H

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

// One order of an order-list reply: the row of the sorting tools (design
// sorting, after-sample sorting, N8 export, batch deletion) and the values
// the batch import's order record is built on. Two flags, then the order's
// strings as the reply gave them, except its folders: the order folder and
// the photo roots are read as PathUtil::readFolder reads them, whatever
// separator the back end wrote, and their texts as sent are kept for what
// goes back to it. A plain value: copied whenever it is handed on.
// fromOrderItem is the one place that reads an order item.
class OrderInfo
{
public:
    bool checked = false;     // ticked in the result table
    // Sorted by a run of its sorting window that did not go to its end: the
    // window's next start leaves it (SortingMarks).
    bool separated = false;
    bool photosDeleted = false;   // a deletion of its window removed its folder: never ticked again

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

    // Read for the batch import's order record; the sorting tools do not
    // show them.
    QString bName;            // the customer names as sent, each may be empty
    QString wName;
    QString mName;
    QString comboPrice;
    QString bookTime;         // the deal time as sent: Unix seconds as text
    QString sampleDate;       // as sent, may be empty
    QString yinDouEr;         // the child amuser
    QString sentOrderPath;    // "orderpath" as sent, before convertServerPath
    QString orderBakPicPath;  // "orderbakpicpath" as sent
    QString sentPicPath;      // "picpath" of "picpathnew" as sent
    QString sentBakPicPath;   // "bakpicpath" of "picpathnew" as sent
    QString orderN8Path;      // the order's own "n8path", for every source
    QString shopN8Path;       // "n8path" of "picpathnew", for every source

    // How an order item is read; the tools differ only here.
    enum class Source {
        Sorting,        // design sorting: every key
        Deletion,       // batch deletion: no "gotodigitaltime"
        AfterSample,    // every key; a customer name that starts with "bname" keeps its "-" (below)
        N8Export,       // as after-sample, plus the N8 paths
        Import          // the batch import: as after-sample, without the paths' debug line
    };

    // One record from an element of the reply's "data" array. Every value is
    // read as a JSON string: numbers, booleans, null and missing keys give "".
    // The order folder and the roots are read as folders ("//nas/照片/A1-1/").
    static OrderInfo fromOrderItem(const QJsonValue &item, Source source = Source::Sorting);

    // One record per element of the array, in array order (no element is
    // skipped, no duplicate removed).
    static QList<OrderInfo> fromOrderItems(const QJsonArray &items, Source source = Source::Sorting);

    // The customer names "bname", "wname", "mname" as one text. Design
    // sorting and batch deletion join the non-empty ones with "-". The
    // after-sample and N8 windows and the batch import read them as their
    // lists and the order folders they named always have: after a baby's
    // name the mother's follows a "-" even when it is empty ("宝宝-"),
    // unless the father's name stands between them.
    static QString customerNameOf(const QString &bname, const QString &wname, const QString &mname,
                                  Source source);

    // The order folder as the back end named it, for what goes back to it;
    // a record not read from a reply has only orderPath.
    QString backendOrderPath() const { return sentOrderPath.isEmpty() ? orderPath : sentOrderPath; }

    // The pickup-type code of the reply as the run's text: "1" 快递, "2" 部分,
    // anything else (also missing) 自取.
    static QString pickupTypeTextFor(const QString &code);
};

#endif // ORDERINFO_H
