/*
 * Checks, as exact text, the form bodies built for order searches and per-order requests, and how
 * an order-detail reply is read into OrderDetail under different sorting variants. The fixed shop
 * and session feed the request builders, and the expected bodies take the token from g_token, so
 * they follow whatever value it has. A slot ending in _data supplies rows, and Qt runs the slot of
 * the same name once for each. The reply tests seed old values, call resetForWorkSheet and then
 * apply, so they also show which values survive from one order to the next.
 */
#include "globals.h"
#include "orderdetail.h"
#include "ordersearch.h"
#include "sortingrequests.h"
#include "sortingvariant.h"
#include "testcontext.h"
#include "testenv.h"

#include <QJsonDocument>
#include <QtTest>

class TstSortingRequests : public QObject
{
    Q_OBJECT
    // Shop "S3" (super "SU1", staff "E7"), user "U9".
    const ShopContext m_shop = TestContext::shop();
    const Session m_session = TestContext::session();

private slots:
    // Qt calls this once before the first test, but after the object is built, so m_shop and
    // m_session already exist when TestEnv::init runs.
    void initTestCase() { TestEnv::init(); }

    void searchBodies_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("fields");
        // A to E hold the same nine fields and differ only in order, with token first and
        // storesids last. D and E differ only in whether uid or personid comes first, so a single
        // swapped pair in a body is enough to fail its row.
        const QString A = "token eid shopid searchtype superid keyword personid uid storesids";
        const QString B = "token shopid searchtype eid personid uid superid keyword storesids";
        const QString C = "token shopid searchtype eid superid keyword personid uid storesids";
        const QString D = "token shopid searchtype superid keyword eid uid personid storesids";
        const QString E = "token shopid searchtype superid keyword eid personid uid storesids";
        QTest::newRow("1") << 1 << "预约单号" << A;
        QTest::newRow("2") << 2 << "姓名" << B;
        QTest::newRow("3") << 3 << "电话" << D;
        QTest::newRow("4") << 4 << "拍摄日期" << E;
        QTest::newRow("5") << 5 << "选片日期" << E;
        QTest::newRow("6") << 6 << "预约日期" << E;
        QTest::newRow("7") << 7 << "发货日期" << E;
        QTest::newRow("8") << 8 << "选片完成日期" << C;
        QTest::newRow("9") << 9 << "上件日期" << B;
        QTest::newRow("10") << 10 << "取件完成日期" << C;
        QTest::newRow("11") << 11 << "品管安排日期" << C;
        QTest::newRow("12") << 12 << "转设计时间" << B;
        QTest::newRow("13") << 13 << "转数码日期" << C;
    }
    void searchBodies()
    {
        QFETCH(int, type);
        QFETCH(QString, label);
        QFETCH(QString, fields);
        // The label and the number must map to each other both ways, as the window's text is
        // turned into the searchtype that is sent.
        QCOMPARE(OrderSearch::typeForLabel(label), type);
        QCOMPARE(OrderSearch::label(OrderSearchType(type)), label);
        const QString keyword = OrderSearch::isTextSearch(OrderSearchType(type)) ? QStringLiteral("张三")
                                                                               : QStringLiteral("2023-05-21");
        const QByteArray body = OrderSearch::body(m_session, m_shop, OrderSearchType(type), keyword, QStringLiteral("1,3"));
        // eid and personid both carry the staff id E7 here, while uid is the user U9; the
        // picture-info body further down puts E7 under uid instead.
        const QMap<QString, QString> values{{"token", g_token}, {"eid", "E7"}, {"shopid", "S3"},
                                            {"searchtype", QString::number(type)}, {"superid", "SU1"},
                                            {"keyword", keyword}, {"personid", "E7"}, {"uid", "U9"},
                                            {"storesids", "1,3"}};
        QStringList expected;
        // Builds the body field by field: type 3 begins with the token, then
        // shopid=S3&searchtype=3&superid=SU1. A field name missing from the map would give an
        // empty value and so fail the comparison.
        for (const QString &f : fields.split(' '))
            expected << f + '=' + values.value(f);
        QCOMPARE(QString::fromUtf8(body), expected.join('&'));
    }

    void searchHelpers()
    {
        // An unknown label gives 0, which is free for this because the search types start at 1.
        QCOMPARE(OrderSearch::typeForLabel(QStringLiteral("nothing")), 0);
        // The numbers are zero-based positions in the id list: 0 and 2 pick "a" and "c".
        QCOMPARE(OrderSearch::storeIds({0, 2}, {"a", "b", "c"}), QStringLiteral("a,c"));
        QVERIFY(OrderSearch::storeIds({}, {"a"}).isEmpty());
        // With no stores chosen the key is still sent, with an empty value.
        QVERIFY(OrderSearch::body(m_session, m_shop, OrderSearchType::ShootDate, "d", QString()).endsWith("&storesids="));
        QCOMPARE(OrderSearch::sortingLabels().size(), 10);
        QCOMPARE(OrderSearch::deletionLabels().size(), 8);
        QCOMPARE(OrderSearch::emptyKeywordWarning(OrderSearchType::Phone), QStringLiteral("请输入电话"));
        // Keywords are sent as typed: blanks stay, Chinese is raw UTF-8, only the
        // body's own delimiters are escaped.
        QByteArray b = OrderSearch::body(m_session, m_shop, OrderSearchType::Name, QStringLiteral(" 张&三 "), QString());
        // A bare & in the keyword would start a new field, so it becomes %26. The last & of the
        // pattern is the separator before storesids, which proves that the blank after 三 was not
        // trimmed.
        QVERIFY(b.contains(QStringLiteral("&keyword= 张%26三 &").toUtf8()));
    }

    void perOrderBodies()
    {
        // Called without the last argument, the goods body ends in is_qu=1; the after-sample
        // variant turns that field off.
        QCOMPARE(QString::fromUtf8(SortingRequests::goodsBody(m_session, m_shop, "P100")),
                 "token=" + g_token + "&order_photo_id=P100&shopid=S3&superid=SU1&personid=E7&uid=U9&is_qu=1");
        QCOMPARE(QString::fromUtf8(SortingRequests::orderDetailBody(m_session, m_shop, "P100")),
                 "token=" + g_token + "&order_photo_id=P100&shopid=S3&superid=SU1&eid=E7&uid=U9&personid=E7");
        QVERIFY(SortingRequests::barcodeUrl(m_session, m_shop, "P100").endsWith("a=getbarcodegen&order_photo_id=P100&shopid=S3&superid=SU1&token="
                                                       + g_token));
        // Paths are percent-encoded whole, slashes included. Photo names are encoded too, but the
        // full-width comma joining them stays raw, and an empty second list still sends "sjimgs=".
        const QByteArray pic = SortingRequests::picInfoBody(m_session, m_shop, "P100", "/o//条形码.jpg", "/o/", {"花 1.jpg", "b.jpg"}, {});
        QCOMPARE(QString::fromUtf8(pic),
                 "token=" + g_token + "&order_photo_id=P100&shopid=S3&superid=SU1&companyid=SU1&uid=E7"
                 "&qrcodepath=%2Fo%2F%2F%E6%9D%A1%E5%BD%A2%E7%A0%81.jpg&imgpath=%2Fo%2F"
                 "&cpimgs=%E8%8A%B1%201.jpg，b.jpg&sjimgs=");
    }

    // The picture-info request of each tool.
    void picInfoBodies_data()
    {
        QTest::addColumn<int>("tool");
        // Holds the whole expected body, from token on.
        QTest::addColumn<QString>("tail");
        const QString head = "token=" + g_token + "&order_photo_id=P7&shopid=S3&superid=SU1";
        const QString paths = "&companyid=SU1&uid=E7&qrcodepath=%2Fo%2F%2Fb.jpg&imgpath=%2Fo%2F&cpimgs=";
        QTest::newRow("design") << 0 << head + paths + "a.jpg&sjimgs=d%201.jpg";
        // The test passes "d 1.jpg" for this tool as well, yet sjimgs must not appear: isyhfj=1
        // stands in its place, and the empty photo list leaves cpimgs without a value.
        QTest::newRow("after-sample, no photos") << 1 << head + paths + "&isyhfj=1";
        // The paths and photos passed in are ignored, leaving only the four leading fields.
        QTest::newRow("N8 export") << 2 << head;
    }
    void picInfoBodies()
    {
        QFETCH(int, tool);
        const SortingVariant v = tool == 0 ? SortingVariant::design()
                                           : tool == 1 ? SortingVariant::afterSample() : SortingVariant::n8Export();
        const QStringList photos = tool == 1 ? QStringList() : QStringList{"a.jpg"};
        QTEST(QString::fromUtf8(SortingRequests::picInfoBody(m_session, m_shop, "P7", "/o//b.jpg", "/o/", photos, {"d 1.jpg"}, v.picInfo)),
              "tail");
        // Only the after-sample body may stop at uid; for the other two something must follow it.
        QCOMPARE(SortingRequests::goodsBody(m_session, m_shop, "P7", v.goodsIsQu).endsWith("&uid=U9"), tool == 1);
    }

    // The after-sample tool's reading of the same reply: the consumption text
    // under its own key, the sample count beside "order", the contacts and
    // the second-sale balance; its reset keeps the retouchers' names.
    void orderDetailAfterSample()
    {
        // "x" and the inner count "9" are decoys: reading the text or the count from the wrong
        // place gives a wrong value instead of an empty one.
        const QJsonObject reply = QJsonDocument::fromJson(R"({"code":"1","count_order_sample_infoservicetimes":"4",
            "order":{"m_consumption_statement":"加修","consumption_statement":"x","count_order_sample_infoservicetimes":"9",
                     "mqq":"800","wqq":"","mwx":"a","wwx":"b","sale_payfor":"250.5","role9name":"精修甲",
                     "pickuptype":"1"}})").object();
        const OrderDetail::Rules rules = SortingVariant::afterSample().detail;
        OrderDetail d;
        d.role9Name = QStringLiteral("上一单");
        d.qqText = QStringLiteral("old");
        d.resetForWorkSheet(rules);
        QCOMPARE(d.role9Name, QStringLiteral("上一单"));
        QVERIFY(d.qqText.isEmpty());
        QCOMPARE(d.pickupType, QStringLiteral("0"));
        OrderInfo row;
        row.orderPhotoId = QStringLiteral("P7");
        row.twoSales = QStringLiteral("900");
        // The second-sale amount comes from the list row whose id equals "P7", not from the reply.
        // The balance is that amount less sale_payfor, and a text that is no whole number counts
        // as 0: 900 - 0 = 900.
        d.apply(reply, "K", "1", {row}, "P7", rules);
        QCOMPARE(d.consumptionStatement, QStringLiteral("加修"));
        QCOMPARE(d.sampleServiceTimes, QStringLiteral("4"));
        QCOMPARE(d.qqText, QStringLiteral("800"));
        QCOMPARE(d.wxText, QStringLiteral("a<BR>b"));
        QCOMPARE(d.orderTwoSales, QStringLiteral("900"));
        QCOMPARE(d.twoSalesBalance, QStringLiteral("900"));   // 250.5 is no whole number
        QCOMPARE(d.pickupType, QStringLiteral("1"));
        // The same reply without a matching row must clear the amount kept from the first call, so
        // the balance becomes 0 - 0.
        d.apply(reply, "K", "1", {}, "P7", rules);
        QVERIFY(d.orderTwoSales.isEmpty());
        QCOMPARE(d.twoSalesBalance, QStringLiteral("0"));
        d.resetForWorkSheet(SortingVariant::design().detail);
        QVERIFY(d.role9Name.isEmpty());
    }

    // The N8 export window's reading: contacts joined with "<BR>", line
    // feeds as "<BR>", ":00" times, the unpaid amount, the consumption text
    // under the design tool's key, and a reset before each order that also
    // empties the sample start time.
    void orderDetailN8_data()
    {
        QTest::addColumn<QByteArray>("order");
        QTest::addColumn<bool>("rowMatches");
        QTest::addColumn<QString>("qq");
        QTest::addColumn<QString>("weChat");
        QTest::addColumn<QString>("kanban");
        QTest::addColumn<QString>("unpaid");
        QTest::addColumn<QString>("startTime");
        QTest::newRow("one qq, both wx, 500 - 200")
            << QByteArray(R"({"mqq":"","wqq":"123","mwx":"a","wwx":"b","kanbanarea":{"timeTxt":":00"},
                             "sale_payfor":"200","samplestarttime":"14","samplestartmin":"30"})")
            << true << "123" << "a<BR>b" << "" << "300" << "14:30";
        // Without a matching row the amount counts as 0, so 0 - 200 gives -200. The start minute
        // is missing, so no start time is formed from the hour alone.
        QTest::newRow("both qq, empty time text, no row")
            << QByteArray(R"({"mqq":"1","wqq":"2","kanbanarea":{"timeTxt":""},"sale_payfor":"200",
                             "samplestarttime":"14"})")
            << false << "1<BR>2" << "" << "" << "-200" << "";
        // "x" counts as 0 and leaves 500 unpaid, and a real time such as 9:00 is kept.
        QTest::newRow("nothing given")
            << QByteArray(R"({"kanbanarea":{"timeTxt":"9:00"},"sale_payfor":"x"})") << true << "" << "" << "9:00"
            << "500" << "";
    }
    void orderDetailN8()
    {
        QFETCH(QByteArray, order);
        QFETCH(bool, rowMatches);
        const OrderDetail::Rules rules = SortingVariant::n8Export().detail;
        const QJsonObject reply = QJsonDocument::fromJson(R"({"code":"1","count_order_sample_infoservicetimes":"4",
            "order":)" + order + "}").object();
        // A typing error in a row's JSON would parse to an empty object; this stops the test
        // there.
        QVERIFY(!reply.isEmpty());
        // toObject returns a copy, so the extended order has to be put back into the reply before
        // apply can see it.
        QJsonObject withText = reply.value("order").toObject();
        withText.insert("orderdescr", QStringLiteral("两行\n要求"));
        withText.insert("consumption_statement", QStringLiteral("加修两张"));
        withText.insert("m_consumption_statement", QStringLiteral("样后的"));
        QJsonObject full = reply;
        full.insert("order", withText);
        OrderDetail d;
        d.sampleStartTime = QStringLiteral("9:15");   // an earlier order's
        d.qqText = QStringLiteral("old");
        d.role9Name = QStringLiteral("上一单");
        d.resetForWorkSheet(rules);
        QVERIFY(d.sampleStartTime.isEmpty() && d.qqText.isEmpty() && d.role9Name.isEmpty());
        OrderInfo row;
        row.orderPhotoId = QStringLiteral("P7");
        row.twoSales = QStringLiteral("500");
        // "P8" matches no row in the list, which is how a data row asks for the case without an
        // amount.
        d.apply(full, "K", "1", {row}, rowMatches ? "P7" : "P8", rules);
        QCOMPARE(d.orderDescr, QStringLiteral("两行<BR>要求"));
        QCOMPARE(d.consumptionStatement, QStringLiteral("加修两张"));
        QTEST(d.qqText, "qq");
        QTEST(d.wxText, "weChat");
        QTEST(d.kanbanAreaTime, "kanban");
        QTEST(d.twoSalesBalance, "unpaid");
        QTEST(d.sampleStartTime, "startTime");
        QCOMPARE(d.sampleServiceTimes, QStringLiteral("4"));
    }

    void orderDetail()
    {
        const QJsonObject reply = QJsonDocument::fromJson(R"({"code":"1",
            "servicetime":[{"goods":[]}],
            "orderpicdescr":[{"picname":"a.jpg","mark":["x-y-3-z-修脸"]},{"picname":"b.jpg","mark":[]},{"picname":"c.jpg"}],
            "order":{"mname":"张三","orderdescr":"一\r\n二","samplestarttime":"9","samplestartmin":"",
                     "kanbanarea":{"timeTxt":":00"},"getphotoarea":{"timeTxt":":00"},"kanjinxiuarea":{"timeTxt":"10:00"},
                     "provinceid":{"areaname":"北京"},"cityid":{"areaname":"北京市"},"countyid":{"areaname":"朝阳"},
                     "address":"一路","count":3,"count_order_sample_infoservicetimes":"2"}})").object();
        OrderDetail d;
        d.sampleStartTime = QStringLiteral("earlier");
        d.shopName = QStringLiteral("old");
        d.tiaose = QStringLiteral("kept");
        d.resetForWorkSheet();
        QVERIFY(d.shopName.isEmpty());
        QCOMPARE(d.tiaose, QStringLiteral("kept"));
        OrderInfo row;
        row.orderPhotoId = QStringLiteral("P100");
        row.selectPhotoName = QStringLiteral("选片丙");
        // The wanted row stands second, behind an empty one, so it must be found by its id and not
        // by position.
        d.apply(reply, "K1", "2", {OrderInfo(), row}, "P100");
        // Only pictures with at least one mark are kept, as the name followed by its marks; an
        // empty mark list and a missing one both drop the picture.
        QCOMPARE(d.picsMarkArr, QList<QStringList>({{"a.jpg", "x-y-3-z-修脸"}}));
        QCOMPARE(d.serviceTimeArray.size(), 1);
        // Only the line feed is replaced, so the carriage return before it stays.
        QCOMPARE(d.orderDescr, QStringLiteral("一\r<BR>二"));
        // The default reset leaves the start time alone, and an empty minute keeps apply from
        // replacing it.
        QCOMPARE(d.sampleStartTime, QStringLiteral("earlier"));
        QVERIFY(d.kanbanAreaTime.isEmpty());
        // The bare ":00" is emptied for the kanban time but kept as it is here.
        QCOMPARE(d.getPhotoAreaTime, QStringLiteral(":00"));
        QCOMPARE(d.kanjinxiuAreaTime, QStringLiteral("10:00"));
        QCOMPARE(d.fullAddress, QStringLiteral("北京北京市朝阳一路"));
        // The reply gives count as a JSON number, and only a string would be taken over.
        QVERIFY(d.count.isEmpty());
        QCOMPARE(d.orderPayForKey, QStringLiteral("K1"));
        QCOMPARE(d.serviceTimes, QStringLiteral("2"));
        QCOMPARE(d.selectPhotoName, QStringLiteral("选片丙"));
        QCOMPARE(d.sampleServiceTimes, QStringLiteral("2"));
        QCOMPARE(d.mName, QStringLiteral("张三"));
        // The reset kept this value; it is apply that empties it.
        QVERIFY(d.tiaose.isEmpty());
    }
};

// Runs on a QCoreApplication, so no display is needed; code that creates widgets could not be
// tested under this main.
QTEST_GUILESS_MAIN(TstSortingRequests)
#include "tst_sortingrequests.moc"
