#include "goodsreply.h"

#include "backendreply.h"
#include "sortinglog.h"
#include "sortingnames.h"

#include <QJsonArray>
#include <QJsonDocument>

QString GoodsReply::uniqueName(const QString &name, const QStringList &taken)
{
    if (!taken.contains(name))
        return name;
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1(%2)").arg(name).arg(n);
        if (!taken.contains(candidate))
            return candidate;
    }
}

QString GoodsReply::cleanGoodsName(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('*'), QLatin1Char('x'));
    return SortingNames::removeSpecialChars(n);
}

OrderGoodsInfo GoodsReply::readGoods(const QJsonObject &goods)
{
    OrderGoodsInfo g;
    g.read(goods, OrderGoodsInfo::Reading::Sorting);
    // The name becomes a folder name.
    g.goodName = cleanGoodsName(g.goodName);
    return g;
}

QList<OrderGoodsInfo> GoodsReply::parseSonGoods(const QJsonObject &goods, bool uniqueNames)
{
    QList<OrderGoodsInfo> children;
    QStringList names;
    const QJsonArray sons = goods.value(QLatin1String("son_good")).toArray();
    for (const QJsonValue &v : sons) {
        OrderGoodsInfo child = readGoods(v.toObject());
        if (uniqueNames)
            child.goodName = uniqueName(child.goodName, names);
        names << child.goodName;
        child.isChild = true;
        children << child;
    }
    return children;
}

GoodsReply GoodsReply::parse(const QJsonObject &root, const ProductFolderPlan::Order &order, const Rules &rules)
{
    GoodsReply reply;
    if (rules.readsFolderIdSwitch)
        reply.folderIdSwitch = jsonString(root.value(QLatin1String("shop_set")).toObject(),
                                          QStringLiteral("fenjian_ishaveordergoodid"));
    const QJsonObject orderObject = root.value(QLatin1String("order")).toObject();
    const QJsonArray goods0 = orderObject.value(QLatin1String("ordergoods0")).toArray();
    const QJsonArray goods2 = orderObject.value(QLatin1String("ordergoods2")).toArray();
    // How many products, not the products: they carry the delivery address.
    qCDebug(lcSorting) << "orderGoods0" << goods0.size() << "orderGoods2" << goods2.size();

    QStringList folderNames;
    const auto readArray = [&](const QJsonArray &array, bool fromGoods2) {
        for (const QJsonValue &value : array) {
            const QJsonObject object = value.toObject();
            ProductFolderPlan::Goods g;
            g.record = readGoods(object);
            const QString cleaned = g.record.goodName;
            g.record.productFolderName = reply.folderIdSwitch == QLatin1String("1")
                    ? g.record.id + QLatin1Char('#') + cleaned
                    : cleaned;
            if (folderNames.contains(cleaned))
                g.record.productFolderName = uniqueName(cleaned, folderNames);
            folderNames << g.record.productFolderName;
            g.record.sonGoods = parseSonGoods(object, rules.uniqueChildNames);
            g.isHomeMade = jsonString(object, QStringLiteral("ishomemade"));
            g.parentId = jsonString(object, QStringLiteral("parentid"));
            g.twoBlanks = fromGoods2 && rules.goods2TwoBlanks;
            reply.goods << g.record;
            if (rules.subProductRule)
                reply.plan << ProductFolderPlan::recordsFor(g, order, reply.folderIdSwitch);
            else
                reply.plan << ProductFolderPlan::productRecord(g, order);
        }
    };
    readArray(goods0, false);
    readArray(goods2, true);
    return reply;
}
