// The program's last window is a batch import window closed during a run:
// the run goes on as a job of the program. On a slow share, or on one that
// stops answering and then answers again, the stopped order's report
// reaches the back end with what its folders hold, then the program ends by
// itself; an import of the order afterwards leaves the back end with the
// count the folders hold. On a share that does not answer, the ending window
// names the run, and its button ends the program at once after a question
// that names the count the state folder keeps for the next start. Ended so,
// or killed mid-order, the program leaves the count owed: the back end is
// told the photos the run placed once, at the next sign-in into the shop or
// as the order is imported again, which also takes what the killed import
// left in the order's folders, whatever its kind. The test starts this program again as
// the program to end (its own main's way to the end), against the test's
// stand-in back end.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "endingwindow.h"
#include "finishreports.h"
#include "globals.h"
#include "importordermodel.h"
#include "importordersphotodlg.h"
#include "importwindow.h"
#include "importwindowtest.h"
#include "jpegfixture.h"
#include "orderfoldertree.h"
#include "owedreport.h"
#include "programtoend.h"
#include "signin.h"
#include "simulatedshare.h"
#include "startup.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QJsonObject>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

const char kEndArgument[] = "--end-during-an-import";
const int kPhotos = 5;
// Photos stored before the share turns slow or stops answering.
const int kStoredBefore = 2;
// Each call on the slow share: a photo takes about 8 s to be stored.
const int kSlowCallMicroseconds = 400000;

// What the share does once the first photos are stored, as the window closes.
enum class Share {
    Slow,          // answers each call slowly
    HeldThenBack,  // stops answering; answers again once the ending window shows
    HeldForGood,   // stops answering; the ending window's button ends the program
    Killed,        // the program is killed (the window stays open)
    // The placing of the first photo's 200-pixel thumbnail does not return,
    // the photo and its backup copy placed; the program is killed then.
    ThumbnailHeld,
    // The same, the other photos held back before their first byte; the
    // window is closed and the ending window's button ends the program.
    ThumbnailHeldThenLeft
};

QString shareArgument(Share share)
{
    switch (share) {
    case Share::Slow:
        return QStringLiteral("slow");
    case Share::HeldThenBack:
        return QStringLiteral("held-then-back");
    case Share::HeldForGood:
        return QStringLiteral("held");
    case Share::Killed:
        return QStringLiteral("killed");
    case Share::ThumbnailHeld:
        return QStringLiteral("thumbnail-held");
    case Share::ThumbnailHeldThenLeft:
        return QStringLiteral("thumbnail-held-left");
    }
    return QString();
}

// The order's roots on the share below `dir`, and the camera card beside it.
struct Studio
{
    QString share;
    QString server;
    QString backup;
    QString card;
    explicit Studio(const QString &dir)
        : share(dir + QStringLiteral("/share"))
        , server(share + QStringLiteral("/server/"))
        , backup(share + QStringLiteral("/backup/"))
        , card(dir + QStringLiteral("/card/"))
    {
    }
    // Order A1 on the share, with the folders the back end knows of it.
    ImportOrderModel *order(const QString &folder = QString(), const QString &backupFolder = QString()) const
    {
        const QJsonObject roots{{"picpath", server}, {"bakpicpath", backup}, {"n8path", QString()}};
        return new ImportOrderModel(QJsonObject{{"order_photo_id", "id-A1"},
                                                {"orderpayforkey", "A1"},
                                                {"servicetimes", "1"},
                                                {"shotdate", "2023-05-21"},
                                                {"orderpath", folder},
                                                {"orderbakpicpath", backupFolder},
                                                {"picpathnew", roots}});
    }
    QStringList photos() const
    {
        QStringList paths;
        for (int i = 0; i < kPhotos; ++i)
            paths << card + QStringLiteral("IMG_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0'));
        return paths;
    }
};

// The program to end: a batch import window, the program's only one,
// imports order A1's photos into the share below argv[3] against the back
// end at argv[4]. Once the first photos are stored, the share turns as
// argv[2] says and the window is closed ("是" to its question). The ending
// window's lines are printed once; then the share answers again, or its
// button ends the program. To be killed, it says instead how many photos
// are stored and waits, the others held back.
int endDuringAnImport(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!SimulatedShare::available())
        return ProgramToEnd::kNoShare;
    const QString mode = QString::fromLocal8Bit(argv[2]);
    const Studio studio(QString::fromLocal8Bit(argv[3]));
    setBackendHost(QString::fromLocal8Bit(argv[4]));
    SimulatedShare::setRoot(studio.share);
    SimulatedShare::markWindowThread();

    // The photos after the first ones wait before their first byte until
    // the window has been asked to close.
    const bool thumbnailHeld = mode.startsWith(QLatin1String("thumbnail-held"));
    const bool leftAtAThumbnail = mode == QLatin1String("thumbnail-held-left");
    auto *gate = new ImportWindowTesting::PhotoGate(leftAtAThumbnail ? 1 : thumbnailHeld ? kPhotos : kStoredBefore);
    if (leftAtAThumbnail)
        ProgramToEnd::answerQuestionsYes();
    else
        ProgramToEnd::answerQuestionsYes([gate] { gate->release(); });

    std::unique_ptr<ImportOrderModel> order(studio.order());
    if (thumbnailHeld) {
        // The photos go side by side: the one the gate lets through first,
        // whichever it is, is held at its thumbnail.
        const QStringList names = order->getImportImgNames(studio.photos(), ImportKind::Photos);
        const QString thumbnails = studio.server + QStringLiteral("2023-05/21/A1-1/thumbnail100/");
        SimulatedShare::holdPath(thumbnails + names.value(0));
        if (leftAtAThumbnail) {
            for (const QString &name : names.mid(1))
                SimulatedShare::holdPathToo(thumbnails + name);
        }
    }
    auto *window = new importOrdersPhotoDlg(nullptr, ImportContext::shop(), ImportContext::session());
    window->show();
    window->findChild<QAbstractButton *>(QStringLiteral("typeRadio0"))->click();
    QMetaObject::invokeMethod(window, "getNewOrderSlot",
                              Q_ARG(QList<ImportOrderModel *>, QList<ImportOrderModel *>{order.get()}));
    order->setFileListOfType(ImportKind::Photos, studio.photos());

    enum class Step { Handed, Importing, Closed, Ending } step = Step::Handed;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&] {
        switch (step) {
        case Step::Handed:
            if (window->isWaitingOnShare())
                return;
            window->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"))->click();
            step = Step::Importing;
            return;
        case Step::Importing:
            if (thumbnailHeld) {
                if (SimulatedShare::heldCalls() == 0)
                    return;
                std::printf("thumbnail held\n");
                std::fflush(stdout);
                step = leftAtAThumbnail ? Step::Closed : Step::Ending;
                if (leftAtAThumbnail)
                    window->close();
                return;
            }
            if (!window->run() || window->run()->storedInWork() < kStoredBefore)
                return;
            if (mode == QLatin1String("killed")) {
                std::printf("stored %d\n", window->run()->storedInWork());
                std::fflush(stdout);
                step = Step::Ending;
                return;
            }
            if (mode == QLatin1String("slow"))
                SimulatedShare::setDelay(kSlowCallMicroseconds);
            else
                SimulatedShare::hold();
            step = Step::Closed;
            window->close();
            return;
        case Step::Closed: {
            EndingWindow *ending = ProgramToEnd::endingWindow();
            if (!ending || ending->lines().isEmpty())
                return;
            std::printf("ending: %s\n", qPrintable(ending->lines().join(QLatin1Char('|'))));
            std::fflush(stdout);
            step = Step::Ending;
            if (mode == QLatin1String("held-then-back"))
                SimulatedShare::release();
            else if (mode == QLatin1String("held") || leftAtAThumbnail)
                ending->findChild<QPushButton *>(QStringLiteral("leaveButton"))->click();
            return;
        }
        case Step::Ending:
            return;
        }
    });
    poll.start(10);
    Startup::runAndLeave(app);
}

// The program to end, on a share that turns as `share` says, against the
// test's stand-in back end; its photos on the card below a folder of its own.
struct ProgramRun
{
    BackendFixture backend;
    QTemporaryDir dir;
    Studio studio{dir.path()};
    QByteArray output;

    ProgramRun()
    {
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        for (const QString &folder : {studio.server, studio.backup, studio.card})
            QDir().mkpath(folder);
        for (const QString &photo : studio.photos())
            JpegFixture::write(photo, QSize(320, 240));
    }
    // True when the program ended by itself with code 0 (see ProgramToEnd::run).
    bool runToItsEnd(Share share)
    {
        return ProgramToEnd::run({QLatin1String(kEndArgument), shareArgument(share), dir.path(), backend->baseUrl()},
                                 &output, 120000);
    }
    // True when it was killed with the first photos stored.
    bool runUntilKilled()
    {
        return ProgramToEnd::runUntilKilled(
            {QLatin1String(kEndArgument), shareArgument(Share::Killed), dir.path(), backend->baseUrl()},
            QByteArray("stored ") + QByteArray::number(kStoredBefore), &output, 120000);
    }
    // True when it was killed while the first photo's thumbnail waited.
    bool runUntilKilledAtAThumbnail()
    {
        return ProgramToEnd::runUntilKilled(
            {QLatin1String(kEndArgument), shareArgument(Share::ThumbnailHeld), dir.path(), backend->baseUrl()},
            QByteArray("thumbnail held"), &output, 120000);
    }
    // Order A1 as the back end has it now (its folders), imported again with
    // the same photos in a window of this program: what the folders lack is
    // stored and reported. Of another kind (`kind`), the first photo goes to
    // that kind's folder.
    void importAgain(ImportKind kind = ImportKind::Photos) const
    {
        const QString folder = studio.server + QStringLiteral("2023-05/21/A1-1/");
        const QString backupFolder = studio.backup + QStringLiteral("2023-05/21/A1-1/");
        std::unique_ptr<ImportOrderModel> again(studio.order(folder, backupFolder));
        const bool photos = kind == ImportKind::Photos;
        again->setFileListOfType(kind, photos ? studio.photos() : studio.photos().mid(0, 1));
        ImportWindow w;
        w.open({again.get()});
        w.setType(kind);
        AppMessageBox::clearCalls();
        w.importAll()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 60000);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("1个订单已经全部导完"));
        QCOMPARE(ImportWindowTesting::filesIn(folder + OrderFolderTree::foldersOf(kind).store).size(),
                 photos ? kPhotos : 1);
    }
    // The output names the ending window's line of the stopped run.
    bool namesTheStoppedRun() const
    {
        return output.contains(
            QStringLiteral("ending: 导片工具：A1-1 导入 %1/%2").arg(kStoredBefore).arg(kPhotos).toUtf8());
    }
};

// The finish reports the back end holds of order A1.
using Recorded = FinishReports;

Recorded recorded(BackendFixture &backend)
{
    return finishReportsOf(backend, QStringLiteral("id-A1"));
}

// What comes after the program's end, in the test: a new start and a
// sign-in into the shop, or the order imported again.
enum class Then { SignIn, ImportAgain };

// No record of what is owed is left in the working folder.
bool nothingOwed()
{
    return QDir(OwedReport::folder()).entryList(QDir::Files).isEmpty();
}

} // namespace

Q_DECLARE_METATYPE(Share)
Q_DECLARE_METATYPE(Then)

class TstImportEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }
    void cleanup() { AppMessageBox::setResponder(nullptr); }

    // The last window closed mid-order: the photo in work is stored or
    // dropped whole, the back end learns what the order's folders then
    // hold, and the program ends by itself. The order imported again
    // afterwards: the back end holds the count its folders hold.
    void reportsTheStoppedOrderThenEnds_data()
    {
        QTest::addColumn<Share>("share");
        QTest::newRow("slow share") << Share::Slow;
        QTest::newRow("share stops answering, then answers") << Share::HeldThenBack;
    }
    void reportsTheStoppedOrderThenEnds()
    {
        QFETCH(Share, share);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        ProgramRun program;
        QVERIFY2(program.runToItsEnd(share), program.output.constData());
        QVERIFY2(program.output.contains("asked: 正在导片，关闭窗口将停止导片。 订单 A1-1 已经导入的文件会保留，"
                                         "导入的数量会提交到后台"),
                 program.output.constData());
        QVERIFY2(program.namesTheStoppedRun(), program.output.constData());

        const Studio &studio = program.studio;
        BackendFixture &backend = program.backend;
        const QString folder = studio.server + QStringLiteral("2023-05/21/A1-1/");
        const QString backupFolder = studio.backup + QStringLiteral("2023-05/21/A1-1/");
        const int stored = ImportWindowTesting::filesIn(folder + QStringLiteral("照片")).size();
        QVERIFY2(stored >= kStoredBefore && stored < kPhotos, qPrintable(QString::number(stored)));
        QCOMPARE(ImportWindowTesting::filesIn(backupFolder + QStringLiteral("照片")).size(), stored);
        QCOMPARE(ImportWindowTesting::temporaryFiles(studio.share), QStringList());
        QVERIFY(TestEnv::requestsSettled());
        const Recorded first = recorded(backend);
        QCOMPARE(first.reports, 1);
        QCOMPARE(first.server, stored);
        QCOMPARE(first.backup, stored);

        // The order as the back end now has it, imported again with the
        // same photos: what the folders lacked is stored and reported.
        program.importAgain();
        if (QTest::currentTestFailed())
            return;
        QVERIFY(TestEnv::requestsSettled());
        const Recorded both = recorded(backend);
        QCOMPARE(both.reports, 2);
        QCOMPARE(both.server, kPhotos);
        QCOMPARE(both.backup, kPhotos);
    }

    // The program ended mid-order: the last window closed on a share that
    // stopped answering, and the ending window's button, after a question
    // that names the count the state folder keeps, ended it at once (the
    // share never answers again; the log names the count too); or it was
    // killed. The count is owed: at the next sign-in into the shop, or as
    // the order is imported again, the back end learns the photos the run
    // placed, once.
    void theCountOfAnEndedRunGoesOnce_data()
    {
        QTest::addColumn<Share>("ending");
        QTest::addColumn<Then>("then");
        QTest::newRow("立即退出, then a sign-in") << Share::HeldForGood << Then::SignIn;
        QTest::newRow("killed, then a sign-in") << Share::Killed << Then::SignIn;
        QTest::newRow("killed, then the order imported again") << Share::Killed << Then::ImportAgain;
    }
    void theCountOfAnEndedRunGoesOnce()
    {
        QFETCH(Share, ending);
        QFETCH(Then, then);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        ProgramRun program;
        const QByteArray &output = program.output;
        if (ending == Share::Killed) {
            QVERIFY2(program.runUntilKilled(), output.constData());
        } else {
            QVERIFY2(program.runToItsEnd(ending), output.constData());
            QVERIFY2(program.namesTheStoppedRun(), output.constData());
            const QByteArray kept = QStringLiteral("A1-1 的导入数量（%1张）").arg(kStoredBefore).toUtf8();
            QVERIFY2(output.contains("asked: 以下导入数量已保存，下次启动后登录该门店时提交到后台： " + kept
                                     + "  确定立即退出吗？"),
                     output.constData());
            QVERIFY2(output.contains("kept and sent to the back end at the next start:") && output.count(kept) >= 2,
                     output.constData());
            QVERIFY2(!output.contains("不会提交到后台"), output.constData());
        }
        const Studio &studio = program.studio;
        BackendFixture &backend = program.backend;
        const QString folder = studio.server + QStringLiteral("2023-05/21/A1-1/");
        const QString backupFolder = studio.backup + QStringLiteral("2023-05/21/A1-1/");
        QCOMPARE(ImportWindowTesting::filesIn(folder + QStringLiteral("照片")).size(), kStoredBefore);
        QCOMPARE(ImportWindowTesting::filesIn(backupFolder + QStringLiteral("照片")).size(), kStoredBefore);
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(recorded(backend).reports, 0);

        int reports = 1;
        if (then == Then::ImportAgain) {
            // The same photos again: the back end learns what the ended run
            // placed, and what this one adds.
            program.importAgain();
            if (QTest::currentTestFailed())
                return;
            reports = 2;
        }
        QVERIFY(SignIn::intoShop(backend, ImportContext::shop(), ImportContext::session()));
        QVERIFY(TestEnv::requestsSettled());
        const Recorded told = recorded(backend);
        QCOMPARE(told.reports, reports);
        QCOMPARE(told.server, then == Then::ImportAgain ? kPhotos : kStoredBefore);
        QCOMPARE(told.backup, told.server);
        QVERIFY(nothingOwed());

        // Nothing is owed any more: a sign-in tells nothing again.
        QVERIFY(SignIn::intoShop(backend, ImportContext::shop(), ImportContext::session()));
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(recorded(backend).reports, reports);
    }

    // "立即退出" while the first photo's thumbnail waits on the share, the
    // photo and its backup copy placed: the ending window and the question
    // name that photo, which the record holds, though the run has not
    // counted it stored yet; the next sign-in sends it.
    void theQuestionNamesAPhotoWhoseThumbnailWaits()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        ProgramRun program;
        const QByteArray &output = program.output;
        QVERIFY2(program.runToItsEnd(Share::ThumbnailHeldThenLeft), output.constData());
        QVERIFY2(output.contains(QStringLiteral("ending: 导片工具：A1-1 导入 1/%1").arg(kPhotos).toUtf8()),
                 output.constData());
        QVERIFY2(output.contains("asked: 以下导入数量已保存，下次启动后登录该门店时提交到后台： A1-1 的导入数量（1张）"
                                 "  确定立即退出吗？"),
                 output.constData());

        BackendFixture &backend = program.backend;
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(recorded(backend).reports, 0);
        QVERIFY(SignIn::intoShop(backend, ImportContext::shop(), ImportContext::session()));
        QVERIFY(TestEnv::requestsSettled());
        const Recorded told = recorded(backend);
        QCOMPARE(told.server, 1);
        QCOMPARE(told.backup, 1);
        QVERIFY(nothingOwed());
    }

    // Killed while a placed photo's thumbnail waits on the share (its copy
    // and backup copy are there, the other photos' placings go on or wait
    // at any step): the run owed that photo from its placing, so the order
    // imported again, and a sign-in after, leave the back end with each of
    // the five photos once. The import removes what the killed run left in
    // the order's folders.
    // Killed while a placed photo's thumbnail waits on the share, the
    // import leaves its temporaries in the order's photo, thumbnail and
    // backup folders; the order's next import, of finished photos, takes
    // every one of them, in every folder of the order, at once (their
    // program has ended).
    void temporariesOfAKilledImportGoWithAnImportOfAnotherKind()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        ProgramRun program;
        QVERIFY2(program.runUntilKilledAtAThumbnail(), program.output.constData());
        const Studio &studio = program.studio;
        const QStringList left = ImportWindowTesting::temporaryFiles(studio.share);
        QVERIFY(!left.isEmpty());
        QVERIFY2(std::all_of(left.cbegin(), left.cend(),
                             [](const QString &path) { return !path.contains(QStringLiteral("/成品")); }),
                 qPrintable(left.join('\n')));
        program.importAgain(ImportKind::Finished);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ImportWindowTesting::temporaryFiles(studio.share), QStringList());
    }

    void aPhotoWhoseThumbnailWaitsIsCountedOnce()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        ProgramRun program;
        QVERIFY2(program.runUntilKilledAtAThumbnail(), program.output.constData());
        const Studio &studio = program.studio;
        BackendFixture &backend = program.backend;
        const QString folder = studio.server + QStringLiteral("2023-05/21/A1-1/");
        QVERIFY(!ImportWindowTesting::filesIn(folder + QStringLiteral("照片")).isEmpty());
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(recorded(backend).reports, 0);

        program.importAgain();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(ImportWindowTesting::temporaryFiles(studio.share), QStringList());
        QVERIFY(SignIn::intoShop(backend, ImportContext::shop(), ImportContext::session()));
        QVERIFY(TestEnv::requestsSettled());
        const Recorded told = recorded(backend);
        QCOMPARE(told.server, kPhotos);
        QCOMPARE(told.backup, kPhotos);
        QVERIFY(nothingOwed());
    }
};

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], kEndArgument) == 0)
        return endDuringAnImport(argc, argv);
    QApplication app(argc, argv);
    TstImportEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importend.moc"
