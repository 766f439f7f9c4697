// The program ends when its last window closes and its jobs have ended: a
// deletion or a sync whose window closed goes on, its ending window names
// it, and the program ends once it has written and reported everything, or
// at once when the user asks for it. Work that is no job (the shared pool,
// what closed windows left) gets a few seconds and is left when stuck on a
// share that stopped answering. The test starts this program again as the
// program to end (its own main's way to the end) on the simulated share.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "backendreply.h"
#include "batchdeleteorder.h"
#include "endingwindow.h"
#include "globals.h"
#include "jobtracker.h"
#include "n8datafile.h"
#include "n8syncbaseinfodialog.h"
#include "n8syncjob.h"
#include "orderphotodeleter.h"
#include "programtoend.h"
#include "sharefolders.h"
#include "simulatedshare.h"
#include "startup.h"
#include "filefixture.h"
#include "testcontext.h"
#include "testenv.h"
#include "testjob.h"
#include "windowrelay.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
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
const char kToolArgument[] = "--end-during-a-tool-run";
const char kJobArgument[] = "--end-after-its-job";
const char kLeaveArgument[] = "--leave-during-its-job";
const char kAskedArgument[] = "--its-job-ends-while-asked";
using ProgramToEnd::kNoShare;
// The stores of the sync's run, below the share.
const QStringList kStores{QStringLiteral("A"), QStringLiteral("B")};

// The share the test hands the program to end (its second argument), set
// as the simulated share's root.
QString shareOf(char **argv)
{
    const QString root = QString::fromLocal8Bit(argv[2]);
    SimulatedShare::setRoot(root);
    return root;
}

// The program to end: a task of the shared pool and one of a pool of its
// own, neither a job, each reading a file on the share, which holds them;
// once both wait, its window closes and the program ends as the studio
// program does.
int endWithHeldShare(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!SimulatedShare::available())
        return kNoShare;
    const QString root = shareOf(argv);
    SimulatedShare::hold();

    QThreadPool::globalInstance()->start([root] { QFileInfo::exists(root + QStringLiteral("/state.txt")); });
    auto *ownPool = new QThreadPool;
    ownPool->start([root] { QFileInfo::exists(root + QStringLiteral("/sheet.html")); });

    QWidget window;
    window.show();
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&window] {
        if (SimulatedShare::heldCalls() < 2)
            return;
        std::printf("held %d\n", SimulatedShare::heldCalls());
        std::fflush(stdout);
        window.close();
    });
    poll.start(10);
    Startup::runAndLeave(app);
}

using ProgramToEnd::endingWindow;

// Prints the question asked, on one line.
void printAsked(const QString &text)
{
    std::printf("asked: %s\n", qPrintable(QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))));
    std::fflush(stdout);
}

// The program to end during a run of a tool, "deletion" or "sync", against
// the stand-in back end at `backend`: the window starts its run, and as the
// removals or the writes start, the share either turns slow (each call
// `delayMs`) or stops answering, and the window, the program's last, closes.
// The ending window's lines are printed once; on the held share its button
// ends the program at once, otherwise the program ends by itself. The tool
// "unanswered sync" is a sync whose window closes as its list is asked for,
// which the back end never sends.
int endDuringAToolRun(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (!SimulatedShare::available())
        return kNoShare;
    const QString root = shareOf(argv);
    setBackendHost(QString::fromLocal8Bit(argv[3]));
    const QString tool = QString::fromLocal8Bit(argv[4]);
    const int delayMs = QString::fromLocal8Bit(argv[5]).toInt();
    const bool held = delayMs < 0;
    ProgramToEnd::answerQuestionsYes();
    const auto slowOrHeld = [held, delayMs] {
        if (held)
            SimulatedShare::hold();
        else
            SimulatedShare::setDelay(delayMs * 1000);
    };

    if (tool == QLatin1String("deletion")) {
        ShopContext shop = TestContext::shop();
        shop.picPath = root;
        auto *window = new BatchDeleteOrder(nullptr, shop, TestContext::session());
        window->setAttribute(Qt::WA_DeleteOnClose);
        for (const QString &name : {QStringLiteral("A1-1"), QStringLiteral("A1-2")}) {
            OrderInfo order;
            order.checked = true;
            order.orderPhotoId = name;
            order.orderPayForKey = QStringLiteral("YY") + name;
            order.orderPath = root + QStringLiteral("/2026-12/05/") + name;
            window->orderList() << order;
        }
        window->show();
        window->findChild<QPushButton *>(QStringLiteral("pushButton_separate"))->click();
        QObject::connect(window->deleter(), &OrderPhotoDeleter::runStarted, window, [window, slowOrHeld] {
            slowOrHeld();
            window->close();
        });
    } else {
        const bool unanswered = tool == QLatin1String("unanswered sync");
        // Long enough for the ending window to show first.
        if (unanswered)
            BackendRequest::setTimeLimitMsForTests(3000);
        auto *dialog = new N8SyncBaseInfoDialog(nullptr, TestContext::session());
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        for (const QString &name : kStores)
            dialog->stores.append(ShareFolders::store(name, root + QLatin1Char('/') + name));
        dialog->shopId = QStringLiteral("S9");
        dialog->show();
        dialog->findChild<QPushButton *>(QStringLiteral("pb_syncpeo"))->click();
        if (unanswered)
            QTimer::singleShot(0, dialog, &QWidget::close);  // once the program runs its loop
        else
            QObject::connect(dialog->job(), &N8SyncJob::listReceived, dialog, [dialog, slowOrHeld] {
                slowOrHeld();
                dialog->close();
            });
    }

    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &app, [&poll, held] {
        EndingWindow *ending = endingWindow();
        if (!ending || ending->lines().isEmpty())
            return;
        poll.stop();
        std::printf("ending: %s\n", qPrintable(ending->lines().join(QLatin1Char('|'))));
        std::fflush(stdout);
        if (held)
            ending->findChild<QPushButton *>(QStringLiteral("leaveButton"))->click();
    });
    poll.start(10);
    Startup::runAndLeave(app);
}

// What the program to end with a job does once its ending window shows.
enum class Then {
    ShareAnswers,           // the share answers again
    Leave,                  // the window's button, and "是" to its question
    ShareAnswersWhileAsked, // the button's question shows for real, and the share answers meanwhile
};

// The program to end with a job whose call on the share is held: its only
// window closes, the ending window names what the job does, and its button
// ends the program at once, or the share answers again (also while the
// button's question is open) and the program ends by itself once the job
// has written its record.
int endWithAJob(int argc, char **argv, Then then)
{
    QApplication app(argc, argv);
    if (!SimulatedShare::available())
        return kNoShare;
    const QString root = shareOf(argv);
    SimulatedShare::hold();
    if (then == Then::Leave) {
        AppMessageBox::setResponder([](const AppMessageBox::Call &call) {
            printAsked(call.text);
            return AppMessageBox::Answer{QMessageBox::Yes, -1};
        });
    }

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
    bool clicked = false;
    QObject::connect(&poll, &QTimer::timeout, &window, [&window, job, then, &clicked] {
        if (window.isVisible()) {
            if (SimulatedShare::heldCalls() == 0)
                return;
            job->release();
            window.close();
            return;
        }
        if (then == Then::ShareAnswersWhileAsked && clicked) {
            // The real box runs its own loop, in which this timer goes on.
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (box && SimulatedShare::heldCalls() > 0) {
                printAsked(box->text());
                SimulatedShare::release();
            }
            return;
        }
        EndingWindow *ending = endingWindow();
        if (!ending)
            return;
        std::printf("ending: %s\n", qPrintable(ending->lines().join(QLatin1Char('|'))));
        std::fflush(stdout);
        QPushButton *leave = ending->findChild<QPushButton *>(QStringLiteral("leaveButton"));
        if (then == Then::Leave) {
            leave->click();
        } else if (then == Then::ShareAnswersWhileAsked) {
            // Clicked outside this timer's call: the timer is not called
            // again while a call of it is under way.
            clicked = true;
            QTimer::singleShot(0, leave, &QPushButton::click);
        } else {
            SimulatedShare::release();
        }
    });
    poll.start(10);
    Startup::runAndLeave(app);
}

// Runs this program as the program to end, with `argument` (and `more`),
// on `share`; its output, or a failure when it did not end normally with
// code 0.
bool runToItsEnd(const char *argument, const QString &share, QByteArray *output, const QStringList &more = {})
{
    return ProgramToEnd::run(QStringList{QLatin1String(argument), share} + more, output);
}

} // namespace

class TstProgramEnd : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    // Work that is no job holds nothing up: once the last window has
    // closed and no job runs, the program ends with those calls still held
    // on the share.
    void endsWithWorkHeldOnAShare()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir share;
        QByteArray output;
        QVERIFY2(runToItsEnd(kEndArgument, share.path(), &output), output.constData());
        QVERIFY2(output.contains("held 2"), output.constData());
    }

    // The last window closed during a deletion or a sync: the program goes
    // on and its ending window names the run. On a slow share (each call
    // slow enough that a folder's removal or a store's file takes several
    // seconds) every folder goes and is logged at the back end, every store's
    // file is written, and then the program ends by itself. On a share that
    // stops answering, the window's button ends it at once, after a
    // question that names what then goes unrecorded. A sync whose list the
    // back end never sends ends at the time limit, named in the log, and the
    // program with it.
    void endsOnceAToolRunHasEnded_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<int>("delayMs");  // per call on the share; -1: it stops answering
        QTest::addColumn<QString>("ending");
        QTest::addColumn<QString>("unrecorded");
        const QString deletion = QStringLiteral("批量删除：删除 YYA1-1 的照片文件夹 1/2");
        const QString sync = QStringLiteral("同步员工/产品到N8：A 写入员工数据 1/2");
        QTest::newRow("deletion, slow share") << "deletion" << 1000 << deletion << QString();
        QTest::newRow("sync, slow share") << "sync" << 400 << sync << QString();
        QTest::newRow("deletion, share held") << "deletion" << -1 << deletion
                                              << QStringLiteral("YYA1-1 的照片文件夹没有删完，删除不会记录到后台 "
                                                                "YYA1-2 的照片文件夹没有删完，删除不会记录到后台");
        QTest::newRow("sync, share held") << "sync" << -1 << sync
                                          << QStringLiteral("A 的员工数据不会写入N8 B 的员工数据不会写入N8");
        QTest::newRow("sync, list never answered") << "unanswered sync" << 0
                                                   << QStringLiteral("同步员工/产品到N8：获取员工信息") << QString();
    }
    void endsOnceAToolRunHasEnded()
    {
        QFETCH(QString, tool);
        QFETCH(int, delayMs);
        QFETCH(QString, ending);
        QFETCH(QString, unrecorded);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir share;
        QStringList folders;
        for (const QString &name : {QStringLiteral("A1-1"), QStringLiteral("A1-2")}) {
            folders << share.filePath(QStringLiteral("2026-12/05/") + name);
            QVERIFY(FileFixture::write(folders.last() + QStringLiteral("/IMG_1.jpg"), "jpg"));
        }
        QJsonArray stores;
        for (const QString &name : kStores) {
            stores.append(ShareFolders::store(name, share.filePath(name)));
            QVERIFY(QDir().mkpath(share.filePath(name)));
        }
        BackendFixture backend;
        backend->setReply(QStringLiteral("order_photo_del"),
                          BackendServer::Reply::json({{"code", "1"}, {"message", "ok"}}));
        const QJsonArray persons{QJsonObject{{"id", "301"}, {"name", QStringLiteral("员工1")}}};
        const bool listSent = tool != QLatin1String("unanswered sync");
        backend->setReply(QStringLiteral("getpersons"),
                          listSent ? BackendServer::Reply::json({{"code", "1"}, {"persons", persons}})
                                   : BackendServer::Reply::unanswered());

        QByteArray output;
        QVERIFY2(runToItsEnd(kToolArgument, share.path(), &output,
                             {backend->baseUrl(), tool, QString::number(delayMs)}),
                 output.constData());
        QVERIFY2(output.contains("ending: " + ending.toUtf8()), output.constData());
        const bool held = delayMs < 0;
        const QByteArray bytes = N8DataFile::text(N8DataFile::Staff, persons).toUtf8();
        if (tool.endsWith(QLatin1String("sync"))) {
            QCOMPARE(ShareFolders::completeDataFiles(stores, QStringLiteral("VgStaff.xml"), bytes),
                     held || !listSent ? 0 : stores.size());
            if (!listSent)
                QVERIFY2(output.contains("获取员工信息失败：后台没有答复\n网络请求错误：请求已取消或超时"),
                         output.constData());
        } else {
            QStringList logged;
            for (const BackendServer::Request &r : backend->requests(QStringLiteral("order_photo_del")))
                logged << r.form.value(QStringLiteral("path"));
            logged.sort();
            QCOMPARE(logged, held ? QStringList() : folders);
            for (const QString &folder : qAsConst(folders))
                QCOMPARE(QFileInfo::exists(folder), held);
        }
        if (held)
            QVERIFY2(output.contains("asked: 立即退出后，以下内容不会记录： " + unrecorded.toUtf8()), output.constData());
        else
            QVERIFY2(!output.contains("asked: 立即退出"), output.constData());
    }

    // The last window closed while a job waits on a share that stopped
    // answering: the program goes on and its ending window names what the
    // job does. Once the share answers, the job writes its record and the
    // program ends by itself, also when that comes while the window's
    // question is open (the question goes, and the window with it); or the
    // window's button ends the program at once, after a question that names
    // what is then not recorded, which the log names too.
    void endsOnceItsJobHasEnded_data()
    {
        QTest::addColumn<QByteArray>("argument");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("recorded");
        QTest::newRow("the share answers again") << QByteArray(kJobArgument) << false << true;
        QTest::newRow("the user leaves at once") << QByteArray(kLeaveArgument) << true << false;
        QTest::newRow("the share answers while the user is asked") << QByteArray(kAskedArgument) << true << true;
    }
    void endsOnceItsJobHasEnded()
    {
        QFETCH(QByteArray, argument);
        QFETCH(bool, asked);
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
        QVERIFY2(output.contains("asked: 立即退出后，以下内容不会记录： A1001-1 的导入数量（3张）") == asked,
                 output.constData());
        // The log says the user ended the program only when the user did.
        QVERIFY2(output.contains("ended at once by the user") == !recorded, output.constData());
        if (recorded)
            return;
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
    if (argc >= 6 && qstrcmp(argv[1], kToolArgument) == 0)
        return endDuringAToolRun(argc, argv);
    if (argc >= 3 && qstrcmp(argv[1], kJobArgument) == 0)
        return endWithAJob(argc, argv, Then::ShareAnswers);
    if (argc >= 3 && qstrcmp(argv[1], kLeaveArgument) == 0)
        return endWithAJob(argc, argv, Then::Leave);
    if (argc >= 3 && qstrcmp(argv[1], kAskedArgument) == 0)
        return endWithAJob(argc, argv, Then::ShareAnswersWhileAsked);
    QApplication app(argc, argv);
    TstProgramEnd test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_programend.moc"
