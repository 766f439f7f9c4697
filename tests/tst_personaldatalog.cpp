// The log is on by default and leaves the studio with every support request:
// it names orders by their keys and says what a run did, and holds none of
// the customers' phone numbers and addresses that the back end's records
// carry.

#include "backendfixture.h"
#include "formbody.h"
#include "httprequest.h"
#include "logcapture.h"
#include "ordersearchpanel.h"
#include "sortingfixture.h"
#include "sortingrun.h"
#include "sortingruntest.h"
#include "testcontext.h"
#include "testenv.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QSignalSpy>
#include <QWidget>
#include <QtTest>

namespace {

// What the back end tells of the customers: none of it may reach the log.
const QStringList kPersonal{QStringLiteral("13912345678"), QStringLiteral("13887654321"),
                            QStringLiteral("13711112222"), QStringLiteral("文三路100号"),
                            QStringLiteral("人民路20号")};

QJsonObject detailWithCustomer()
{
    return QJsonDocument::fromJson(R"({"code":"1","servicetime":[],
        "orderpicdescr":[{"picname":"a.jpg","mark":["1-2-3-4-修脸"]}],
        "order":{"shopname":"一店","mname":"张三","wname":"李四","mphone":"13912345678",
                 "wphone":"13887654321","address":"文三路100号",
                 "provinceid":{"areaname":"浙江省"},"cityid":{"areaname":"杭州市"}}})")
        .object();
}

// Order PA's products, each sent to the customer's address.
QJsonObject goodsWithAddress(QJsonObject goods)
{
    QJsonObject order = goods.value(QLatin1String("order")).toObject();
    QJsonArray products = order.value(QLatin1String("ordergoods0")).toArray();
    for (int i = 0; i < products.size(); ++i) {
        QJsonObject product = products.at(i).toObject();
        product.insert(QStringLiteral("orderaddress"),
                       QJsonObject{{"id", "A1"}, {"name", "王五"}, {"phone", "13711112222"}, {"address", "人民路20号"}});
        products[i] = product;
    }
    order.insert(QStringLiteral("ordergoods0"), products);
    goods.insert(QStringLiteral("order"), order);
    return goods;
}

// The captured lines that hold any of the customers' data.
QString personalLines()
{
    QStringList found;
    for (const QString &text : kPersonal) {
        const QString lines = LogCapture::linesHolding(text);
        if (!lines.isEmpty())
            found << lines;
    }
    return found.join(QLatin1Char('\n'));
}

} // namespace

class TstPersonalDataLog : public SortingRunTest
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(writeOrders());
        m_goods.insert(QStringLiteral("PA"), goodsWithAddress(m_goods.value(QStringLiteral("PA"))));
        LogCapture::start();
    }
    void cleanupTestCase() { LogCapture::stop(); }
    void init()
    {
        QVERIFY(freshSaveFolder());
        LogCapture::clear();
    }

    // Every sorting tool reads the order's whole record and its products:
    // the log names the order, not its customers.
    void sortingRun_data()
    {
        QTest::addColumn<int>("tool");
        QTest::newRow("design") << 0;
        QTest::newRow("after-sample") << 1;
        QTest::newRow("N8 export") << 2;
    }
    void sortingRun()
    {
        QFETCH(int, tool);
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        backend->setReply("orderdetail", BackendServer::Reply::json(detailWithCustomer()));
        QVERIFY(!sortOne(variantOf(tool), QStringLiteral("PA"), QStringLiteral("KA")).isEmpty());
        QCOMPARE(backend->requests("orderdetail").size(), 1);
        QVERIFY2(!LogCapture::linesHolding(QStringLiteral("KA")).isEmpty(), "the order is named");
        const QString leaked = personalLines();
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked));
    }

    // A search by a customer's phone: neither the phone typed nor the orders
    // found, with their customers' phones and addresses, reach the log.
    void orderSearchByPhone()
    {
        BackendFixture backend;
        const QJsonObject row{{"order_photo_id", "1"}, {"orderpayforkey", "KA"}, {"mphone", "13912345678"},
                              {"wphone", "13887654321"}, {"address", "文三路100号"}};
        backend->setReply("order_list2",
                          BackendServer::Reply::json({{"code", "1"}, {"data", QJsonArray{row}}}));
        QWidget window;
        OrderSearchPanel panel(&window, TestContext::session(), &BackendActions::order_list2);
        int found = -1;
        panel.send(FormBody()
                       .add(QStringLiteral("searchtype"), QStringLiteral("3"))
                       .add(QStringLiteral("keyword"), QStringLiteral("13912345678")),
                   nullptr, [&found](const QJsonArray &rows, const QJsonObject &) {
                       found = rows.size();
                       return true;
                   });
        QTRY_COMPARE(found, 1);
        QVERIFY(LogCapture::has(QStringLiteral("query order paras:")));
        const QString leaked = personalLines();
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked));
    }

    // The shared request logs its body and its reply when asked to: not the
    // phone searched for, and the reply's shape, not its record.
    void loggedRequest()
    {
        BackendFixture backend;
        backend->setReply("orderdetail", BackendServer::Reply::json(detailWithCustomer()));
        HttpRequest *request = HttpRequest::startNetRequest(TestContext::actions().orderdetail,
                                                            "token=t&searchtype=7&keyword=13912345678", true, nullptr);
        QSignalSpy success(request, &HttpRequest::netSuccessInfo);
        QVERIFY(success.wait(10000));
        QVERIFY(LogCapture::has(QStringLiteral("JsonObj:")));
        const QString leaked = personalLines();
        QVERIFY2(leaked.isEmpty(), qPrintable(leaked));
    }
};

QTEST_MAIN(TstPersonalDataLog)
#include "tst_personaldatalog.moc"
