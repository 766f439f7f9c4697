// Every photo an import placed is counted once at the back end, whatever
// runs, windows, resets and programs do around it: a report counts the
// photos of the records it carries, never what a folder gained, and a reset
// ("重新导片") reaches every holder of a count owed for its order's kind, in
// this program and in another on the same state folder. Checked at the
// stand-in back end: the finish reports of order A1 since its last reset,
// added up, against what its folders hold.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "filefixture.h"
#include "globals.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importorderresult.h"
#include "importrun.h"
#include "importwindow.h"
#include "importwindowtest.h"
#include "jobtracker.h"
#include "owedresets.h"
#include "owedcountstest.h"
#include "platform.h"
#include "selecttool.h"
#include "signin.h"
#include "simulatedshare.h"
#include "testenv.h"
#include "wholefile.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <cstdio>
#include <memory>

namespace {

using Studio = ImportFixture::Roots;
using ImportContext::session;
using ImportContext::shop;
using namespace OwedCountsTest;

const char kHolderArgument[] = "--hold-a-count";

// "重新导片" of A1's photos in `w` (its order at row 0), answered "是": once
// its report has reached the back end, the back end forgot what it was told
// of A1 (the test forgets those reports too).
bool resetIn(ImportWindow &w, Backend &backend)
{
    AppMessageBox::setResponder([](const AppMessageBox::Call &) { return ImportWindowTesting::answer(QMessageBox::Yes); });
    (*backend)->clearRequests();
    w.clickRow(0);
    w.button("reImportBtn")->click();
    if (!(*backend).waitForRequests(QStringLiteral("updatepicpath"), 1, 30000))
        return false;
    (*backend)->clearRequests();
    return true;
}

// `order` imports `photos` again in `w`, to the end box.
bool importIn(ImportWindow &w, ImportOrderModel *order, const QStringList &photos)
{
    AppMessageBox::clearCalls();
    order->setFileListOfType(ImportKind::Photos, photos);
    w.importAll()->click();
    return QTest::qWaitFor([&w] { return !w.dlg->isRunning(); }, 60000)
           && AppMessageBox::lastCall().text == QStringLiteral("1个订单已经全部导完");
}

// The second program: its window's import of A1's three photos on the roots
// below argv[2] is refused by the back end at argv[3], which its window
// keeps as a count the back end has no record of; once the file argv[4] is
// there, "批量导片" sends that report again.
int holdACount(int argc, char **argv)
{
    QApplication app(argc, argv);
    AppMessageBox::setNonInteractive(true);
    setBackendHost(QString::fromLocal8Bit(argv[3]));
    const QString dir = QString::fromLocal8Bit(argv[2]);
    const ImportWindowTesting::Roots roots{dir + QStringLiteral("/server/"), dir + QStringLiteral("/backup/"), QString()};
    const std::unique_ptr<ImportOrderModel> order(ImportWindowTesting::makeOrder(QStringLiteral("A1"), "1", roots));
    QStringList photos;
    for (int i = 1; i <= 3; ++i)
        photos << dir + QStringLiteral("/card/a/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
    if (!importAlone(order.get(), photos) || !order->isUnrecordedOfType(ImportKind::Photos))
        return 1;
    std::printf("refused\n");
    std::fflush(stdout);
    if (!QTest::qWaitFor([go = QString::fromLocal8Bit(argv[4])] { return QFileInfo::exists(go); }, 120000)
        || !importAlone(order.get(), photos))
        return 1;
    std::printf("done\n");
    return 0;
}

} // namespace

class TstCountsOnce : public OwedCountsTest::Case
{
    Q_OBJECT
private slots:
    // A window's import of three photos is refused; another window imports
    // two more photos into the order; "批量导片" in the first window sends
    // its report again: the three photos of its record, not the five its
    // folder gained since.
    void aReportSentAgainCountsItsOwnPhotos()
    {
        Backend backend;
        Studio s;
        std::unique_ptr<ImportOrderModel> first(s.order("A1"));
        backend.refusing = true;
        QVERIFY(importAlone(first.get(), s.photos("a", 3)));
        QVERIFY(first->isUnrecordedOfType(ImportKind::Photos));
        backend.refusing = false;
        (*backend)->clearRequests();

        std::unique_ptr<ImportOrderModel> second(
            s.order("A1", first->getCurOrderPath(), QString(), first->getCurOrderBakPath()));
        QVERIFY(importAlone(second.get(), s.photos("b", 2, QSize(80, 60))));
        QVERIFY(!second->isUnrecordedOfType(ImportKind::Photos));
        QVERIFY(importAlone(first.get(), first->fileListOfType(ImportKind::Photos)));
        QVERIFY(!first->isUnrecordedOfType(ImportKind::Photos));

        expectCountedOnce(*backend, s, 5, 2);
    }

    // Two windows import photos of one order at once: the first run has
    // counted the order's folders when the second stores its two photos
    // and reports them; then the first stores its three. Each report
    // counts its own run's photos.
    void twoRunsOfOneOrderCountEachPhotoOnce()
    {
        Backend backend;
        Studio s;
        std::unique_ptr<ImportOrderModel> first(s.order("A1")), second(s.order("A1"));
        first->setFileListOfType(ImportKind::Photos, s.photos("a", 3));
        // The first run's photos wait before their first byte.
        std::atomic<int> waiting{0};
        std::atomic<bool> open{false};
        Platform::setFreeBytesHook([&waiting, &open](const QString &) {
            ++waiting;
            while (!open)
                QThread::msleep(2);
            return qint64(1) << 40;
        });
        ImportRun run(shop(), session());
        ImportFixture::start(run, {first.get()}, ImportKind::Photos);
        QTRY_VERIFY_WITH_TIMEOUT(waiting > 0, 30000);
        Platform::setFreeBytesHook(nullptr);

        QVERIFY(importAlone(second.get(), s.photos("b", 2, QSize(80, 60))));
        open = true;
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 60000);
        QCOMPARE(run.result().finished, 1);

        expectCountedOnce(*backend, s, 5, 2);
    }

    // Window 2's import is refused and its order keeps the count; window 1
    // resets the order and imports the same photos again (the back end
    // learns the three the folders hold); "批量导片" in window 2 then sends
    // nothing: the reset voided the count it held.
    void aResetReachesEveryWindow()
    {
        Backend backend;
        Studio s;
        const QStringList photos = s.photos("a", 3);
        std::unique_ptr<ImportOrderModel> two(s.order("A1"));
        backend.refusing = true;
        QVERIFY(importAlone(two.get(), photos));
        QVERIFY(two->isUnrecordedOfType(ImportKind::Photos));
        backend.refusing = false;

        std::unique_ptr<ImportOrderModel> one(s.order("A1", two->getCurOrderPath(), QString(), two->getCurOrderBakPath()));
        ImportWindow w;
        w.open({one.get()});
        QVERIFY(resetIn(w, backend));
        QVERIFY(importIn(w, one.get(), photos));
        QVERIFY(importAlone(two.get(), photos));
        QVERIFY(!two->isUnrecordedOfType(ImportKind::Photos));
        QVERIFY(SignIn::intoShop(*backend, shop(), session()));

        expectCountedOnce(*backend, s, 3, 1);
    }

    // A run is stopped while the share holds its photos in work, so its
    // report waits; "重新导片" in another window goes meanwhile; the share
    // answers again and the stopped run's report goes after the reset; the
    // other window imports the order's five photos again. The back end
    // holds the five the folders hold.
    void aStoppedRunsLateReportAfterAReset()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Backend backend;
        Studio s;
        const QStringList photos = s.photos("a", 5);
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setFileListOfType(ImportKind::Photos, photos);
        // The other window, open before the share holds its calls.
        std::unique_ptr<ImportOrderModel> b(s.order("A1", s.server + QStringLiteral("2023-05/21/A1-1/"), QString(),
                                                    s.backup + QStringLiteral("2023-05/21/A1-1/")));
        ImportWindow w;
        w.open({b.get()});
        ImportRun run(shop(), session());
        {
            SimulatedShare::Scope share(s.dir.path());
            ImportWindowTesting::PhotoGate gate(2);
            ImportFixture::start(run, {a.get()}, ImportKind::Photos);
            QTRY_VERIFY_WITH_TIMEOUT(run.storedInWork() == 2, 60000);
            SimulatedShare::hold();
            gate.release();
            QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 30000);
            run.stop();

            QVERIFY(resetIn(w, backend));
            SimulatedShare::release();
            QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 60000);
            QVERIFY(importIn(w, b.get(), photos));
        }
        expectCountedOnce(*backend, s, 5, 2);
    }

    // The order's photos moved to another share, the old one gone for good:
    // a count owed in the old folders waits, unknown, until "重新导片" of the
    // order where its folders are now voids it; the back end then holds what
    // the new folders hold.
    void aResetVoidsACountOwedInFoldersTheOrderLeft()
    {
        Backend backend;
        Studio old;
        std::unique_ptr<ImportOrderModel> left(old.order("A1"));
        backend.refusing = true;
        QVERIFY(importAlone(left.get(), old.photos("a", 3)));
        QVERIFY(left->isUnrecordedOfType(ImportKind::Photos));
        backend.refusing = false;
        left.reset();
        QVERIFY(QDir(old.dir.path()).removeRecursively());

        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        QVERIFY(importAlone(a.get(), s.photos("b", 2, QSize(80, 60))));
        QVERIFY(!a->isUnrecordedOfType(ImportKind::Photos));
        ImportWindow w;
        w.open({a.get()});
        QVERIFY(resetIn(w, backend));
        QVERIFY(SignIn::intoShop(*backend, shop(), session()));
        expectCountedOnce(*backend, s, 2, 1);
    }

    // "重新导片" leaves the order's photos owed again; the sign-in's report
    // lists them, but the state folder takes no write of the order's
    // resets as it boards: nothing goes and the count waits. The next
    // sign-in, the state folder whole again, tells the three photos once.
    void aBaseThatCannotBeKeptWaits()
    {
        Backend backend;
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        QVERIFY(importAlone(a.get(), s.photos("a", 3)));
        QVERIFY(!a->isUnrecordedOfType(ImportKind::Photos));
        ImportWindow w;
        w.open({a.get()});
        QVERIFY(resetIn(w, backend));
        const QString marks = OwedResets::marksFile({shop().shopId, QStringLiteral("id-A1"), ImportKind::Photos});
        QTRY_VERIFY_WITH_TIMEOUT(FileFixture::read(marks).contains("\"base\""), 30000);

        // The next write of the marks meets a folder in their place.
        QByteArray kept;
        std::atomic<bool> refused{false};
        WholeFile::setWatcher([&](const QString &path) {
            if (path != marks || refused)
                return;
            kept = FileFixture::read(marks);
            refused = QFile::remove(marks) && QDir().mkdir(marks);
        });
        std::unique_ptr<SelectTool> launcher = startSignIn();
        const bool ended = launcher && QTest::qWaitFor([] { return JobTracker::instance().isIdle(); }, 60000);
        WholeFile::setWatcher({});
        QVERIFY(ended);
        QVERIFY(refused);
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(counted(*backend).reports, 0);
        QTRY_COMPARE(owedBoxes().size(), 1);
        launcher.reset();

        QVERIFY(QDir().rmdir(marks));
        QVERIFY(FileFixture::write(marks, kept));
        AppMessageBox::clearCalls();
        QVERIFY(SignIn::intoShop(*backend, shop(), session()));
        expectCountedOnce(*backend, s, 3, 1);
    }

    // Another program on the same state folder holds a count of the order
    // (its import refused, its window keeps it) while this one resets the
    // order and imports the same photos again; then the other program sends
    // its report again: nothing goes, the reset voided it.
    void aResetWhileAnotherProgramHoldsTheRecord()
    {
        Backend backend;
        Studio s;
        const QStringList photos = s.photos("a", 3);
        backend.refusing = true;
        const QString go = s.dir.filePath(QStringLiteral("go"));
        QProcess holder;
        holder.setProcessChannelMode(QProcess::MergedChannels);
        holder.start(QCoreApplication::applicationFilePath(),
                     {QLatin1String(kHolderArgument), s.dir.path(), (*backend)->baseUrl(), go});
        QByteArray output;
        QVERIFY2(QTest::qWaitFor([&] {
                     output += holder.readAll();
                     return output.contains("refused\n") || holder.state() == QProcess::NotRunning;
                 }, 120000) && output.contains("refused\n"),
                 output.constData());
        backend.refusing = false;

        std::unique_ptr<ImportOrderModel> a(s.order("A1", s.server + QStringLiteral("2023-05/21/A1-1/"), QString(),
                                                    s.backup + QStringLiteral("2023-05/21/A1-1/")));
        ImportWindow w;
        w.open({a.get()});
        QVERIFY(resetIn(w, backend));
        QVERIFY(importIn(w, a.get(), photos));

        QVERIFY(FileFixture::write(go, "go"));
        QVERIFY(holder.waitForFinished(120000));
        output += holder.readAll();
        QVERIFY2(holder.exitCode() == 0 && output.contains("done\n"), output.constData());
        expectCountedOnce(*backend, s, 3, 1);
    }
};

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], kHolderArgument) == 0)
        return holdACount(argc, argv);
    QApplication app(argc, argv);
    TstCountsOnce test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_countsonce.moc"
