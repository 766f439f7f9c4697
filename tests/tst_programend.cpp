// The program ends when its last window closes, also while workers are stuck
// in calls on a share that stopped answering: it gives its work a few
// seconds and leaves without waiting for them. The test starts this program
// again as the program to end (its own main's way to the end), with work of
// each kind held on the simulated share.

#include "appmessagebox.h"
#include "endingwindow.h"
#include "endingwindowshown.h"
#include "jobtracker.h"
#include "leftoverwork.h"
#include "orderphotodeleter.h"
#include "simulatedshare.h"
#include "startup.h"
#include "testcontext.h"
#include "testenv.h"
#include "testjob.h"
#include "windowrelay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QLabel>
#include <QPushButton>
#include <QWidget>
#include <QtTest>

#include <atomic>

namespace {

const char kEndArgument[] = "--end-with-held-share";
const char kSlowArgument[] = "--end-during-slow-deletion";
const char kJobArgument[] = "--end-after-its-job";
const char kLeaveArgument[] = "--leave-during-its-job";
const int kNoShare = 3;
const int kSlowFolders = 14;
const int kSlowFiles = 5;

// The share the test hands the program to end (its second argument), set
// as the simulated share's root.
QString shareOf(char **argv)
{
    const QString root = QString::fromLocal8Bit(argv[2]);
    SimulatedShare::setRoot(root);
    return root;
}

// The order folder "A1-1" on the share, ticked for deletion.
OrderInfo orderOnShare(const QString &root)
{
    OrderInfo order;
    order.checked = true;
    order.orderPhotoId = QStringLiteral("1");
    order.orderPath = root + QStringLiteral("/2026-12/05/A1-1");
    return order;
}

// A deletion run for a shop whose photo root is the share.
OrderPhotoDeleter *deleterOnShare(const QString &root)
{
    ShopContext shop = TestContext::shop();
    shop.picPath = root;
    return new OrderPhotoDeleter(shop, TestContext::session());
}

// The program to end: a deletion checking a folder, a task of the shared
// pool and one that a closed window left running, each reading a file on the
// share, which holds them; once all wait, its window closes and the program
// ends as the studio program does.
int endWithHeldShare(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!SimulatedShare::available())
        return kNoShare;
    const QString root = shareOf(argv);
    SimulatedShare::hold();

    QThreadPool::globalInstance()->start([root] { QFileInfo::exists(root + QStringLiteral("/state.txt")); });
    auto *leftOver = new QThreadPool;
    leftOver->start([root] { QFileInfo::exists(root + QStringLiteral("/sheet.html")); });
    LeftoverWork::adopt(leftOver);
    deleterOnShare(root)->startDelLater({orderOnShare(root)});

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

// The program to end with a deletion that is slow but moves on: the share
// answers each call after 30 ms, so the order folder's files go one by one
// well past the program's few seconds. The window closes at once.
int endDuringSlowDeletion(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!SimulatedShare::available())
        return kNoShare;
    const QString root = shareOf(argv);
    SimulatedShare::setDelay(30000);

    // The deletion window that started it closes at once, as a user quits.
    QWidget window;
    WindowRelay::cutOnClose(&window);
    window.show();
    OrderPhotoDeleter *deleter = deleterOnShare(root);
    deleter->setWindow(&window);
    deleter->startDelLater({orderOnShare(root)});
    QTimer::singleShot(0, &window, &QWidget::close);
    Startup::runAndLeave(app);
}

// The program to end with a job whose call on the share is held: its only
// window closes, the ending window names what the job does, and (with
// `leave`) its button ends the program at once, or the share answers again
// and the program ends by itself once the job has written its record.
int endWithAJob(int argc, char **argv, bool leave)
{
    QApplication app(argc, argv);
    if (!SimulatedShare::available())
        return kNoShare;
    const QString root = shareOf(argv);
    SimulatedShare::hold();
    AppMessageBox::setResponder([](const AppMessageBox::Call &call) {
        std::printf("asked: %s\n", qPrintable(QString(call.text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
        std::fflush(stdout);
        return AppMessageBox::Answer{QMessageBox::Yes, -1};
    });

    QWidget window;
    auto *job = new TestJob(QStringLiteral("导片工具"), &window);
    job->setUnrecorded({QStringLiteral("A1001-1 的导入数量（3张）")});
    QObject::connect(job, &Job::ended, [root] {
        QFile record(root + QStringLiteral("/../record.txt"));
        if (record.open(QIODevice::WriteOnly))
            record.write("recorded\n");
    });
    job->start([root] { QFileInfo::exists(root + QStringLiteral("/A1001-1/IMG_1.jpg")); }, root,
               QStringLiteral("A1001-1 导入 3/5"));
    window.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&window, job, leave] {
        if (window.isVisible()) {
            if (SimulatedShare::heldCalls() == 0)
                return;
            job->release();
            window.close();
            return;
        }
        EndingWindow *ending = endingWindowShown();
        if (!ending)
            return;
        std::printf("ending: %s\n", qPrintable(ending->lines().join(QLatin1Char('|'))));
        std::fflush(stdout);
        if (leave)
            ending->findChild<QPushButton *>(QStringLiteral("leaveButton"))->click();
        else
            SimulatedShare::release();
    });
    poll.start(10);
    Startup::runAndLeave(app);
}

// Runs this program as the program to end, with `argument`, on `share`; its
// output, or a failure when it did not end normally with code 0.
bool runToItsEnd(const char *argument, const QString &share, QByteArray *output)
{
    QProcess program;
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QCoreApplication::applicationFilePath(), {QLatin1String(argument), share});
    if (!program.waitForStarted())
        return false;
    // Far longer than the program's few seconds: a program that waits for
    // its held workers never ends, and is killed here.
    const bool ended = program.waitForFinished(60000);
    if (!ended) {
        program.kill();
        program.waitForFinished();
    }
    *output = program.readAllStandardOutput();
    if (!ended || program.exitStatus() != QProcess::NormalExit)
        return false;
    if (program.exitCode() == kNoShare)
        *output = "the program to end had no simulated share";
    return program.exitCode() == 0;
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
        QByteArray output;
        QVERIFY2(runToItsEnd(kEndArgument, share.path(), &output), output.constData());
        // It ended with its calls still held on the share.
        QVERIFY2(output.contains("held "), output.constData());
        QVERIFY(QFileInfo::exists(share.filePath(QStringLiteral("2026-12/05/A1-1"))));
    }

    // A deletion that moves on is not cut off halfway when the program
    // ends: a folder half removed, its removal never logged at the back end.
    void waitsForADeletionThatMovesOn()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir share;
        const QString folder = share.filePath(QStringLiteral("2026-12/05/A1-1"));
        for (int f = 0; f < kSlowFolders; ++f) {
            const QString kind = folder + QStringLiteral("/照片%1/").arg(f);
            QVERIFY(QDir().mkpath(kind));
            for (int i = 0; i < kSlowFiles; ++i) {
                QFile photo(kind + QStringLiteral("IMG_%1.jpg").arg(i));
                QVERIFY(photo.open(QIODevice::WriteOnly));
            }
        }
        QByteArray output;
        QVERIFY2(runToItsEnd(kSlowArgument, share.path(), &output), output.constData());
        QVERIFY(!QFileInfo::exists(folder));
    }

    // The last window closed while a job waits on a share that stopped
    // answering: the program goes on and its ending window names what the
    // job does. Once the share answers, the job writes its record and the
    // program ends by itself; or the window's button ends the program at
    // once, after a question that names what is then not recorded, which
    // the log names too.
    void endsOnceItsJobHasEnded_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("the share answers again") << QByteArray(kJobArgument) << true;
        QTest::newRow("the user leaves at once") << QByteArray(kLeaveArgument) << false;
    }
    void endsOnceItsJobHasEnded()
    {
        QFETCH(QByteArray, argument);
        QFETCH(bool, recorded);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir dir;
        const QString share = dir.filePath(QStringLiteral("share"));
        QVERIFY(QDir().mkpath(share + QStringLiteral("/A1001-1")));
        QByteArray output;
        QVERIFY2(runToItsEnd(argument.constData(), share, &output), output.constData());
        QVERIFY2(output.contains("ending: 导片工具：A1001-1 导入 3/5"), output.constData());
        QCOMPARE(QFileInfo::exists(dir.filePath(QStringLiteral("record.txt"))), recorded);
        if (recorded)
            return;
        QVERIFY2(output.contains("asked: 立即退出后，以下内容不会记录： A1001-1 的导入数量（3张）"), output.constData());
        QVERIFY2(output.contains("not recorded:") && output.count("A1001-1 的导入数量（3张）") >= 2, output.constData());
    }

    // The ending window lists each active job with its share that does not
    // answer; "否" keeps it open, and the jobs' end closes it without asking.
    void endingWindowListsTheJobsAndAsksBeforeLeaving()
    {
        TestJob job(QStringLiteral("设计分件"));
        job.setStallAfter(100);
        bool left = false;
        EndingWindow window([&left] { left = true; });
        window.show();
        std::atomic_bool done{false};
        job.start([&done] { while (!done) QThread::msleep(10); }, QStringLiteral("/share/A1002"),
                  QStringLiteral("A1002 正在拷贝"));
        QTRY_COMPARE(window.lines().size(), 2);
        QCOMPARE(window.lines().first(), QStringLiteral("设计分件：A1002 正在拷贝"));
        QVERIFY(window.lines().last().contains(QStringLiteral("服务器没有响应（已等待")));
        QVERIFY(window.findChild<QLabel *>(QStringLiteral("jobsLabel"))->text().contains(QStringLiteral("A1002 正在拷贝")));

        AppMessageBox::setResponder([](const AppMessageBox::Call &) { return AppMessageBox::Answer{QMessageBox::No, -1}; });
        window.close();
        QVERIFY(window.isVisible());
        QVERIFY(!left);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("任务还没有结束，立即退出吗？"));
        QVERIFY(AppMessageBox::lastCall().parent == &window);

        AppMessageBox::clearCalls();
        QSignalSpy ended(&job, &Job::ended);
        done = true;
        QVERIFY(ended.wait());
        window.jobsEnded();
        QVERIFY(!window.isVisible());
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY(!left);
        AppMessageBox::setResponder({});
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kEndArgument) == 0)
        return endWithHeldShare(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], kSlowArgument) == 0)
        return endDuringSlowDeletion(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], kJobArgument) == 0)
        return endWithAJob(argc, argv, false);
    if (argc >= 3 && qstrcmp(argv[1], kLeaveArgument) == 0)
        return endWithAJob(argc, argv, true);
    QApplication app(argc, argv);
    TstProgramEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programend.moc"
