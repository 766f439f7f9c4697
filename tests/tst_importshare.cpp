// The batch import with its roots on a network share (simulated: every call
// on the share is counted per thread, and can be held as on a server that
// stopped answering): the window's thread makes no call there, a held share
// freezes nothing and the window closes, an imported photo costs few round
// trips; a window closed during a run with the back end down does not drop
// the order's report; and the write test's folder a failing share left is
// named, and removed by a later check.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "filefixture.h"
#include "heldshare.h"
#include "importedphotoloader.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importordersphotodlg.h"
#include "importrun.h"
#include "importrunchecks.h"
#include "importwindow.h"
#include "importwindowtest.h"
#include "importwriteprobe.h"
#include "jobtracker.h"
#include "logcapture.h"
#include "simulatedshare.h"
#include "testcontext.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include <memory>
#include <thread>

#include <sys/time.h>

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
            QTRY_VERIFY(w.dlg->findChild<ImportedPhotoLoader *>()->pool()->activeThreadCount() > 0);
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
        // The listing of the closed window's photos still waits on the share:
        // it is work of the program's, which the ending window names, until
        // the share answers.
        const auto listing = [] {
            for (const Job *job : JobTracker::instance().active())
                if (job->doing() == QStringLiteral("读取已导入的照片"))
                    return true;
            return false;
        };
        QCOMPARE(listing(), afterFirstPhotos);

        SimulatedShare::release();
        if (afterFirstPhotos) {
            QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath"), 2, 30000));
            QCOMPARE(backend.lastRequest(QStringLiteral("updatepicpath")).form.value(QStringLiteral("importype")),
                     QStringLiteral("1"));
        }
        QVERIFY(TestEnv::requestsSettled());
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 30000);
    }

    // A photo placed whose thumbnails wait on the share counts on its row at
    // once, as the quit question counts it (the run's record of what it
    // placed), not only once its thumbnails are written.
    void rowCountsThePhotosPlaced()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        OnShare s;
        SimulatedShare::Scope share(s.share, 0);
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        const QStringList photos = s.photos("a", 3);
        a->setFileListOfType(ImportKind::Photos, photos);
        const QString first = a->getImportImgNames(photos, ImportKind::Photos).value(0);
        SimulatedShare::holdPath(s.server + QStringLiteral("2023-05/21/A1-1/thumbnail100/") + first);
        ImportWindow w(TestContext::session());
        w.open({a.get()});
        w.importAll()->click();
        QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 20000);
        QTRY_COMPARE_WITH_TIMEOUT(w.dlg->run()->storedInWork(), 2, 20000);
        QTRY_COMPARE(w.progressText(0), QStringLiteral("3/3"));
        QVERIFY2(w.dlg->run()->kept().join('|').contains(QStringLiteral("A1-1 的导入数量（3张）")),
                 qPrintable(w.dlg->run()->kept().join('|')));

        SimulatedShare::release();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 30000);
        QCOMPARE(w.progressText(0), QStringLiteral("3/3"));
    }

    // The share stops answering while "批量导片" checks the roots: after a
    // while the window names the share below its button, counting up the
    // seconds; once the share answers, the line goes and the run ends.
    void heldShareIsNamedWhereTheRunShows()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        OnShare s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 2));
        ImportWindow w(TestContext::session());
        w.open({a.get()});
        auto *stall = w.find<QLabel>("runStallLbl");
        QVERIFY(stall && !stall->isVisible());
        auto held = std::make_unique<HeldShare>(s.share);
        w.importAll()->click();
        QCOMPARE(w.importAll()->text(), QStringLiteral("正在检查服务器路径..."));
        QTRY_VERIFY_WITH_TIMEOUT(stall->isVisible(), 20000);
        QVERIFY(held->stillHeld());
        const QString named = stall->text();
        QVERIFY2(named.startsWith(QStringLiteral("服务器没有响应（已等待")), qPrintable(named));
        QVERIFY2(named.endsWith(QStringLiteral("）：") + QDir::toNativeSeparators(s.server)), qPrintable(named));
        QCOMPARE(w.importAll()->text(), QStringLiteral("正在检查服务器路径..."));
        // The seconds count up while the share does not answer.
        QTRY_VERIFY_WITH_TIMEOUT(stall->text() != named, 5000);
        QVERIFY(stall->isVisible());

        held.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 30000);
        QVERIFY(!stall->isVisible());
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
    }

    // The window closed during a run while the back end does not take the
    // report of the order in work: the window closes at once, the run ends
    // once the back end has answered, the photos stay in the order's
    // folders, and the log names the order and why (the closed window's
    // order is not touched). "重新导片" in a new window then has the back
    // end count every photo the folders hold.
    void closingWithTheBackEndDownKeepsTheOrder_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        // The log line that names the order: a report without an answer
        // may have been taken, so it is not called unrecorded.
        QTest::addColumn<QString>("logged");
        QTest::newRow("no answer") << "closed" << QStringLiteral("服务器没有应答就关闭了连接")
                                   << "the back end did not answer the report of the stopped import of";
        QTest::newRow("refused") << "code 0" << QStringLiteral("订单已锁定")
                                 << "the back end has no record of the stopped import of";
    }
    void closingWithTheBackEndDownKeepsTheOrder()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        QFETCH(QString, logged);
        BackendFixture backend;
        QSet<QString> refused{QStringLiteral("id-A1")};
        ImportFixture::refuseFinishReports(backend, &refused, BackendFixture::refusal(kind, QStringLiteral("订单已锁定")));
        ImportFixture::Roots s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        const QStringList photos = s.photos("a", 40, QSize(640, 480));
        a->setFileListOfType(ImportKind::Photos, photos);
        LogCapture::start();
        {
            ImportWindow w(TestContext::session());
            w.open({a.get()});
            w.importAll()->click();
            QTRY_VERIFY_WITH_TIMEOUT(w.dlg->run()->storedInWork() >= 2, 30000);
            const QPointer<ImportRun> run = w.dlg->run();
            answerYes();
            QVERIFY(w.dlg->close());
            QTRY_VERIFY(w.dlg.isNull());
            // The run ends, and goes, once the back end has answered.
            QTRY_VERIFY_WITH_TIMEOUT(run.isNull(), 60000);
        }
        const QString told = LogCapture::linesHolding(logged);
        LogCapture::stop();
        QVERIFY2(told.contains(QStringLiteral("A1-1")) && told.contains(reason), qPrintable(told));
        const QString folder = a->getCurOrderPath();
        const QString backupFolder = a->getCurOrderBakPath();
        const int stored = ImportWindowTesting::filesIn(folder + QStringLiteral("照片")).size();
        QVERIFY2(stored >= 2 && stored < 40, qPrintable(QString::number(stored)));
        QCOMPARE(ImportWindowTesting::temporaryFiles(s.server), QStringList());
        QVERIFY(!a->isUnrecordedOfType(ImportKind::Photos));
        QVERIFY(!a->isImportedOfType(ImportKind::Photos));

        // The order as the back end now has it, in a new window: "重新导片",
        // then the photos again.
        refused.clear();
        backend->clearRequests();
        AppMessageBox::clearCalls();
        std::unique_ptr<ImportOrderModel> again(s.order("A1", folder, QString(), backupFolder));
        ImportWindow w(TestContext::session());
        w.open({again.get()});
        w.clickRow(0);
        answerYes();
        w.button("reImportBtn")->click();
        QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath")));
        again->setFileListOfType(ImportKind::Photos, photos);
        AppMessageBox::setResponder(nullptr);
        AppMessageBox::clearCalls();
        w.importAll()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 30000);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
        QCOMPARE(again->getCurOrderPath(), folder);
        QCOMPARE(ImportWindowTesting::filesIn(folder + QStringLiteral("照片")).size(), 40);
        QCOMPARE(w.status(0), QStringLiteral("已导入(40)"));
        const QList<BackendServer::Request> reports = backend->requests(QStringLiteral("updatepicpath"));
        QVERIFY(!reports.isEmpty());
        QCOMPARE(reports.last().form.value(QStringLiteral("importype")), QStringLiteral("1"));
        QCOMPARE(reports.last().form.value(QStringLiteral("picnumber")), QStringLiteral("40"));
    }

    // The share stops answering between the write test's making of its
    // folder and the removal: the removal fails (as a call on a share gone
    // away does once the system gives up on it), no run starts and the box
    // names the folder left. The next check leaves that folder, since its
    // name says it was made a moment ago (it may be another computer's test
    // in progress); a check an hour later takes it away. Left-over probes of
    // this program's naming go once made an hour ago, those of earlier
    // versions by their folder's time; a probe holding files and a folder of
    // another name (also a probe's name followed by a line break) stay.
    void probeFolderLeftByTheShareGoesAtALaterCheck()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        OnShare s;
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const QString probe = s.server + QStringLiteral("Vantor-write-test-");
        const QString id = QStringLiteral("0f3c2a1e-5b7d-4e9a-8c6f-2d1b3a4c5e6f");
        const QString twoHoursAgo = probe + QString::number(now - 7200) + QLatin1Char('-') + id;
        const QString tenMinutesAgo = probe + QString::number(now - 600) + QLatin1Char('-') + id;
        const QString earlierVersion = probe + id;
        const QString freshEarlierVersion = probe + QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");
        const QString withFiles = probe + QString::number(now - 7200) + QStringLiteral("-") + QString(id).replace('0', 'a');
        const QString otherName = probe + QStringLiteral("notes");
        const QString lineBreak = probe + QString::number(now - 7200) + QLatin1Char('-') + QString(id).replace('0', 'b') + '\n';
        for (const QString &folder : {twoHoursAgo, tenMinutesAgo, earlierVersion, freshEarlierVersion, otherName, lineBreak})
            QVERIFY(QDir().mkpath(folder));
        QVERIFY(FileFixture::write(withFiles + QStringLiteral("/keep.txt"), "keep"));
        const struct timeval twoHours[2] = {{time_t(now - 7200), 0}, {time_t(now - 7200), 0}};
        QCOMPARE(::utimes(QFile::encodeName(earlierVersion).constData(), twoHours), 0);
        QVERIFY(QFileInfo(otherName).lastModified().secsTo(QDateTime::currentDateTime()) < 3600);

        SimulatedShare::Scope share(s.share, 1000);
        SimulatedShare::failRemove(s.server);
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 1));
        ImportWindow w(TestContext::session());
        w.open({a.get()});
        SimulatedShare::resetCounts();
        w.importAll()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 30000);
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        const QString told = AppMessageBox::lastCall().text;
        const QString heading = QStringLiteral("服务器写入测试的文件夹无法删除，服务器可能没有响应，请检查后再导入：\n");
        QVERIFY2(told.startsWith(heading + probe), qPrintable(told));
        const QString left = told.mid(heading.size());
        QVERIFY(ImportWriteProbe::madeAt(QFileInfo(left).fileName()) >= now);
        QVERIFY(QFileInfo(left).isDir());
        QVERIFY(!a->isImportedOfType(ImportKind::Photos));
        QVERIFY(a->getCurOrderPath().isEmpty());

        // The share answers again: the run goes, and only what is over an hour old goes with it.
        SimulatedShare::clearFaults();
        AppMessageBox::clearCalls();
        SimulatedShare::resetCounts();
        w.importAll()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 30000);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        for (const QString &gone : {twoHoursAgo, earlierVersion})
            QVERIFY2(!QFileInfo::exists(gone), qPrintable(gone));
        for (const QString &stays : {left, tenMinutesAgo, freshEarlierVersion, withFiles, otherName, lineBreak})
            QVERIFY2(QFileInfo(stays).isDir(), qPrintable(stays));

        // An hour later, whatever it was, the check of the root takes away the probes left.
        ImportRunChecks::StartCheck later;
        std::thread worker([&] {
            later = ImportRunChecks::folders(ImportRunChecks::Folders::of({*a}), ImportKind::Photos, 0);
        });
        worker.join();
        QCOMPARE(later.refusal, ImportRunChecks::Refusal::None);
        for (const QString &gone : {left, tenMinutesAgo, freshEarlierVersion})
            QVERIFY2(!QFileInfo::exists(gone), qPrintable(gone));
        QCOMPARE(FileFixture::read(withFiles + QStringLiteral("/keep.txt")), QByteArray("keep"));
        QVERIFY(QFileInfo(otherName).isDir());
        QVERIFY(QFileInfo(lineBreak).isDir());
    }
};

QTEST_MAIN(TstImportShare)
#include "tst_importshare.moc"
