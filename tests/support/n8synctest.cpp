/*
 * Sets up one back end and session for the whole test program, then resets the replies, recorded
 * requests and message boxes around each test function, so that none sees what an earlier one
 * left.
 */
#include "n8synctest.h"

#include "appmessagebox.h"
#include "testcontext.h"
#include "n8syncbaseinfodialog.h"
#include "testenv.h"

#include <QApplication>
#include <QJsonObject>
#include <QWidget>
#include <QtTest>

N8SyncTest::~N8SyncTest()
{
    delete m_backend;
}

void N8SyncTest::initTestCase()
{
    TestEnv::init();
    QVERIFY(m_shares.isValid());
    m_backend = new BackendFixture;
    m_session = TestContext::session(QStringLiteral("u-3"));
}

void N8SyncTest::init()
{
    for (const char *action : {"getn8set", "getpersons", "getgoods"})
        m_backend->server().clearReply(QLatin1String(action));
    m_backend->server().clearRequests();
    AppMessageBox::clearCalls();
    AppMessageBox::setResponder(nullptr);
}

void N8SyncTest::cleanup()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<N8SyncBaseInfoDialog *>(w))
            w->close();
    }
    // A deleteLater() normally waits for the event loop; sending these events here destroys such
    // objects before the next test function starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    AppMessageBox::setResponder(nullptr);
}

QJsonArray N8SyncTest::persons(int count)
{
    QJsonArray list;
    // Ids count up from 300: persons(2) gives "300" and "301".
    for (int i = 0; i < count; ++i)
        list.append(QJsonObject{{"id", QString::number(300 + i)}, {"name", QStringLiteral("员工%1").arg(i)}});
    return list;
}
