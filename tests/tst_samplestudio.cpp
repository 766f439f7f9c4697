/*
 * Sends the desktop client's form requests over HTTP to a SampleStudio and checks the replies it
 * gives. Every test goes through send() or one of the small helpers that build a form for one
 * action and return the parsed JSON, or else looks straight at the studio's data and files. The
 * studio is loaded once in initTestCase() and shared, so a report made by one test is still in
 * force in the tests after it; Qt Test runs them in the order they are declared, and that order
 * matters where the list of reports is compared. Tests that need photos on disk load a studio of
 * their own into a temporary folder and let SampleTree fill it.
 */
#include "backendfixture.h"
#include "formbody.h"
#include "globals.h"
#include "orderinfo.h"
#include "pathutil.h"
#include "samplestudio.h"
#include "sampletree.h"
#include "testcontext.h"
#include "testenv.h"

#include <QtTest>

#include <QEventLoop>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTemporaryDir>
#include <QTimer>

namespace {
// Token the requests carry when they are meant to be accepted, with the N8 path report as the one
// exception. A test that wants a token refusal puts other text in its place.
const QString kToken = QStringLiteral("7d2e91c4b08a5f36e1c7a94d02b5f8e3");
const QString kN8Token = QStringLiteral("5f1a9c3e7b20d486e19c0a7b3d5e2f68");

// Date text in the form the searches take, offset days from today. The tests expect fixed order
// ids for dates such as "today", so the sample dates have to move with the day of the run and no
// date can be written out here. addDays() carries over month ends: an offset of 3 on the 30th of a
// 31-day month gives the 2nd of the next month.
QString today(int offset = 0)
{
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

// Ids in the order the reply lists them, so comparing with an expected list also fixes the
// sorting. A reply without "data" gives an empty list, just like a search that found nothing;
// callers therefore check "code" before they compare ids.
QStringList orderIds(const QJsonObject &reply)
{
    QStringList ids;
    for (const QJsonValue &v : reply.value(QStringLiteral("data")).toArray())
        ids << v.toObject().value(QStringLiteral("order_photo_id")).toString();
    return ids;
}
} // namespace

// The sample studio answering the desktop client's own action URLs through the
// in-process stand-in back end.
class TstSampleStudio : public QObject
{
    Q_OBJECT

    struct Answer
    {
        // Stays 0 when no HTTP answer came, since a missing status attribute converts to 0. A
        // request that timed out thus fails a comparison with 200 or 400.
        int status = 0;
        QByteArray contentType;
        QByteArray body;
        // The body parsed as a JSON object; empty when the body is something else, such as the
        // barcode's JPEG. Looking up a key then gives an undefined value and an empty string.
        QJsonObject json;
    };

    // Root folder handed to m_studio, which the paths in its replies lie under. Members are
    // destroyed in reverse order, so declaring this first keeps the folder until m_net, m_backend
    // and m_studio are gone.
    QTemporaryDir m_root;
    // The one studio behind the server, with its data, reports and deletion log kept from test to
    // test. It is declared before m_backend so that it outlives the server it is installed on.
    SampleStudio m_studio;
    BackendFixture m_backend; // every action URL of the client points at it
    QNetworkAccessManager m_net;

    // Sends one request and waits for it in a local event loop, so a test can be written as plain
    // steps. The wait ends when the reply finishes or after ten seconds; in the second case the
    // Answer holds whatever had arrived by then, normally status 0 and no body, and the test fails
    // on its comparisons instead of hanging.
    Answer send(const QString &url, const QByteArray &body,
                const QByteArray &contentType = QByteArrayLiteral("application/x-www-form-urlencoded"),
                const QByteArray &method = QByteArrayLiteral("POST"))
    {
        QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
        // An empty type leaves the header out altogether, which is what the "no content type" row
        // of badInput() and the barcode requests ask for.
        if (!contentType.isEmpty())
            request.setRawHeader("Content-Type", contentType);
        // Requests with a body go through sendCustomRequest() even when the method is POST.
        // QNetworkAccessManager's post() fills in a form content type of its own when none is set,
        // and the "no content type" row would then reach the server as an ordinary form.
        QNetworkReply *reply = method == "GET" ? m_net.get(request) : m_net.sendCustomRequest(request, method, body);
        QEventLoop loop;
        // The reply signals only from the event loop, so connecting after the request was started
        // cannot miss finished(). The timer below has the loop as its receiver and lapses with it
        // once the function returns.
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        Answer a;
        a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        a.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
        // readAll() empties the reply, so the JSON is parsed from the stored copy and both forms
        // stay available to the test.
        a.body = reply->readAll();
        a.json = QJsonDocument::fromJson(a.body).object();
        reply->deleteLater();
        return a;
    }

    // Takes ready bytes for bodies FormBody does not build by itself, such as the reports that
    // start with '&'. Only the JSON is handed back; a test that cares about the HTTP status or the
    // content type calls send() directly.
    QJsonObject post(const QString &url, const QByteArray &body) { return send(url, body).json; }
    QJsonObject post(const QString &url, const FormBody &body) { return post(url, body.toByteArray()); }

    // The order search of the client. type is "1" to "13": 1 to 3 look for a number, a name or a
    // phone, while the rest take a yyyy-MM-dd date as the keyword. stores is a comma-separated
    // list of store ids, and an empty one does not narrow the search. The form names the criterion
    // "searchtype"; the send-out search posts to the same URL with "type" instead and has its own
    // numbering.
    QJsonObject searchOrders(const QString &type, const QString &keyword, const QString &stores = QString(),
                             const QString &shop = QStringLiteral("101"))
    {
        return post(TestContext::actions().order_list, FormBody()
                                          .add(QStringLiteral("token"), kToken)
                                          .add(QStringLiteral("shopid"), shop)
                                          .add(QStringLiteral("searchtype"), type)
                                          .add(QStringLiteral("keyword"), keyword)
                                          .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                          .add(QStringLiteral("uid"), QStringLiteral("5001"))
                                          .add(QStringLiteral("eid"), QStringLiteral("301"))
                                          .add(QStringLiteral("personid"), QStringLiteral("301"))
                                          .add(QStringLiteral("storesids"), stores));
    }

    // Orders closed from start to end, both days included: today to today still finds the order
    // closed today. The dates are sent as text, so a reversed range reaches the back end as it
    // stands.
    QJsonObject closedOrders(const QString &start, const QString &end)
    {
        return post(TestContext::actions().order_list2, FormBody()
                                           .add(QStringLiteral("token"), kToken)
                                           .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                           .add(QStringLiteral("eid"), QStringLiteral("301"))
                                           .add(QStringLiteral("personid"), QStringLiteral("301"))
                                           .add(QStringLiteral("uid"), QStringLiteral("5001"))
                                           .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                           .add(QStringLiteral("starttime"), start)
                                           .add(QStringLiteral("endtime"), end));
    }

    // Posts the fields shared by the actions that ask about one order. The shop is fixed to 101,
    // so passing the id of an order from shop 102 is a way to get a refusal.
    QJsonObject orderFields(const QString &action, const QString &orderId)
    {
        return post(action, FormBody()
                                .add(QStringLiteral("token"), kToken)
                                .add(QStringLiteral("order_photo_id"), orderId)
                                .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                .add(QStringLiteral("eid"), QStringLiteral("301"))
                                .add(QStringLiteral("uid"), QStringLiteral("5001"))
                                .add(QStringLiteral("personid"), QStringLiteral("301")));
    }

    // Every value of a reply the tools read with the string conversion must be a string.
    static QStringList nonStringValues(const QJsonObject &o, const QStringList &allowed = {})
    {
        // Collects the offending keys rather than a yes or no, so a failed comparison with an
        // empty list prints which ones they are. Numbers, booleans and nulls count as bad unless
        // allowed. Objects and arrays pass without a look inside, so nested records need a call of
        // their own.
        QStringList bad;
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (!it.value().isString() && !it.value().isObject() && !it.value().isArray()
                && !allowed.contains(it.key()))
                bad << it.key();
            // Keys starting with '_' belong to the studio's own data, such as "_noShare" of a
            // store, and must not reach the client; being in allowed does not excuse them. A key
            // can be listed twice: {"_x": 1, "n": 5, "s": "5"} gives _x, _x, n.
            if (it.key().startsWith(QLatin1Char('_')))
                bad << it.key();
        }
        return bad;
    }

private slots:
    // Qt Test calls this before the first test, and when a check here fails the tests are not run.
    // The studio has to be loaded before it is installed, since from then on it answers the
    // requests sent to m_backend's server.
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_root.isValid());
        QString error;
        QVERIFY2(m_studio.load(TestEnv::sourceDir() + QStringLiteral("/backend/sample/studio.json"), m_root.path(), &error),
                 qPrintable(error));
        m_studio.install(m_backend.server());
        QVERIFY(m_backend.isListening());
    }

    // An unknown user, a wrong password, a password in the wrong case and empty fields all get one
    // and the same message. A wrong token has a message of its own, and it is refused although the
    // user and password in that row are right.
    void login_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("sample user") << "demo" << "demo1234" << kToken << "1" << "登录成功";
        QTest::newRow("wrong password") << "demo" << "demo12345" << kToken << "0" << "用户名或密码错误";
        QTest::newRow("unknown user") << "nobody" << "demo1234" << kToken << "0" << "用户名或密码错误";
        QTest::newRow("password case") << "demo" << "DEMO1234" << kToken << "0" << "用户名或密码错误";
        QTest::newRow("empty") << "" << "" << kToken << "0" << "用户名或密码错误";
        QTest::newRow("wrong token") << "demo" << "demo1234" << "0000" << "0" << "token无效";
    }
    void login()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, token);
        QFETCH(QString, code);
        QFETCH(QString, message);
        const QJsonObject reply = post(g_url_dologin, FormBody()
                                                          .add(QStringLiteral("username"), user)
                                                          .add(QStringLiteral("password"), password)
                                                          .add(QStringLiteral("token"), token)
                                                          .add(QStringLiteral("version"), g_version));
        QCOMPARE(reply.value(QStringLiteral("code")).toString(), code);
        QCOMPARE(reply.value(QStringLiteral("message")).toString(), message);
        // A refusal must not carry anything about the user or the shops, so the keys themselves
        // have to be absent, not just empty. The checks below apply to an accepted login only.
        if (code != QLatin1String("1")) {
            QVERIFY(!reply.contains(QStringLiteral("UID")));
            QVERIFY(!reply.contains(QStringLiteral("shop_data")));
            return;
        }
        QCOMPARE(nonStringValues(reply), QStringList());
        QCOMPARE(reply.value(QStringLiteral("UID")).toString(), QStringLiteral("5001"));
        QCOMPARE(reply.value(QStringLiteral("SHOPID")).toString(), QStringLiteral("101"));
        // The user has two shops. The second, 102, is the one the later tests switch to when they
        // need an order or a store outside shop 101.
        const QJsonArray shops = reply.value(QStringLiteral("shop_data")).toArray();
        QCOMPARE(shops.size(), 2);
        QCOMPARE(shops.at(1).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("102"));
        QVERIFY(!shops.at(1).toObject().value(QStringLiteral("name")).toString().isEmpty());
    }

    // The two shops differ in the delete permission and in the number of stores, so a reply built
    // from the wrong shop's settings shows up. In the refused rows those two columns are only
    // fillers, because the test returns before it reads them.
    void switchShop_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("deletePermission");
        QTest::addColumn<int>("stores");
        QTest::newRow("first shop") << "101" << "5001" << "1" << 1 << 2;
        QTest::newRow("second shop, no delete permission") << "102" << "5001" << "1" << 0 << 3;
        QTest::newRow("shop not of the user") << "999" << "5001" << "0" << 0 << 0;
        QTest::newRow("unknown user") << "101" << "42" << "0" << 0 << 0;
    }
    void switchShop()
    {
        QFETCH(QString, shop);
        QFETCH(QString, uid);
        QFETCH(QString, code);
        QFETCH(int, deletePermission);
        QFETCH(int, stores);
        const QJsonObject reply = post(TestContext::actions().switch_shop, FormBody()
                                                              .add(QStringLiteral("token"), kToken)
                                                              .add(QStringLiteral("shopid"), shop)
                                                              .add(QStringLiteral("uid"), uid));
        QCOMPARE(reply.value(QStringLiteral("code")).toString(), code);
        if (code != QLatin1String("1")) {
            QVERIFY(!reply.value(QStringLiteral("message")).toString().isEmpty());
            QVERIFY(!reply.contains(QStringLiteral("picpath")));
            return;
        }
        // The delete permission is the one value read as a number.
        QCOMPARE(nonStringValues(reply, {QStringLiteral("is_all_del_photo")}), QStringList());
        // The type is checked before the value because toInt() gives 0 for a missing or textual
        // value, and 0 is exactly what the row of the second shop expects. Without this line a
        // reply that had lost the field would pass there.
        QVERIFY(reply.value(QStringLiteral("is_all_del_photo")).isDouble());
        QCOMPARE(reply.value(QStringLiteral("is_all_del_photo")).toInt(), deletePermission);
        QCOMPARE(reply.value(QStringLiteral("SHOPID")).toString(), shop);
        // A key that is missing altogether gives an undefined value, which is not a string, so
        // this loop checks presence as well as type. The key doubles as the failure message.
        for (const char *key : {"isshow_subproduct", "SUPERID", "EID", "n8bigimg", "n8isdownloadall", "SHOPNAME",
                                "yptbcp", "xztp", "sjfjxz", "picpath", "bakpicpath", "homepicpath"})
            QVERIFY2(reply.value(QLatin1String(key)).isString(), key);
        // The photo roots point into the sample tree and end with a separator.
        const QString root = QDir::fromNativeSeparators(m_root.path());
        for (const char *key : {"picpath", "bakpicpath", "homepicpath"}) {
            const QString path = reply.value(QLatin1String(key)).toString();
            // The separator is added to the root before comparing, so that a sibling folder whose
            // name merely begins like the root does not pass.
            QVERIFY2(path.startsWith(root + QLatin1Char('/')) && path.endsWith(QLatin1Char('/')), qPrintable(path));
        }
        const QJsonArray storeList = reply.value(QStringLiteral("stores")).toArray();
        QCOMPARE(storeList.size(), stores);
        for (const QJsonValue &s : storeList) {
            QVERIFY(s.toObject().value(QStringLiteral("id")).isString());
            QVERIFY(s.toObject().value(QStringLiteral("name")).isString());
        }
    }

    // Finding nothing and being refused are kept apart. A search that can be carried out answers
    // "1" even with an empty list, as for B2001, which belongs to the other shop. "0" is for a
    // search that makes no sense: a type just outside 1 to 13, a date type with a keyword that is
    // no date, or an unknown shop.
    void orderList_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("stores");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("ids");
        const QStringList none;
        QTest::newRow("order number") << "101" << "1" << "A1002" << "" << "1" << QStringList{"880002"};
        // The keyword may be any part of the number in any case, and several orders can match.
        // With store 1012 added in the next row, the three matches shrink to 880002 alone.
        QTest::newRow("order number part, any case") << "101" << "1" << "a100" << "" << "1"
                                                     << QStringList{"880001", "880002", "880005"};
        QTest::newRow("order number, one store") << "101" << "1" << "A100" << "1012" << "1" << QStringList{"880002"};
        QTest::newRow("after-sample orders") << "101" << "1" << "A12" << "" << "1" << QStringList{"880011", "880012"};
        QTest::newRow("order of the other shop") << "101" << "1" << "B2001" << "" << "1" << none;
        QTest::newRow("name") << "101" << "2" << "王芳" << "" << "1" << QStringList{"880001"};
        QTest::newRow("phone") << "101" << "3" << "13900000002" << "" << "1" << QStringList{"880002"};
        // An empty text is part of every order number, yet the search must return nothing here
        // rather than the whole shop.
        QTest::newRow("empty keyword") << "101" << "1" << "" << "" << "1" << none;
        QTest::newRow("shooting date") << "101" << "4" << today() << "" << "1" << QStringList{"880001"};
        // Two ids joined by a comma widen the filter to both stores. Together with the next row,
        // where store 1012 alone finds nothing, this places order 880001 in store 1011.
        QTest::newRow("shooting date, both stores") << "101" << "4" << today() << "1011,1012" << "1" << QStringList{"880001"};
        QTest::newRow("shooting date, other store") << "101" << "4" << today() << "1012" << "1" << none;
        QTest::newRow("shooting date, second shop") << "102" << "4" << today() << "" << "1" << QStringList{"890001"};
        QTest::newRow("selection date") << "101" << "5" << today() << "" << "1" << QStringList{"880002"};
        QTest::newRow("booking date") << "101" << "6" << today() << "" << "1" << QStringList{"880005"};
        QTest::newRow("shipping date") << "101" << "7" << today() << "" << "1" << QStringList{"880003"};
        QTest::newRow("selection finished") << "101" << "8" << today() << "" << "1" << QStringList{"880002"};
        QTest::newRow("put-up date") << "101" << "9" << today() << "" << "1" << QStringList{"880005"};
        QTest::newRow("pickup finished") << "101" << "10" << today() << "" << "1" << QStringList{"880004"};
        QTest::newRow("quality control") << "101" << "11" << today() << "" << "1" << QStringList{"880005"};
        QTest::newRow("handed to design") << "101" << "12" << today() << "" << "1" << QStringList{"880002"};
        QTest::newRow("handed to digital") << "101" << "13" << today() << "" << "1" << QStringList{"880005"};
        QTest::newRow("search type 0") << "101" << "0" << "A1002" << "" << "0" << none;
        QTest::newRow("search type 14") << "101" << "14" << today() << "" << "0" << none;
        QTest::newRow("date search without a date") << "101" << "4" << "A1002" << "" << "0" << none;
        QTest::newRow("unknown shop") << "999" << "1" << "A1002" << "" << "0" << none;
    }
    void orderList()
    {
        QFETCH(QString, shop);
        QFETCH(QString, type);
        QFETCH(QString, keyword);
        QFETCH(QString, stores);
        QFETCH(QString, code);
        QFETCH(QStringList, ids);
        const QJsonObject reply = searchOrders(type, keyword, stores, shop);
        QCOMPARE(reply.value(QStringLiteral("code")).toString(), code);
        if (code != QLatin1String("1")) {
            QVERIFY(!reply.value(QStringLiteral("message")).toString().isEmpty());
            return;
        }
        // Compares the whole list, so an extra order, a missing one or a different order of the
        // rows each fail.
        QCOMPARE(orderIds(reply), ids);
        for (const QJsonValue &v : reply.value(QStringLiteral("data")).toArray()) {
            const QJsonObject order = v.toObject();
            QCOMPARE(nonStringValues(order), QStringList());
            // nonStringValues() lets nested objects through unseen, so the path inside
            // "picpathnew" needs this check of its own.
            QVERIFY(order.value(QStringLiteral("picpathnew")).toObject().value(QStringLiteral("picpath")).isString());
        }
    }

    // 880004 appears only in the two-month row, so it was closed on an earlier day than today and
    // proves that the start date is taken into account. A reversed range is not an error: it
    // answers "1" with no orders.
    void closedOrders_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("today") << today() << today() << QStringList{"880003"};
        QTest::newRow("last two months") << today(-60) << today() << QStringList{"880003", "880004"};
        QTest::newRow("end before start") << today() << today(-60) << QStringList();
    }
    void closedOrders()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, ids);
        const QJsonObject reply = closedOrders(start, end);
        QCOMPARE(reply.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(orderIds(reply), ids);
    }

    // Follows one order, 880002, through the replies the sorting window works with: whether a step
    // is finished, the products, the picture sheet and the details. Nothing is changed here, so
    // the order is still without print shops when sendOutSubmission() starts from it.
    void sortingReplies()
    {
        const QJsonObject finished = orderFields(TestContext::actions().order_isrole12finish, QStringLiteral("880002"));
        QCOMPARE(finished.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        // toInt() on a JSON value does not convert text, so this passes only if the flag is a real
        // number, unlike "code" on the line above, which is read as a string.
        QCOMPARE(finished.value(QStringLiteral("isrole12finish")).toInt(), 1);

        const QJsonObject goods = orderFields(TestContext::actions().ordergoods20230521, QStringLiteral("880002"));
        QCOMPARE(goods.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QVERIFY(goods.value(QStringLiteral("shop_set")).toObject().value(QStringLiteral("fenjian_ishaveordergoodid")).isString());
        const QJsonObject order = goods.value(QStringLiteral("order")).toObject();
        const QJsonArray goods0 = order.value(QStringLiteral("ordergoods0")).toArray();
        // Three products in the first list and one in the second; sendOutSubmission() meets the
        // same four again as 5001, 5002, 5005 and 5006.
        QCOMPARE(goods0.size(), 3);
        QCOMPARE(order.value(QStringLiteral("ordergoods2")).toArray().size(), 1);
        // The second product is a set. Its parts come nested in "son_good", and each part points
        // back with "parentid"; the first is checked to name 5002, the id of the set.
        const QJsonObject set = goods0.at(1).toObject();
        QCOMPARE(set.value(QStringLiteral("isexist")).toString(), QStringLiteral("1"));
        QCOMPARE(set.value(QStringLiteral("son_good")).toArray().size(), 2);
        QCOMPARE(set.value(QStringLiteral("son_good")).toArray().at(0).toObject().value(QStringLiteral("parentid")).toString(),
                 QStringLiteral("5002"));
        QCOMPARE(nonStringValues(goods0.at(0).toObject()), QStringList());
        // The address is a nested object, which the string check above passes over, so its id is
        // checked separately.
        QVERIFY(goods0.at(0).toObject().value(QStringLiteral("orderaddress")).toObject().value(QStringLiteral("id")).isString());
        QCOMPARE(goods.value(QStringLiteral("order_info")).toObject().value(QStringLiteral("orderpayforkey")).toString(),
                 QStringLiteral("A1002"));

        // The picture-info query sends the photo names percent-encoded and joined by a full-width comma.
        const QJsonObject pic = post(TestContext::actions().getorderpic, FormBody()
                                                            .add(QStringLiteral("token"), kToken)
                                                            .add(QStringLiteral("order_photo_id"), QStringLiteral("880002"))
                                                            .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                                            .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                                            .add(QStringLiteral("companyid"), QStringLiteral("9001"))
                                                            .add(QStringLiteral("uid"), QStringLiteral("301"))
                                                            .addEncoded(QStringLiteral("qrcodepath"), QStringLiteral("/o//条形码.jpg"))
                                                            .addEncoded(QStringLiteral("imgpath"), QStringLiteral("/o/"))
                                                            .addRaw(QStringLiteral("cpimgs"), "IMG_1001.JPG\xEF\xBC\x8C%E8%8A%B1%201.jpg")
                                                            .add(QStringLiteral("sjimgs"), QString()));
        QCOMPARE(pic.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        const QString html = pic.value(QStringLiteral("html")).toString();
        QVERIFY(html.contains(QStringLiteral("A1002-2")));
        // Traces the "cpimgs" bytes to the sheet. The bytes EF BC 8C are the full-width comma in
        // UTF-8 and split the value into two names; the second is then percent-decoded, with %20
        // becoming the space in "花 1.jpg". The sheet shows the count 2 and joins the names with
        // its own separator. Decoding before splitting would break a name that contains an encoded
        // comma.
        QVERIFY(html.contains(QStringLiteral("成品照片（2）：IMG_1001.JPG、花 1.jpg")));
        const QJsonArray marks = pic.value(QStringLiteral("orderpicdescr")).toArray();
        QCOMPARE(marks.size(), 2);
        for (const char *key : {"picname", "descr", "pictype", "picx", "picy", "picwidth", "picheight"})
            QVERIFY2(marks.at(0).toObject().value(QLatin1String(key)).isString(), key);

        const QJsonObject detail = orderFields(TestContext::actions().orderdetail, QStringLiteral("880002"));
        QCOMPARE(detail.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(detail.value(QStringLiteral("servicetime")).toArray().size(), 2);
        const QJsonObject detailOrder = detail.value(QStringLiteral("order")).toObject();
        // The province comes as an object with its name inside, not as a bare id, and the name is
        // what the client has to find there.
        QCOMPARE(detailOrder.value(QStringLiteral("provinceid")).toObject().value(QStringLiteral("areaname")).toString(),
                 QStringLiteral("江苏省"));
        QCOMPARE(detailOrder.value(QStringLiteral("kanbanarea")).toObject().value(QStringLiteral("timeTxt")).toString(),
                 QStringLiteral(":00"));
        QVERIFY(detailOrder.value(QStringLiteral("mmail")).isString());
        const QJsonArray marked = detail.value(QStringLiteral("orderpicdescr")).toArray();
        // "mark" is a list of texts for one picture, so the remark is taken from its first entry.
        QCOMPARE(marked.at(0).toObject().value(QStringLiteral("mark")).toArray().first().toString(),
                 QStringLiteral("眼睛修大一点"));

        // An order of another shop is not handed out.
        const QJsonObject foreign = orderFields(TestContext::actions().ordergoods20230521, QStringLiteral("890001"));
        // orderFields() sends shop 101 while 890001 is an order of shop 102, so the token and the
        // order are both valid and only the pairing is wrong.
        QCOMPARE(foreign.value(QStringLiteral("code")).toString(), QStringLiteral("0"));
    }

    // The after-sample orders: the sheet marked as such, the count of sample
    // services beside "order", RAW files beside the finished photos.
    void afterSampleOrders()
    {
        FormBody body;
        body.add(QStringLiteral("token"), kToken)
            .add(QStringLiteral("order_photo_id"), QStringLiteral("880011"))
            .add(QStringLiteral("shopid"), QStringLiteral("101"))
            .add(QStringLiteral("superid"), QStringLiteral("9001"))
            .add(QStringLiteral("cpimgs"), QStringLiteral("IMG_1201.jpg"))
            .add(QStringLiteral("isyhfj"), QStringLiteral("1"));
        const QJsonObject pic = post(TestContext::actions().getorderpic, body);
        QVERIFY(pic.value(QStringLiteral("html")).toString().contains(QStringLiteral("明细制作单（样后） A1201-2")));
        QCOMPARE(pic.value(QStringLiteral("orderpicdescr")).toArray().size(), 1);

        const QJsonObject detail = orderFields(TestContext::actions().orderdetail, QStringLiteral("880011"));
        // Read with toString(), which gives an empty text for a JSON number, so the count has to
        // arrive as the string "2".
        QCOMPARE(detail.value(QStringLiteral("count_order_sample_infoservicetimes")).toString(), QStringLiteral("2"));
        const QJsonObject order = detail.value(QStringLiteral("order")).toObject();
        QCOMPARE(order.value(QStringLiteral("m_consumption_statement")).toString(), QStringLiteral("加修两张精修"));
        QVERIFY(order.value(QStringLiteral("consumption_statement")).isString());

        // A second studio on a folder of its own, because the shared one has only its data and no
        // generated files under m_root. Nothing done here touches the state that the later tests
        // rely on.
        QTemporaryDir dir;
        SampleStudio studio;
        QVERIFY(studio.load(TestEnv::sourceDir() + QStringLiteral("/backend/sample/studio.json"), dir.path()));
        QVERIFY(SampleTree::create(studio.data(), dir.path()).ok);
        for (const QString &id : {QStringLiteral("880011"), QStringLiteral("880012")}) {
            // The order path ends with a separator, so folder names are appended directly, here
            // and in sampleTree().
            const QString folder = studio.order(id).value(QStringLiteral("orderpath")).toString();
            // Has to come before the loop below, which would pass without checking anything if the
            // folder were empty or missing.
            QVERIFY(!QDir(folder + QStringLiteral("照片/新建文件夹")).entryList(QDir::Files).isEmpty());
            QVERIFY(!QDir(folder + QStringLiteral("marks")).entryList(QDir::Files).isEmpty());
            for (const QString &raw : QDir(folder + QStringLiteral("照片/新建文件夹")).entryList(QDir::Files)) {
                // Each file of the RAW folder must have a finished photo of the same base name:
                // IMG_1201.NEF would call for 成品/IMG_1201.JPG. IMG_1203.NEF is the one left out of
                // the check, so the sample data may hold a RAW file without a finished photo.
                if (raw != QLatin1String("IMG_1203.NEF"))
                    QVERIFY2(QFileInfo::exists(folder + QStringLiteral("成品/") + QFileInfo(raw).completeBaseName()
                                               + QStringLiteral(".JPG")),
                             qPrintable(raw));
            }
        }
    }

    // The barcode is fetched with a GET and its parameters stand in the URL, unlike the form
    // actions. Success is a picture and not JSON, so the test decodes the bytes instead of reading
    // a code.
    void barcode()
    {
        const QString url = TestContext::actions().getbarcodegen
                            + QStringLiteral("&order_photo_id=880002&shopid=101&superid=9001&token=") + kToken;
        const Answer image = send(url, QByteArray(), QByteArray(), "GET");
        QCOMPARE(image.status, 200);
        QCOMPARE(image.contentType, QByteArrayLiteral("image/jpeg"));
        const QImage barcode = QImage::fromData(image.body, "JPEG");
        QVERIFY(!barcode.isNull());
        QVERIFY(barcode.width() > barcode.height());

        const Answer refused =
            send(TestContext::actions().getbarcodegen + QStringLiteral("&order_photo_id=880002&shopid=101&token=bad"),
                 QByteArray(), QByteArray(), "GET");
        // A refusal comes back as JSON with code "0" where the client would expect a picture, so a
        // caller can tell the two apart by the content.
        QCOMPARE(refused.json.value(QStringLiteral("code")).toString(), QStringLiteral("0"));
    }

    // The N8 sync's three actions: the stores with their shares (the back
    // end's own keys left out), the staff and the products of a shop the
    // user may work in; anything else is refused.
    void n8AndStaffLists_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QStringList>("storeNames");
        QTest::addColumn<int>("persons");
        // The last column is the number of staff. The rows that must be refused have -1 there,
        // which no real count can be, and the test branches on it.
        QTest::newRow("first shop") << "101" << "5001" << QStringList{"一店东区门市", "一店西区门市"} << 5;
        QTest::newRow("second shop") << "102" << "5001" << QStringList{"二店门市", "二店南区门市", "二店北区门市"} << 2;
        QTest::newRow("unknown user") << "101" << "42" << QStringList() << -1;
        QTest::newRow("shop not of the user") << "999" << "5001" << QStringList() << -1;
    }
    void n8AndStaffLists()
    {
        QFETCH(QString, shop);
        QFETCH(QString, uid);
        QFETCH(QStringList, storeNames);
        QFETCH(int, persons);
        // One form serves all three actions, so they are held to the same rule about which user
        // may see which shop.
        const FormBody body = FormBody()
                                  .add(QStringLiteral("token"), kToken)
                                  .add(QStringLiteral("shopid"), shop)
                                  .add(QStringLiteral("uid"), uid);
        const QJsonObject n8 = post(TestContext::actions().getn8set, body);
        const QJsonObject staff = post(TestContext::actions().getpersons, body);
        const QJsonObject goods = post(TestContext::actions().getgoods, body);
        if (persons < 0) {
            for (const QJsonObject &refused : {n8, staff, goods}) {
                QCOMPARE(refused.value(QStringLiteral("code")).toString(), QStringLiteral("0"));
                QVERIFY(!refused.value(QStringLiteral("message")).toString().isEmpty());
            }
            return;
        }
        QCOMPARE(n8.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QStringList names;
        for (const QJsonValue &v : n8.value(QStringLiteral("stores")).toArray()) {
            const QJsonObject store = v.toObject();
            names << store.value(QStringLiteral("name")).toString();
            // keys() returns the names sorted, so the expected list is in alphabetical order.
            // Comparing the whole list is what proves that no further key, such as the store's
            // "_noShare", gets out.
            QCOMPARE(store.keys(), (QStringList{"id", "n8path", "name"}));
            const QString share = store.value(QStringLiteral("n8path")).toString();
            // A store may have no share at all and then sends an empty path; any other path has to
            // lie in the temporary root.
            QVERIFY2(share.isEmpty() || share.startsWith(QDir::fromNativeSeparators(m_root.path())), qPrintable(share));
        }
        QCOMPARE(names, storeNames);
        QCOMPARE(staff.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(staff.value(QStringLiteral("persons")).toArray().size(), persons);
        QCOMPARE(goods.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QVERIFY(!goods.value(QStringLiteral("goods")).toArray().isEmpty());
    }

    // The short phone has ten digits instead of eleven. It is refused when the code is requested,
    // and the check that follows is refused too although the code itself is the right one.
    void phoneCode_data()
    {
        QTest::addColumn<QString>("phone");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("sendCode");
        QTest::addColumn<QString>("checkCode");
        QTest::newRow("right code") << "13800000000" << "246810" << "1" << "1";
        QTest::newRow("wrong code") << "13800000000" << "111111" << "1" << "0";
        QTest::newRow("short phone") << "1380000000" << "246810" << "0" << "0";
    }
    void phoneCode()
    {
        QFETCH(QString, phone);
        QFETCH(QString, code);
        QFETCH(QString, sendCode);
        QFETCH(QString, checkCode);
        FormBody body = FormBody()
                            .add(QStringLiteral("token"), kToken)
                            .add(QStringLiteral("shopid"), QStringLiteral("101"))
                            .add(QStringLiteral("superid"), QStringLiteral("9001"))
                            .add(QStringLiteral("phone"), phone);
        QCOMPARE(post(TestContext::actions().send_code, body).value(QStringLiteral("code")).toString(), sendCode);
        // The check sends the same fields plus the code, so the body is extended rather than built
        // anew. It is made in every row, after a refused request as well.
        body.add(QStringLiteral("code"), code);
        QCOMPARE(post(TestContext::actions().send_code_post, body).value(QStringLiteral("code")).toString(), checkCode);
    }

    // What the tools report is what the following searches show.
    void reportsChangeTheNextSearch()
    {
        // This test writes to the shared studio. It needs order 880001 without any earlier report,
        // and it has to run before putUp(), whose accepted request would add an entry to the list
        // of reports compared near the end.
        const QString root = QDir::fromNativeSeparators(m_root.path());
        // The folder holds a year-month level and a day level cut out of the yyyy-MM-dd text:
        // left(7) takes the year and month, and mid(8) skips the second hyphen and takes the day.
        const QString orderPath = root + QStringLiteral("/一店/服务器照片/") + today().left(7) + QLatin1Char('/')
            + today().mid(8) + QStringLiteral("/A1001-1-李小宝-王芳-李强-张明-刘丽/");
        const QString bakPath = root + QStringLiteral("/一店/备份照片/A1001-1/");
        // Builds the report a finished import sends. type decides which field of the order the
        // count goes to: "0" feeds "photonumber", "1" feeds "finenumber", and "3" reports trial
        // videos.
        auto picPath = [&](const QString &type, const QString &importType, int count) {
            FormBody body;
            body.add(QStringLiteral("picnumber"), QString::number(count))
                .add(QStringLiteral("picbacknumber"), QString::number(count))
                .add(QStringLiteral("importype"), importType)
                .add(QStringLiteral("token"), kToken)
                .add(QStringLiteral("order_photo_id"), QStringLiteral("880001"))
                .add(QStringLiteral("orderpicpath"), orderPath)
                .add(QStringLiteral("orderbakpicpath"), bakPath)
                .add(QStringLiteral("superid"), QStringLiteral("9001"))
                .add(QStringLiteral("eid"), QStringLiteral("301"))
                .add(QStringLiteral("shopid"), QStringLiteral("101"))
                .add(QStringLiteral("timestamp"), QStringLiteral("1765500000000"));
            // Only the video report has the two lists, joined by '|' in the same order. The name
            // a&b.mp4 is there because an '&' left unencoded would end the field early, and the
            // search below would show the list cut short.
            if (type == QLatin1String("3")) {
                body.add(QStringLiteral("videopaths"), orderPath + QStringLiteral("试拍视频/试拍01.mp4|") + orderPath
                                                           + QStringLiteral("试拍视频/a&b.mp4"))
                    .add(QStringLiteral("videofiles"), QStringLiteral("试拍01.mp4|a&b.mp4"));
            }
            body.add(QStringLiteral("typeid"), type);
            return post(TestContext::actions().updatepicpath, body);
        };

        QJsonObject before = searchOrders(QStringLiteral("1"), QStringLiteral("A1001")).value(QStringLiteral("data")).toArray().first().toObject();
        // Records the starting point: no folder and a count of 0. Without it, the values checked
        // after the reports could have been in the sample data all along.
        QCOMPARE(before.value(QStringLiteral("orderpath")).toString(), QString());
        QCOMPARE(before.value(QStringLiteral("photonumber")).toString(), QStringLiteral("0"));

        // Five reports, each answered "1". The three of type "0" carry 0, 5 and 2 photos and the
        // one of type "1" carries 3. The video report also has a count of 2, which must not end up
        // in either photo number.
        QCOMPARE(picPath(QStringLiteral("0"), QStringLiteral("0"), 0).value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(picPath(QStringLiteral("0"), QStringLiteral("1"), 5).value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(picPath(QStringLiteral("1"), QStringLiteral("1"), 3).value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(picPath(QStringLiteral("0"), QStringLiteral("1"), 2).value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(picPath(QStringLiteral("3"), QStringLiteral("1"), 2).value(QStringLiteral("code")).toString(), QStringLiteral("1"));

        // The N8 report has its own token and a percent-encoded path; the body starts with '&'.
        const QString n8Path = QStringLiteral("D:\\N8\\选版服务器\\A1001-1");
        const QJsonObject n8 = post(TestContext::actions().saven8path, "&" + FormBody()
                                                          .add(QStringLiteral("token"), kN8Token)
                                                          .add(QStringLiteral("orderphotoid"), QStringLiteral("880001"))
                                                          .addEncoded(QStringLiteral("n8path"), n8Path)
                                                          .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                                          .add(QStringLiteral("eid"), QStringLiteral("301"))
                                                          .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                                          .toByteArray());
        QCOMPARE(n8.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        // The application token does not pass for the N8 report.
        const QJsonObject wrongToken = post(TestContext::actions().saven8path, FormBody()
                                                                  .add(QStringLiteral("token"), kToken)
                                                                  .add(QStringLiteral("orderphotoid"), QStringLiteral("880001"))
                                                                  .add(QStringLiteral("n8path"), QStringLiteral("x"))
                                                                  .add(QStringLiteral("shopid"), QStringLiteral("101")));
        QCOMPARE(wrongToken.value(QStringLiteral("code")).toString(), QStringLiteral("0"));

        // Type "4" with empty lists is a valid report. Afterwards "finevideos" is empty while
        // "trialvideos" still has the names from the type "3" report, so the two kinds of video do
        // not overwrite each other.
        const QJsonObject video = post(TestContext::actions().updatevideo, "&" + FormBody()
                                                              .add(QStringLiteral("timestamp"), QStringLiteral("1765500000000"))
                                                              .add(QStringLiteral("videopaths"), QString())
                                                              .add(QStringLiteral("videofiles"), QString())
                                                              .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                                              .add(QStringLiteral("order_photo_id"), QStringLiteral("880001"))
                                                              .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                                              .add(QStringLiteral("eid"), QStringLiteral("301"))
                                                              .add(QStringLiteral("token"), kToken)
                                                              .add(QStringLiteral("typeid"), QStringLiteral("4"))
                                                              .toByteArray());
        QCOMPARE(video.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QVERIFY(!video.value(QStringLiteral("message")).toString().isEmpty());

        const QJsonObject after = searchOrders(QStringLiteral("1"), QStringLiteral("A1001")).value(QStringLiteral("data")).toArray().first().toObject();
        QCOMPARE(after.value(QStringLiteral("orderpath")).toString(), orderPath);
        QCOMPARE(after.value(QStringLiteral("orderbakpicpath")).toString(), bakPath);
        // Counts of repeated imports add up instead of replacing each other: 0 + 5 + 2 = 7.
        QCOMPARE(after.value(QStringLiteral("photonumber")).toString(), QStringLiteral("7"));
        QCOMPARE(after.value(QStringLiteral("finenumber")).toString(), QStringLiteral("3"));
        QCOMPARE(after.value(QStringLiteral("trialvideos")).toString(), QStringLiteral("试拍01.mp4|a&b.mp4"));
        QCOMPARE(after.value(QStringLiteral("finevideos")).toString(), QString());
        // The Windows path was sent percent-encoded and must come back with its backslashes and
        // Chinese characters intact.
        QCOMPARE(after.value(QStringLiteral("n8path")).toString(), n8Path);

        // A deleted order folder is logged and no longer the order's folder.
        const QString closedPath = closedOrders(today(), today()).value(QStringLiteral("data")).toArray().first().toObject()
                                       .value(QStringLiteral("orderpath")).toString();
        // The path must not be empty before the deletion, otherwise finding it empty afterwards
        // would prove nothing.
        QVERIFY(!closedPath.isEmpty());
        // The log is compared by its growth, so entries already in it do not disturb the test.
        const int logBefore = m_studio.deletionLog().size();
        const QJsonObject deleted = post(TestContext::actions().order_photo_del, FormBody()
                                                                    .add(QStringLiteral("token"), kToken)
                                                                    .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                                                    .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                                                    .add(QStringLiteral("orderphotoid"), QStringLiteral("880003"))
                                                                    .add(QStringLiteral("path"), closedPath)
                                                                    .add(QStringLiteral("MANAGER_ID"), QStringLiteral("301")));
        QCOMPARE(deleted.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        // The order is still in the list of closed orders after its folder is gone; only the path
        // is emptied and the flag set. The closed-order search therefore goes on finding 880003.
        const QJsonObject closedAfter = closedOrders(today(), today()).value(QStringLiteral("data")).toArray().first().toObject();
        QCOMPARE(closedAfter.value(QStringLiteral("orderpath")).toString(), QString());
        QCOMPARE(closedAfter.value(QStringLiteral("photodeleted")).toString(), QStringLiteral("1"));
        const QJsonArray log = m_studio.deletionLog();
        QCOMPARE(log.size(), logBefore + 1);
        QCOMPARE(log.last().toObject().value(QStringLiteral("path")).toString(), closedPath);
        QCOMPARE(log.last().toObject().value(QStringLiteral("MANAGER_ID")).toString(), QStringLiteral("301"));

        QStringList actions;
        for (const QJsonValue &r : m_studio.reports())
            actions << r.toObject().value(QStringLiteral("action")).toString();
        // The whole history of accepted reports in the order they were made: the five calls of
        // picPath(), then one each of the others. The N8 report with the wrong token is not among
        // them, so a refused request leaves no trace. An earlier test that sent an accepted report
        // to the shared studio would break this comparison.
        QCOMPARE(actions, (QStringList{"updatepicpath", "updatepicpath", "updatepicpath", "updatepicpath", "updatepicpath",
                                       "saven8path", "updatevideo", "order_photo_del"}));
        // A report about an order of another shop changes nothing.
        const QJsonObject foreign = post(TestContext::actions().order_photo_del, FormBody()
                                                                    .add(QStringLiteral("token"), kToken)
                                                                    .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                                                    .add(QStringLiteral("orderphotoid"), QStringLiteral("890001"))
                                                                    .add(QStringLiteral("path"), QStringLiteral("/x/"))
                                                                    .add(QStringLiteral("MANAGER_ID"), QStringLiteral("301")));
        QCOMPARE(foreign.value(QStringLiteral("code")).toString(), QStringLiteral("0"));
        QCOMPARE(m_studio.deletionLog().size(), logBefore + 1);
    }

    // Two kinds of failure. A request that is not a form at all, by its content type or its
    // method, gets status 400. A proper form that names an unknown action, the wrong module or
    // another group, or that holds nonsense, gets status 200 and is refused by its code.
    void badInput_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const QByteArray form = "application/x-www-form-urlencoded";
        const QString base = QStringLiteral("/index.php?g=VedodezARo");
        QTest::newRow("unknown action") << base + "&m=order&a=no_such_action" << QByteArray("POST") << form
                                        << QByteArray("token=x") << 200 << "0";
        QTest::newRow("known action, wrong module") << base + "&m=public&a=order_list" << QByteArray("POST") << form
                                                    << QByteArray("token=x") << 200 << "0";
        QTest::newRow("other module group") << "/index.php?g=Other&m=public&a=dologin" << QByteArray("POST") << form
                                            << QByteArray("username=demo&password=demo1234") << 200 << "0";
        QTest::newRow("JSON body") << base + "&m=public&a=dologin" << QByteArray("POST") << QByteArray("application/json")
                                   << QByteArray("{\"username\":\"demo\"}") << 400 << "0";
        QTest::newRow("no content type") << base + "&m=public&a=dologin" << QByteArray("POST") << QByteArray()
                                         << QByteArray("username=demo") << 400 << "0";
        QTest::newRow("GET of a form action") << base + "&m=order&a=order_list" << QByteArray("GET") << QByteArray()
                                              << QByteArray() << 400 << "0";
        // The length is given explicitly: the text has 15 bytes, so 16 takes in the closing zero
        // byte of the literal too. The body thus mixes invalid UTF-8, a broken percent sequence,
        // empty pairs, a field without a value and a NUL.
        QTest::newRow("binary garbage") << base + "&m=order&a=order_list" << QByteArray("POST") << form
                                        << QByteArray("\xff\xfe%zz&&==&token", 16) << 200 << "0";
    }
    void badInput()
    {
        QFETCH(QString, url);
        QFETCH(QByteArray, method);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        const Answer a = send(m_backend->baseUrl() + url, body, contentType, method);
        QCOMPARE(a.status, status);
        // Even a 400 answer has to carry the usual JSON with a code and a message, so the client
        // can show something whatever went wrong.
        QCOMPARE(a.json.value(QStringLiteral("code")).toString(), code);
        QVERIFY(!a.json.value(QStringLiteral("message")).toString().isEmpty());
        // The back end is still there afterwards.
        const QJsonObject login = post(g_url_dologin, FormBody()
                                                          .add(QStringLiteral("username"), QStringLiteral("demo"))
                                                          .add(QStringLiteral("password"), QStringLiteral("demo1234"))
                                                          .add(QStringLiteral("token"), kToken)
                                                          .add(QStringLiteral("version"), g_version));
        // Every row ends with a normal login, so a request that upset the server fails in its own
        // row and not in a later test.
        QCOMPARE(login.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
    }

    void updateCheckReportsNoNewVersion()
    {
        const QJsonObject reply = post(g_url_check_update, FormBody()
                                                               .add(QStringLiteral("type"), QStringLiteral("zvkKelvoQuorvex"))
                                                               .add(QStringLiteral("number"), g_version)
                                                               .add(QStringLiteral("token"), kToken));
        // Comes first because toString() gives an empty text for a missing or numeric code, and an
        // empty text would pass the check below that the code is not "1".
        QVERIFY(reply.value(QStringLiteral("code")).isString());
        QVERIFY(reply.value(QStringLiteral("code")).toString() != QLatin1String("1"));
    }

    // The generated sample tree: real photos where the data points.
    void sampleTree()
    {
        // Uses its own folder and studio, so that the files counted are those of this run and the
        // shared studio keeps its state.
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        SampleStudio studio;
        QVERIFY(studio.load(TestEnv::sourceDir() + QStringLiteral("/backend/sample/studio.json"), dir.path()));
        const SampleTree::Result first = SampleTree::create(studio.data(), dir.path());
        QVERIFY2(first.ok, qPrintable(first.errors.join(QLatin1Char('\n'))));
        // A lower bound only, so the sample data can gain pictures without a change here, while a
        // run that wrote next to nothing still fails.
        QVERIFY(first.files > 20);

        const QString camera = dir.path() + QStringLiteral("/相机导出/A1001-原片/");
        // A photo and the turn its orientation tag must ask for.
        struct Expect { const char *name; QImageIOHandler::Transformations turn; };
        const Expect expects[] = {{"IMG_2001.JPG", QImageIOHandler::TransformationNone},
                                  {"IMG_2002.JPG", QImageIOHandler::TransformationRotate90},
                                  {"IMG_2003.JPG", QImageIOHandler::TransformationRotate270}};
        for (const Expect &e : expects) {
            QImageReader reader(camera + QString::fromUtf8(e.name));
            QCOMPARE(reader.format(), QByteArrayLiteral("jpeg"));
            QCOMPARE(int(reader.transformation()), int(e.turn));
            // The size as stored, before the tag is applied. The check uses the product of the two
            // sides because it is the same for a photo stored upright and one stored lying.
            const QSize stored = reader.size();
            QVERIFY(stored.width() * stored.height() >= 6000000);
            // Shown the way the tag says, every photo stands in landscape.
            reader.setAutoTransform(true);
            // With the automatic transform on, read() returns the turned picture. A turn by 90 or
            // 270 degrees swaps the sides, so the two tagged photos have to be stored in portrait
            // to come out in landscape.
            const QImage shown = reader.read();
            QVERIFY(shown.width() > shown.height());
        }
        QVERIFY(!QImage(dir.path() + QStringLiteral("/相机导出/A1001-设计/A1001-设计01.png")).isNull());
        // Pictures are sized by their folder: design images, design thumbnails.
        QCOMPARE(QImage(dir.path() + QStringLiteral("/相机导出/A1001-设计/A1001-设计01.png")).size(), QSize(1800, 1200));
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/相机导出/A1001-视频/试拍01.mp4")).size() > 0);
        QVERIFY(QFileInfo(dir.path() + QStringLiteral("/相机导出/A1001-N8/选版结果/IMG_2001.JPG")).isFile());

        // The shops' roots and the stores' shares exist; the folders of orders
        // with photos hold what their products name.
        const QJsonObject data = studio.data();
        for (const QJsonValue &s : data.value(QStringLiteral("shops")).toArray()) {
            const QJsonObject config = s.toObject().value(QStringLiteral("config")).toObject();
            QVERIFY(QDir(config.value(QStringLiteral("picpath")).toString()).exists());
            QVERIFY(QDir(config.value(QStringLiteral("bakpicpath")).toString()).exists());
            for (const QJsonValue &store : s.toObject().value(QStringLiteral("stores")).toArray()) {
                const QString share = store.toObject().value(QStringLiteral("n8path")).toString();
                // A store without a share has no folder to check.
                if (share.isEmpty())
                    continue;
                const bool noShare = store.toObject().value(QStringLiteral("_noShare")).toBool();
                // The comparison with != covers both cases. An ordinary store has noShare false
                // and its folder must exist; a store marked "_noShare" names a share that must be
                // absent, which gives the client an unreachable share to deal with.
                QVERIFY2(QDir(share + QStringLiteral("/产品")).exists() != noShare, qPrintable(share));
                QVERIFY(QFileInfo::exists(share) != noShare);
            }
        }
        const QJsonObject sorted = studio.order(QStringLiteral("880002"));
        const QString orderPath = sorted.value(QStringLiteral("orderpath")).toString();
        // One name from each kind of folder the client reads for an order. exists() accepts
        // folders as well as files, which the last entry, given without an extension, may need.
        for (const char *name : {"成品/IMG_1001.JPG", "成品/IMG_1004.JPG", "汰片/IMG_1006.JPG", "设计/D02.png",
                                 "设计缩略图100/D01.jpg", "marks/IMG_1002.JPG", "thumbnail2250"})
            QVERIFY2(QFileInfo::exists(orderPath + QString::fromUtf8(name)), name);
        // The thumbnail keeps the proportions of a 1800 × 1200 design at a width of 200: 1200 ×
        // 200 / 1800 is 133.3, stored as 133.
        QCOMPARE(QImageReader(orderPath + QStringLiteral("设计缩略图100/D01.jpg")).size(), QSize(200, 133));
        QString n8 = sorted.value(QStringLiteral("n8path")).toString();
        // The N8 path is written with backslashes, which count as separators on Windows only. They
        // are replaced so that QDir finds the folder on other systems too.
        n8.replace(QLatin1Char('\\'), QLatin1Char('/'));
        QVERIFY(QDir(n8 + QStringLiteral("/选版结果")).exists());
        // Its finished N8 selection lies where the N8 export window looks for
        // it, with the marker, the layouts, a text and sub-folders.
        const QString selection = OrderInfo::fromOrderItem(sorted, OrderInfo::Source::N8Export).n8SelectedPath
                + QStringLiteral("\\选版结果\\");
        // These paths mix the backslashes of the client's own path with '/' in the names, so they
        // are resolved through PathUtil::findExisting() before QFileInfo looks at them. The last
        // two names also reach into the sub-folders.
        for (const char *name : {"选版.ok", "封面.jpg", "选版说明.txt", "内页/P04.jpg", "未入册照片/IMG_1009.JPG"})
            QVERIFY2(QFileInfo(PathUtil::findExisting(selection + QString::fromUtf8(name))).isFile(), name);

        // A second run leaves what is there.
        const SampleTree::Result second = SampleTree::create(studio.data(), dir.path());
        QVERIFY(second.ok);
        // The result counts the files written by that run, so 0 together with ok means that
        // everything was found in place.
        QCOMPARE(second.files, 0);
    }

    // Putting up is done with the employee id as "uid"; a second put-up of
    // the same order answers "1002" with the same record.
    void putUp()
    {
        // Sends the employee id in three fields, as "uid", "eid" and "personid". In most other
        // requests here "uid" is the login id, so the two kinds of id are easy to mix up.
        auto putUp = [this](const QString &orderId, const QString &uid, const QString &shop) {
            return post(TestContext::actions().gotodigitalid_post, FormBody()
                                                      .add(QStringLiteral("token"), kToken)
                                                      .add(QStringLiteral("uid"), uid)
                                                      .add(QStringLiteral("shopid"), shop)
                                                      .add(QStringLiteral("order_photo_id"), orderId)
                                                      .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                                      .add(QStringLiteral("eid"), uid)
                                                      .add(QStringLiteral("personid"), uid));
        };
        const QJsonObject first = putUp(QStringLiteral("890001"), QStringLiteral("311"), QStringLiteral("102"));
        QCOMPARE(first.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        const QJsonObject record = first.value(QStringLiteral("order")).toObject();
        // The record is a nested object and needs its own check for textual values.
        QCOMPARE(nonStringValues(record), QStringList());
        QCOMPARE(record.value(QStringLiteral("orderpayforkey")).toString(), QStringLiteral("B2001"));
        QCOMPARE(record.value(QStringLiteral("dadname")).toString(), QStringLiteral("冯立"));
        QCOMPARE(record.value(QStringLiteral("gotodigitalname")).toString(), QStringLiteral("孙浩"));
        // The field begins with the date and goes on with the time, so only the beginning can be
        // compared.
        QVERIFY(record.value(QStringLiteral("gotodigitaltime")).toString().startsWith(today()));

        // The second attempt comes from another employee, 301 instead of 311. The record must be
        // equal to the first one, which shows that the later employee neither replaces the name
        // nor moves the time.
        const QJsonObject again = putUp(QStringLiteral("890001"), QStringLiteral("301"), QStringLiteral("102"));
        QCOMPARE(again.value(QStringLiteral("code")).toString(), QStringLiteral("1002"));
        QCOMPARE(again.value(QStringLiteral("order")).toObject(), record);
        const QJsonObject listed = searchOrders(QStringLiteral("1"), QStringLiteral("B2001"), QString(), QStringLiteral("102"))
                                       .value(QStringLiteral("data")).toArray().first().toObject();
        QCOMPARE(listed.value(QStringLiteral("gotodigitalname")).toString(), QStringLiteral("孙浩"));

        QCOMPARE(putUp(QStringLiteral("880001"), QStringLiteral("5001"), QStringLiteral("101")).value(QStringLiteral("message")).toString(),
                 QStringLiteral("操作员不存在"));  // the login id is no employee id
        QCOMPARE(putUp(QStringLiteral("880001"), QStringLiteral("301"), QStringLiteral("102")).value(QStringLiteral("message")).toString(),
                 QStringLiteral("订单不存在"));  // an order of another shop
        QCOMPARE(putUp(QStringLiteral("999"), QStringLiteral("301"), QStringLiteral("101")).value(QStringLiteral("code")).toString(),
                 QStringLiteral("0"));
        // Five put-ups were sent and only the first was accepted, so exactly one may be in the
        // reports. The repeat answered "1002" does not count as a new one.
        int remembered = 0;
        for (const QJsonValue &r : m_studio.reports())
            remembered += r.toObject().value(QStringLiteral("action")).toString() == QLatin1String("gotodigitalid_post");
        QCOMPARE(remembered, 1);
    }

    // The send-out search: "type" and a field per criterion, the employee id
    // as "uid"; orders with the shop's print shops and factories.
    void sendOutSearch_data()
    {
        // The field that holds the keyword changes with the criterion, but not one to one:
        // "selectphotodate" serves types 3, 4 and 5, and "orderpayforkey" serves 1, 6 and 7, so
        // the back end must go by "type". The date rows all find A1001 because its four dates lie
        // on different days: today, 3 and 20 days ahead and 20 days back.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("orders");
        QTest::newRow("order number") << "1" << "orderpayforkey" << "A100" << QStringList{"A1001", "A1002", "A1003"};
        QTest::newRow("shooting date") << "2" << "photodate" << today() << QStringList{"A1001"};
        QTest::newRow("sample-viewing date") << "3" << "selectphotodate" << today(3) << QStringList{"A1001"};
        QTest::newRow("booking date") << "4" << "selectphotodate" << today(-20) << QStringList{"A1001"};
        QTest::newRow("shipping date") << "5" << "selectphotodate" << today(20) << QStringList{"A1001"};
        QTest::newRow("name") << "6" << "orderpayforkey" << "王雪" << QStringList{"A1002"};
        QTest::newRow("phone") << "7" << "orderpayforkey" << "13800000001" << QStringList{"A1001"};
    }
    void sendOutSearch()
    {
        QFETCH(QString, type);
        QFETCH(QString, field);
        QFETCH(QString, keyword);
        QFETCH(QStringList, orders);
        // Posts to the same action as searchOrders(), but with "type" and a variable field name.
        // The employee id is a parameter so that the same search can be repeated with an id that
        // must be refused.
        auto search = [&](const QString &uid) {
            return post(TestContext::actions().order_list, FormBody()
                                              .add(QStringLiteral("token"), kToken)
                                              .add(QStringLiteral("uid"), uid)
                                              .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                              .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                              .add(QStringLiteral("type"), type)
                                              .add(field, keyword));
        };
        const QJsonObject reply = search(QStringLiteral("301"));
        QCOMPARE(reply.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QStringList found;
        // The orders stand under "order" here, not under "data" as in the other search, and are
        // compared by their order numbers.
        for (const QJsonValue &v : reply.value(QStringLiteral("order")).toArray()) {
            QCOMPARE(nonStringValues(v.toObject()), QStringList());
            found << v.toObject().value(QStringLiteral("orderpayforkey")).toString();
        }
        QCOMPARE(found, orders);
        QCOMPARE(reply.value(QStringLiteral("printshops")).toArray().size(), 2);
        QCOMPARE(reply.value(QStringLiteral("factorys")).toArray().size(), 2);
        // The same search with the login id 5001 in place of the employee id is refused, whatever
        // the criterion.
        QCOMPARE(search(QStringLiteral("5001")).value(QStringLiteral("code")).toString(), QStringLiteral("0"));
    }

    // Products with their print shop and factory; a submission is checked
    // whole before anything changes, and "0" takes a choice back.
    void sendOutSubmission()
    {
        // Sums up an order's products as "id:print shop/factory", read afresh from the back end,
        // so one list comparison shows the whole state. "5001:/" is a product with neither chosen
        // yet.
        auto goods = [this](const QString &orderId) {
            QStringList names;
            const QJsonObject reply = post(TestContext::actions().ordergoods, FormBody()
                                                                 .add(QStringLiteral("token"), kToken)
                                                                 .add(QStringLiteral("orderid"), orderId)
                                                                 .add(QStringLiteral("shopid"), QStringLiteral("101")));
            for (const char *list : {"ordergoods0", "ordergoods2"}) {
                for (const QJsonValue &v : reply.value(QStringLiteral("order")).toObject().value(QLatin1String(list)).toArray())
                    names << v.toObject().value(QStringLiteral("id")).toString() + QLatin1Char(':')
                                 + v.toObject().value(QStringLiteral("printshopname")).toString() + QLatin1Char('/')
                                 + v.toObject().value(QStringLiteral("factoryname")).toString();
            }
            return names;
        };
        // Inside this test the name hides the class's own send(). It submits the choices as JSON
        // text in one form field and returns the code alone, since goods() shows the effect.
        auto send = [this](const QString &uid, const QString &orderId, const QString &info) {
            return post(TestContext::actions().sendtoshop, FormBody()
                                              .add(QStringLiteral("token"), kToken)
                                              .add(QStringLiteral("uid"), uid)
                                              .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                              .add(QStringLiteral("orderid"), orderId)
                                              .add(QStringLiteral("sendgoodsinfo"), info))
                .value(QStringLiteral("code")).toString();
        };
        // The starting point, with nothing chosen for any of the four products.
        QCOMPARE(goods(QStringLiteral("880002")), (QStringList{"5001:/", "5002:/", "5005:/", "5006:/"}));
        // One JSON array in two pieces that the compiler joins. It gives 5001 the print shop 51
        // and the factory 61, and 5006 the print shop 52 with "0" for no factory.
        const QString good = R"([{"factoryid":"61","ordergoodid":"5001","printshopid":"51"},)"
                             R"({"factoryid":"0","ordergoodid":"5006","printshopid":"52"}])";
        QCOMPARE(send(QStringLiteral("5001"), QStringLiteral("880002"), good), QStringLiteral("0"));
        QCOMPARE(send(QStringLiteral("301"), QStringLiteral("880002"), QStringLiteral("[{")), QStringLiteral("0"));
        // The first entry is valid and only the second is not, so this row fails if entries are
        // applied one by one as they are read.
        QCOMPARE(send(QStringLiteral("301"), QStringLiteral("880002"),
                      R"([{"factoryid":"61","ordergoodid":"5001","printshopid":"51"},{"factoryid":"0","ordergoodid":"6001","printshopid":"0"}])"),
                 QStringLiteral("0"));  // 6001 belongs to another order
        QCOMPARE(send(QStringLiteral("301"), QStringLiteral("880002"),
                      R"([{"factoryid":"69","ordergoodid":"5001","printshopid":"51"}])"),
                 QStringLiteral("0"));
        // After four refused submissions, for a login id, broken JSON, a foreign product and a
        // factory that is not accepted, the products must look just as they did at the start.
        QCOMPARE(goods(QStringLiteral("880002")), (QStringList{"5001:/", "5002:/", "5005:/", "5006:/"}));
        QCOMPARE(send(QStringLiteral("301"), QStringLiteral(""), good), QStringLiteral("0"));

        QCOMPARE(send(QStringLiteral("301"), QStringLiteral("880002"), good), QStringLiteral("1"));
        // Only the submitted products change. 5002 and 5005 were not in the array and stay as they
        // were.
        QCOMPARE(goods(QStringLiteral("880002")),
                 (QStringList{"5001:彩虹冲印中心/华艺后期工厂", "5002:/", "5005:/", "5006:金像冲印/"}));
        // An entry states both choices anew: "0" removes the print shop, and the factory stays
        // because 61 is sent again.
        QCOMPARE(send(QStringLiteral("301"), QStringLiteral("880002"),
                      R"([{"factoryid":"61","ordergoodid":"5001","printshopid":"0"}])"),
                 QStringLiteral("1"));
        QCOMPARE(goods(QStringLiteral("880002")).first(), QStringLiteral("5001:/华艺后期工厂"));
    }
};

// Creates the application object before the test object, which the network access manager among
// its members and the event loop in send() need. The include below brings in the code moc
// generates, because the class with Q_OBJECT is declared in this .cpp and not in a header.
QTEST_MAIN(TstSampleStudio)
#include "tst_samplestudio.moc"
