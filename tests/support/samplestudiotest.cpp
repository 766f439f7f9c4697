/*
 * Drives the sample studio over HTTP as a client would and hands the tests its replies as JSON.
 * The first step loads the studio from its JSON file and installs it on the in-process back end;
 * after that each request helper builds a form with the shared token and posts it. All of them end
 * in send(), which turns the asynchronous network call into a blocking one. The free functions
 * supply relative dates and pick the order ids out of a reply.
 */
#include "samplestudiotest.h"

#include "testcontext.h"
#include "testenv.h"

#include <QDate>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkReply>
#include <QTimer>
#include <QtTest>

namespace SampleStudioTesting {

const QString kToken = QStringLiteral("7d2e91c4b08a5f36e1c7a94d02b5f8e3");
const QString kN8Token = QStringLiteral("5f1a9c3e7b20d486e19c0a7b3d5e2f68");

QString today(int offset)
{
    // Counted from the day of the call: on 2024-03-01 an offset of -1 gives "2024-02-29".
    return QDate::currentDate().addDays(offset).toString(QStringLiteral("yyyy-MM-dd"));
}

QStringList orderIds(const QJsonObject &reply)
{
    QStringList ids;
    // A reply without a "data" array gives an empty list, while a record without a string id still
    // adds an empty entry, so positions match the records.
    for (const QJsonValue &v : reply.value(QStringLiteral("data")).toArray())
        ids << v.toObject().value(QStringLiteral("order_photo_id")).toString();
    return ids;
}

} // namespace SampleStudioTesting

using SampleStudioTesting::kToken;

// Waits in a local event loop, which also lets objects of this thread handle their events
// meanwhile. A failed or late request is not reported as such: without an HTTP answer the status
// stays 0 and the JSON is empty, so a test that cares must look at the status, which post() drops.
SampleStudioTest::Answer SampleStudioTest::send(const QString &url, const QByteArray &body,
                                                const QByteArray &contentType, const QByteArray &method)
{
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    if (!contentType.isEmpty())
        request.setRawHeader("Content-Type", contentType);
    // A GET goes out without its body; any other method is sent by name together with it.
    QNetworkReply *reply = method == "GET" ? m_net.get(request) : m_net.sendCustomRequest(request, method, body);
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // Ends the wait after ten seconds if no answer comes. The loop is the timer's receiver, so a
    // timer still pending when this method returns does nothing.
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    loop.exec();
    Answer a;
    a.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    a.contentType = reply->header(QNetworkRequest::ContentTypeHeader).toByteArray();
    a.body = reply->readAll();
    // A body that is not a JSON object, such as an array or an error page, gives an empty object
    // here; its bytes stay in `body`.
    a.json = QJsonDocument::fromJson(a.body).object();
    reply->deleteLater();
    return a;
}

// Only type, keyword, stores and shop vary; the user and staff ids are fixed. An empty `stores` is
// still sent as a field.
QJsonObject SampleStudioTest::searchOrders(const QString &type, const QString &keyword, const QString &stores,
                                           const QString &shop)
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

QJsonObject SampleStudioTest::closedOrders(const QString &start, const QString &end)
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

// The action is the caller's, so one set of fields serves several order requests.
QJsonObject SampleStudioTest::orderFields(const QString &action, const QString &orderId)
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

// Looks at the top level only: nested objects and arrays are let through without a look inside. A
// number, a boolean or a null is listed by its key unless the key is in `allowed`.
QStringList SampleStudioTest::nonStringValues(const QJsonObject &o, const QStringList &allowed)
{
    QStringList bad;
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString() && !it.value().isObject() && !it.value().isArray()
            && !allowed.contains(it.key()))
            bad << it.key();
        // Keys with a leading underscore must not reach a reply at all, and `allowed` does not
        // excuse them. {"_n":1} lists "_n" twice, once for each rule.
        if (it.key().startsWith(QLatin1Char('_')))
            bad << it.key();
    }
    return bad;
}

// Qt Test runs this once before the test functions, and a failed check here skips them all. The
// studio is loaded before it is installed, so the back end gets it with its data in place.
void SampleStudioTest::initTestCase()
{
    TestEnv::init();
    QVERIFY(m_root.isValid());
    QString error;
    QVERIFY2(m_studio.load(TestEnv::sourceDir() + QStringLiteral("/backend/sample/studio.json"), m_root.path(), &error),
             qPrintable(error));
    m_studio.install(m_backend.server());
    QVERIFY(m_backend.isListening());
}
