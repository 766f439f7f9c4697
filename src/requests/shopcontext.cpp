/*
 * Maps one reply onto a new ShopContext: most values are copied by key, while the sorting folder
 * names are derived from the shop id just read.
 */
#include "shopcontext.h"

#include "backendreply.h"

#include <QJsonArray>

ShopContext ShopContext::fromReply(const QJsonObject &reply)
{
    // Values the back end leaves out must still replace the previous shop's.
    auto value = [&reply](const char *key) { return jsonString(reply, QLatin1String(key)); };
    ShopContext shop;
    shop.isShowSubproduct = value("isshow_subproduct");
    shop.superId = value("SUPERID");
    shop.eid = value("EID");
    shop.shopId = value("SHOPID");
    // Must follow the read of shopId, or the names would be chosen for an empty id.
    shop.setSortingFolderNames(shop.shopId);
    shop.n8BigImg = value("n8bigimg");
    shop.n8IsDownloadAll = value("n8isdownloadall");
    shop.shopName = value("SHOPNAME");
    shop.yptbcp = value("yptbcp");
    shop.xztp = value("xztp");
    shop.sjfjxz = value("sjfjxz");
    const QJsonArray stores = reply.value(QStringLiteral("stores")).toArray();
    // Both lists grow by one per element, even when a key is missing, so their indexes stay
    // paired.
    for (const QJsonValue &element : stores) {
        const QJsonObject store = element.toObject();
        shop.storeNames.append(jsonString(store, QStringLiteral("name")));
        shop.storeIds.append(jsonString(store, QStringLiteral("id")));
    }
    shop.picPath = value("picpath");
    shop.bakPicPath = value("bakpicpath");
    shop.homePicPath = value("homepicpath");
    const QJsonValue flag = reply.value(QStringLiteral("is_all_del_photo"));
    // Only a whole JSON number counts: 1 gives 1, but "1", true or 1.5 gives 0.
    shop.deletePermission = flag.isDouble() ? flag.toInt() : 0;
    return shop;
}

void ShopContext::setSortingFolderNames(const QString &id)
{
    // Compared as exact text, so "077" takes the else branch; both branches set all three names,
    // leaving no mix after a second call.
    if (id == QLatin1String("77") || id == QLatin1String("162")) {
        separateModeName = QStringLiteral("Selmar分件");
        marksFolderName = QStringLiteral("01标注");
        fineFolderName = QStringLiteral("02底片");
    } else {
        separateModeName = QStringLiteral("");
        marksFolderName = QStringLiteral("标注");
        fineFolderName = QStringLiteral("成品");
    }
}
