// The sample studio's answers to the put-up and send-out windows: orders put
// up to the retouch stage, and each product of an order sent to a print shop
// and a factory. Both are remembered for the rest of the run.

#include "samplejson.h"
#include "samplestudio.h"

#include <QJsonDocument>

using namespace SampleJson;

namespace {
// The entry of an id-and-name list (staff, print shops, factories) with this id.
QJsonObject entryWithId(const QJsonArray &entries, const QString &id)
{
    // Callers rely on an empty object for an unknown id: they either test it with isEmpty() or
    // read an empty name from it.
    return findByKey(entries, QStringLiteral("id"), id);
}
} // namespace

QJsonObject SampleStudio::putUpView(const QJsonObject &order) const
{
    // Starts from the public form of the order and adds the names the put-up window reads. The
    // stored order itself is not changed.
    QJsonObject view = publicOrder(order);
    view.insert(QStringLiteral("selectphotodate"), str(order, "_selectdate"));
    view.insert(QStringLiteral("selectphototime"), str(order, "_selectdonedate"));
    view.insert(QStringLiteral("urgentdate"), str(order, "isurgenttime"));
    // Defaults go in only where the order has no such field, so a real debt or a recorded name is
    // never overwritten.
    if (!view.contains(QStringLiteral("debt")))
        view.insert(QStringLiteral("debt"), QStringLiteral("0"));
    if (!view.contains(QStringLiteral("gotodigitalname")))
        view.insert(QStringLiteral("gotodigitalname"), QString());
    return view;
}

QJsonObject SampleStudio::sendOutView(const QJsonObject &order, bool withDates) const
{
    // Built up from an empty object, so an order field reaches the send-out window only if it is
    // named here.
    QJsonObject view;
    for (const char *key : {"orderpayforkey", "order_price", "sheji", "shejitime", "mname", "wname"})
        view.insert(QLatin1String(key), str(order, key));
    view.insert(QStringLiteral("orderid"), str(order, "order_photo_id"));
    // The search results in sendOutOrderList() carry these dates; the single order from
    // orderById() does not.
    if (withDates) {
        view.insert(QStringLiteral("getphotodate"), str(order, "getphotodate"));
        view.insert(QStringLiteral("urgentdate"), str(order, "isurgenttime"));
    }
    return view;
}

QString SampleStudio::personName(const QString &shopId, const QString &personId) const
{
    // A missing id stops here, before the lookup. Callers treat an empty name as "no such
    // employee" and refuse the request.
    if (personId.isEmpty())
        return QString();
    // Looks only among the persons of the given shop, so an id must belong to that shop to give a
    // name.
    return str(entryWithId(shop(shopId).value(QStringLiteral("persons")).toArray(), personId), "name");
}

QJsonObject SampleStudio::withPrintShops(QJsonObject reply, const QString &shopId) const
{
    // The reply comes in by value and goes back extended, so it can wrap a fresh ok(). An unknown
    // shop gives two empty arrays rather than an error.
    const QJsonObject s = shop(shopId);
    reply.insert(QStringLiteral("printshops"), s.value(QStringLiteral("printshops")).toArray());
    reply.insert(QStringLiteral("factorys"), s.value(QStringLiteral("factorys")).toArray());
    return reply;
}

QJsonObject SampleStudio::sendOutOrderList(const QMap<QString, QString> &form) const
{
    const QString shopId = form.value(QStringLiteral("shopid"));
    if (shop(shopId).isEmpty())
        return fail(QStringLiteral("分店不存在"));
    // The send-out window sends the employee id as "uid".
    if (personName(shopId, form.value(QStringLiteral("uid"))).isEmpty())
        return fail(QStringLiteral("操作员不存在"));
    // Picks the field to search: 1 the order number, 2 the shooting day, 3 to 5 a day from
    // dayKeys, 6 the names, 7 the phones.
    const int type = form.value(QStringLiteral("type")).toInt();
    // Types 1, 6 and 7 share this field, so a name or phone to search for also arrives as
    // "orderpayforkey".
    const QString number = form.value(QStringLiteral("orderpayforkey")).trimmed();
    const QString shotDay = form.value(QStringLiteral("photodate"));
    const QString day = form.value(QStringLiteral("selectphotodate"));
    // Indexed by the type number itself, which is why the first two slots are blank: type 4 reads
    // "_bookdate", type 5 "_shipdate".
    const char *const dayKeys[] = {"", "", "shotdate", "_selectdate", "_bookdate", "_shipdate"};

    QJsonArray found;
    for (const QJsonObject &order : m_orders) {
        // Orders of other shops are skipped before any matching.
        if (str(order, "_shopid") != shopId)
            continue;
        bool match = false;
        if (type == 1) {
            // The empty check matters because contains() is true for an empty string, which would
            // match every order.
            match = !number.isEmpty() && str(order, "orderpayforkey").contains(number, Qt::CaseInsensitive);
        } else if (type == 2) {
            // The first ten characters are the day, so "2024-05-01 14:30:00" matches "2024-05-01".
            // The day in the form must be written the same way.
            match = !shotDay.isEmpty() && str(order, "shotdate").left(10) == shotDay;
        } else if (type >= 3 && type <= 5) {
            match = !day.isEmpty() && str(order, dayKeys[type]).left(10) == day;
        } else if (type == 6 || type == 7) {
            // One matching field is enough, and a part of the name or number will do. Unlike the
            // order number, the text is compared with its case.
            const auto keys = type == 6 ? QList<const char *>{"bname", "wname", "mname"}
                                        : QList<const char *>{"wphone", "mphone", "momtel", "dadtel"};
            for (const char *key : keys)
                match = match || (!number.isEmpty() && str(order, key).contains(number));
        } else {
            return fail(QStringLiteral("查询类型错误"));
        }
        if (match)
            found.append(sendOutView(order, true));
    }
    QJsonObject reply = withPrintShops(ok(QString()), shopId);
    reply.insert(QStringLiteral("order"), found);
    return reply;
}

QJsonObject SampleStudio::orderById(int index, const QMap<QString, QString> &form)
{
    // The shop is not checked here; an unknown "shopid" just leaves the print shop and factory
    // lists empty.
    QJsonObject reply = withPrintShops(ok(QString()), form.value(QStringLiteral("shopid")));
    // "order" is a single object here, but an array in the reply of sendOutOrderList().
    reply.insert(QStringLiteral("order"), sendOutView(m_orders.at(index), false));
    return reply;
}

QJsonObject SampleStudio::sendOutGoods(int index, const QMap<QString, QString> &form)
{
    const QJsonObject &order = m_orders.at(index);
    const QJsonObject s = shop(form.value(QStringLiteral("shopid")));
    // Assignments are keyed by product id, as sendToShop() writes them: the chosen print shop and
    // factory, each with its time.
    const QJsonObject sent = order.value(QStringLiteral("_sendout")).toObject();
    const QJsonObject goods = order.value(QStringLiteral("_goods")).toObject();
    QJsonObject lists;
    // The two product lists stay apart in the reply under their own names. sendToShop() accepts
    // products from these same two lists.
    for (const char *list : {"ordergoods0", "ordergoods2"}) {
        QJsonArray entries;
        for (const QJsonValue &v : goods.value(QLatin1String(list)).toArray()) {
            const QJsonObject g = v.toObject();
            // A product that was never sent has no assignment, so this is an empty object and its
            // names and times come out empty.
            const QJsonObject assigned = sent.value(str(g, "id")).toObject();
            QJsonObject entry;
            entry.insert(QStringLiteral("orderid"), str(order, "order_photo_id"));
            for (const char *key : {"id", "goodname", "goodtypeid", "goodsizename", "isurgent", "descr"})
                entry.insert(QLatin1String(key), str(g, key));
            entry.insert(QStringLiteral("goodtype"), str(g, "goodtypename"));
            entry.insert(QStringLiteral("number"), str(g, "goodamount"));
            entry.insert(QStringLiteral("pnumber"), str(g, "goodpnumber"));
            // Only ids are stored, so the names are looked up at each request in the lists of the
            // shop given in the form.
            entry.insert(QStringLiteral("printshopname"),
                         str(entryWithId(s.value(QStringLiteral("printshops")).toArray(), str(assigned, "printshopid")), "name"));
            entry.insert(QStringLiteral("factoryname"),
                         str(entryWithId(s.value(QStringLiteral("factorys")).toArray(), str(assigned, "factoryid")), "name"));
            entry.insert(QStringLiteral("sendToPrintshopTime2"), str(assigned, "printshoptime"));
            entry.insert(QStringLiteral("sendToFactoryTime2"), str(assigned, "factorytime"));
            entries.append(entry);
        }
        lists.insert(QLatin1String(list), entries);
    }
    QJsonObject reply = ok(QString());
    reply.insert(QStringLiteral("order"), lists);
    return reply;
}

QJsonObject SampleStudio::sendToShop(int index, const QMap<QString, QString> &form)
{
    const QString shopId = form.value(QStringLiteral("shopid"));
    if (personName(shopId, form.value(QStringLiteral("uid"))).isEmpty())
        return fail(QStringLiteral("操作员不存在"));
    // The form field holds JSON text. Text that cannot be parsed gives a null document, which is
    // no array, so the one test below covers broken, wrongly shaped and empty input.
    const QJsonDocument info = QJsonDocument::fromJson(form.value(QStringLiteral("sendgoodsinfo")).toUtf8());
    if (!info.isArray() || info.array().isEmpty())
        return fail(QStringLiteral("发件信息格式错误"));

    QJsonObject order = m_orders.at(index);
    const QJsonObject s = shop(shopId);
    // Collects the ids of this order's own products, so that an entry for any other product is
    // refused.
    QStringList goodsIds;
    const QJsonObject goods = order.value(QStringLiteral("_goods")).toObject();
    for (const char *list : {"ordergoods0", "ordergoods2"}) {
        for (const QJsonValue &v : goods.value(QLatin1String(list)).toArray())
            goodsIds << str(v.toObject(), "id");
    }
    // Everything is checked before anything changes.
    for (const QJsonValue &v : info.array()) {
        const QJsonObject entry = v.toObject();
        if (!goodsIds.contains(str(entry, "ordergoodid")))
            return fail(QStringLiteral("产品不存在：") + str(entry, "ordergoodid"));
        const QString shopChoice = str(entry, "printshopid");
        const QString factoryChoice = str(entry, "factoryid");
        // "0" means no choice and needs no lookup; any other id must be in this shop's list. The
        // factory below follows the same rule.
        if (shopChoice != QLatin1String("0")
            && entryWithId(s.value(QStringLiteral("printshops")).toArray(), shopChoice).isEmpty())
            return fail(QStringLiteral("冲印公司不存在：") + shopChoice);
        if (factoryChoice != QLatin1String("0")
            && entryWithId(s.value(QStringLiteral("factorys")).toArray(), factoryChoice).isEmpty())
            return fail(QStringLiteral("后期工厂不存在：") + factoryChoice);
    }
    // Starts from the stored assignments, so products not named in this request keep theirs.
    QJsonObject sent = order.value(QStringLiteral("_sendout")).toObject();
    for (const QJsonValue &v : info.array()) {
        const QJsonObject entry = v.toObject();
        QJsonObject assigned = sent.value(str(entry, "ordergoodid")).toObject();
        // Each choice with the time it was made; "0" takes the product back.
        static const char *const parts[][2] = {{"printshopid", "printshoptime"}, {"factoryid", "factorytime"}};
        // Print shop and factory are handled separately, so changing one leaves the other's id and
        // time alone. With "2" stored, sending "2" again keeps the old time, while "3" stores the
        // new id and a new time.
        for (const auto &part : parts) {
            const QString choice = str(entry, part[0]);
            if (choice == QLatin1String("0")) {
                // The id and its time go together, so no time is left behind without a choice.
                assigned.remove(QLatin1String(part[0]));
                assigned.remove(QLatin1String(part[1]));
            } else if (choice != str(assigned, part[0])) {
                assigned.insert(QLatin1String(part[0]), choice);
                assigned.insert(QLatin1String(part[1]), now());
            }
        }
        // Stored inside the loop, so if a product appears twice, the second entry builds on the
        // first and the later choice stands.
        sent.insert(str(entry, "ordergoodid"), assigned);
    }
    order.insert(QStringLiteral("_sendout"), sent);
    m_orders[index] = order;
    remember(QStringLiteral("sendtoshop"), form);
    return ok(QStringLiteral("发件成功"));
}

QJsonObject SampleStudio::putUp(int index, const QMap<QString, QString> &form)
{
    const QString shopId = form.value(QStringLiteral("shopid"));
    // Putting up is done by an employee: "uid" carries the employee id.
    const QString name = personName(shopId, form.value(QStringLiteral("uid")));
    if (name.isEmpty())
        return fail(QStringLiteral("操作员不存在"));
    QJsonObject order = m_orders.at(index);
    // A filled "gotodigitaltime" is what marks an order as put up.
    const bool already = !str(order, "gotodigitaltime").isEmpty();
    // A repeated put-up keeps the first employee and time, and is not remembered as a new report.
    if (!already) {
        order.insert(QStringLiteral("gotodigitaltime"), now());
        order.insert(QStringLiteral("gotodigitalname"), name);
        m_orders[index] = order;
        remember(QStringLiteral("gotodigitalid_post"), form);
    }
    // Taken from the local copy, which already holds the name and time set above, so the reply
    // shows them on the first put-up too.
    const QJsonObject view = putUpView(order);
    QJsonObject record;
    // Read from the view and not the order, because "urgentdate", "selectphotodate" and
    // "selectphototime" are names that putUpView() gives.
    for (const char *key : {"orderpayforkey", "servicetimes", "getphotodate", "urgentdate", "gotodigitalname",
                            "gotodigitaltime", "selectphotodate", "selectphototime", "selectphotoname", "tiaoxiname",
                            "tiaosename"})
        record.insert(QLatin1String(key), str(view, key));
    record.insert(QStringLiteral("babyname"), str(order, "bname"));
    record.insert(QStringLiteral("momname"), str(order, "wname"));
    record.insert(QStringLiteral("dadname"), str(order, "mname"));

    // An order already put up gets its own code, 1002, yet the reply still carries the record with
    // the name and time of the first put-up.
    QJsonObject reply = already ? QJsonObject{{QStringLiteral("code"), QStringLiteral("1002")},
                                              {QStringLiteral("message"), QStringLiteral("该订单已上件")}}
                                : ok(QStringLiteral("上件成功"));
    reply.insert(QStringLiteral("order"), record);
    return reply;
}
