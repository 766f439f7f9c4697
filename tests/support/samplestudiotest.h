#ifndef SAMPLESTUDIOTEST_H
#define SAMPLESTUDIOTEST_H

#include "backendfixture.h"
#include "formbody.h"
#include "samplestudio.h"

#include <QByteArray>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// What the sample studio's test programs share: the sign-in token, dates
// counted from today and the order ids of a reply. A test file takes them
// in with `using namespace SampleStudioTesting;`.
namespace SampleStudioTesting {

extern const QString kToken;
extern const QString kN8Token;

QString today(int offset = 0);

QStringList orderIds(const QJsonObject &reply);

} // namespace SampleStudioTesting

// The test object of a sample studio test program: the sample studio
// answering the desktop client's own action URLs through the in-process
// stand-in back end, loaded once per program into a temporary root, and the
// requests a test sends it.
class SampleStudioTest : public QObject
{
    Q_OBJECT
protected:
    struct Answer
    {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
        QJsonObject json;
    };

    QTemporaryDir m_root;
    SampleStudio m_studio;
    BackendFixture m_backend; // every action URL of the client points at it
    QNetworkAccessManager m_net;

    Answer send(const QString &url, const QByteArray &body,
                const QByteArray &contentType = QByteArrayLiteral("application/x-www-form-urlencoded"),
                const QByteArray &method = QByteArrayLiteral("POST"));

    QJsonObject post(const QString &url, const QByteArray &body) { return send(url, body).json; }
    QJsonObject post(const QString &url, const FormBody &body) { return post(url, body.toByteArray()); }

    QJsonObject searchOrders(const QString &type, const QString &keyword, const QString &stores = QString(),
                             const QString &shop = QStringLiteral("101"));

    QJsonObject closedOrders(const QString &start, const QString &end);

    QJsonObject orderFields(const QString &action, const QString &orderId);

    // Every value of a reply the tools read with the string conversion must be a string.
    static QStringList nonStringValues(const QJsonObject &o, const QStringList &allowed = {});

private slots:
    void initTestCase();
};

#endif // SAMPLESTUDIOTEST_H
