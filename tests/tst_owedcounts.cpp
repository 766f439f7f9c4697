// What an import run owes the back end (OwedReport) is counted there once,
// whatever the program does meanwhile. A sign-in while the order's folders
// cannot be read keeps the count, whole, names it in its box and its log,
// and sends it at a sign-in that can read them. A reset of the order
// ("重新导片", "重新导入") voids every count owed for the order's kind,
// wherever it is held: a run that ended the order without its import, the
// sign-in's send while it counts the photos or waits for its answer, the
// other import's records. A second program on the same state folder leaves
// a record the first one holds. What cannot be read is unknown, never none:
// a listing that breaks partway, a share not connected (its empty mount
// point in its place) or a root renamed away sends nothing and keeps the
// count whole, at the sign-in and at the run's own end, named with its
// folder; a sign-in on a share that does not answer says so in a box, and
// the ending window's question names the count it keeps. The back end's
// count of an order is what
// its finish reports ("picnumber", "picbacknumber") add up to since its
// reset, as the stand-in back end adds them.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "endingwindow.h"
#include "filefixture.h"
#include "globals.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importorderresult.h"
#include "importordersphotodlg.h"
#include "importowedreport.h"
#include "importrun.h"
#include "importwindow.h"
#include "importwindowreports.h"
#include "importwindowtest.h"
#include "jobtracker.h"
#include "logcapture.h"
#include "owedcountsjob.h"
#include "owedcountstest.h"
#include "owedreport.h"
#include "programtoend.h"
#include "selecttool.h"
#include "shopinfo.h"
#include "signin.h"
#include "simulatedshare.h"
#include "singleimportowedreport.h"
#include "singleimportreset.h"
#include "testenv.h"
#include "windowjobs.h"

#include <QDir>
#include <QFileInfo>
#include <QPushButton>
#include <QSemaphore>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

using Studio = ImportFixture::Roots;
using ImportContext::session;
using ImportContext::shop;
using namespace OwedCountsTest;

const char kSignInArgument[] = "--sign-in-beside";

// The second program: the launcher signs into shop() against the back end
// at argv[2], in the working folder of the test, and ends once what the
// sign-in sends has gone.
int signInBeside(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppMessageBox::setNonInteractive(true);
    ProgramToEnd::answerQuestionsYes();
    setBackendHost(QString::fromLocal8Bit(argv[2]));
    const std::unique_ptr<SelectTool> launcher = startSignIn();
    if (!launcher || !QTest::qWaitFor([] { return JobTracker::instance().isIdle(); }, 60000))
        return 1;
    std::printf("signed in\n");
    return 0;
}

// Where a count owed for A1 is when its order is reset.
enum class Holder {
    FailedOrder,           // the run that ended the order without its import
    SignInCounting,        // the sign-in's send, while it counts the photos
    SignInAwaitingAnswer,  // the sign-in's send, while its report waits for the back end's answer
    SingleImportRecord     // the single-order import's record of the order
};

// The single-order import's record of A1's photos `names` in the order
// folders `folder` and `backupFolder`, as a run whose report did not go
// leaves it.
void leaveSingleImportRecord(const QString &folder, const QString &backupFolder, const QStringList &names)
{
    SingleImportRun::Target target;
    target.folder = folder;
    target.backupFolder = backupFolder;
    target.sentFolder = folder;
    target.sentBackupFolder = backupFolder;
    target.kind = SingleImportKind::of(ImportKind::Photos);
    OwedReport record(SingleImportOwedReport::header(shop(), "id-A1", "A1-1", target, session().uid));
    for (const QString &name : names)
        QVERIFY(record.add({name, name}).isEmpty());
}

// How the order's folders cannot be read.
enum class Unread {
    BrokenListing,    // the photo folder's listing breaks off after one entry
    EmptyMountPoint,  // the share is not connected: an empty folder stands in its root's place
    RootRenamedAway   // the root is not there
};

// The server root of `s` made unreadable as `unread` says, for as long as it
// lives; `folder` is the order's folder there.
struct Unreadable
{
    Unread unread;
    QString root;
    QString away;
    Unreadable(Unread how, const Studio &s, const QString &folder)
        : unread(how)
        , root(QDir::cleanPath(s.server))
        , away(root + QStringLiteral("-away"))
    {
        switch (unread) {
        case Unread::BrokenListing:
            SimulatedShare::failListings(folder + QStringLiteral("照片"), 1);
            break;
        case Unread::EmptyMountPoint:
        case Unread::RootRenamedAway:
            QVERIFY(QDir().rename(root, away));
            if (unread == Unread::EmptyMountPoint)
                QVERIFY(QDir().mkdir(root));
            break;
        }
    }
    ~Unreadable() { readable(); }
    // The share as it was.
    void readable()
    {
        SimulatedShare::clearFaults();
        if ((unread == Unread::EmptyMountPoint || unread == Unread::RootRenamedAway) && QFileInfo::exists(away)) {
            QDir().rmdir(root);
            QVERIFY(QDir().rename(away, root));
        }
    }
};

// A sign-in into shop() tells the back end `photos` on the server and the
// backup in one report, and nothing is owed any more.
void signInTellsOnce(BackendFixture &backend, int photos)
{
    QVERIFY(SignIn::intoShop(backend, shop(), session()));
    QVERIFY(TestEnv::requestsSettled());
    const Counted told = counted(backend);
    QCOMPARE(told.reports, 1);
    QCOMPARE(told.server, photos);
    QCOMPARE(told.backup, photos);
    QVERIFY(nothingOwed());
}

// The box of a count that waits on a folder, as the sign-in or a run's end names it.
QString waitsFor(const QString &folder)
{
    return QStringLiteral("A1-1（服务器文件夹无法读取：%1）").arg(folder);
}

} // namespace

Q_DECLARE_METATYPE(Holder)
Q_DECLARE_METATYPE(Unread)

class TstOwedCounts : public OwedCountsTest::Case
{
    Q_OBJECT
private slots:
    // A sign-in while the share of the order's folders does not answer: the
    // count is neither sent nor dropped, and the sign-in's box and the log
    // say which order waits, on which folder, and when it goes. The next
    // sign-in that can read the folders sends it: 3 for 3.
    void aCountWaitsWhileItsFoldersCannotBeRead()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Backend backend;
        Studio s;
        const Owed owed = importRefused(backend, s, s.photos("a", 3));
        QCOMPARE(owedPhotos(), QList<int>{3});
        (*backend)->clearRequests();
        std::unique_ptr<SelectTool> launcher;
        {
            UnreadableFolder share(s.server);
            LogCapture::start();
            launcher = startSignIn();
            QVERIFY(launcher);
            QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 60000);
            LogCapture::stop();
        }
        QTRY_COMPARE(owedBoxes().size(), 1);
        QCOMPARE(owedBoxes().first(), QStringLiteral("以下订单上次导入的数量没有提交到后台，已保存在本机，下次登录或导入时再提交：\n"
                                          "A1-1（服务器文件夹无法读取：%1照片/）")
                               .arg(owed.folder));
        const QString logged = LogCapture::linesHolding(QStringLiteral("its folder cannot be read now"));
        QVERIFY2(logged.contains(QStringLiteral("A1-1")) && logged.contains(owed.folder)
                     && logged.contains(QStringLiteral("it goes at the next sign-in or import")),
                 qPrintable(logged));
        QCOMPARE(counted(*backend).reports, 0);
        QCOMPARE(owedPhotos(), QList<int>{3});

        AppMessageBox::clearCalls();
        launcher = startSignIn();
        QVERIFY(launcher);
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 60000);
        QVERIFY(TestEnv::requestsSettled());
        const Counted told = counted(*backend);
        QCOMPARE(told.reports, 1);
        QCOMPARE(told.server, 3);
        QCOMPARE(told.backup, 3);
        QCOMPARE(owedBoxes(), QStringList());
        QVERIFY(nothingOwed());
    }

    // A sign-in while the order's folders cannot be read, whichever way:
    // nothing is sent, the count stays whole and the box names the order
    // and the folder; the sign-in once they can be read again sends the
    // photos, 3 for 3. A folder gone from a root that is the share it was
    // is the order's folder removed: nothing is there to count, and the
    // count goes unsent without a word.
    void aFolderThatCannotBeReadKeepsTheCountWhole_data()
    {
        QTest::addColumn<Unread>("unread");
        QTest::newRow("a listing that breaks off after one photo") << Unread::BrokenListing;
        QTest::newRow("the share not connected, its mount point empty") << Unread::EmptyMountPoint;
        QTest::newRow("the root renamed away") << Unread::RootRenamedAway;
    }
    void aFolderThatCannotBeReadKeepsTheCountWhole()
    {
        QFETCH(Unread, unread);
        if (unread == Unread::BrokenListing && !SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Backend backend;
        Studio s;
        const Owed owed = importRefused(backend, s, s.photos("a", 3));
        QCOMPARE(owedPhotos(), QList<int>{3});
        (*backend)->clearRequests();
        {
            Unreadable share(unread, s, owed.folder);
            const std::unique_ptr<SelectTool> launcher = startSignIn();
            QVERIFY(launcher);
            QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 60000);
            QVERIFY(TestEnv::requestsSettled());
            QCOMPARE(counted(*backend).reports, 0);
            QCOMPARE(owedPhotos(), QList<int>{3});
            QTRY_COMPARE(owedBoxes().size(), 1);
            QCOMPARE(owedBoxes().first(),
                     QStringLiteral("以下订单上次导入的数量没有提交到后台，已保存在本机，下次登录或导入时再提交：\n")
                         + waitsFor(owed.folder + QStringLiteral("照片/")));
        }
        signInTellsOnce(*backend, 3);
    }
    void aRemovedOrderFolderGoesUnsent()
    {
        Backend backend;
        Studio s;
        const Owed owed = importRefused(backend, s, s.photos("a", 3));
        (*backend)->clearRequests();
        QVERIFY(QDir(owed.folder).removeRecursively() && QDir(owed.backupFolder).removeRecursively());
        const std::unique_ptr<SelectTool> launcher = startSignIn();
        QVERIFY(launcher);
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 60000);
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(counted(*backend).reports, 0);
        QCOMPARE(owedBoxes(), QStringList());
        QVERIFY(nothingOwed());
    }

    // The run's own count that cannot be read, its photo folder's listing
    // breaking off after one photo (at the order's end, or as a stopped
    // run's order in work ends): nothing goes, never what a listing cut
    // short gave; the run names the order with its folder, the record
    // stays whole, and the sign-in once the share can be read sends the
    // photos the run placed.
    void aRunsCountThatCannotBeReadSendsNothing_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("the order's end") << false;
        QTest::newRow("the stopped run's order in work") << true;
    }
    void aRunsCountThatCannotBeReadSendsNothing()
    {
        QFETCH(bool, stopped);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Backend backend;
        Studio s;
        const int placed = stopped ? 2 : 3;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        const QString folder = s.server + QStringLiteral("2023-05/21/A1-1/");
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 3));
        auto share = std::make_unique<Unreadable>(Unread::BrokenListing, s, folder);
        ImportWindowTesting::PhotoGate gate(placed);
        auto run = std::make_unique<ImportRun>(shop(), session());
        ImportFixture::start(*run, {a.get()}, ImportKind::Photos);
        if (stopped) {
            QTRY_VERIFY_WITH_TIMEOUT(run->storedInWork() == placed, 60000);
            run->stop();
            gate.release();
        }
        QTRY_VERIFY_WITH_TIMEOUT(!run->isActive(), 60000);
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(counted(*backend).reports, 0);
        share.reset();
        QCOMPARE(ImportWindowTesting::filesIn(folder + QStringLiteral("照片")).size(), placed);
        const QString why = QStringLiteral("服务器文件夹无法读取：%1照片/").arg(folder);
        QCOMPARE(run->result().orders.value(0).record, ImportOrderResult::Record::Unrecorded);
        QCOMPARE(run->result().orders.value(0).unrecorded.reason, why);
        QCOMPARE(run->result().unrecorded.size(), 1);
        QCOMPARE(run->result().unrecorded.first().order, QStringLiteral("A1-1"));
        QCOMPARE(run->result().unrecorded.first().why, why);
        run.reset();
        a.reset();
        QCOMPARE(owedPhotos(), QList<int>{placed});
        signInTellsOnce(*backend, placed);
    }

    // A sign-in while the share of the order's folders does not answer at
    // all: once the count has waited as long as a call is named for, a box
    // says which order waits, on which folder, and that it goes later; the
    // ending window's "立即退出" question names the count the state folder
    // keeps. The share answers again: the count goes, 3 for 3.
    void aSignInOnAHungShareSaysSo()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Backend backend;
        Studio s;
        const Owed owed = importRefused(backend, s, s.photos("a", 3));
        (*backend)->clearRequests();
        SimulatedShare::Scope share(s.dir.path());
        SimulatedShare::hold();
        LogCapture::start();
        std::unique_ptr<SelectTool> launcher = startSignIn();
        QVERIFY(launcher);
        QTRY_COMPARE_WITH_TIMEOUT(owedBoxes().size(), 1, Job::kStallMs + 10000);
        LogCapture::stop();
        QCOMPARE(owedBoxes().first(),
                 QStringLiteral("以下订单上次导入的数量还没有提交到后台，服务器文件夹没有响应：\n"
                                "A1-1（服务器没有响应：%1）\n"
                                "数量已保存在本机，服务器恢复后提交；程序退出后，下次登录或导入时再提交。")
                     .arg(owed.folder));
        QVERIFY(AppMessageBox::lastCall().parent == launcher.get());
        const QString logged = LogCapture::linesHolding(QStringLiteral("waits on a share that does not answer"));
        QVERIFY2(logged.contains(QStringLiteral("A1-1")) && logged.contains(owed.folder)
                     && logged.contains(QStringLiteral("at the next sign-in or import")),
                 qPrintable(logged));

        EndingWindow ending([] {});
        AppMessageBox::setResponder([](const AppMessageBox::Call &) { return AppMessageBox::Answer{QMessageBox::No, -1}; });
        ending.leaveAtOnce();
        QCOMPARE(AppMessageBox::lastCall().text,
                 QStringLiteral("以下导入数量已保存，下次启动后登录该门店时提交到后台：\nA1-1 的导入数量（3张）\n\n确定立即退出吗？"));
        AppMessageBox::setResponder(nullptr);

        SimulatedShare::release();
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 60000);
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(counted(*backend).server, 3);
        QCOMPARE(counted(*backend).backup, 3);
        QVERIFY(nothingOwed());
    }

    // "重新导片" voids every count owed for the order's kind, wherever it is:
    // the photos imported again afterwards are counted once, by the finish
    // report of that import, and neither that import nor a sign-in sends a
    // count from before the reset.
    void aResetVoidsEveryCountOwedForItsOrder_data()
    {
        QTest::addColumn<Holder>("holder");
        QTest::newRow("a run that ended the order without its import") << Holder::FailedOrder;
        QTest::newRow("the sign-in, counting the photos") << Holder::SignInCounting;
        QTest::newRow("the sign-in, waiting for the answer") << Holder::SignInAwaitingAnswer;
        QTest::newRow("the single-order import's record") << Holder::SingleImportRecord;
    }
    void aResetVoidsEveryCountOwedForItsOrder()
    {
        QFETCH(Holder, holder);
        if (holder == Holder::SignInCounting && !SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Backend backend;
        Studio s;
        const int count = holder == Holder::SingleImportRecord ? 5 : 3;
        const QStringList photos = s.photos("a", count);
        std::unique_ptr<ImportOrderModel> a;
        std::unique_ptr<SimulatedShare::Scope> share;
        std::unique_ptr<SelectTool> launcher;
        ImportWindow w;

        switch (holder) {
        case Holder::FailedOrder: {
            // One picked photo is gone: the order ends with two placed.
            const QByteArray gone = FileFixture::read(photos.last());
            QVERIFY(QFile::remove(photos.last()));
            a.reset(s.order("A1"));
            a->setFileListOfType(ImportKind::Photos, photos);
            w.open({a.get()});
            w.importAll()->click();
            QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 60000);
            QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("以下订单没有导完：\nA1-1（1个文件未能导入）"));
            QCOMPARE(ImportWindowTesting::filesIn(a->getCurOrderPath() + "照片").size(), 2);
            QVERIFY(FileFixture::write(photos.last(), gone));
            break;
        }
        case Holder::SignInCounting:
        case Holder::SignInAwaitingAnswer: {
            const Owed owed = importRefused(backend, s, photos);
            a.reset(s.order("A1", owed.folder, QString(), owed.backupFolder));
            w.open({a.get()});
            if (holder == Holder::SignInCounting) {
                // The share holds the sign-in's look at the order's folders.
                share = std::make_unique<SimulatedShare::Scope>(s.dir.path());
                SimulatedShare::hold();
                launcher = startSignIn();
                QVERIFY(launcher);
                QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 30000);
            } else {
                backend.holding = true;
                launcher = startSignIn();
                QVERIFY(launcher);
                QVERIFY(QTest::qWaitFor([&backend] { return backend.arrived.tryAcquire(); }, 30000));
                (*backend)->clearRequests();
            }
            break;
        }
        case Holder::SingleImportRecord: {
            a.reset(s.order("A1"));
            QVERIFY(importAlone(a.get(), photos));
            const QString folder = a->getCurOrderPath();
            const QStringList names = ImportWindowTesting::filesIn(folder + "照片");
            QCOMPARE(names.size(), count);
            leaveSingleImportRecord(folder, a->getCurOrderBakPath(), names.mid(0, 2));
            a.reset(s.order("A1", folder, QString(), a->getCurOrderBakPath()));
            w.open({a.get()});
            break;
        }
        }

        if (holder != Holder::SignInAwaitingAnswer)
            (*backend)->clearRequests();
        AppMessageBox::setResponder([](const AppMessageBox::Call &) { return ImportWindowTesting::answer(QMessageBox::Yes); });
        w.clickRow(0);
        w.button("reImportBtn")->click();
        switch (holder) {
        case Holder::SignInCounting:
            // The reset does not wait for the share; the sign-in's count
            // goes on once the share answers again.
            QVERIFY((*backend).waitForRequests(QStringLiteral("updatepicpath"), 1, 30000));
            SimulatedShare::release();
            break;
        case Holder::SignInAwaitingAnswer:
            // The back end refuses the sign-in's report; the reset's comes
            // after that answer.
            backend.refusing = true;
            backend.released.release();
            QVERIFY((*backend).waitForRequests(QStringLiteral("updatepicpath"), 1, 30000));
            backend.refusing = false;
            break;
        default:
            break;
        }
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 60000);
        launcher.reset();
        share.reset();

        AppMessageBox::clearCalls();
        a->setFileListOfType(ImportKind::Photos, photos);
        w.importAll()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 60000);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
        QCOMPARE(ImportWindowTesting::filesIn(a->getCurOrderPath() + "照片").size(), count);
        QVERIFY(SignIn::intoShop(*backend, shop(), session()));
        QVERIFY(TestEnv::requestsSettled());
        const Counted told = counted(*backend);
        QCOMPARE(told.server, count);
        QCOMPARE(told.backup, count);
        QCOMPARE(told.reports, 1);
        QVERIFY(nothingOwed());
    }

    // "重新导入" of the single-order import voids the batch import's count
    // owed for the order's kind too: no sign-in sends it after the reset.
    void aSingleOrderResetVoidsTheBatchCount()
    {
        Backend backend;
        Studio s;
        importRefused(backend, s, s.photos("a", 3));
        QCOMPARE(owedPhotos(), QList<int>{3});
        (*backend)->clearRequests();
        SingleImportReset reset(QStringLiteral("A1"));
        QSignalSpy ended(&reset, &Job::ended);
        QCOMPARE(reset.start({shop().shopId, "id-A1", ImportKind::Photos}, QString(), session().actions.updatepicpath,
                             "order_photo_id=id-A1&orderpicpath=&picnumber=0&typeid=1").start,
                 Job::Start::Started);
        QVERIFY(ended.wait(30000));
        QCOMPARE((*backend)->requests(QStringLiteral("updatepicpath")).size(), 1);
        QVERIFY(SignIn::intoShop(*backend, shop(), session()));
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(counted(*backend).reports, 0);
        QVERIFY(nothingOwed());
    }

    // The launcher shows a sign-in's send as every window shows its jobs:
    // it holds the send while it goes, lets go of it once it has ended, and
    // the box of the counts the back end did not take comes after that.
    void theLauncherHoldsItsSendUntilItHasEnded()
    {
        Backend backend;
        Studio s;
        importRefused(backend, s, s.photos("a", 2));
        backend.refusing = true;
        backend.holding = true;
        std::unique_ptr<SelectTool> launcher = startSignIn();
        QVERIFY(launcher);
        const auto sends = [&launcher] {
            const QList<Job *> held = WindowJobs::of(launcher.get())->jobs();
            return std::count_if(held.cbegin(), held.cend(),
                                 [](const Job *job) { return qobject_cast<const OwedCountsJob *>(job); });
        };
        QVERIFY(QTest::qWaitFor([&backend] { return backend.arrived.tryAcquire(); }, 30000));
        QCOMPARE(sends(), 1);
        QVERIFY(owedBoxes().isEmpty());
        backend.released.release();
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 30000);
        QTRY_COMPARE(owedBoxes().size(), 1);
        QVERIFY2(owedBoxes().first().endsWith(QStringLiteral("A1-1（错误代码：0，订单已锁定）")), qPrintable(owedBoxes().first()));
        QCOMPARE(sends(), 0);
    }

    // "重新导片" of a clip kind tells the back end nothing (a video import
    // has no start report), yet voids the count owed for the order's clips
    // all the same: no sign-in sends it after the reset.
    void aVideoResetVoidsItsCount()
    {
        Backend backend;
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        {
            OwedReport record(ImportOwedReport::header(*a, ImportKind::TrialVideos, shop(), session().uid));
            QVERIFY(record.add({QStringLiteral("a.mp4")}).isEmpty());
        }
        QCOMPARE(ImportOwedReport::owedFor(shop().shopId, "id-A1", ImportKind::TrialVideos).size(), 1);
        (*backend)->clearRequests();
        QWidget window;
        ImportWindowReports::reset(a.get(), ImportKind::TrialVideos, shop(), session(), &window);
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 30000);
        QVERIFY((*backend)->requests(QStringLiteral("updatepicpath")).isEmpty());
        QVERIFY(nothingOwed());
    }

    // A second program on the same state folder signs into the shop while a
    // run of this one holds its record (two photos placed, the third held):
    // it leaves the record be, and the back end learns the three photos
    // once, from the run.
    void aSecondProgramLeavesARecordTheFirstHolds()
    {
        Backend backend;
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 3));
        ImportWindowTesting::PhotoGate gate(2);
        ImportRun run(shop(), session());
        run.start(ImportOrderModel::values({a.get()}), ImportKind::Photos);
        QTRY_VERIFY_WITH_TIMEOUT(run.storedInWork() == 2, 60000);

        QByteArray output;
        QVERIFY2(ProgramToEnd::run({QLatin1String(kSignInArgument), (*backend)->baseUrl()}, &output, 120000),
                 output.constData());
        QVERIFY2(output.contains("signed in\n"), output.constData());
        QCOMPARE(counted(*backend).reports, 0);

        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 60000);
        QCOMPARE(run.result().finished, 1);
        QVERIFY(SignIn::intoShop(*backend, shop(), session()));
        QVERIFY(TestEnv::requestsSettled());
        const Counted told = counted(*backend);
        QCOMPARE(told.server, 3);
        QCOMPARE(told.backup, 3);
        QCOMPARE(told.reports, 1);
        QVERIFY(nothingOwed());
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kSignInArgument) == 0)
        return signInBeside(argc, argv);
    QApplication app(argc, argv);
    TstOwedCounts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_owedcounts.moc"
