// The sample studio answering the desktop client's own action URLs through
// the in-process stand-in back end: signing in and choosing a shop, the
// order searches (the send-out window's too), what the tools' reports change
// in the searches that follow, and requests it does not take.

#include "globals.h"
#include "samplestudiotest.h"
#include "testcontext.h"

#include <QDir>
#include <QJsonArray>
#include <QtTest>

using namespace SampleStudioTesting;

// Sends form requests to the in-process back end and checks the JSON replies field by field, where
// code "1" means accepted and "0" refused. Qt Test runs a table-driven slot once for each row of
// the slot with the same name plus _data, and refused rows leave the slot early. Most slots only
// read; reportsChangeTheNextSearch() alters orders through report requests, searches again, and
// also reads the deletion log and the list of reports straight from m_studio. That list is
// compared whole, so no accepted report may be in it when that slot starts.
class TstSampleStudioSearch : public SampleStudioTest
{
    Q_OBJECT
protected:
    // The test slot closedOrders() would hide the request of that name,
    // which the tests here send.
    using SampleStudioTest::closedOrders;

private slots:
    // A wrong password, an unknown user and empty fields share one message, so the reply does not
    // tell which part was wrong. A bad token has a message of its own.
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
        // The same password in capitals must fail, which pins the comparison as case-sensitive.
        // The order number search further down is the opposite and ignores case.
        QTest::newRow("password case") << "demo" << "DEMO1234" << kToken << "0" << "用户名或密码错误";
        QTest::newRow("empty") << "" << "" << kToken << "0" << "用户名或密码错误";
        // User and password are the right ones here, so nothing but the token can cause the
        // refusal.
        QTest::newRow("wrong token") << "demo" << "demo1234" << "0000" << "0" << "token无效";
    }

    // Posts one row's credentials and compares code and message for every row. The ids and shops
    // are looked at only when the row expects "1".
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
        // A refused login must not carry the user id or the shop list, not even empty ones, hence
        // contains() and not a test of the value.
        if (code != QLatin1String("1")) {
            QVERIFY(!reply.contains(QStringLiteral("UID")));
            QVERIFY(!reply.contains(QStringLiteral("shop_data")));
            return;
        }
        // An empty list means no value came in a type other than the expected string. shop_data is
        // an array in this same reply, so the helper must not count arrays for this to hold.
        QCOMPARE(nonStringValues(reply), QStringList());
        QCOMPARE(reply.value(QStringLiteral("UID")).toString(), QStringLiteral("5001"));
        QCOMPARE(reply.value(QStringLiteral("SHOPID")).toString(), QStringLiteral("101"));
        const QJsonArray shops = reply.value(QStringLiteral("shop_data")).toArray();
        // The user has two shops, 101 and 102. The rows of switchShop_data() rely on the same
        // pair, so a change to the sample data touches both tests.
        QCOMPARE(shops.size(), 2);
        QCOMPARE(shops.at(1).toObject().value(QStringLiteral("id")).toString(), QStringLiteral("102"));
        QVERIFY(!shops.at(1).toObject().value(QStringLiteral("name")).toString().isEmpty());
    }

    // The zeros for deletePermission and stores in the refused rows are fillers: switchShop()
    // returns before it compares them.
    void switchShop_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("deletePermission");
        QTest::addColumn<int>("stores");
        QTest::newRow("first shop") << "101" << "5001" << "1" << 1 << 2;
        // This row is the one that expects permission 0, so it shows that the value follows the
        // shop and is not a constant 1. The store count differs as well, 3 against 2.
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
        // A refusal has to give a reason and must not hand out the photo root of the shop that was
        // asked for.
        if (code != QLatin1String("1")) {
            QVERIFY(!reply.value(QStringLiteral("message")).toString().isEmpty());
            QVERIFY(!reply.contains(QStringLiteral("picpath")));
            return;
        }
        // The delete permission is the one value read as a number.
        QCOMPARE(nonStringValues(reply, {QStringLiteral("is_all_del_photo")}), QStringList());
        // The type is checked before the number because toInt() gives 0 for a string. For shop
        // 102, where 0 is expected, a reply of "0" in quotes would otherwise pass unnoticed.
        QVERIFY(reply.value(QStringLiteral("is_all_del_photo")).isDouble());
        QCOMPARE(reply.value(QStringLiteral("is_all_del_photo")).toInt(), deletePermission);
        QCOMPARE(reply.value(QStringLiteral("SHOPID")).toString(), shop);
        // A key that is absent yields an undefined value, for which isString() is false, so this
        // loop checks presence as well as type. QVERIFY2 prints the key that failed.
        for (const char *key : {"isshow_subproduct", "SUPERID", "EID", "n8bigimg", "n8isdownloadall", "SHOPNAME",
                                "yptbcp", "xztp", "sjfjxz", "picpath", "bakpicpath", "homepicpath"})
            QVERIFY2(reply.value(QLatin1String(key)).isString(), key);
        // The photo roots point into the sample tree and end with a separator.
        const QString root = QDir::fromNativeSeparators(m_root.path());
        for (const char *key : {"picpath", "bakpicpath", "homepicpath"}) {
            const QString path = reply.value(QLatin1String(key)).toString();
            // The slash is added to the root before comparing, so a neighbour such as /tmp/ab does
            // not pass for a path under /tmp/a. The closing slash matters to code that appends
            // folder names directly to these roots.
            QVERIFY2(path.startsWith(root + QLatin1Char('/')) && path.endsWith(QLatin1Char('/')), qPrintable(path));
        }
        const QJsonArray storeList = reply.value(QStringLiteral("stores")).toArray();
        QCOMPARE(storeList.size(), stores);
        // The size check above has already fixed the count, so this loop cannot pass by running
        // over an empty list for an accepted shop.
        for (const QJsonValue &s : storeList) {
            QVERIFY(s.toObject().value(QStringLiteral("id")).isString());
            QVERIFY(s.toObject().value(QStringLiteral("name")).isString());
        }
    }

    // Types 1 to 3 look for text in the order number, name and phone; types 4 to 13 each look for
    // a day in a different date of the order. The ids column is compared as a list, so the
    // sequence of the results counts too.
    void orderList_data()
    {
        QTest::addColumn<QString>("shop");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QString>("stores");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QStringList>("ids");
        // Stands for a search that was accepted and found nothing, or for a refused one. The code
        // column tells the two apart.
        const QStringList none;
        QTest::newRow("order number") << "101" << "1" << "A1002" << "" << "1" << QStringList{"880002"};
        QTest::newRow("order number part, any case") << "101" << "1" << "a100" << "" << "1"
                                                     << QStringList{"880001", "880002", "880005"};
        // The row above finds three orders for the same letters in all stores. Adding store 1012
        // leaves 880002 alone, so the store narrows the match and does not replace it.
        QTest::newRow("order number, one store") << "101" << "1" << "A100" << "1012" << "1" << QStringList{"880002"};
        QTest::newRow("after-sample orders") << "101" << "1" << "A12" << "" << "1" << QStringList{"880011", "880012"};
        // An order that exists in shop 102 is simply not found from shop 101, with code "1". Only
        // a shop that is unknown, as in the last row, turns the search into a refusal.
        QTest::newRow("order of the other shop") << "101" << "1" << "B2001" << "" << "1" << none;
        QTest::newRow("name") << "101" << "2" << "王芳" << "" << "1" << QStringList{"880001"};
        QTest::newRow("phone") << "101" << "3" << "13900000002" << "" << "1" << QStringList{"880002"};
        // Since part of an order number is enough for a match, an empty keyword could match every
        // order. The rule kept here is that it finds none.
        QTest::newRow("empty keyword") << "101" << "1" << "" << "" << "1" << none;
        QTest::newRow("shooting date") << "101" << "4" << today() << "" << "1" << QStringList{"880001"};
        // Several stores are joined with a comma. Order 880001 is found with "1011,1012" but not
        // with 1012 alone, so it must belong to store 1011.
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
        // The type is tested just outside its range at both ends: 0 here and 14 in the next row,
        // while 1 to 13 are accepted above.
        QTest::newRow("search type 0") << "101" << "0" << "A1002" << "" << "0" << none;
        QTest::newRow("search type 14") << "101" << "14" << today() << "" << "0" << none;
        // A date search with text that is no date is refused, unlike an empty keyword in an order
        // number search, which is accepted and finds nothing.
        QTest::newRow("date search without a date") << "101" << "4" << "A1002" << "" << "0" << none;
        QTest::newRow("unknown shop") << "999" << "1" << "A1002" << "" << "0" << none;
    }

    // Runs one search and compares the ids in order, then checks the types inside each order
    // found. A row that expects no ids skips that last loop.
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
        QCOMPARE(orderIds(reply), ids);
        for (const QJsonValue &v : reply.value(QStringLiteral("data")).toArray()) {
            const QJsonObject order = v.toObject();
            QCOMPARE(nonStringValues(order), QStringList());
            // The nested object is checked on its own, because the check of the order's own values
            // above does not report what lies inside it. If picpathnew were absent, toObject()
            // would give an empty object and this would fail.
            QVERIFY(order.value(QStringLiteral("picpathnew")).toObject().value(QStringLiteral("picpath")).isString());
        }
    }

    // The two dates are given as days relative to the day of the run, so the rows hold on whatever
    // day the test is started. Order 880004 appears only when the range reaches 60 days back.
    void closedOrders_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("today") << today() << today() << QStringList{"880003"};
        QTest::newRow("last two months") << today(-60) << today() << QStringList{"880003", "880004"};
        // A reversed range is not an error. The reply still has code "1" and an empty list, and
        // the dates are not swapped.
        QTest::newRow("end before start") << today() << today(-60) << QStringList();
    }

    void closedOrders()
    {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QStringList, ids);
        // Two arguments select the inherited overload that sends the request. Without the using
        // declaration at the top of the class this line would not compile, as the slot takes none.
        const QJsonObject reply = closedOrders(start, end);
        QCOMPARE(reply.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(orderIds(reply), ids);
    }

    // What the tools report is what the following searches show.
    void reportsChangeTheNextSearch()
    {
        // The slot goes through fixed steps: search, report, search again, then delete and look at
        // the logs. The later expectations add up what the earlier reports sent, so a report that
        // is added, dropped or moved changes the numbers below.
        const QString root = QDir::fromNativeSeparators(m_root.path());
        // The day is cut into a month folder and a day folder: a date written like 2024-05-17
        // gives 2024-05/17. Character 7, the second dash, is dropped and replaced by the slash.
        const QString orderPath = root + QStringLiteral("/一店/服务器照片/") + today().left(7) + QLatin1Char('/')
            + today().mid(8) + QStringLiteral("/A1001-1-李小宝-王芳-李强-张明-刘丽/");
        const QString bakPath = root + QStringLiteral("/一店/备份照片/A1001-1/");
        // Builds one picture report for order 880001. The callers vary only the type, the import
        // type and the count, which goes into both number fields.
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
            // Only type 3 carries videos: paths and names are two lists joined with '|' in the
            // same sequence. The name a&b.mp4 holds the character that separates form fields, so
            // it tests that a value arrives whole.
            if (type == QLatin1String("3")) {
                body.add(QStringLiteral("videopaths"), orderPath + QStringLiteral("试拍视频/试拍01.mp4|") + orderPath
                                                           + QStringLiteral("试拍视频/a&b.mp4"))
                    .add(QStringLiteral("videofiles"), QStringLiteral("试拍01.mp4|a&b.mp4"));
            }
            body.add(QStringLiteral("typeid"), type);
            return post(TestContext::actions().updatepicpath, body);
        };

        // If the search found nothing, first() would lead to an empty object and the orderpath
        // check would pass anyway. The photonumber check, which wants "0" and not an empty string,
        // is what proves the order was found.
        QJsonObject before = searchOrders(QStringLiteral("1"), QStringLiteral("A1001")).value(QStringLiteral("data")).toArray().first().toObject();
        QCOMPARE(before.value(QStringLiteral("orderpath")).toString(), QString());
        QCOMPARE(before.value(QStringLiteral("photonumber")).toString(), QStringLiteral("0"));

        // The counts of type 0 add up and do not overwrite: 0, then 5, then 2 make the photonumber
        // of 7 checked below. The report of type 1 with 3 goes to finenumber instead.
        QCOMPARE(picPath(QStringLiteral("0"), QStringLiteral("0"), 0).value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(picPath(QStringLiteral("0"), QStringLiteral("1"), 5).value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(picPath(QStringLiteral("1"), QStringLiteral("1"), 3).value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        QCOMPARE(picPath(QStringLiteral("0"), QStringLiteral("1"), 2).value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        // The count of 2 sent with the videos must not end up in photonumber or finenumber, which
        // stay at 7 and 3.
        QCOMPARE(picPath(QStringLiteral("3"), QStringLiteral("1"), 2).value(QStringLiteral("code")).toString(), QStringLiteral("1"));

        // The N8 report has its own token and a percent-encoded path; the body starts with '&'.
        const QString n8Path = QStringLiteral("D:\\N8\\选版服务器\\A1001-1");
        // The leading '&' makes an empty first field, which the back end has to skip. The path
        // holds backslashes and Chinese characters, and addEncoded() sends it percent-encoded, so
        // it must come back decoded in the search.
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
        // Besides the refusal, the later check of n8path matters: had this report been taken, the
        // path would read "x" there.
        QCOMPARE(wrongToken.value(QStringLiteral("code")).toString(), QStringLiteral("0"));

        // Type 4 with empty lists is a valid report. It leaves finevideos empty and must not wipe
        // the trial video names that the type 3 report stored.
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
        // The paths are compared exactly as they were sent, closing slash included, so the back
        // end must store them without tidying them up.
        QCOMPARE(after.value(QStringLiteral("orderpath")).toString(), orderPath);
        QCOMPARE(after.value(QStringLiteral("orderbakpicpath")).toString(), bakPath);
        QCOMPARE(after.value(QStringLiteral("photonumber")).toString(), QStringLiteral("7"));
        QCOMPARE(after.value(QStringLiteral("finenumber")).toString(), QStringLiteral("3"));
        QCOMPARE(after.value(QStringLiteral("trialvideos")).toString(), QStringLiteral("试拍01.mp4|a&b.mp4"));
        QCOMPARE(after.value(QStringLiteral("finevideos")).toString(), QString());
        QCOMPARE(after.value(QStringLiteral("n8path")).toString(), n8Path);

        // A deleted order folder is logged and no longer the order's folder.
        const QString closedPath = closedOrders(today(), today()).value(QStringLiteral("data")).toArray().first().toObject()
                                       .value(QStringLiteral("orderpath")).toString();
        // An order without a folder would make the later check for an empty orderpath meaningless,
        // so the folder has to be there before the deletion.
        QVERIFY(!closedPath.isEmpty());
        // The log is compared with its size at this moment, which keeps the check valid even if it
        // already holds entries.
        const int logBefore = m_studio.deletionLog().size();
        const QJsonObject deleted = post(TestContext::actions().order_photo_del, FormBody()
                                                                    .add(QStringLiteral("token"), kToken)
                                                                    .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                                                    .add(QStringLiteral("superid"), QStringLiteral("9001"))
                                                                    .add(QStringLiteral("orderphotoid"), QStringLiteral("880003"))
                                                                    .add(QStringLiteral("path"), closedPath)
                                                                    .add(QStringLiteral("MANAGER_ID"), QStringLiteral("301")));
        QCOMPARE(deleted.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
        // The order stays in the list of closed orders after its folder is deleted. Only the path
        // is emptied and photodeleted becomes "1".
        const QJsonObject closedAfter = closedOrders(today(), today()).value(QStringLiteral("data")).toArray().first().toObject();
        QCOMPARE(closedAfter.value(QStringLiteral("orderpath")).toString(), QString());
        QCOMPARE(closedAfter.value(QStringLiteral("photodeleted")).toString(), QStringLiteral("1"));
        const QJsonArray log = m_studio.deletionLog();
        QCOMPARE(log.size(), logBefore + 1);
        QCOMPARE(log.last().toObject().value(QStringLiteral("path")).toString(), closedPath);
        QCOMPARE(log.last().toObject().value(QStringLiteral("MANAGER_ID")).toString(), QStringLiteral("301"));

        // Collects the action names in the sequence in which the studio recorded them. The refused
        // saven8path request is not among the expected eight, so only accepted reports may be
        // recorded.
        QStringList actions;
        for (const QJsonValue &r : m_studio.reports())
            actions << r.toObject().value(QStringLiteral("action")).toString();
        QCOMPARE(actions, (QStringList{"updatepicpath", "updatepicpath", "updatepicpath", "updatepicpath", "updatepicpath",
                                       "saven8path", "updatevideo", "order_photo_del"}));
        // A report about an order of another shop changes nothing.
        const QJsonObject foreign = post(TestContext::actions().order_photo_del, FormBody()
                                                                    .add(QStringLiteral("token"), kToken)
                                                                    .add(QStringLiteral("shopid"), QStringLiteral("101"))
                                                                    .add(QStringLiteral("orderphotoid"), QStringLiteral("890001"))
                                                                    .add(QStringLiteral("path"), QStringLiteral("/x/"))
                                                                    .add(QStringLiteral("MANAGER_ID"), QStringLiteral("301")));
        // Order 890001 is one of shop 102, while the request names shop 101. The log must then
        // still hold just the one new entry.
        QCOMPARE(foreign.value(QStringLiteral("code")).toString(), QStringLiteral("0"));
        QCOMPARE(m_studio.deletionLog().size(), logBefore + 1);
    }

    // Two kinds of refusal are kept apart. A form post with an action that is not known gets HTTP
    // status 200 and code "0"; a request that is no form post at all gets status 400, also with
    // code "0".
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
        // order_list exists under m=order, so this row shows that module and action have to match
        // as a pair.
        QTest::newRow("known action, wrong module") << base + "&m=public&a=order_list" << QByteArray("POST") << form
                                                    << QByteArray("token=x") << 200 << "0";
        QTest::newRow("other module group") << "/index.php?g=Other&m=public&a=dologin" << QByteArray("POST") << form
                                            << QByteArray("username=demo&password=demo1234") << 200 << "0";
        QTest::newRow("JSON body") << base + "&m=public&a=dologin" << QByteArray("POST") << QByteArray("application/json")
                                   << QByteArray("{\"username\":\"demo\"}") << 400 << "0";
        QTest::newRow("no content type") << base + "&m=public&a=dologin" << QByteArray("POST") << QByteArray()
                                         << QByteArray("username=demo") << 400 << "0";
        // The action itself is valid, which leaves the method and the absent form as the grounds
        // for status 400.
        QTest::newRow("GET of a form action") << base + "&m=order&a=order_list" << QByteArray("GET") << QByteArray()
                                              << QByteArray() << 400 << "0";
        // The 15 bytes written and the closing zero byte of the literal make up the length of 16,
        // so the body holds a NUL as well. It also has bytes that are not UTF-8, a broken percent
        // escape, empty fields and a name without a value, yet it still counts as a form.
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
        // Uses send() and not post() because the rows choose the method and content type
        // themselves and the HTTP status has to be compared.
        const Answer a = send(m_backend->baseUrl() + url, body, contentType, method);
        QCOMPARE(a.status, status);
        QCOMPARE(a.json.value(QStringLiteral("code")).toString(), code);
        // Even a reply with status 400 must be JSON with a message, so a client that reads only
        // the body still gets a reason.
        QVERIFY(!a.json.value(QStringLiteral("message")).toString().isEmpty());
        // The back end is still there afterwards.
        const QJsonObject login = post(g_url_dologin, FormBody()
                                                          .add(QStringLiteral("username"), QStringLiteral("demo"))
                                                          .add(QStringLiteral("password"), QStringLiteral("demo1234"))
                                                          .add(QStringLiteral("token"), kToken)
                                                          .add(QStringLiteral("version"), g_version));
        // A complete login after every row shows that the bad request neither ended the back end
        // nor left it stuck.
        QCOMPARE(login.value(QStringLiteral("code")).toString(), QStringLiteral("1"));
    }

    void updateCheckReportsNoNewVersion()
    {
        const QJsonObject reply = post(g_url_check_update, FormBody()
                                                               .add(QStringLiteral("type"), QStringLiteral("zvkKelvoQuorvex"))
                                                               .add(QStringLiteral("number"), g_version)
                                                               .add(QStringLiteral("token"), kToken));
        // The type comes first because toString() on a number or an absent value gives an empty
        // string, which differs from "1" and would let the next check pass for the wrong reason.
        QVERIFY(reply.value(QStringLiteral("code")).isString());
        QVERIFY(reply.value(QStringLiteral("code")).toString() != QLatin1String("1"));
    }

    // The send-out search: "type" and a field per criterion, the employee id
    // as "uid"; orders with the shop's print shops and factories.
    void sendOutSearch_data()
    {
        // The form field that carries the keyword changes with the type, so its name is a column
        // too. The numbering is not that of orderList_data(): type 2 is the shooting date here and
        // the name there.
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("keyword");
        QTest::addColumn<QStringList>("orders");
        QTest::newRow("order number") << "1" << "orderpayforkey" << "A100" << QStringList{"A1001", "A1002", "A1003"};
        QTest::newRow("shooting date") << "2" << "photodate" << today() << QStringList{"A1001"};
        // This row and the next two use the same field name, so the type alone decides which date
        // is compared. Order A1001 has one 3 days ahead, one 20 days back and one 20 days ahead,
        // so a mix-up of types would find nothing.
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
        // Takes the id as a parameter so that the same search can be sent twice, once as an
        // employee and once with an id that must be refused.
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
        for (const QJsonValue &v : reply.value(QStringLiteral("order")).toArray()) {
            // The order is checked for values that are not strings before its number is read,
            // since toString() would turn a number into an empty string and hide the cause.
            QCOMPARE(nonStringValues(v.toObject()), QStringList());
            found << v.toObject().value(QStringLiteral("orderpayforkey")).toString();
        }
        QCOMPARE(found, orders);
        // The print shops and factories belong to the shop and not to the orders found, so the
        // same two of each are expected for every row.
        QCOMPARE(reply.value(QStringLiteral("printshops")).toArray().size(), 2);
        QCOMPARE(reply.value(QStringLiteral("factorys")).toArray().size(), 2);
        // 5001 is the UID that a login returns. It must be refused here although the rest of the
        // request is identical, because this search wants an employee id such as 301.
        QCOMPARE(search(QStringLiteral("5001")).value(QStringLiteral("code")).toString(), QStringLiteral("0"));
    }
};

// The class has Q_OBJECT and is declared in a .cpp file, so the moc output must be included after
// the class or the build lacks its meta-object code. Qt Test finds the private slots through that
// meta-object.
QTEST_MAIN(TstSampleStudioSearch)
#include "tst_samplestudiosearch.moc"
