/*
 * Answers the desktop tools' requests from sample data held in memory. load() passes the file's
 * bytes to loadJson(), which expands the placeholders and swaps the new state in under m_mutex.
 * answer() checks the action, the form type and the token, then picks a handler that returns a
 * JSON object; actions about one order go through orderOfShop() first. install() binds answer() to
 * the server. The mutex is not recursive: the public entry points take it, and the private
 * handlers and lookups expect it to be held, except barcode(), which takes it itself.
 */
#include "samplestudio.h"

#include "backendserver.h"
#include "samplejson.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QtDebug>

using namespace SampleJson;

namespace {
// The "g" value under which answer() looks an action up in the table below.
const QString kGroup = QStringLiteral("VedodezARo");

// Module of every action the studio answers; check_update lives in its own group.
const QMap<QString, QString> &actionModules()
{
    // Built on the first call and shared afterwards. A new action needs an entry here and also a
    // branch in answer() or an entry in orderActions(); with only one of the two it is answered as
    // unknown.
    static const QMap<QString, QString> modules = {
        {QStringLiteral("dologin"), QStringLiteral("public")},
        {QStringLiteral("switch_shop"), QStringLiteral("public")},
        {QStringLiteral("getn8set"), QStringLiteral("n8")},
        {QStringLiteral("getpersons"), QStringLiteral("n8")},
        {QStringLiteral("getgoods"), QStringLiteral("n8")},
        {QStringLiteral("send_code"), QStringLiteral("OrderPhoto")},
        {QStringLiteral("send_code_post"), QStringLiteral("OrderPhoto")},
        {QStringLiteral("order_isrole12finish"), QStringLiteral("OrderPhoto")},
        {QStringLiteral("order_photo_del"), QStringLiteral("OrderPhoto")},
        {QStringLiteral("order_list"), QStringLiteral("order")},
        {QStringLiteral("order_list2"), QStringLiteral("order")},
        {QStringLiteral("ordergoods20230521"), QStringLiteral("order")},
        {QStringLiteral("orderdetail"), QStringLiteral("order")},
        {QStringLiteral("getorderpic"), QStringLiteral("order")},
        {QStringLiteral("getbarcodegen"), QStringLiteral("order")},
        {QStringLiteral("updatepicpath"), QStringLiteral("order")},
        {QStringLiteral("saven8path"), QStringLiteral("order")},
        {QStringLiteral("updatevideo"), QStringLiteral("order")},
        {QStringLiteral("gotodigitalid_post"), QStringLiteral("order")},
        {QStringLiteral("getorderbyid"), QStringLiteral("order")},
        {QStringLiteral("ordergoods"), QStringLiteral("order")},
        {QStringLiteral("sendtoshop"), QStringLiteral("order")},
        {QStringLiteral("get_order_path"), QStringLiteral("order")},
        {QStringLiteral("get_order_pic_path"), QStringLiteral("order")},
        {QStringLiteral("updatepicpath2"), QStringLiteral("order")},
        {QStringLiteral("updatephotodate"), QStringLiteral("order")},
    };
    return modules;
}

// The object without the back end's own keys (those starting with '_').
QJsonObject withoutOwnKeys(const QJsonObject &object)
{
    // Only the top level is filtered: a key such as "_x" inside a nested object stays in the copy.
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.key().startsWith(QLatin1Char('_')))
            out.insert(it.key(), it.value());
    }
    return out;
}

bool isFormContentType(const QByteArray &contentType)
{
    // A prefix test, because the header may carry a parameter after the type:
    // "Application/X-WWW-Form-Urlencoded; charset=UTF-8" passes too.
    return contentType.trimmed().toLower().startsWith("application/x-www-form-urlencoded");
}

// A shop or store as the sign-in and the shop switch list it.
QJsonObject idAndName(const QJsonObject &o)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("id"), str(o, QStringLiteral("id")));
    entry.insert(QStringLiteral("name"), str(o, QStringLiteral("name")));
    return entry;
}

} // namespace

// --- Loading ------------------------------------------------------------------

QJsonValue SampleStudio::expand(const QJsonValue &value, const QString &sampleRoot, const QDate &today)
{
    if (value.isString()) {
        QString text = value.toString();
        if (text.contains(QLatin1String("{root}")))
            text.replace(QLatin1String("{root}"), sampleRoot);
        // Group 1 is the kind, group 2 the signed day offset. The sign is required, so "{today+3}"
        // matches and "{today3}" stays as it is.
        static const QRegularExpression placeholder(QStringLiteral("\\{(today|unix)([+-]\\d+)?\\}"));
        QRegularExpressionMatch m = placeholder.match(text);
        while (m.hasMatch()) {
            // Without an offset group 2 is empty and converts to 0, which means today itself. With
            // today at 2024-03-01, "{today-1}" gives "2024-02-29".
            const QDate day = today.addDays(m.captured(2).toLongLong());
            // The "unix" form gives the seconds at 10:00 local time of that day, not at midnight,
            // so its value depends on the machine's time zone.
            const QString replacement = m.captured(1) == QLatin1String("today")
                ? day.toString(QStringLiteral("yyyy-MM-dd"))
                : QString::number(QDateTime(day, QTime(10, 0)).toSecsSinceEpoch());
            text.replace(m.capturedStart(), m.capturedLength(), replacement);
            // The search goes on behind the inserted text, so a replacement is not scanned again.
            // In "a{today}b" the match starts at 1 and the date has 10 characters, so the next
            // search starts at 11.
            m = placeholder.match(text, m.capturedStart() + replacement.size());
        }
        return text;
    }
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(expand(v, sampleRoot, today));
        return out;
    }
    // Keys are copied unchanged; placeholders count only in values, at whatever depth they stand.
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), expand(it.value(), sampleRoot, today));
        return out;
    }
    // Numbers, booleans and null hold no placeholder and pass through with their type.
    return value;
}

// Only the reading happens here. Whether the file cannot be opened or loadJson() refuses its
// content, the state loaded before stays in place.
bool SampleStudio::load(const QString &dataFile, const QString &sampleRoot, QString *error, const QDate &today)
{
    QFile file(dataFile);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(dataFile, file.errorString());
        return false;
    }
    return loadJson(file.readAll(), sampleRoot, error, today);
}

// Everything is built and checked in local variables first, so a failure leaves the studio as it
// was. A success replaces the whole state and thereby drops remembered reports and changes to
// orders.
bool SampleStudio::loadJson(const QByteArray &json, const QString &sampleRoot, QString *error, const QDate &today)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    // Malformed text yields a null document, which is no object either, so this one test refuses
    // both broken JSON and a top-level array.
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("the data is no JSON object: %1").arg(parseError.errorString());
        return false;
    }
    // A relative root is resolved against the current directory at load time, and forward slashes
    // are used so that it joins with the "/" paths of the data.
    QString root = QDir::fromNativeSeparators(QDir(sampleRoot).absolutePath());
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QJsonObject data = expand(doc.object(), root, today).toObject();
    // Only the presence of the three arrays is required; empty ones are accepted. Other parts are
    // optional and read as empty where they are used.
    if (!data.value(QStringLiteral("users")).isArray() || !data.value(QStringLiteral("shops")).isArray()
        || !data.value(QStringLiteral("orders")).isArray()) {
        if (error)
            *error = QStringLiteral("the data lacks \"users\", \"shops\" or \"orders\"");
        return false;
    }

    // m_orders becomes the working list, while m_data keeps the orders as loaded, without the
    // defaults added here. Lookups of an order must therefore go through m_orders.
    QList<QJsonObject> orders;
    for (const QJsonValue &v : data.value(QStringLiteral("orders")).toArray()) {
        QJsonObject order = v.toObject();
        // What the tools report later; a fresh order has nothing imported yet.
        for (const char *counter : {"photonumber", "finenumber", "designnumber"}) {
            // Counters are strings like the other values; one given in the data file is kept, so a
            // sample order can start as already imported.
            if (!order.contains(QLatin1String(counter)))
                order.insert(QLatin1String(counter), QStringLiteral("0"));
        }
        for (const char *list : {"trialvideos", "finevideos"}) {
            if (!order.contains(QLatin1String(list)))
                order.insert(QLatin1String(list), QString());
        }
        orders.append(order);
    }

    // The lock covers just the swap, so another thread sees either the old state or the new one in
    // full, and parsing does not hold up requests.
    QMutexLocker lock(&m_mutex);
    m_data = data;
    m_orders = orders;
    m_reports = QJsonArray();
    m_deletionLog = data.value(QStringLiteral("deletionLog")).toArray();
    return true;
}

QJsonObject SampleStudio::data() const
{
    // The copy is made while the lock is held, so the caller can go on reading it after a request
    // has changed the state.
    QMutexLocker lock(&m_mutex);
    return m_data;
}

QJsonArray SampleStudio::reports() const
{
    QMutexLocker lock(&m_mutex);
    return m_reports;
}

QJsonArray SampleStudio::deletionLog() const
{
    QMutexLocker lock(&m_mutex);
    return m_deletionLog;
}

QJsonObject SampleStudio::order(const QString &orderPhotoId) const
{
    QMutexLocker lock(&m_mutex);
    const int i = orderIndex(orderPhotoId);
    // An unknown id gives an empty object. The keys starting with '_' are taken out here as well,
    // so callers see the order as the tools do.
    return i < 0 ? QJsonObject() : publicOrder(m_orders.at(i));
}

// --- Helpers --------------------------------------------------------------------

QJsonObject SampleStudio::fail(const QString &message) const
{
    // Refusals carry the code as the string "0", not as a number. No shared state is read, which
    // is why answer() may call this before it takes the lock.
    QJsonObject o;
    o.insert(QStringLiteral("code"), QStringLiteral("0"));
    o.insert(QStringLiteral("message"), message);
    return o;
}

QJsonObject SampleStudio::publicOrder(const QJsonObject &order) const
{
    return withoutOwnKeys(order);
}

int SampleStudio::orderIndex(const QString &orderPhotoId) const
{
    // A request that lacks the id field arrives here with an empty string and must find no order.
    if (orderPhotoId.isEmpty())
        return -1;
    // The first match wins if two orders carry the same id. The index stays valid only as long as
    // the lock is held and the list is not reordered.
    for (int i = 0; i < m_orders.size(); ++i) {
        if (str(m_orders.at(i), QStringLiteral("order_photo_id")) == orderPhotoId)
            return i;
    }
    return -1;
}

QJsonObject SampleStudio::shop(const QString &shopId) const
{
    // Callers recognise an unknown shop by the empty object, so a shop entry has to hold at least
    // its id.
    return findByKey(m_data.value(QStringLiteral("shops")).toArray(), QStringLiteral("id"), shopId);
}

QJsonObject SampleStudio::user(const QString &uid) const
{
    return findByKey(m_data.value(QStringLiteral("users")).toArray(), QStringLiteral("UID"), uid);
}

bool SampleStudio::tokenOk(const QString &token, const char *kind) const
{
    const QString expected = str(m_data.value(QStringLiteral("tokens")).toObject(), QLatin1String(kind));
    // A token missing from the data refuses every request of that kind; without the first test an
    // empty token in the request would match it.
    return !expected.isEmpty() && token == expected;
}

QJsonObject SampleStudio::orderOfShop(const QMap<QString, QString> &form, const QString &idField, int *index,
                                      QJsonObject *failure) const
{
    *index = -1;
    // On a refusal `index` is -1 and `failure` holds the reply; on success `failure` is left
    // untouched.
    if (shop(form.value(QStringLiteral("shopid"))).isEmpty()) {
        *failure = fail(QStringLiteral("分店不存在"));
        return QJsonObject();
    }
    const int i = orderIndex(form.value(idField));
    // An order of another shop gets the same refusal as one that does not exist, so each shop sees
    // only its own orders.
    if (i < 0 || str(m_orders.at(i), QStringLiteral("_shopid")) != form.value(QStringLiteral("shopid"))) {
        *failure = fail(QStringLiteral("订单不存在"));
        return QJsonObject();
    }
    *index = i;
    // This is a copy. A handler that changes the order has to write to m_orders at the index.
    return m_orders.at(i);
}

QJsonObject SampleStudio::completeGoods(const QJsonObject &goods)
{
    static const char *const keys[] = {
        "id", "goodid", "goodname", "goodsizename", "goodtypename", "costing", "weight", "getgooddate",
        "descr", "isurgent", "goodpnumber", "p_num", "goodamount", "goodpagenumber", "goodtypeid",
        "factoryname", "factorykeyx", "goodremark", "auth_remark", "remarks", "type", "servicetime",
        "number", "stock", "source_remarks", "isexist", "picpath", "ishomemade"};
    QJsonObject out = goods;
    // Only absent keys are filled; a value that is present stays, even when it is empty.
    for (const char *key : keys) {
        if (!out.contains(QLatin1String(key)))
            out.insert(QLatin1String(key), QString());
    }
    // These three need "0" where the others may be empty, so a present but empty value is replaced
    // too. This has to follow the loop: a missing "ishomemade" first becomes "" there and then "0"
    // below.
    if (str(out, QStringLiteral("isems")).isEmpty())
        out.insert(QStringLiteral("isems"), QStringLiteral("0"));
    if (str(out, QStringLiteral("parentid")).isEmpty())
        out.insert(QStringLiteral("parentid"), QStringLiteral("0"));
    if (str(out, QStringLiteral("ishomemade")).isEmpty())
        out.insert(QStringLiteral("ishomemade"), QStringLiteral("0"));
    // Each part of a set is completed the same way, down to the last level. An entry without parts
    // ends up with an empty array, so the key is present in every completed entry.
    QJsonArray sons;
    for (const QJsonValue &son : out.value(QStringLiteral("son_good")).toArray())
        sons.append(completeGoods(son.toObject()));
    out.insert(QStringLiteral("son_good"), sons);
    return out;
}

// --- Dispatch -------------------------------------------------------------------

const QMap<QString, SampleStudio::OrderAction> &SampleStudio::orderActions()
{
    // The tools name the order by three different fields, "order_photo_id", "orderphotoid" and
    // "orderid", but orderOfShop() compares each of them with the order's "order_photo_id". An
    // entry is reached only if actionModules() lists the action as well.
    static const QMap<QString, OrderAction> actions = {
        {QStringLiteral("order_isrole12finish"), {QStringLiteral("order_photo_id"), &SampleStudio::isRole12Finish}},
        {QStringLiteral("ordergoods20230521"), {QStringLiteral("order_photo_id"), &SampleStudio::orderGoods}},
        {QStringLiteral("getorderpic"), {QStringLiteral("order_photo_id"), &SampleStudio::orderPic}},
        {QStringLiteral("orderdetail"), {QStringLiteral("order_photo_id"), &SampleStudio::orderDetail}},
        {QStringLiteral("updatepicpath"), {QStringLiteral("order_photo_id"), &SampleStudio::updatePicPath}},
        {QStringLiteral("saven8path"), {QStringLiteral("orderphotoid"), &SampleStudio::saveN8Path}},
        {QStringLiteral("updatevideo"), {QStringLiteral("order_photo_id"), &SampleStudio::updateVideo}},
        {QStringLiteral("order_photo_del"), {QStringLiteral("orderphotoid"), &SampleStudio::orderPhotoDel}},
        {QStringLiteral("gotodigitalid_post"), {QStringLiteral("order_photo_id"), &SampleStudio::putUp}},
        {QStringLiteral("getorderbyid"), {QStringLiteral("orderid"), &SampleStudio::orderById}},
        {QStringLiteral("ordergoods"), {QStringLiteral("orderid"), &SampleStudio::sendOutGoods}},
        {QStringLiteral("sendtoshop"), {QStringLiteral("orderid"), &SampleStudio::sendToShop}},
        {QStringLiteral("get_order_path"), {QStringLiteral("order_photo_id"), &SampleStudio::orderPath}},
        {QStringLiteral("updatepicpath2"), {QStringLiteral("orderid"), &SampleStudio::updatePicPath2}},
        {QStringLiteral("updatephotodate"), {QStringLiteral("orderid"), &SampleStudio::updatePhotoDate}},
    };
    return actions;
}

SampleStudio::Answer SampleStudio::answer(const Call &call)
{
    Answer answer;
    // The module must fit the action: "order_list" under module "n8" counts as unknown. The
    // version check is matched by its full triple, since it is not in the table.
    const bool known = call.group == kGroup ? actionModules().value(call.action) == call.module
                                            : (call.group == QLatin1String("Publicapi")
                                               && call.module == QLatin1String("Version")
                                               && call.action == QLatin1String("check_update"));
    // The barcode is the one picture the tools fetch with a plain GET.
    if (known && call.action == QLatin1String("getbarcodegen"))
        return barcode(call);

    // Only this refusal changes the HTTP status. The later ones go out with 200 and are told apart
    // by the code in the body.
    if (call.method != "POST" || !isFormContentType(call.contentType)) {
        answer.status = 400;
        answer.body = jsonBytes(fail(QStringLiteral("请求不是表单格式")));
        return answer;
    }
    if (!known) {
        answer.body = jsonBytes(fail(QStringLiteral("未知的接口：%1").arg(call.action)));
        return answer;
    }

    const QMap<QString, QString> &form = call.form;
    // Held until the reply is built, so a handler's reading and changing of an order cannot be
    // interleaved with another request or with a test's read. Handlers must not lock again, as
    // that would deadlock.
    QMutexLocker lock(&m_mutex);
    // The N8-path report carries its own token; every other action the application token.
    const bool tokenValid = call.action == QLatin1String("saven8path")
        ? tokenOk(form.value(QStringLiteral("token")), "n8path")
        : tokenOk(form.value(QStringLiteral("token")));
    QJsonObject reply;
    if (!tokenValid) {
        reply = fail(QStringLiteral("token无效"));
    } else if (call.action == QLatin1String("check_update")) {
        // Even with a valid token the version check gets code "0", so no update is offered.
        reply = fail(QStringLiteral("当前已是最新版本"));
    } else if (call.action == QLatin1String("dologin")) {
        reply = doLogin(form);
    } else if (call.action == QLatin1String("switch_shop")) {
        reply = switchShop(form);
    } else if (call.action == QLatin1String("getn8set")) {
        reply = getN8Set(form);
    } else if (call.action == QLatin1String("getpersons")) {
        reply = shopList(form, QStringLiteral("persons"));
    } else if (call.action == QLatin1String("getgoods")) {
        reply = shopList(form, QStringLiteral("goods"));
    } else if (call.action == QLatin1String("send_code")) {
        // Both steps of the phone check share one handler; the flag says whether the code is
        // compared.
        reply = sendCode(form, false);
    } else if (call.action == QLatin1String("send_code_post")) {
        reply = sendCode(form, true);
    } else if (call.action == QLatin1String("order_list")) {
        reply = orderList(form);
    } else if (call.action == QLatin1String("order_list2")) {
        reply = orderList2(form);
    } else if (call.action == QLatin1String("get_order_pic_path")) {
        reply = picRoots(form);
    } else if (orderActions().contains(call.action)) {
        // Actions about one order of the shop: the order is looked up once here.
        const OrderAction &handler = orderActions()[call.action];
        // orderOfShop() sets the index in every case and writes a refusal straight into `reply`.
        // The handler runs, and replaces `reply`, only when an order was found.
        int index;
        orderOfShop(form, handler.idField, &index, &reply);
        if (index >= 0)
            reply = (this->*handler.answer)(index, form);
    } else {
        // Catches what passed the first test without having a handler, for example an empty module
        // with an unlisted action, whose table lookup is also empty.
        reply = fail(QStringLiteral("未知的接口：%1").arg(call.action));
    }
    answer.body = jsonBytes(reply);
    return answer;
}

void SampleStudio::install(BackendServer &server)
{
    // The handler holds a plain pointer to this studio. It returns a reply for every request,
    // refusals included, and never an empty optional.
    server.setHandler([this](const BackendServer::Request &request) -> std::optional<BackendServer::Reply> {
        Call call;
        call.method = request.method;
        call.group = request.g;
        call.module = request.m;
        call.action = request.a;
        call.query = request.query;
        call.form = request.form;
        call.contentType = request.header("Content-Type");
        // answer() works on a plain Call and knows none of the server's types, so it can also be
        // called directly, without a running server.
        const Answer a = answer(call);
        BackendServer::Reply reply;
        reply.status = a.status;
        reply.body = a.body;
        reply.contentType = a.contentType;
        return reply;
    });
}

// --- Sign-in and shops ------------------------------------------------------------

QJsonObject SampleStudio::doLogin(const QMap<QString, QString> &form) const
{
    const QString name = form.value(QStringLiteral("username"));
    const QString password = form.value(QStringLiteral("password"));
    for (const QJsonValue &v : m_data.value(QStringLiteral("users")).toArray()) {
        const QJsonObject u = v.toObject();
        // An empty name is refused before the comparison, so a user entry without a name cannot be
        // signed in to. Name and password must match exactly, and a wrong name gets the same
        // answer as a wrong password.
        if (name.isEmpty() || str(u, QStringLiteral("username")) != name
            || str(u, QStringLiteral("password")) != password)
            continue;
        QJsonObject reply = ok(QStringLiteral("登录成功"));
        for (const char *key : {"SUPERID", "EID", "USERNAME", "SHOPID", "SHOPNAME", "UID"})
            reply.insert(QLatin1String(key), str(u, QLatin1String(key)));
        QJsonArray shops;
        // Ids have to be JSON strings, because toString() turns a number into an empty string. An
        // id that fits no shop is left out of the list without failing the sign-in.
        for (const QJsonValue &id : u.value(QStringLiteral("shops")).toArray()) {
            const QJsonObject s = shop(id.toString());
            if (!s.isEmpty())
                shops.append(idAndName(s));
        }
        reply.insert(QStringLiteral("shop_data"), shops);
        return reply;
    }
    return fail(QStringLiteral("用户名或密码错误"));
}

QJsonObject SampleStudio::switchShop(const QMap<QString, QString> &form) const
{
    const QJsonObject u = user(form.value(QStringLiteral("uid")));
    if (u.isEmpty())
        return fail(QStringLiteral("用户不存在，请重新登录"));
    const QString shopId = form.value(QStringLiteral("shopid"));
    const QJsonObject s = shop(shopId);
    // An unknown shop and a shop the user is not assigned to get one and the same refusal here,
    // whereas shopOfUser() tells them apart.
    if (s.isEmpty() || !u.value(QStringLiteral("shops")).toArray().contains(shopId))
        return fail(QStringLiteral("无权访问该分店"));

    QJsonObject reply = ok(QStringLiteral("切换成功"));
    const QJsonObject config = s.value(QStringLiteral("config")).toObject();
    // The shop's settings go in flat at the top level, before the identity keys below, so those
    // win over a setting of the same name.
    for (auto it = config.begin(); it != config.end(); ++it)
        reply.insert(it.key(), it.value());
    reply.insert(QStringLiteral("SUPERID"), str(s, QStringLiteral("SUPERID")));
    reply.insert(QStringLiteral("EID"), str(s, QStringLiteral("EID")));
    reply.insert(QStringLiteral("SHOPID"), str(s, QStringLiteral("id")));
    reply.insert(QStringLiteral("SHOPNAME"), str(s, QStringLiteral("name")));
    // Only id and name go out here; getN8Set() delivers the stores with their other keys.
    QJsonArray stores;
    for (const QJsonValue &v : s.value(QStringLiteral("stores")).toArray())
        stores.append(idAndName(v.toObject()));
    reply.insert(QStringLiteral("stores"), stores);
    return reply;
}

QJsonObject SampleStudio::shopOfUser(const QMap<QString, QString> &form, QJsonObject *failure) const
{
    const QJsonObject u = user(form.value(QStringLiteral("uid")));
    const QString shopId = form.value(QStringLiteral("shopid"));
    const QJsonObject s = shop(shopId);
    // The first failed check decides the message: with both an unknown user and an unknown shop,
    // the user is reported. `failure` is written only when the result is empty, which is what
    // callers test.
    if (u.isEmpty())
        *failure = fail(QStringLiteral("用户不存在，请重新登录"));
    else if (s.isEmpty())
        *failure = fail(QStringLiteral("分店不存在"));
    else if (!u.value(QStringLiteral("shops")).toArray().contains(shopId))
        *failure = fail(QStringLiteral("无权访问该分店"));
    else
        return s;
    return QJsonObject();
}

QJsonObject SampleStudio::getN8Set(const QMap<QString, QString> &form) const
{
    QJsonObject failure;
    const QJsonObject s = shopOfUser(form, &failure);
    if (s.isEmpty())
        return failure;
    QJsonArray stores;
    // The stores keep everything except the keys starting with '_', which stay inside the back
    // end.
    for (const QJsonValue &store : s.value(QStringLiteral("stores")).toArray())
        stores.append(withoutOwnKeys(store.toObject()));
    QJsonObject reply = ok();
    reply.insert(QStringLiteral("stores"), stores);
    return reply;
}

QJsonObject SampleStudio::shopList(const QMap<QString, QString> &form, const QString &key) const
{
    QJsonObject failure;
    const QJsonObject s = shopOfUser(form, &failure);
    if (s.isEmpty())
        return failure;
    QJsonObject reply = ok();
    // `key` names both the list in the shop's data and the field of the reply. A shop without that
    // list answers with an empty array, not with a refusal.
    reply.insert(key, s.value(key).toArray());
    return reply;
}

QJsonObject SampleStudio::sendCode(const QMap<QString, QString> &form, bool check) const
{
    static const QRegularExpression phonePattern(QStringLiteral("^[0-9]{11}$"));
    if (!phonePattern.match(form.value(QStringLiteral("phone"))).hasMatch())
        return fail(QStringLiteral("手机号格式错误"));
    // Sending only checks the number's form; nothing is sent or stored. The second step compares
    // with the fixed "smsCode" of the data, so it works without a first step before it.
    if (!check)
        return ok(QStringLiteral("验证码已发送"));
    if (form.value(QStringLiteral("code")) != str(m_data, QStringLiteral("smsCode")))
        return fail(QStringLiteral("验证码错误"));
    return ok(QStringLiteral("验证通过"));
}
