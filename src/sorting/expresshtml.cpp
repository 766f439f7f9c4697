#include "expresshtml.h"

#include "backendreply.h"

#include <QJsonArray>

ExpressHtml::ExpressHtml(QObject *parent)
    : QObject(parent)
{
}

void ExpressHtml::groupGoodsByAddress(QJsonObject goods, QString parentName)
{
    if (jsonString(goods, QStringLiteral("isems")) != QLatin1String("1"))
        return;
    const QString id = jsonString(goods.value(QLatin1String("orderaddress")).toObject(), QStringLiteral("id"));
    QList<OrderGoodsInfo> list;
    if (addressIds.contains(id))
        list = expressGoodsMap.value(id);
    else
        addressIds << id;
    OrderGoodsInfo record;
    record.fromJson(goods);
    record.parentGoodName = parentName;
    list << record;
    if (record.isUrgent == QLatin1String("1") && !urgentAddressIds.contains(id))
        urgentAddressIds << id;
    expressGoodsMap.insert(id, list);
}

QString ExpressHtml::getExpressHtml(QJsonObject reply)
{
    return getExpressHtml(reply, QDateTime::currentDateTime());
}

QString ExpressHtml::getExpressHtml(const QJsonObject &reply, const QDateTime &now)
{
    const QJsonObject order = reply.value(QLatin1String("order")).toObject();
    const QJsonObject orderInfo = reply.value(QLatin1String("order_info")).toObject();
    // Every text of the reply goes on the page escaped: it shows as text.
    const auto o = [&order](const char *key) { return jsonString(order, QLatin1String(key)).toHtmlEscaped(); };
    const auto info = [&orderInfo](const char *key) {
        return jsonString(orderInfo, QLatin1String(key)).toHtmlEscaped();
    };
    const QString urgentTime = o("isurgenttime");
    const QString pickupTime = o("pickuptime");
    expressGoodsMap.clear();
    addressIds.clear();
    urgentAddressIds.clear();

    for (const char *arrayKey : {"ordergoods0", "ordergoods2"}) {
        const QJsonArray goods = order.value(QLatin1String(arrayKey)).toArray();
        for (const QJsonValue &value : goods) {
            const QJsonObject entry = value.toObject();
            const QString parentId = jsonString(entry, QStringLiteral("parentid"));
            if (!parentId.isEmpty() && parentId != QLatin1String("0"))
                continue;
            const QString name = jsonString(entry, QStringLiteral("goodname"));
            if (jsonString(entry, QStringLiteral("isexist")) != QLatin1String("1")) {
                groupGoodsByAddress(entry, QString());
            } else {
                const QJsonArray sons = entry.value(QLatin1String("son_good")).toArray();
                for (const QJsonValue &son : sons)
                    groupGoodsByAddress(son.toObject(), name);
            }
        }
    }

    QString h;
    h += QStringLiteral("<HTML>");
    h += QStringLiteral("<head>");
    h += QStringLiteral("<meta http-equiv=\"Content-Language\" content=\"zh-cn\">");
    h += QStringLiteral("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=UTF-8\">");
    h += QStringLiteral("<title></title>");
    h += QStringLiteral("</head>");
    h += QStringLiteral("<body leftmargin=\"0\">");
    h += QStringLiteral("<div align=\"center\">");
    h += QStringLiteral("<style type=\"text/css\">");
    h += QStringLiteral(".style1 {");
    h += QStringLiteral("\tfont-size: 24px;");
    h += QStringLiteral("\tfont-weight: bold;");
    h += QStringLiteral("\tfont-family: \"微软雅黑\",\"Tahoma\";");
    h += QStringLiteral("}");
    h += QStringLiteral(".thinborder{border-collapse:collapse;border-spacing:0;border-left:1px solid #888;border-top:1px solid #000;}");
    h += QStringLiteral(".td_thin{border-right:1px solid #000;border-bottom:1px solid #000;padding:5px 15px;}");
    h += QStringLiteral("</style>");

    // Title row with the selection staff member on the right.
    h += QStringLiteral("<p><table width=100%  border=0 cellspacing=0 cellpadding=1;>");
    h += QStringLiteral("<tr bgcolor=\"#FFFFFF\"><td width=27%><div align=\"center\"></div></td>");
    h += QStringLiteral("<td width=46%><div align=\"center\">");
    h += QStringLiteral("<span align=\"center\" class=\"style1\">快递产品信息</span>");
    h += QStringLiteral("</div></td><td width=27%><div align=\"right\">");
    h += QStringLiteral("<table width=\"100%\"   cellspacing=\"0\" cellpadding=\"1\" border=\"1\">");
    h += QStringLiteral("  <tr>");
    h += QStringLiteral("    <td align=\"left\" class=\"style2\">选片师姓名：") + o("role12name") + QStringLiteral("</td>");
    h += QStringLiteral("  </tr>");
    h += QStringLiteral("</table>");
    h += QStringLiteral("</div></td></tr></table></p>");
    h += QStringLiteral("<BR>");

    // Order table.
    const QString cellStart = QStringLiteral("    <td><div align=\"left\" >");
    const QString cellEnd = QStringLiteral("</div></td>");
    h += QStringLiteral("<table width=\"100%\" border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
    h += QStringLiteral("<tr><td align=\"center\">");
    h += QStringLiteral("<table width=\"100%\" border=\"1\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">");
    h += QStringLiteral("  <tr>");
    h += cellStart + QStringLiteral("订单号") + cellEnd;
    h += cellStart + info("orderpayforkey") + QLatin1Char('-') + o("servicetimes") + cellEnd;
    h += cellStart + QStringLiteral("客人姓名") + cellEnd;
    h += cellStart + info("wname") + QLatin1Char('/') + info("mname") + cellEnd;
    h += cellStart + QStringLiteral("客人电话") + cellEnd;
    h += cellStart + info("wphone") + QLatin1Char('/') + info("mphone") + cellEnd;
    h += QStringLiteral("  </tr>");
    h += QStringLiteral("</table></td></tr></table>");
    h += QStringLiteral("<BR>");

    // One block per delivery address.
    const QString blue = QStringLiteral("<span style=\"color: #0000FF\">");
    for (int i = 0; i < addressIds.size(); ++i) {
        const QString &id = addressIds.at(i);
        const QList<OrderGoodsInfo> list = expressGoodsMap.value(id);
        h += QStringLiteral("<table width=\"100%\"  border=\"0\" cellspacing=\"0\" cellpadding=\"0\">");
        h += QStringLiteral("<tr><td align=\"center\">");
        h += QStringLiteral("<table width=\"100%\" border=\"1\" align=\"center\" cellpadding=\"0\" cellspacing=\"0\">");
        const OrderGoodsInfo &first = list.first();
        const QString contact = QStringLiteral("联系人: ") + blue + first.contactName.toHtmlEscaped()
                + QStringLiteral("</span>    联系电话:  ") + blue + first.contactPhone.toHtmlEscaped()
                + QStringLiteral("</span>     邮编: ") + blue + first.postcode.toHtmlEscaped()
                + QStringLiteral("</span>    地址： ") + blue
                + (first.province + first.city + first.county + first.address).toHtmlEscaped()
                + QStringLiteral("</span>");
        h += QStringLiteral("<tr><td colspan=\"6\"><span class=\"style2\"><font color=\"#000000\"> 快递信息： ")
                + contact + QStringLiteral("</font></td></tr>");
        h += QStringLiteral("<tr><td colspan=\"6\"><span class=\"style2\"><font color=\"#000000\">普通件：");
        if (!pickupTime.isEmpty() && pickupTime != QLatin1String("1970-01-01"))
            h += pickupTime + QStringLiteral("取件");
        h += QStringLiteral("</font>");
        if (urgentAddressIds.contains(id) && !urgentTime.isEmpty())
            h += QStringLiteral("     <font color=\"#DC143C\">加急件：") + urgentTime + QStringLiteral("取件</font>");
        h += QStringLiteral("</span>&nbsp;</td></tr>");

        h += QStringLiteral("  <tr bgcolor=\"#CCCCCC\">");
        h += QStringLiteral("    <td width=\"10%\"><div align=\"center\">序号</div></td>");
        h += QStringLiteral("    <td width=\"40%\"><div align=\"center\">产品名称</div></td>");
        h += QStringLiteral("    <td width=\"10%\"><div align=\"center\">类别</div></td>");
        h += QStringLiteral("    <td width=\"10%\"><div align=\"center\">数量</div></td>");
        h += QStringLiteral("    <td width=\"10%\"><div align=\"center\">P数</div></td>");
        h += QStringLiteral("    <td width=\"20%\"><div align=\"center\">发货日期</div></td>");
        h += QStringLiteral("  </tr>");

        int n = 0;
        const QString center = QStringLiteral("    <td align=\"center\">");
        for (const OrderGoodsInfo &g : list) {
            if (!g.isEms || g.isExist)
                continue;
            ++n;
            h += QStringLiteral("  <tr>");
            h += center + QString::number(n) + QStringLiteral("</td>");
            h += QStringLiteral("    <td align=\"left\">")
                    + (g.isChild ? g.parentGoodName + QLatin1Char('-') + g.goodName : g.goodName).toHtmlEscaped()
                    + QStringLiteral("</td>");
            h += center + g.goodTypeName.toHtmlEscaped() + QStringLiteral("</td>");
            h += center + g.goodAmount.toHtmlEscaped() + QStringLiteral("</td>");
            if (g.goodTypeId == QLatin1String("33"))
                h += center + g.goodPNumber.toHtmlEscaped() + QStringLiteral("</td>");
            else
                h += QStringLiteral("    <td align=\"center\"></td>");
            if (g.isUrgent == QLatin1String("1"))
                h += QStringLiteral("    <td align=\"center\"><span class=\"style2\"><font color=\"#DC143C\">")
                        + urgentTime + QStringLiteral("</font></span></td>");
            else
                h += center + pickupTime + QStringLiteral("</td>");
        }
        h += QStringLiteral("<tr>");
        h += QStringLiteral("<td><div align=\"center\">总计</div></td>");
        h += QStringLiteral("<td colspan=\"5\"><div align=\"center\">产品总数:") + QString::number(list.size())
                + QStringLiteral("件</div>");
        h += QStringLiteral("</td></tr>");
        h += QStringLiteral("</table></td></tr></table>");
        if (i != addressIds.size() - 1)
            h += QStringLiteral("<BR>");
    }

    // Footer.
    h += QStringLiteral("<BR>");
    h += QStringLiteral("<BR>");
    h += QStringLiteral("<table width=\"100%\"  border=\"0\" cellspacing=\"0\" cellpadding=\"1\">");
    h += QStringLiteral("  <tr>");
    h += QStringLiteral("    <td align=\"left\" class=\"style2\" width=\"50%\">费用合计：________________</td>");
    h += QStringLiteral("    <td align=\"left\" class=\"style2\" width=\"50%\">客户签字：________________</td>");
    h += QStringLiteral("  </tr>");
    h += QStringLiteral("</table>");
    h += QStringLiteral("<div style=\"font-size:12px\" align=\"center\"><p align=\"right\">")
            + now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("</p></div>");
    h += QStringLiteral("</body>");
    h += QStringLiteral("</HTML>");
    return h;
}
