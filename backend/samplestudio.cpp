#include "samplestudio.h"

#include "backendserver.h"
#include "barcodeimage.h"
#include "samplejson.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QJsonDocument>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QtDebug>

using SampleJson::findByKey;
using SampleJson::now;
using SampleJson::ok;
using SampleJson::str;

namespace {
const QString kGroup = QStringLiteral("VedodezARo");

// Module of every action the studio answers; check_update lives in its own group.
const QMap<QString, QString> &actionModules()
{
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
    QJsonObject out;
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.key().startsWith(QLatin1Char('_')))
            out.insert(it.key(), it.value());
    }
    return out;
}

// The order key that each date search type ("searchtype" 4..13) looks at.
QString dateKeyOfSearchType(int type)
{
    switch (type) {
    case 4: return QStringLiteral("shotdate");
    case 5: return QStringLiteral("_selectdate");
    case 6: return QStringLiteral("_bookdate");
    case 7: return QStringLiteral("_shipdate");
    case 8: return QStringLiteral("_selectdonedate");
    case 9: return QStringLiteral("gotodigitaltime");
    case 10: return QStringLiteral("_pickupdonedate");
    case 11: return QStringLiteral("_qcdate");
    case 12: return QStringLiteral("_todesigndate");
    case 13: return QStringLiteral("_todigitaldate");
    default: return QString();
    }
}

bool isFormContentType(const QByteArray &contentType)
{
    return contentType.trimmed().toLower().startsWith("application/x-www-form-urlencoded");
}

bool isDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

QByteArray jsonBytes(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

// The back end's work sheet of an order: the page the sorting tools save as
// "明细制作单.html" next to the sorted photos. `stage` names the after-sample
// sheet.
QString workSheetHtml(const QJsonObject &order, const QJsonArray &goods, const QStringList &finished,
                      const QStringList &designs, const QJsonArray &marks, const QString &stage)
{
    auto e = [](const QString &s) { return s.toHtmlEscaped(); };
    QString customer;
    for (const char *key : {"bname", "wname", "mname"}) {
        const QString name = str(order, QLatin1String(key));
        if (!name.isEmpty())
            customer += (customer.isEmpty() ? QString() : QStringLiteral("/")) + name;
    }
    QString html = QStringLiteral("<html><head><meta charset=\"UTF-8\"><title>明细制作单</title>"
                                  "<style>body{font-family:sans-serif}td,th{border:1px solid #888;padding:4px 8px}"
                                  "table{border-collapse:collapse;margin-bottom:12px}</style></head><body>");
    html += QStringLiteral("<h2>明细制作单%1 %2-%3</h2>")
                .arg(stage, e(str(order, QStringLiteral("orderpayforkey"))), e(str(order, QStringLiteral("servicetimes"))));
    html += QStringLiteral("<table><tr><th>客人</th><td>%1</td><th>套系</th><td>%2</td></tr>"
                           "<tr><th>摄影师</th><td>%3</td><th>化妆师</th><td>%4</td></tr>"
                           "<tr><th>拍摄日期</th><td>%5</td><th>取件日期</th><td>%6</td></tr></table>")
                .arg(e(customer), e(str(order, QStringLiteral("comboname"))), e(str(order, QStringLiteral("role1"))),
                     e(str(order, QStringLiteral("role2"))), e(str(order, QStringLiteral("shotdate"))),
                     e(str(order, QStringLiteral("pickuptime"))));
    html += QStringLiteral("<table><tr><th>产品</th><th>数量</th><th>照片</th></tr>");
    for (const QJsonValue &g : goods) {
        const QJsonObject o = g.toObject();
        html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3</td></tr>")
                    .arg(e(str(o, QStringLiteral("goodname"))), e(str(o, QStringLiteral("goodamount"))),
                         e(str(o, QStringLiteral("picpath")).replace(QLatin1Char('|'), QStringLiteral("、"))));
    }
    html += QStringLiteral("</table>");
    html += QStringLiteral("<p>成品照片（%1）：%2</p>").arg(finished.size()).arg(e(finished.join(QStringLiteral("、"))));
    html += QStringLiteral("<p>设计图（%1）：%2</p>").arg(designs.size()).arg(e(designs.join(QStringLiteral("、"))));
    if (!marks.isEmpty()) {
        html += QStringLiteral("<table><tr><th>标注照片</th><th>要求</th></tr>");
        for (const QJsonValue &m : marks) {
            const QJsonObject o = m.toObject();
            html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                        .arg(e(str(o, QStringLiteral("picname"))), e(str(o, QStringLiteral("descr"))));
        }
        html += QStringLiteral("</table>");
    }
    html += QStringLiteral("</body></html>");
    return html;
}

// A shop or store as the sign-in and the shop switch list it.
QJsonObject idAndName(const QJsonObject &o)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("id"), str(o, QStringLiteral("id")));
    entry.insert(QStringLiteral("name"), str(o, QStringLiteral("name")));
    return entry;
}

QStringList splitNames(const QString &joined)
{
    QStringList names = joined.split(QStringLiteral("，"), Qt::SkipEmptyParts);
    return names;
}
} // namespace

// --- Loading ------------------------------------------------------------------

QJsonValue SampleStudio::expand(const QJsonValue &value, const QString &sampleRoot, const QDate &today)
{
    if (value.isString()) {
        QString text = value.toString();
        if (text.contains(QLatin1String("{root}")))
            text.replace(QLatin1String("{root}"), sampleRoot);
        static const QRegularExpression placeholder(QStringLiteral("\\{(today|unix)([+-]\\d+)?\\}"));
        QRegularExpressionMatch m = placeholder.match(text);
        while (m.hasMatch()) {
            const QDate day = today.addDays(m.captured(2).toLongLong());
            const QString replacement = m.captured(1) == QLatin1String("today")
                ? day.toString(QStringLiteral("yyyy-MM-dd"))
                : QString::number(QDateTime(day, QTime(10, 0)).toSecsSinceEpoch());
            text.replace(m.capturedStart(), m.capturedLength(), replacement);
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
    if (value.isObject()) {
        QJsonObject out;
        const QJsonObject in = value.toObject();
        for (auto it = in.begin(); it != in.end(); ++it)
            out.insert(it.key(), expand(it.value(), sampleRoot, today));
        return out;
    }
    return value;
}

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

bool SampleStudio::loadJson(const QByteArray &json, const QString &sampleRoot, QString *error, const QDate &today)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("the data is no JSON object: %1").arg(parseError.errorString());
        return false;
    }
    QString root = QDir::fromNativeSeparators(QDir(sampleRoot).absolutePath());
    while (root.size() > 1 && root.endsWith(QLatin1Char('/')))
        root.chop(1);
    const QJsonObject data = expand(doc.object(), root, today).toObject();
    if (!data.value(QStringLiteral("users")).isArray() || !data.value(QStringLiteral("shops")).isArray()
        || !data.value(QStringLiteral("orders")).isArray()) {
        if (error)
            *error = QStringLiteral("the data lacks \"users\", \"shops\" or \"orders\"");
        return false;
    }

    QList<QJsonObject> orders;
    for (const QJsonValue &v : data.value(QStringLiteral("orders")).toArray()) {
        QJsonObject order = v.toObject();
        // What the tools report later; a fresh order has nothing imported yet.
        for (const char *counter : {"photonumber", "finenumber", "designnumber"}) {
            if (!order.contains(QLatin1String(counter)))
                order.insert(QLatin1String(counter), QStringLiteral("0"));
        }
        for (const char *list : {"trialvideos", "finevideos"}) {
            if (!order.contains(QLatin1String(list)))
                order.insert(QLatin1String(list), QString());
        }
        orders.append(order);
    }

    QMutexLocker lock(&m_mutex);
    m_data = data;
    m_orders = orders;
    m_reports = QJsonArray();
    m_deletionLog = data.value(QStringLiteral("deletionLog")).toArray();
    return true;
}

QJsonObject SampleStudio::data() const
{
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
    return i < 0 ? QJsonObject() : publicOrder(m_orders.at(i));
}

// --- Helpers --------------------------------------------------------------------

QJsonObject SampleStudio::fail(const QString &message) const
{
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
    if (orderPhotoId.isEmpty())
        return -1;
    for (int i = 0; i < m_orders.size(); ++i) {
        if (str(m_orders.at(i), QStringLiteral("order_photo_id")) == orderPhotoId)
            return i;
    }
    return -1;
}

QJsonObject SampleStudio::shop(const QString &shopId) const
{
    return findByKey(m_data.value(QStringLiteral("shops")).toArray(), QStringLiteral("id"), shopId);
}

QJsonObject SampleStudio::user(const QString &uid) const
{
    return findByKey(m_data.value(QStringLiteral("users")).toArray(), QStringLiteral("UID"), uid);
}

bool SampleStudio::tokenOk(const QString &token, const char *kind) const
{
    const QString expected = str(m_data.value(QStringLiteral("tokens")).toObject(), QLatin1String(kind));
    return !expected.isEmpty() && token == expected;
}

QJsonObject SampleStudio::orderOfShop(const QMap<QString, QString> &form, const QString &idField, int *index,
                                      QJsonObject *failure) const
{
    *index = -1;
    if (shop(form.value(QStringLiteral("shopid"))).isEmpty()) {
        *failure = fail(QStringLiteral("分店不存在"));
        return QJsonObject();
    }
    const int i = orderIndex(form.value(idField));
    if (i < 0 || str(m_orders.at(i), QStringLiteral("_shopid")) != form.value(QStringLiteral("shopid"))) {
        *failure = fail(QStringLiteral("订单不存在"));
        return QJsonObject();
    }
    *index = i;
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
    for (const char *key : keys) {
        if (!out.contains(QLatin1String(key)))
            out.insert(QLatin1String(key), QString());
    }
    if (str(out, QStringLiteral("isems")).isEmpty())
        out.insert(QStringLiteral("isems"), QStringLiteral("0"));
    if (str(out, QStringLiteral("parentid")).isEmpty())
        out.insert(QStringLiteral("parentid"), QStringLiteral("0"));
    if (str(out, QStringLiteral("ishomemade")).isEmpty())
        out.insert(QStringLiteral("ishomemade"), QStringLiteral("0"));
    QJsonArray sons;
    for (const QJsonValue &son : out.value(QStringLiteral("son_good")).toArray())
        sons.append(completeGoods(son.toObject()));
    out.insert(QStringLiteral("son_good"), sons);
    return out;
}

// --- Dispatch -------------------------------------------------------------------

const QMap<QString, SampleStudio::OrderAction> &SampleStudio::orderActions()
{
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
    const bool known = call.group == kGroup ? actionModules().value(call.action) == call.module
                                            : (call.group == QLatin1String("Publicapi")
                                               && call.module == QLatin1String("Version")
                                               && call.action == QLatin1String("check_update"));
    // The barcode is the one picture the tools fetch with a plain GET.
    if (known && call.action == QLatin1String("getbarcodegen"))
        return barcode(call);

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
    QMutexLocker lock(&m_mutex);
    // The N8-path report carries its own token; every other action the application token.
    const bool tokenValid = call.action == QLatin1String("saven8path")
        ? tokenOk(form.value(QStringLiteral("token")), "n8path")
        : tokenOk(form.value(QStringLiteral("token")));
    QJsonObject reply;
    if (!tokenValid) {
        reply = fail(QStringLiteral("token无效"));
    } else if (call.action == QLatin1String("check_update")) {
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
        int index;
        orderOfShop(form, handler.idField, &index, &reply);
        if (index >= 0)
            reply = (this->*handler.answer)(index, form);
    } else {
        reply = fail(QStringLiteral("未知的接口：%1").arg(call.action));
    }
    answer.body = jsonBytes(reply);
    return answer;
}

void SampleStudio::install(BackendServer &server)
{
    server.setHandler([this](const BackendServer::Request &request) -> std::optional<BackendServer::Reply> {
        Call call;
        call.method = request.method;
        call.group = request.g;
        call.module = request.m;
        call.action = request.a;
        call.query = request.query;
        call.form = request.form;
        call.contentType = request.header("Content-Type");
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
        if (name.isEmpty() || str(u, QStringLiteral("username")) != name
            || str(u, QStringLiteral("password")) != password)
            continue;
        QJsonObject reply = ok(QStringLiteral("登录成功"));
        for (const char *key : {"SUPERID", "EID", "USERNAME", "SHOPID", "SHOPNAME", "UID"})
            reply.insert(QLatin1String(key), str(u, QLatin1String(key)));
        QJsonArray shops;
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
    if (s.isEmpty() || !u.value(QStringLiteral("shops")).toArray().contains(shopId))
        return fail(QStringLiteral("无权访问该分店"));

    QJsonObject reply = ok(QStringLiteral("切换成功"));
    const QJsonObject config = s.value(QStringLiteral("config")).toObject();
    for (auto it = config.begin(); it != config.end(); ++it)
        reply.insert(it.key(), it.value());
    reply.insert(QStringLiteral("SUPERID"), str(s, QStringLiteral("SUPERID")));
    reply.insert(QStringLiteral("EID"), str(s, QStringLiteral("EID")));
    reply.insert(QStringLiteral("SHOPID"), str(s, QStringLiteral("id")));
    reply.insert(QStringLiteral("SHOPNAME"), str(s, QStringLiteral("name")));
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
    reply.insert(key, s.value(key).toArray());
    return reply;
}

QJsonObject SampleStudio::sendCode(const QMap<QString, QString> &form, bool check) const
{
    static const QRegularExpression phonePattern(QStringLiteral("^[0-9]{11}$"));
    if (!phonePattern.match(form.value(QStringLiteral("phone"))).hasMatch())
        return fail(QStringLiteral("手机号格式错误"));
    if (!check)
        return ok(QStringLiteral("验证码已发送"));
    if (form.value(QStringLiteral("code")) != str(m_data, QStringLiteral("smsCode")))
        return fail(QStringLiteral("验证码错误"));
    return ok(QStringLiteral("验证通过"));
}

// --- Orders -------------------------------------------------------------------------

QJsonObject SampleStudio::orderList(const QMap<QString, QString> &form) const
{
    // The send-out window searches with "type" and a field per criterion.
    if (form.contains(QStringLiteral("type")) && !form.contains(QStringLiteral("searchtype")))
        return sendOutOrderList(form);
    const QString shopId = form.value(QStringLiteral("shopid"));
    if (shop(shopId).isEmpty())
        return fail(QStringLiteral("分店不存在"));
    bool typeOk = false;
    const int type = form.value(QStringLiteral("searchtype")).toInt(&typeOk);
    if (!typeOk || type < 1 || type > 13)
        return fail(QStringLiteral("查询类型错误"));
    const QString keyword = form.value(QStringLiteral("keyword")).trimmed();
    if (type >= 4 && !isDate(keyword))
        return fail(QStringLiteral("日期格式错误"));
    const QStringList stores = form.value(QStringLiteral("storesids")).split(QLatin1Char(','), Qt::SkipEmptyParts);

    QJsonArray data;
    for (const QJsonObject &order : m_orders) {
        if (str(order, QStringLiteral("_shopid")) != shopId)
            continue;
        if (!stores.isEmpty() && !stores.contains(str(order, QStringLiteral("_storeid"))))
            continue;
        bool match = false;
        if (keyword.isEmpty()) {
            match = false;
        } else if (type == 1) {
            match = str(order, QStringLiteral("orderpayforkey")).contains(keyword, Qt::CaseInsensitive);
        } else if (type == 2) {
            for (const char *key : {"bname", "wname", "mname"})
                match = match || str(order, QLatin1String(key)).contains(keyword);
        } else if (type == 3) {
            for (const char *key : {"wphone", "mphone", "momtel", "dadtel"})
                match = match || str(order, QLatin1String(key)).contains(keyword);
        } else {
            match = str(order, dateKeyOfSearchType(type)).left(10) == keyword;
        }
        if (match)
            data.append(putUpView(order));
    }
    QJsonObject reply = ok();
    reply.insert(QStringLiteral("data"), data);
    return reply;
}

QJsonObject SampleStudio::orderList2(const QMap<QString, QString> &form) const
{
    const QString shopId = form.value(QStringLiteral("shopid"));
    if (shop(shopId).isEmpty())
        return fail(QStringLiteral("分店不存在"));
    const QString start = form.value(QStringLiteral("starttime"));
    const QString end = form.value(QStringLiteral("endtime"));
    if (!isDate(start) || !isDate(end))
        return fail(QStringLiteral("日期格式错误"));
    QJsonArray data;
    for (const QJsonObject &order : m_orders) {
        const QString closed = str(order, QStringLiteral("_closedate"));
        if (str(order, QStringLiteral("_shopid")) == shopId && !closed.isEmpty() && closed >= start && closed <= end)
            data.append(publicOrder(order));
    }
    QJsonObject reply = ok();
    reply.insert(QStringLiteral("data"), data);
    return reply;
}

QJsonObject SampleStudio::isRole12Finish(int index, const QMap<QString, QString> &)
{
    const QJsonObject &order = m_orders.at(index);
    QJsonObject reply = ok();
    reply.insert(QStringLiteral("isrole12finish"), order.value(QStringLiteral("_isrole12finish")).toInt());
    return reply;
}

QJsonObject SampleStudio::orderGoods(int index, const QMap<QString, QString> &form)
{
    const QJsonObject &order = m_orders.at(index);
    const QJsonObject goods = order.value(QStringLiteral("_goods")).toObject();

    QJsonObject orderPart;
    for (const char *key : {"isurgenttime", "pickuptime", "servicetimes", "orderpayforkey", "shotdate"})
        orderPart.insert(QLatin1String(key), str(order, QLatin1String(key)));
    orderPart.insert(QStringLiteral("role12name"), str(goods, QStringLiteral("role12name")));
    for (const char *list : {"ordergoods0", "ordergoods2"}) {
        QJsonArray entries;
        for (const QJsonValue &v : goods.value(QLatin1String(list)).toArray())
            entries.append(completeGoods(v.toObject()));
        orderPart.insert(QLatin1String(list), entries);
    }
    QJsonObject info;
    for (const char *key : {"orderpayforkey", "wname", "mname", "bname", "wphone", "mphone"})
        info.insert(QLatin1String(key), str(order, QLatin1String(key)));

    QJsonObject reply = ok();
    reply.insert(QStringLiteral("shop_set"), shop(form.value(QStringLiteral("shopid"))).value(QStringLiteral("shop_set")));
    reply.insert(QStringLiteral("order"), orderPart);
    reply.insert(QStringLiteral("order_info"), info);
    return reply;
}

QJsonObject SampleStudio::orderPic(int index, const QMap<QString, QString> &form)
{
    const QJsonObject &order = m_orders.at(index);
    const QJsonArray marks = order.value(QStringLiteral("_pics")).toArray();
    QJsonArray goods;
    const QJsonObject goodsReply = order.value(QStringLiteral("_goods")).toObject();
    for (const char *list : {"ordergoods0", "ordergoods2"}) {
        for (const QJsonValue &v : goodsReply.value(QLatin1String(list)).toArray())
            goods.append(v);
    }
    QJsonObject reply = ok();
    // The after-sample tool marks its request; its sheet says so.
    const QString stage = form.value(QStringLiteral("isyhfj")) == QLatin1String("1") ? QStringLiteral("（样后）")
                                                                                      : QString();
    reply.insert(QStringLiteral("html"),
                 workSheetHtml(order, goods, splitNames(form.value(QStringLiteral("cpimgs"))),
                               splitNames(form.value(QStringLiteral("sjimgs"))), marks, stage));
    reply.insert(QStringLiteral("orderpicdescr"), marks);
    return reply;
}

QJsonObject SampleStudio::orderDetail(int index, const QMap<QString, QString> &)
{
    const QJsonObject &order = m_orders.at(index);
    // Every key the work sheet reads, empty unless the order or its detail says more.
    static const char *const detailKeys[] = {
        "mname", "wname", "bname", "mphone", "wphone", "mmail", "wmail", "vipphotonumber", "shopdisclaimer",
        "s2_name", "booksuccess", "orderdescr", "tiaose", "tiaoxiu", "sheji", "role1", "role2", "shopname",
        "role9name", "role6name", "order_price", "photodate", "selectphotodate", "getphotodate_html",
        "isurgenttime", "checktruing", "comparedate", "morephotonumber", "activenumber", "recipients", "sj_tel",
        "qualitytime", "samplestarttime", "samplestartmin", "bsex", "birthdate", "mssid", "servershopid",
        "booktime", "wxname", "tuiguangname", "selectphoto", "yqnumber", "goodpnumber", "yx_number", "role17",
        "role3", "role16", "role4", "twosales", "dept", "pay_type", "count", "buynumber", "address",
        "count_order_sample_infoservicetimes", "consumption_statement", "m_consumption_statement"};
    const QJsonObject detail = order.value(QStringLiteral("_detail")).toObject();
    QJsonObject orderPart = publicOrder(order);
    for (const char *key : detailKeys) {
        if (!orderPart.contains(QLatin1String(key)))
            orderPart.insert(QLatin1String(key), QString());
    }
    for (const char *area : {"getphotoarea", "kanbanarea", "kanjinxiuarea"})
        orderPart.insert(QLatin1String(area), QJsonObject{{QStringLiteral("timeTxt"), QString()}});
    for (const char *area : {"provinceid", "cityid", "countyid"})
        orderPart.insert(QLatin1String(area), QJsonObject{{QStringLiteral("areaname"), QString()}});
    const QJsonObject extra = detail.value(QStringLiteral("order")).toObject();
    for (auto it = extra.begin(); it != extra.end(); ++it)
        orderPart.insert(it.key(), it.value());

    // The marked photos with their texts, from the picture marks.
    QJsonArray marked;
    for (const QJsonValue &v : order.value(QStringLiteral("_pics")).toArray()) {
        const QJsonObject pic = v.toObject();
        QJsonObject entry;
        entry.insert(QStringLiteral("picname"), str(pic, QStringLiteral("picname")));
        QJsonArray texts;
        if (!str(pic, QStringLiteral("descr")).isEmpty())
            texts.append(str(pic, QStringLiteral("descr")));
        entry.insert(QStringLiteral("mark"), texts);
        marked.append(entry);
    }

    QJsonObject reply = ok();
    reply.insert(QStringLiteral("servicetime"), detail.value(QStringLiteral("servicetime")).toArray());
    // The count of sample services also stands beside "order", where the
    // after-sample tool reads it.
    reply.insert(QStringLiteral("count_order_sample_infoservicetimes"),
                 detail.contains(QStringLiteral("count_order_sample_infoservicetimes"))
                     ? detail.value(QStringLiteral("count_order_sample_infoservicetimes"))
                     : orderPart.value(QStringLiteral("count_order_sample_infoservicetimes")));
    reply.insert(QStringLiteral("orderpicdescr"), marked);
    reply.insert(QStringLiteral("order"), orderPart);
    return reply;
}

SampleStudio::Answer SampleStudio::barcode(const Call &call) const
{
    // The GET carries its fields in the query; a POST may carry them in the body.
    QMap<QString, QString> fields = call.query;
    for (auto it = call.form.begin(); it != call.form.end(); ++it)
        fields.insert(it.key(), it.value());

    Answer answer;
    QMutexLocker lock(&m_mutex);
    int index;
    QJsonObject failure;
    if (!tokenOk(fields.value(QStringLiteral("token")))) {
        answer.body = jsonBytes(fail(QStringLiteral("token无效")));
        return answer;
    }
    const QJsonObject order = orderOfShop(fields, QStringLiteral("order_photo_id"), &index, &failure);
    if (index < 0) {
        answer.body = jsonBytes(failure);
        return answer;
    }
    const QString text = str(order, QStringLiteral("orderpayforkey")) + QLatin1Char('-')
        + str(order, QStringLiteral("servicetimes"));
    QBuffer buffer(&answer.body);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(90);
    writer.write(BarcodeImage::code39(text));
    answer.contentType = "image/jpeg";
    return answer;
}

// --- Reports the tools send -------------------------------------------------------

void SampleStudio::remember(const QString &action, const QMap<QString, QString> &form)
{
    QJsonObject entry;
    entry.insert(QStringLiteral("action"), action);
    entry.insert(QStringLiteral("time"), now());
    for (auto it = form.begin(); it != form.end(); ++it) {
        if (it.key() != QLatin1String("token"))
            entry.insert(it.key(), it.value());
    }
    m_reports.append(entry);
    qInfo().noquote() << "report" << QString::fromUtf8(jsonBytes(entry));
}

QJsonObject SampleStudio::updatePicPath(int index, const QMap<QString, QString> &form)
{
    QJsonObject order = m_orders.at(index);
    const QString path = form.value(QStringLiteral("orderpicpath"));
    const QString bakPath = form.value(QStringLiteral("orderbakpicpath"));
    // The single-order import reports without "importype", its kinds as
    // "typeid" 1 to 3; an empty folder from it resets the order for a new
    // import.
    const bool singleImport = !form.contains(QStringLiteral("importype"));
    if (singleImport && path.isEmpty()) {
        order.insert(QStringLiteral("orderpath"), QString());
        order.insert(QStringLiteral("orderbakpicpath"), QString());
    }
    if (!path.isEmpty())
        order.insert(QStringLiteral("orderpath"), path);
    if (!bakPath.isEmpty())
        order.insert(QStringLiteral("orderbakpicpath"), bakPath);
    const QString type = form.value(QStringLiteral("typeid"));
    if (singleImport || form.value(QStringLiteral("importype")) == QLatin1String("1")) {
        const int added = form.value(QStringLiteral("picnumber")).toInt();
        const int kind = type.toInt() - (singleImport ? 1 : 0);
        const QString counter = type.isEmpty() ? QString()
            : kind == 0                        ? QStringLiteral("photonumber")
            : kind == 1                        ? QStringLiteral("finenumber")
            : kind == 2                        ? QStringLiteral("designnumber")
                                               : QString();
        if (!counter.isEmpty())
            order.insert(counter, QString::number(str(order, counter).toInt() + added));
        if (!singleImport && (type == QLatin1String("3") || type == QLatin1String("4"))) {
            const QString list = type == QLatin1String("3") ? QStringLiteral("trialvideos") : QStringLiteral("finevideos");
            order.insert(list, form.value(QStringLiteral("videofiles")));
        }
    }
    m_orders[index] = order;
    remember(QStringLiteral("updatepicpath"), form);
    return ok(QStringLiteral("照片路径已更新"));
}

QJsonObject SampleStudio::orderPath(int index, const QMap<QString, QString> &)
{
    const QJsonObject &order = m_orders.at(index);
    QJsonObject data;
    data.insert(QStringLiteral("orderpath"), str(order, QStringLiteral("orderpath")));
    data.insert(QStringLiteral("orderbakpicpath"), str(order, QStringLiteral("orderbakpicpath")));
    QJsonObject reply = ok();
    reply.insert(QStringLiteral("data"), data);
    return reply;
}

QJsonObject SampleStudio::picRoots(const QMap<QString, QString> &form) const
{
    const QJsonObject s = shop(form.value(QStringLiteral("shopid")));
    if (s.isEmpty())
        return fail(QStringLiteral("分店不存在"));
    const QJsonObject config = s.value(QStringLiteral("config")).toObject();
    QJsonObject reply = ok();
    for (const char *key : {"picpath", "bakpicpath", "homepicpath"})
        reply.insert(QLatin1String(key), str(config, QLatin1String(key)));
    return reply;
}

QJsonObject SampleStudio::updatePicPath2(int index, const QMap<QString, QString> &form)
{
    QJsonObject order = m_orders.at(index);
    const QString path = form.value(QStringLiteral("orderpicpath"));
    if (path.isEmpty())
        return fail(QStringLiteral("照片路径为空"));
    order.insert(QStringLiteral("orderpath"), path);
    order.insert(QStringLiteral("orderbakpicpath"), form.value(QStringLiteral("orderbakpicpath")));
    m_orders[index] = order;
    remember(QStringLiteral("updatepicpath2"), form);
    return ok(QStringLiteral("照片路径已保存"));
}

QJsonObject SampleStudio::updatePhotoDate(int index, const QMap<QString, QString> &form)
{
    const QString date = form.value(QStringLiteral("photodate"));
    if (!isDate(date))
        return fail(QStringLiteral("日期格式错误"));
    QJsonObject order = m_orders.at(index);
    order.insert(QStringLiteral("shotdate"), date);
    m_orders[index] = order;
    remember(QStringLiteral("updatephotodate"), form);
    return ok(QStringLiteral("拍摄日期已更新"));
}

QJsonObject SampleStudio::saveN8Path(int index, const QMap<QString, QString> &form)
{
    QJsonObject order = m_orders.at(index);
    order.insert(QStringLiteral("n8path"), form.value(QStringLiteral("n8path")));
    m_orders[index] = order;
    remember(QStringLiteral("saven8path"), form);
    return ok(QStringLiteral("N8路径已保存"));
}

QJsonObject SampleStudio::updateVideo(int index, const QMap<QString, QString> &form)
{
    QJsonObject order = m_orders.at(index);
    const QString type = form.value(QStringLiteral("typeid"));
    if (type != QLatin1String("3") && type != QLatin1String("4"))
        return fail(QStringLiteral("视频类型错误"));
    const QString files = form.value(QStringLiteral("videofiles"));
    order.insert(type == QLatin1String("3") ? QStringLiteral("trialvideos") : QStringLiteral("finevideos"), files);
    m_orders[index] = order;
    remember(QStringLiteral("updatevideo"), form);
    const int count = files.isEmpty() ? 0 : files.split(QLatin1Char('|')).size();
    return ok(count == 0 ? QStringLiteral("选片系统视频列表已清空")
                         : QStringLiteral("选片系统视频列表已更新，共%1个视频").arg(count));
}

QJsonObject SampleStudio::orderPhotoDel(int index, const QMap<QString, QString> &form)
{
    QJsonObject order = m_orders.at(index);
    const QString path = form.value(QStringLiteral("path"));
    if (path.isEmpty())
        return fail(QStringLiteral("删除路径为空"));
    // The order's photos are gone: its folder no longer counts as the order's.
    if (str(order, QStringLiteral("orderpath")) == path)
        order.insert(QStringLiteral("orderpath"), QString());
    order.insert(QStringLiteral("photodeleted"), QStringLiteral("1"));
    m_orders[index] = order;

    QJsonObject entry;
    entry.insert(QStringLiteral("orderphotoid"), form.value(QStringLiteral("orderphotoid")));
    entry.insert(QStringLiteral("path"), path);
    entry.insert(QStringLiteral("MANAGER_ID"), form.value(QStringLiteral("MANAGER_ID")));
    entry.insert(QStringLiteral("time"), now());
    m_deletionLog.append(entry);
    remember(QStringLiteral("order_photo_del"), form);
    return ok(QStringLiteral("删除记录已保存"));
}
