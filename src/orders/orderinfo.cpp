#include "orderinfo.h"

#include "backendreply.h"
#include "globals.h"
#include "orderslog.h"
#include "pathutil.h"


namespace {

// The non-empty values joined with a separator, in the given order.
QString joinNonEmpty(const QStringList &values, const QString &separator)
{
    QStringList kept;
    for (const QString &v : values) {
        if (!v.isEmpty())
            kept << v;
    }
    return kept.join(separator);
}

} // namespace

QString OrderInfo::pickupTypeTextFor(const QString &code)
{
    if (code == QLatin1String("1"))
        return QStringLiteral("快递");
    if (code == QLatin1String("2"))
        return QStringLiteral("部分");
    return QStringLiteral("自取");
}

QString OrderInfo::customerNameOf(const QString &b, const QString &w, const QString &m, Source source)
{
    if (source == Source::Sorting || source == Source::Deletion)
        return joinNonEmpty({b, w, m}, QStringLiteral("-"));
    const QString dash = QStringLiteral("-");
    if (!b.isEmpty()) {
        if (w.isEmpty())
            return b + dash + m;
        return b + dash + w + (m.isEmpty() ? QString() : dash + m);
    }
    if (!w.isEmpty())
        return w + (m.isEmpty() ? QString() : dash + m);
    return m;
}

OrderInfo OrderInfo::fromOrderItem(const QJsonValue &itemValue, Source source)
{
    const QJsonObject item = itemValue.toObject();
    const auto s = [&item](const char *key) { return jsonString(item, QLatin1String(key)); };

    OrderInfo o;
    const QJsonObject picPathNew = item.value(QLatin1String("picpathnew")).toObject();
    o.sentPicPath = jsonString(picPathNew, QStringLiteral("picpath"));
    o.sentBakPicPath = jsonString(picPathNew, QStringLiteral("bakpicpath"));
    // Folders are read once, here, into the spelling every tool uses: a
    // Windows studio's back end writes them with backslashes.
    o.picPath = PathUtil::readFolder(o.sentPicPath);
    o.bakPicPath = PathUtil::readFolder(o.sentBakPicPath);
    o.homePicPath = PathUtil::readFolder(jsonString(picPathNew, QStringLiteral("homepicpath")));
    o.shopN8Path = jsonString(picPathNew, QStringLiteral("n8path"));
    if (source != Source::N8Export && source != Source::Import)
        qCDebug(lcOrders) << "store_picpath" << o.picPath;

    o.orderPhotoId = s("order_photo_id");
    o.serviceTimes = s("servicetimes");
    o.bName = s("bname");
    o.wName = s("wname");
    o.mName = s("mname");
    o.customerName = customerNameOf(o.bName, o.wName, o.mName, source);
    o.customerPhone = joinNonEmpty({s("mphone"), s("wphone")}, QStringLiteral("/"));
    o.photoType = s("phototype");
    o.comboName = s("comboname");
    o.orderPrice = s("order_price");
    o.role1 = s("role1");
    o.role2 = s("role2");
    o.shotDate = s("shotdate");
    o.photoDate2 = s("photodate2");
    o.orderPayForKey = s("orderpayforkey");
    o.sentOrderPath = s("orderpath");
    o.orderPath = PathUtil::readFolder(convertServerPath(o.sentOrderPath));
    o.orderBakPicPath = s("orderbakpicpath");
    o.pickupTime = s("pickuptime");
    o.twoSales = s("twosales");
    o.selectPhotoName = s("selectphotoname");
    o.role10 = s("role10");
    if (o.role10 == QLatin1String("0"))
        o.role10.clear();
    o.isUrgentTime = s("isurgenttime");
    o.pickupTypeText = pickupTypeTextFor(s("pickuptype"));
    o.orderBasePrice = s("orderbaseprice");
    o.tiaoseName = s("tiaosename");
    o.tiaoxiName = s("tiaoxiname");
    o.storesName = s("storesname");
    if (source != Source::Deletion)
        o.gotoDigitalTime = s("gotodigitaltime");
    o.comboPrice = s("comboprice");
    o.bookTime = s("booktime");
    o.sampleDate = s("sampledate");
    o.yinDouEr = s("yindouer");
    o.orderN8Path = s("n8path");

    if (source == Source::N8Export) {
        o.n8BasePath = o.shopN8Path + QStringLiteral("\\选版服务器\\");
        o.n8Path = o.orderN8Path;
        if (!o.n8Path.isEmpty()) {
            o.n8RelativePath = o.n8Path;
            o.n8RelativePath.remove(o.n8BasePath);
            o.n8SelectedPath = o.n8BasePath + QStringLiteral("[已选]") + o.n8RelativePath;
        }
    }
    return o;
}

QList<OrderInfo> OrderInfo::fromOrderItems(const QJsonArray &items, Source source)
{
    QList<OrderInfo> list;
    list.reserve(items.size());
    for (const QJsonValue &item : items)
        list.append(fromOrderItem(item, source));
    return list;
}
