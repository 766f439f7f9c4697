// The program ends when its last window closes, also while workers are stuck
// in calls on a share that stopped answering: it gives its work a few
// seconds and leaves without waiting for them. The test starts this program
// again as the program to end (its own main's way to the end), with work of
// each kind held on the simulated share.

#include "leftoverwork.h"
#include "orderphotodeleter.h"
#include "simulatedshare.h"
#include "startup.h"
#include "testcontext.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>
#include <QtTest>

namespace {

const char kEndArgument[] = "--end-with-held-share";
const int kNoShare = 3;

// The program to end: a deletion checking a folder, a task of the shared
// pool and one that a closed window left running, each reading a file on the
// share, which holds them; once all wait, its window closes and the program
// ends as the studio program does.
int endWithHeldShare(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!SimulatedShare::available())
        return kNoShare;
    const QString root = QString::fromLocal8Bit(argv[2]);
    SimulatedShare::setRoot(root);
    SimulatedShare::hold();

    QThreadPool::globalInstance()->start([root] { QFileInfo::exists(root + QStringLiteral("/state.txt")); });
    auto *leftOver = new QThreadPool;
    leftOver->start([root] { QFileInfo::exists(root + QStringLiteral("/sheet.html")); });
    LeftoverWork::adopt(leftOver);
    ShopContext shop = TestContext::shop();
    shop.picPath = root;
    OrderInfo order;
    order.checked = true;
    order.orderPhotoId = QStringLiteral("1");
    order.orderPath = root + QStringLiteral("/2026-12/05/A1-1");
    (new OrderPhotoDeleter(shop, TestContext::session()))->startDelLater({order});

    QWidget window;
    window.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&window] {
        if (SimulatedShare::heldCalls() < 3)
            return;
        std::printf("held %d\n", SimulatedShare::heldCalls());
        std::fflush(stdout);
        window.close();
    });
    poll.start(10);
    Startup::runAndLeave(app);
}

} // namespace

class TstProgramEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    void endsWithWorkHeldOnAShare()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir share;
        QVERIFY(QDir().mkpath(share.filePath(QStringLiteral("2026-12/05/A1-1"))));
        QProcess program;
        program.start(QCoreApplication::applicationFilePath(), {QLatin1String(kEndArgument), share.path()});
        QVERIFY(program.waitForStarted());
        // Far longer than the program's few seconds: a program that waits
        // for its held workers never ends, and is killed here.
        const bool ended = program.waitForFinished(60000);
        if (!ended) {
            program.kill();
            program.waitForFinished();
        }
        const QByteArray output = program.readAllStandardOutput();
        QVERIFY2(ended, output.constData());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() != kNoShare, "the program to end had no simulated share");
        QCOMPARE(program.exitCode(), 0);
        // It ended with both calls still held on the share.
        QVERIFY2(output.startsWith("held "), output.constData());
        QVERIFY(QFileInfo::exists(share.filePath(QStringLiteral("2026-12/05/A1-1"))));
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kEndArgument) == 0)
        return endWithHeldShare(argc, argv);
    QApplication app(argc, argv);
    TstProgramEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programend.moc"
