// The single-order import window as the program's last window, closed while
// the photo in work waits on a slow share: the window goes at once, and the
// program goes on until the run has ended: the photo in work is stored, its
// shooting time recorded and the back end told what the order gained; then
// the program ends by itself. The test starts this program again as the
// program to end (its own main's way to the end), against the stand-in back
// end of the test.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "endingwindow.h"
#include "programtoend.h"
#include "filedialogs.h"
#include "filefixture.h"
#include "globals.h"
#include "importphototoserver.h"
#include "simulatedshare.h"
#include "singleimportfixture.h"
#include "startup.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <cstdio>

using namespace SingleImportFixture;

namespace {

const char kCloseArgument[] = "--close-during-a-slow-photo";
// Per call on the share: the photo in work takes about 8 s.
const int kDelayUs = 500000;

void say(const QString &line)
{
    std::printf("%s\n", qPrintable(line));
    std::fflush(stdout);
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
    FileDialogs::setResponder([picked](const FileDialogs::Call &) { return picked; });

    ImportPhotoToServer *w = openWindow();
    if (!lookupDone(w) || !chooseKind(w, "importPic1"))
        return 1;
    button(w, "selectButton")->click();
    if (!QTest::qWaitFor([w] { return !w->isReadingPick() && button(w, "importButton")->isEnabled(); }, 30000))
        return 1;
    w->run()->photoPool()->setMaxThreadCount(1);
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
        QTemporaryDir dir;
        const QString share = dir.filePath("share/");
        const QString server = share + "o/";
        const QString backup = share + "bak/";
        QVERIFY(makeOrder(server, backup, 1));
        const QStringList picked{dir.filePath("camera/a.jpg"), dir.filePath("camera/b.jpg")};
        for (int i = 0; i < picked.size(); ++i)
            QVERIFY(FileFixture::write(picked.at(i), cameraPhoto(1, 30 + i)));
        BackendFixture backend;
        for (const char *action : {"updatepicpath", "updatepicpath2"})
            backend->setReply(action, accepted());
        backend->setReply("get_order_path", orderPathReply(server, backup));

        // The back end of the test answers meanwhile, on its own thread; a
        // program that never ends by itself is killed.
        QByteArray output;
        QVERIFY2(ProgramToEnd::run({QLatin1String(kCloseArgument), share, backend->baseUrl(), picked.join(QLatin1Char('|'))},
                                   &output, 120000),
                 output.constData());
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
};

int main(int argc, char **argv)
{
    if (argc >= 5 && qstrcmp(argv[1], kCloseArgument) == 0)
        return closeDuringASlowPhoto(argc, argv);
    QApplication app(argc, argv);
    TstSingleImportEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_singleimportend.moc"
