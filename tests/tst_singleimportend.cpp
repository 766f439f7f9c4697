// The single-order import window as the program's last window, closed while
// the photo in work waits on a slow share: the window goes at once, and the
// program goes on until the run has ended: the photo in work is stored, its
// shooting time recorded and the back end told what the order gained; then
// the program ends by itself. Ended at once ("立即退出") or killed while a
// photo waits on a share that stopped answering, the program leaves the
// count of the photos placed owed, and the next sign-in into the shop tells
// the back end, once. The test starts this program again as the program to
// end (its own main's way to the end), against the stand-in back end of the
// test.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "endingwindow.h"
#include "owedreport.h"
#include "programtoend.h"
#include "signin.h"
#include "filedialogs.h"
#include "filefixture.h"
#include "globals.h"
#include "importphototoserver.h"
#include "simulatedshare.h"
#include "singleimportfixture.h"
#include "startup.h"
#include "testcontext.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstdio>

using namespace SingleImportFixture;

namespace {

const char kCloseArgument[] = "--close-during-a-slow-photo";
const char kEndArgument[] = "--end-during-a-held-photo";
// Per call on the share: the photo in work takes about 8 s.
const int kDelayUs = 500000;

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
}

// In the program to end: the window on the order, its photos `picked` and
// read, ready to import them one after the other; null when it got stuck.
ImportPhotoToServer *windowWithPicks(const QStringList &picked)
{
    FileDialogs::setResponder([picked](const FileDialogs::Call &) { return picked; });
    ImportPhotoToServer *w = openWindow();
    if (!lookupDone(w) || !chooseKind(w, "importPic1"))
        return nullptr;
    button(w, "selectButton")->click();
    if (!QTest::qWaitFor([w] { return !w->isReadingPick() && button(w, "importButton")->isEnabled(); }, 30000))
        return nullptr;
    w->run()->photoPool()->setMaxThreadCount(1);
    return w;
}

// The program to end: the window on the order whose folders lie on the
// share (argument 2), against the back end at argument 3, imports the
// photos of argument 4 ("|" between them) one after the other; once the
// share has slowed down and the first photo is in work (its file was
// opened), the window closes ("是" to the question) and the program ends as
// the studio program does.
int closeDuringASlowPhoto(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!SimulatedShare::available())
        return ProgramToEnd::kNoShare;
    SimulatedShare::setRoot(QString::fromLocal8Bit(argv[2]));
    setBackendHost(QString::fromLocal8Bit(argv[3]));
    const QStringList picked = QString::fromLocal8Bit(argv[4]).split(QLatin1Char('|'));
    AppMessageBox::setResponder([](const AppMessageBox::Call &call) {
        say(QStringLiteral("asked: ") + call.title);
        return AppMessageBox::Answer{QMessageBox::Yes, -1};
    });
    ImportPhotoToServer *w = windowWithPicks(picked);
    if (!w)
        return 1;
    std::atomic_bool inWork{false};
    SimulatedShare::afterLook(picked.first(), [&inWork] { inWork = true; });
    SimulatedShare::setDelay(kDelayUs);
    button(w, "importButton")->click();

    QTimer poll;
    bool endingShown = false;
    QObject::connect(&poll, &QTimer::timeout, [w = QPointer<ImportPhotoToServer>(w), &inWork, &endingShown] {
        if (w && w->isVisible()) {
            if (!inWork)
                return;
            say(QStringLiteral("closed at %1").arg(w->run()->done()));
            w->close();
            return;
        }
        if (EndingWindow *ending = ProgramToEnd::endingWindow(); ending && !endingShown) {
            endingShown = true;
            say(QStringLiteral("ending: ") + ending->lines().join(QLatin1Char('|')));
        }
    });
    poll.start(10);
    Startup::runAndLeave(app);
}

// The program to end: as above, the window imports the photos of argument 4
// one after the other; as the second one is read, the first stored, the
// share stops answering for good. Argument 5 "leave": once the second photo
// waits on the share, the window closes ("是" to every question) and the
// ending window's button ends the program at once; "killed": it says that a
// photo is stored and waits to be killed; "thumbnail": the placing of the
// first photo's 200-pixel thumbnail (argument 6) does not return, the photo
// and its backup copy placed, and it says so and waits to be killed.
int endDuringAHeldPhoto(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!SimulatedShare::available())
        return ProgramToEnd::kNoShare;
    SimulatedShare::setRoot(QString::fromLocal8Bit(argv[2]));
    SimulatedShare::markWindowThread();
    setBackendHost(QString::fromLocal8Bit(argv[3]));
    const QStringList picked = QString::fromLocal8Bit(argv[4]).split(QLatin1Char('|'));
    const bool leave = qstrcmp(argv[5], "leave") == 0;
    const bool thumbnail = qstrcmp(argv[5], "thumbnail") == 0 && argc >= 7;
    ProgramToEnd::answerQuestionsYes();
    ImportPhotoToServer *w = windowWithPicks(picked);
    if (!w)
        return 1;
    if (thumbnail)
        SimulatedShare::holdPath(QString::fromLocal8Bit(argv[6]));
    else
        SimulatedShare::afterLook(picked.at(1), [] { SimulatedShare::hold(); });
    button(w, "importButton")->click();

    QTimer poll;
    bool held = false;
    bool endingShown = false;
    QObject::connect(&poll, &QTimer::timeout, [&, w = QPointer<ImportPhotoToServer>(w)] {
        if (thumbnail) {
            if (!held && SimulatedShare::heldCalls() > 0) {
                held = true;
                say(QStringLiteral("thumbnail held"));
            }
            return;
        }
        if (!held) {
            if (!w || w->run()->done() < 1 || SimulatedShare::heldCalls() == 0)
                return;
            held = true;
            say(QStringLiteral("stored %1").arg(w->run()->done()));
            if (leave)
                w->close();
            return;
        }
        EndingWindow *ending = ProgramToEnd::endingWindow();
        if (!leave || !ending || endingShown)
            return;
        endingShown = true;
        say(QStringLiteral("ending: ") + ending->lines().join(QLatin1Char('|')));
        ending->findChild<QPushButton *>(QStringLiteral("leaveButton"))->click();
    });
    poll.start(10);
    Startup::runAndLeave(app);
}

// What the program to end works on: the order's folders on the share below
// a folder of the test's own (a photo in them already), camera photos
// beside them, and the stand-in back end, which takes every report.
struct Studio
{
    QTemporaryDir dir;
    const QString share = dir.filePath("share/");
    const QString server = share + "o/";
    const QString backup = share + "bak/";
    QStringList picked;
    BackendFixture backend;

    // False when the folders or `photos` camera photos cannot be made.
    bool make(int photos)
    {
        if (!makeOrder(server, backup, 1))
            return false;
        for (int i = 0; i < photos; ++i) {
            picked << dir.filePath(QStringLiteral("camera/%1.jpg").arg(QChar('a' + i)));
            if (!FileFixture::write(picked.last(), cameraPhoto(1, 30 + i)))
                return false;
        }
        for (const char *action : {"updatepicpath", "updatepicpath2"})
            backend->setReply(action, accepted());
        backend->setReply("get_order_path", orderPathReply(server, backup));
        return true;
    }
    // The program's arguments after `mode`: the share, the back end, the photos.
    QStringList arguments(const char *mode)
    {
        return {QLatin1String(mode), share, backend.server().baseUrl(), picked.join(QLatin1Char('|'))};
    }
};

} // namespace

class TstSingleImportEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    void endsOnceTheRunHasEnded()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Studio studio;
        QVERIFY(studio.make(2));
        const QString &server = studio.server;
        const QString &backup = studio.backup;
        BackendFixture &backend = studio.backend;

        // The back end of the test answers meanwhile, on its own thread; a
        // program that never ends by itself is killed.
        QByteArray output;
        QVERIFY2(ProgramToEnd::run(studio.arguments(kCloseArgument), &output, 120000), output.constData());
        QVERIFY2(output.contains("closed at 0\n"), output.constData());
        QVERIFY2(output.contains("asked: 警告\n"), output.constData());
        QVERIFY2(output.contains("ending: 单个订单导入：K1023 导入 0/2"), output.constData());

        // The photo in work is stored and recorded; the one after it not.
        const QStringList photos = QDir(server + "照片").entryList({"*.jpg"}, QDir::Files, QDir::Name);
        QCOMPARE(photos, (QStringList{"507K1023-hs-001.jpg", "507K1023-hs-002.jpg"}));
        QCOMPARE(QDir(backup + "照片").entryList({"*.jpg"}, QDir::Files, QDir::Name), photos);
        QCOMPARE(QString::fromLocal8Bit(FileFixture::read(server + "ImageTime.txt")),
                 QStringLiteral("507K1023-hs-002>23:05:07 10:00:30|"));
        QCOMPARE(backend->requests("updatepicpath").size(), 1);
        const BackendServer::Request report = backend.lastRequest("updatepicpath");
        QCOMPARE(report.form.value("picnumber"), QStringLiteral("1"));
        QCOMPARE(report.form.value("picbaknumber"), QStringLiteral("1"));
    }

    // The program ended at once, or killed, with one photo stored and the
    // next one waiting on a share that stopped answering: nothing has gone
    // to the back end, and the "立即退出" question names the count the state
    // folder keeps for the next start. At the next sign-in into the shop the
    // back end learns the stored photo, once.
    void theCountOfAnEndedRunGoesOnce_data()
    {
        QTest::addColumn<bool>("leave");
        QTest::newRow("立即退出") << true;
        QTest::newRow("killed") << false;
    }
    void theCountOfAnEndedRunGoesOnce()
    {
        QFETCH(bool, leave);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Studio studio;
        QVERIFY(studio.make(3));
        BackendFixture &backend = studio.backend;
        const QStringList arguments = studio.arguments(kEndArgument) << (leave ? "leave" : "killed");
        QByteArray output;
        if (leave) {
            QVERIFY2(ProgramToEnd::run(arguments, &output, 120000), output.constData());
            QVERIFY2(output.contains("ending: 单个订单导入：K1023 导入 1/3"), output.constData());
            QVERIFY2(output.contains("asked: 立即退出后，以下内容不会记录： K1023 的拍摄时间记录（1条）  "
                                     "以下导入数量已保存，下次启动后登录该门店时提交到后台： K1023 的导入数量（1张）  "
                                     "确定立即退出吗？"),
                     output.constData());
        } else {
            QVERIFY2(ProgramToEnd::runUntilKilled(arguments, "stored 1", &output, 120000), output.constData());
        }
        QCOMPARE(QDir(studio.server + "照片").entryList({"*.jpg"}, QDir::Files).size(), 2);
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(backend->requests("updatepicpath").size(), 0);

        QVERIFY(SignIn::intoShop(backend, shop(), TestContext::session()));
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(backend->requests("updatepicpath").size(), 1);
        const BackendServer::Request report = backend.lastRequest("updatepicpath");
        QCOMPARE(report.form.value("order_photo_id"), order().orderPhotoId);
        QCOMPARE(report.form.value("picnumber"), QStringLiteral("1"));
        QCOMPARE(report.form.value("picbaknumber"), QStringLiteral("1"));
        QCOMPARE(report.form.value("typeid"), QStringLiteral("1"));
        QVERIFY(QDir(OwedReport::folder()).entryList(QDir::Files).isEmpty());

        QVERIFY(SignIn::intoShop(backend, shop(), TestContext::session()));
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(backend->requests("updatepicpath").size(), 1);
    }

    // Killed while the first photo's thumbnail waits on the share, the photo
    // and its backup copy placed: the run owed that photo from its placing.
    // The same photos imported again into the order (the first one found
    // there, the others stored), and a sign-in after, leave the back end with
    // each of the three photos once; the import removes what the killed run
    // left in the order's folders.
    void aPhotoWhoseThumbnailWaitsIsCountedOnce()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Studio studio;
        QVERIFY(studio.make(3));
        BackendFixture &backend = studio.backend;
        const QString thumbnail = studio.server + "thumbnail100/507K1023-hs-002.jpg";
        QByteArray output;
        QVERIFY2(ProgramToEnd::runUntilKilled(studio.arguments(kEndArgument) << "thumbnail" << thumbnail,
                                              "thumbnail held", &output, 120000),
                 output.constData());
        QCOMPARE(QDir(studio.server + "照片").entryList({"*.jpg"}, QDir::Files).size(), 2);
        QVERIFY(!QFileInfo::exists(thumbnail));
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(backend->requests("updatepicpath").size(), 0);

        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        AppMessageBox::clearCalls();
        pickFiles(w, studio.picked);
        button(w, "importButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!AppMessageBox::calls().isEmpty(), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(!w->isRunning(), 60000);
        QCOMPARE(QDir(studio.server + "照片").entryList({"*.jpg"}, QDir::Files).size(), 4);
        QVERIFY(TestEnv::requestsSettled());
        w->close();
        QStringList temporaries;
        for (QDirIterator it(studio.share, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
            it.next();
            if (it.fileName().startsWith(QLatin1String(".storing-")))
                temporaries << it.filePath();
        }
        QCOMPARE(temporaries, QStringList());

        QVERIFY(SignIn::intoShop(backend, shop(), TestContext::session()));
        QVERIFY(TestEnv::requestsSettled());
        int server = 0;
        int backup = 0;
        for (const BackendServer::Request &report : backend->requests("updatepicpath")) {
            server += report.form.value("picnumber").toInt();
            backup += report.form.value("picbaknumber").toInt();
        }
        QCOMPARE(server, 3);
        QCOMPARE(backup, 3);
        QVERIFY(QDir(OwedReport::folder()).entryList(QDir::Files).isEmpty());
    }
};

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], kCloseArgument) == 0)
        return closeDuringASlowPhoto(argc, argv);
    if (argc >= 6 && qstrcmp(argv[1], kEndArgument) == 0)
        return endDuringAHeldPhoto(argc, argv);
    QApplication app(argc, argv);
    TstSingleImportEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleimportend.moc"
