#ifndef EXPRESSHTML_H
#define EXPRESSHTML_H

#include "ordergoodsinfo.h"

#include <QDateTime>
#include <QJsonObject>
#include <QMap>
#include <QObject>
#include <QStringList>

// Builds the shipping sheet ("快递产品信息") of one order from its goods reply:
// the order and customer, then one block per delivery address with the express
// products going there. One object serves any number of orders. The reply's
// texts are HTML-escaped on the page: a "<" or "&" in a name shows as it is.
class ExpressHtml : public QObject
{
    Q_OBJECT
public:
    explicit ExpressHtml(QObject *parent = nullptr);

    QString getExpressHtml(QJsonObject reply);
    // The same page with a fixed time stamp (the footer's printing time).
    QString getExpressHtml(const QJsonObject &reply, const QDateTime &now);

    void groupGoodsByAddress(QJsonObject goods, QString parentName);

    QMap<QString, QList<OrderGoodsInfo>> expressGoodsMap;
    QStringList urgentAddressIds;
    QStringList addressIds;
};

#endif // EXPRESSHTML_H
