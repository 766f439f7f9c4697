// The batch import with its roots on a network share (simulated: every call
// on the share is counted per thread, and can be held as on a server that
// stopped answering): the window's thread makes no call there, a held share
// freezes nothing and the window closes, an imported photo costs few round
// trips; and a window closed during a run with the back end down does not
// drop the order's report.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importordersphotodlg.h"
#include "importrun.h"
#include "importwindow.h"
#include "simulatedshare.h"
#include "testcontext.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>

namespace {

// The order roots on a share of their own; the camera card stays local.
struct OnShare : ImportFixture::Roots
{
    QTemporaryDir shareDir;
    QString share = shareDir.path() + QStringLiteral("/share");
    OnShare()
    {
        server = share + QStringLiteral("/server/");
        backup = share + QStringLiteral("/backup/");
        QDir().mkpath(server);
        QDir().mkpath(backup);
    }
};

void answerYes()
{
    AppMessageBox::setResponder([](const AppMessageBox::Call &) {
        AppMessageBox::Answer a;
        a.button = QMessageBox::Yes;
        return a;
    });
}

} // namespace

class TstImportShare : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ImportFixture::initTestCase(); }
    void init() { AppMessageBox::clearCalls(); }
    void cleanup()
    {
        AppMessageBox::setResponder(nullptr);
        ImportFixture::cleanup();
    }

    // Orders handed over and a whole run of two orders: the window's thread
    // makes no call on the share (the folders are made, checked, counted and
    // listed elsewhere), and each imported photo costs at most 20 calls
    // there, whatever the order folder tree, the checks and the reports cost.
    void windowThreadMakesNoCallAndPhotosFewCalls()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        OnShare s;
        SimulatedShare::Scope share(s.share, 200);
        const int perOrder = 16;
        std::unique_ptr<ImportOrderModel> a(s.order("A1")), b(s.order("B2"));
        ImportWindow w(TestContext::session());
        SimulatedShare::resetCounts();
        w.open({a.get(), b.get()});
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));

        a->setFileListOfType(ImportKind::Photos, s.photos("a", perOrder));
        b->setFileListOfType(ImportKind::Photos, s.photos("b", perOrder));
        SimulatedShare::resetCounts();
        w.importAll()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 60000);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("2个订单已经全部导完"));
        QCOMPARE(w.status(0), QStringLiteral("已导入(%1)").arg(perOrder));
        QCOMPARE(w.status(1), QStringLiteral("已导入(%1)").arg(perOrder));
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        const quint64 calls = SimulatedShare::otherThreadCalls();
        qInfo() << "calls on the share per imported photo:" << double(calls) / (2 * perOrder);
        QVERIFY2(calls <= quint64(20 * 2 * perOrder), qPrintable(QString::number(calls)));
        QVERIFY(TestEnv::requestsSettled(w.dlg));
    }

    // The share stops answering during a run: the window goes on answering
    // and closes after its question, at once when nothing of the order is
    // stored yet, and without waiting for the share when photos are (only
    // for the files in work to stop, a moment). No answer reaches the closed
    // window; once the share answers again, the stopped order's report goes
    // out as the close promised.
    void heldShareLetsTheWindowClose_data()
    {
        QTest::addColumn<bool>("afterFirstPhotos");
        QTest::newRow("held from the start") << false;
        QTest::newRow("held mid-order") << true;
    }
    void heldShareLetsTheWindowClose()
    {
        QFETCH(bool, afterFirstPhotos);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        OnShare s;
        SimulatedShare::Scope share(s.share, 1000);
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 40));
        ImportWindow w(TestContext::session());
        w.open({a.get()});
        SimulatedShare::resetCounts();
        if (!afterFirstPhotos)
            SimulatedShare::hold();
        w.importAll()->click();
        if (afterFirstPhotos) {
            QTRY_VERIFY_WITH_TIMEOUT(w.dlg->run()->storedInWork() >= 1, 30000);
            SimulatedShare::hold();
            // The order's imported photos are asked for, on the held share.
            emit w.dlg->findChild<QTableWidget *>(QStringLiteral("ordersTableWgt"))->cellClicked(0, 0);
        }
        QTRY_VERIFY(SimulatedShare::heldCalls() > 0);
        QVERIFY(w.dlg->isRunning());
        QTest::qWait(100);  // the window answers while the share does not
        answerYes();
        const QPointer<importOrdersPhotoDlg> guard = w.dlg;
        w.dlg->close();
        QTRY_VERIFY(guard.isNull());
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        QVERIFY(SimulatedShare::heldCalls() > 0);

        SimulatedShare::release();
        if (afterFirstPhotos) {
            QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath"), 2, 30000));
            QCOMPARE(backend.lastRequest(QStringLiteral("updatepicpath")).form.value(QStringLiteral("importype")),
                     QStringLiteral("1"));
        }
        QVERIFY(TestEnv::requestsSettled());
    }

    // The window closed during a run while the back end does not take the
    // report of the order in work: the window stays, the order marked as not
    // recorded, and says so; "批量导片" sends the report again with the
    // photos the order still lacks.
    void closingWithTheBackEndDownKeepsTheOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("no answer") << "closed";
        QTest::newRow("refused") << "code 0";
    }
    void closingWithTheBackEndDownKeepsTheOrder()
    {
        QFETCH(QString, kind);
        BackendFixture backend;
        QSet<QString> refused{QStringLiteral("id-A1")};
        ImportFixture::refuseFinishReports(backend, &refused, BackendFixture::refusal(kind, QStringLiteral("订单已锁定")));
        ImportFixture::Roots s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 40, QSize(640, 480)));
        ImportWindow w(TestContext::session());
        w.open({a.get()});
        w.importAll()->click();
        QTRY_VERIFY_WITH_TIMEOUT(w.dlg->run()->storedInWork() >= 2, 30000);
        answerYes();
        QVERIFY(!w.dlg->close());
        QVERIFY(w.dlg->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(AppMessageBox::lastCall().text.contains(QStringLiteral("后台没有记录")), 10000);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        QVERIFY(AppMessageBox::lastCall().text.startsWith(QStringLiteral("订单 A1-1 已经导入的文件已保留")));
        QVERIFY(w.dlg->isVisible());
        QVERIFY(!w.dlg->isRunning());
        QVERIFY(a->isUnrecordedOfType(ImportKind::Photos));
        QVERIFY(!a->isImportedOfType(ImportKind::Photos));
        QVERIFY2(w.status(0).endsWith(QStringLiteral("后台没有记录")), qPrintable(w.status(0)));
        QVERIFY(w.importAll()->isEnabled());

        refused.clear();
        backend->clearRequests();
        AppMessageBox::setResponder(nullptr);
        AppMessageBox::clearCalls();
        w.importAll()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 30000);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
        QVERIFY(a->isImportedOfType(ImportKind::Photos) && !a->isUnrecordedOfType(ImportKind::Photos));
        QCOMPARE(w.status(0), QStringLiteral("已导入(40)"));
        const QList<BackendServer::Request> reports = backend->requests(QStringLiteral("updatepicpath"));
        QVERIFY(!reports.isEmpty());
        QCOMPARE(reports.last().form.value(QStringLiteral("picnumber")), QStringLiteral("40"));
    }
};

QTEST_MAIN(TstImportShare)
#include "tst_importshare.moc"
