// The program's jobs: their one state, the tracker that holds a job its
// window let go until it has ended, and the naming of a call on a share that
// does not return.

#include "backendfixture.h"
#include "heldshare.h"
#include "jobrequest.h"
#include "testcontext.h"
#include "job.h"
#include "jobtracker.h"
#include "logcapture.h"
#include "programtoend.h"
#include "sharewatch.h"
#include "simulatedshare.h"
#include "testenv.h"
#include "testjob.h"
#include "stallline.h"
#include "windowjobs.h"
#include "windowrelay.h"
#include "windowwork.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <optional>
#include <semaphore.h>
#include <thread>

namespace {

// A call a test lets return when it says so.
class Gate
{
public:
    Gate() { sem_init(&m_sem, 0, 0); }
    ~Gate() { sem_destroy(&m_sem); }
    void open() { sem_post(&m_sem); }
    std::function<void()> waiter()
    {
        return [this] { sem_wait(&m_sem); };
    }

private:
    sem_t m_sem;
};

// The seconds a stall line names: "服务器没有响应（已等待N秒）：<folder>".
int secondsNamed(const QString &stall)
{
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^服务器没有响应（已等待(\\d+)秒）：")).match(stall);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

struct PieceOutcome : JobOutcome
{
    int concluded = 0;
    QString failure;
};

// A job whose pieces the test holds and answers itself.
class PieceJob : public JobOf<PieceOutcome>
{
public:
    enum class Step { First, Second };

    PieceJob() : JobOf(QStringLiteral("测试任务"))
    {
        declareSteps<Step>({{Step::First, {}}, {Step::Second, {Step::First}}});
        m_pool.setMaxThreadCount(1);
    }
    ~PieceJob() override { m_pool.waitForDone(); }

    void begin()
    {
        beginRun([] {});
        enterStep(Step::First);
    }
    using Job::enterStep;
    using Job::finish;
    using Job::group;
    using Job::piece;
    void endNow() { setEnded(PieceOutcome()); }
    // Ends now, failed for `failure` (done when it is empty).
    void endWith(const QString &failure)
    {
        PieceOutcome outcome;
        outcome.end = failure.isEmpty() ? JobEnd::Done : JobEnd::Failed;
        outcome.failure = failure;
        setEnded(outcome);
    }

    // Posts one request as the job's work (named `what`, when given); a
    // reply it cannot use fails the job.
    void request(const QString &url, const QString &what = QString())
    {
        JobRequest::post(
                piece(), &m_manager, url, "token=t",
                [this](const BackendReply &reply) {
                    if (!reply.ok()) {
                        resultSoFar().end = JobEnd::Failed;
                        resultSoFar().failure = reply.refusalText();
                    }
                },
                what);
        finish();
    }
    using Job::setStallAfter;

    // Runs `work` on the job's pool; its answer counts in `answered`.
    void onItsPool(std::function<void(const JobPiece &)> work, JobPiece::OnStop onStop, int *answered)
    {
        onItsPool(piece(onStop), std::move(work), answered);
    }
    // The same for a piece started already (a group's member).
    void onItsPool(const JobPiece &held, std::function<void(const JobPiece &)> work, int *answered)
    {
        held.onStop([this] { ++stopReactions; });
        m_pool.start([held, work, answered] {
            if (held.isStopped())
                return;
            work(held);
            held.answer([answered] { ++*answered; });
        });
    }

    int stopReactions = 0;

protected:
    void concluding() override { ++resultSoFar().concluded; }
    EndLine endLine() const override { return {result().failure, result().end == JobEnd::Failed}; }

private:
    QThreadPool m_pool;
    QNetworkAccessManager m_manager;
};

// The program that ends with an answer still queued whose captures answer
// again as they go, as a sorting order's folder hold does at its end.
const char kEndArgument[] = "--end-with-an-answer-queued";

int endWithAnAnswerQueued(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    auto *job = new PieceJob;  // outlives the application, as a job let go may
    job->begin();
    const JobPiece held = job->piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run);
    const std::shared_ptr<void> answersAsItGoes(nullptr, [held](void *) { held.answer([] {}); });
    held.answer([answersAsItGoes] {});
    std::printf("answer queued\n");
    std::fflush(stdout);
    return 0;
}

} // namespace

class TstJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    // Running, stopping and ended, and running again; a stop asked of a job
    // that does not run changes nothing.
    void oneStateWithItsTransitions()
    {
        TestJob job;
        QCOMPARE(job.state(), Job::State::Ready);
        job.stop();
        QCOMPARE(job.state(), Job::State::Ready);
        QCOMPARE(job.stopsAsked(), 0);

        Gate gate;
        QSignalSpy ended(&job, &Job::ended);
        job.start(gate.waiter(), QStringLiteral("/share/A1"), QStringLiteral("A1001-1 导入 3/5"));
        QCOMPARE(job.state(), Job::State::Running);
        QVERIFY(job.isActive());
        QCOMPARE(job.doing(), QStringLiteral("A1001-1 导入 3/5"));
        job.stop();
        job.stop();
        QCOMPARE(job.state(), Job::State::Stopping);
        QCOMPARE(job.stopsAsked(), 1);
        // Stopping still waits for the call in hand.
        QVERIFY(job.isActive());
        gate.open();
        QVERIFY(ended.wait());
        QCOMPARE(job.state(), Job::State::Ended);
        QVERIFY(job.doing().isEmpty());

        job.start([] {}, QStringLiteral("/share/A1"));
        QCOMPARE(job.state(), Job::State::Running);
        QVERIFY(ended.wait());
        QCOMPARE(ended.count(), 2);
    }

    // The tracker knows the active jobs and says once when the last has
    // ended.
    void trackerSaysWhenTheLastJobEnds()
    {
        JobTracker &tracker = JobTracker::instance();
        QVERIFY(tracker.isIdle());
        QSignalSpy idle(&tracker, &JobTracker::idle);
        TestJob first(QStringLiteral("导片工具"));
        TestJob second(QStringLiteral("设计分件"));
        Gate gate1, gate2;
        first.start(gate1.waiter(), QStringLiteral("/share/A1"));
        second.start(gate2.waiter(), QStringLiteral("/share/A2"));
        QCOMPARE(tracker.active(), (QList<Job *>{&first, &second}));
        QSignalSpy firstEnded(&first, &Job::ended);
        gate1.open();
        QVERIFY(firstEnded.wait());
        QCOMPARE(idle.count(), 0);
        QCOMPARE(tracker.active(), QList<Job *>{&second});
        gate2.open();
        QVERIFY(idle.wait());
        QCOMPARE(idle.count(), 1);
        QVERIFY(tracker.isIdle());
    }

    // A window that closes lets its job go: the job goes on without the
    // window, reaches none of the window's parts any more, and is deleted
    // once it has ended; a job that does not run goes with the window.
    void aJobLetGoGoesOnAndEndsByItself()
    {
        auto *window = new QWidget;
        auto *label = new QLabel(window);
        auto *job = new TestJob(QStringLiteral("导片工具"), window);
        job->attach(window);
        connect(job, &Job::doingChanged, label, [label, job] { label->setText(job->doing()); });
        Gate gate;
        job->start(gate.waiter(), QStringLiteral("/share/A1"), QStringLiteral("A1001-1 导入 1/5"));
        QCOMPARE(label->text(), QStringLiteral("A1001-1 导入 1/5"));
        QVERIFY(job->hasWindow());

        const QPointer<Job> alive(job);
        job->release();
        delete window;
        QVERIFY(alive);
        QVERIFY(!alive->hasWindow());
        QCOMPARE(alive->parent(), &JobTracker::instance());
        QCOMPARE(JobTracker::instance().active(), QList<Job *>{alive.data()});
        job->setDoing(QStringLiteral("向后台提交导入数量"));
        gate.open();
        QTRY_VERIFY(alive.isNull());
        QVERIFY(JobTracker::instance().isIdle());

        auto *idleWindow = new QWidget;
        const QPointer<Job> idleJob(new TestJob(QStringLiteral("设计分件"), idleWindow));
        idleJob->release();
        delete idleWindow;
        QVERIFY(idleJob);
        QTRY_VERIFY(idleJob.isNull());
    }

    // A window's own work outlives the window: let go with work queued on
    // its held pool, the work a stop drops does not begin, the work that
    // finishes on a stop runs, no answer reaches the closed window, and the
    // job, listed meanwhile, ends by itself once its pool is free.
    void aWindowsWorkOutlivesItsWindow()
    {
        auto *window = new QWidget;
        window->show();
        WindowWork *work = WindowJobs::of(window)->work(QStringLiteral("单个订单导入"));
        const QPointer<WindowWork> alive(work);
        Gate gate;
        work->pool()->start(gate.waiter());  // holds its one thread
        std::atomic<int> ran{0};
        int answered = 0;
        work->run(
            QStringLiteral("读取订单目录"), QStringLiteral("/share/A1"), [&ran] { ran += 1; },
            [&answered] { ++answered; });
        work->run(
            QStringLiteral("删除照片"), QStringLiteral("/share/A1"), [&ran] { ran += 10; },
            [&answered] { ++answered; }, 0, JobPiece::OnStop::Finish);
        QVERIFY(work->isWaiting());
        QCOMPARE(work->doing(), QStringLiteral("删除照片"));

        window->close();
        delete window;
        QVERIFY(alive);
        QCOMPARE(JobTracker::instance().active(), QList<Job *>{alive.data()});
        gate.open();
        QTRY_VERIFY(alive.isNull());
        QCOMPARE(ran.load(), 10);
        QCOMPARE(answered, 0);
    }

    // A window holds its jobs and its own work in one place (WindowJobs):
    // closed or deleted (shown or not) while both run, it lets all of them
    // go at once, with no call of its own destructor. The job that closing
    // stops is stopping, the one that goes on runs on, its
    // own work not begun is dropped and the work that finishes on a stop
    // runs; nothing of any of them reaches the window, and the ending window
    // lists each until it has returned. Shown again, its work answers it.
    void aWindowLetsGoOfItsJobsAndItsWorkInOnePlace_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<bool>("shown");
        QTest::newRow("closed") << false << true;
        QTest::newRow("deleted without closing") << true << true;
        QTest::newRow("deleted without having been shown") << true << false;
    }
    void aWindowLetsGoOfItsJobsAndItsWorkInOnePlace()
    {
        QFETCH(bool, deleted);
        QFETCH(bool, shown);
        QPointer<QWidget> window = new QWidget;
        if (shown)
            window->show();
        WindowJobs *holder = WindowJobs::of(window);
        QCOMPARE(WindowJobs::of(window), holder);
        const QPointer<WindowWork> work = holder->work(QStringLiteral("导片工具"));
        const QPointer<TestJob> run = new TestJob(QStringLiteral("导片工具"));
        const QPointer<TestJob> deletion = new TestJob(QStringLiteral("批量删除"));
        int heard = 0;
        WindowJobs::View view;
        view.changed = [&heard] { ++heard; };
        view.ended = [&heard] { ++heard; };
        holder->show(run, WindowJobs::OnClose::Stop, view);
        holder->show(deletion, WindowJobs::OnClose::GoOn, view);
        Gate runGate, deletionGate, workGate;
        run->start(runGate.waiter(), QStringLiteral("/share/A1"));
        deletion->start(deletionGate.waiter(), QStringLiteral("/share/A2"));
        work->pool()->start(workGate.waiter());  // holds its one thread
        std::atomic<int> ran{0};
        int answered = 0;
        work->run(
            QStringLiteral("读取已导入的照片"), QStringLiteral("/share/A3"), [&ran] { ran += 1; },
            [&answered] { ++answered; });
        work->run(
            QStringLiteral("删除照片"), QStringLiteral("/share/A3"), [&ran] { ran += 10; },
            [&answered] { ++answered; }, 0, JobPiece::OnStop::Finish);
        QCOMPARE(holder->jobs(), (QList<Job *>{run.data(), deletion.data()}));

        heard = 0;
        if (deleted)
            delete window;
        else
            window->close();
        QCOMPARE(run->state(), Job::State::Stopping);
        QCOMPARE(deletion->state(), Job::State::Running);
        QVERIFY(!run->hasWindow() && !deletion->hasWindow());
        QCOMPARE(work->hasWindow(), !deleted);
        const QList<Job *> listed = JobTracker::instance().active();
        for (Job *job : {static_cast<Job *>(run.data()), static_cast<Job *>(deletion.data()),
                         static_cast<Job *>(work.data())})
            QVERIFY2(listed.contains(job), qPrintable(job->title()));

        runGate.open();
        deletionGate.open();
        workGate.open();
        QTRY_VERIFY(!run && !deletion);
        QTRY_VERIFY(deleted ? work.isNull() : !work->isActive());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QCOMPARE(ran.load(), 10);
        QCOMPARE(answered, 0);
        QCOMPARE(heard, 0);
        QVERIFY(JobTracker::instance().isIdle());
        if (deleted)
            return;

        window->show();
        work->run(QStringLiteral("读取已导入的照片"), QStringLiteral("/share/A3"), [] {}, [&answered] { ++answered; });
        QTRY_COMPARE(answered, 1);
        delete window;
        QTRY_VERIFY(work.isNull());
    }

    // A job that ends with no window showing it (let go by its window, or
    // never shown) has its end logged by the layer, from its result: a
    // warning when it left something undone, nothing when its line is
    // empty. One that a window shows is put in words there, not logged.
    void theEndOfAJobWithoutItsWindowIsLogged_data()
    {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("failure");
        QTest::addColumn<bool>("logged");
        const QString failure = QStringLiteral("提交导入数量失败：网络错误");
        QTest::newRow("shown") << "shown" << failure << false;
        QTest::newRow("let go") << "let go" << failure << true;
        QTest::newRow("never shown") << "none" << failure << true;
        QTest::newRow("never shown, nothing to say") << "none" << QString() << false;
    }
    void theEndOfAJobWithoutItsWindowIsLogged()
    {
        QFETCH(QString, window);
        QFETCH(QString, failure);
        QFETCH(bool, logged);
        LogCapture::start();
        auto *shownBy = new QWidget;
        const QPointer<PieceJob> job = new PieceJob;
        if (window != "none")
            WindowJobs::of(shownBy)->show(job, WindowJobs::OnClose::GoOn, WindowJobs::View());
        job->begin();
        if (window == "let go")
            WindowJobs::of(shownBy)->letGo(job);
        job->endWith(failure);
        const QString line = LogCapture::linesHolding(QStringLiteral("测试任务 ") + failure);
        const QString any = LogCapture::linesHolding(QStringLiteral("测试任务"));
        LogCapture::stop();
        QCOMPARE(!failure.isEmpty() && !line.isEmpty(), logged);
        if (!logged)
            QVERIFY2(any.isEmpty(), qPrintable(any));
        delete shownBy;
        if (window == "none")
            delete job;
        QTRY_VERIFY(job.isNull());
    }

    // A window shows its jobs one way (WindowJobs): each attached, its
    // window hearing it move on and end, the call on a share it waits on
    // named on the window's stall line. The window that closes lets every
    // job go: stopped where closing stops its work, going on to its end
    // otherwise; nothing more reaches the window, and the job goes once it
    // has ended. A window deleted without closing lets its jobs go too.
    void aWindowShowsItsJobsUntilItCloses_data()
    {
        QTest::addColumn<bool>("stops");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("closing stops its jobs") << true << false;
        QTest::newRow("its jobs go on") << false << false;
        QTest::newRow("deleted without closing") << true << true;
    }
    void aWindowShowsItsJobsUntilItCloses()
    {
        QFETCH(bool, stops);
        QFETCH(bool, deleted);
        auto *window = new QWidget;
        auto *stallLine = new QLabel(window);
        StallLine::setUp(stallLine);
        WindowJobs *jobs = WindowJobs::of(window);
        int changed = 0;
        QStringList ended;
        const auto show = [&](TestJob *job) {
            WindowJobs::View view;
            view.changed = [&changed] { ++changed; };
            view.ended = [&ended, job] { ended << job->title(); };
            view.stallLine = stallLine;
            jobs->show(job, stops ? WindowJobs::OnClose::Stop : WindowJobs::OnClose::GoOn, view);
        };
        window->show();

        // Shown to its end: the window hears it, and holds it until it closes.
        const QPointer<TestJob> done = new TestJob(QStringLiteral("设计分件"));
        show(done);
        QVERIFY(done->hasWindow());
        done->start([] {}, QStringLiteral("/share/A1"), QStringLiteral("A1 正在拷贝"));
        QTRY_COMPARE(ended, QStringList{QStringLiteral("设计分件")});
        QVERIFY(changed >= 2);

        // A call on the share that does not return: named on the line.
        const QPointer<TestJob> held = new TestJob(QStringLiteral("批量删除"));
        held->setStallAfter(100);
        show(held);
        QCOMPARE(jobs->jobs(), (QList<Job *>{done.data(), held.data()}));
        Gate gate;
        held->start(gate.waiter(), QStringLiteral("/share/A2"), QStringLiteral("删除 A2"));
        QTRY_VERIFY_WITH_TIMEOUT(!stallLine->isHidden(), 5000);
        QCOMPARE(stallLine->text(), held->stall());
        QCOMPARE(WindowJobs::withStall(QStringLiteral("删除 A2"), held), QStringLiteral("删除 A2\n") + held->stall());

        if (deleted)
            delete window;
        else
            window->close();
        QVERIFY(!held->hasWindow());
        QCOMPARE(held->stopsAsked(), stops ? 1 : 0);
        QCOMPARE(held->state(), stops ? Job::State::Stopping : Job::State::Running);
        QCOMPARE(held->parent(), &JobTracker::instance());
        if (!deleted)
            QVERIFY(jobs->jobs().isEmpty());
        // The ended job goes with its window's hold on it.
        QTRY_VERIFY(!done);
        const int changedAtClose = changed;
        gate.open();
        QTRY_VERIFY(!held);
        QCOMPARE(ended, QStringList{QStringLiteral("设计分件")});
        QCOMPARE(changed, changedAtClose);
        if (!deleted)
            delete window;
    }

    // Two jobs of a window on one stall line (a run and the reset beside
    // it): the line names the older one's call while it waits, the younger
    // one's once the older has answered (its end does not hide a call still
    // waiting), and goes once neither waits.
    void jobsOnOneStallLineTakeTurnsByAge()
    {
        QWidget window;
        auto *stallLine = new QLabel(&window);
        StallLine::setUp(stallLine);
        WindowJobs *jobs = WindowJobs::of(&window);
        const QPointer<TestJob> older = new TestJob(QStringLiteral("单个订单导入"));
        const QPointer<TestJob> younger = new TestJob(QStringLiteral("重新导入"));
        for (TestJob *job : {older.data(), younger.data()}) {
            job->setStallAfter(100);
            WindowJobs::View view;
            view.stallLine = stallLine;
            jobs->show(job, WindowJobs::OnClose::Stop, view);
        }
        window.show();

        Gate youngerGate;
        younger->start(youngerGate.waiter(), QStringLiteral("/share/B"));
        QTRY_VERIFY_WITH_TIMEOUT(!stallLine->isHidden(), 5000);
        QVERIFY2(stallLine->text().endsWith(QStringLiteral("/share/B")), qPrintable(stallLine->text()));

        Gate olderGate;
        older->start(olderGate.waiter(), QStringLiteral("/share/A"));
        QTRY_VERIFY_WITH_TIMEOUT(stallLine->text().endsWith(QStringLiteral("/share/A")), 5000);
        // The younger one counts on: the line stays the older one's.
        const int youngerSeconds = secondsNamed(younger->stall());
        QTRY_VERIFY_WITH_TIMEOUT(secondsNamed(younger->stall()) > youngerSeconds, 5000);
        QVERIFY2(stallLine->text().endsWith(QStringLiteral("/share/A")), qPrintable(stallLine->text()));

        olderGate.open();
        QTRY_COMPARE(older->state(), Job::State::Ended);
        QVERIFY(!stallLine->isHidden());
        QCOMPARE(stallLine->text(), younger->stall());

        youngerGate.open();
        QTRY_COMPARE(younger->state(), Job::State::Ended);
        QVERIFY(stallLine->isHidden());
        window.close();
    }

    // Finished, a job ends once its last piece has returned, and not
    // before; its result is put together once.
    void aJobEndsWhenItsLastPieceReturns()
    {
        PieceJob job;
        QSignalSpy ended(&job, &Job::ended);
        job.begin();
        std::optional<JobPiece> first = job.piece();
        std::optional<JobPiece> second = job.piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run);
        QCOMPARE(job.piecesInHand(), 2);
        job.finish();
        QVERIFY(job.isFinishing());
        first.reset();
        // The other is still in hand: the job waits for it.
        QTRY_COMPARE(job.piecesInHand(), 1);
        QCoreApplication::processEvents();
        QCOMPARE(ended.count(), 0);
        QVERIFY(job.isActive());
        second.reset();
        QVERIFY(ended.wait());
        QCOMPARE(job.state(), Job::State::Ended);
        QCOMPARE(job.end(), JobEnd::Done);
        QCOMPARE(job.result().concluded, 1);

        // Nothing in hand: finishing ends it at once.
        job.begin();
        job.finish();
        QVERIFY(ended.wait());
        QCOMPARE(job.result().concluded, 1);
    }

    // An answer reaches the job only while its piece is current: not once
    // the step it belongs to moved on, not from an earlier start, and not
    // after a stop for a piece a stop drops (one a stop finishes is taken).
    void anAnswerOfAnEarlierStepOrStartIsDropped_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("scope");
        QTest::addColumn<int>("onStop");
        QTest::addColumn<bool>("taken");
        const int step = int(JobPiece::Scope::Step);
        const int run = int(JobPiece::Scope::Run);
        const int drop = int(JobPiece::OnStop::Drop);
        const int keep = int(JobPiece::OnStop::Finish);
        QTest::newRow("nothing") << "none" << step << drop << true;
        QTest::newRow("the step moved on") << "step" << step << drop << false;
        QTest::newRow("the step moved on, a piece of the run") << "step" << run << drop << true;
        QTest::newRow("the same step again") << "again" << step << drop << false;
        QTest::newRow("a new start") << "restart" << run << drop << false;
        QTest::newRow("stopped") << "stop" << run << drop << false;
        QTest::newRow("stopped, a piece that finishes") << "stop" << run << keep << true;
    }
    void anAnswerOfAnEarlierStepOrStartIsDropped()
    {
        QFETCH(QString, change);
        QFETCH(int, scope);
        QFETCH(int, onStop);
        QFETCH(bool, taken);
        PieceJob job;
        job.begin();
        const JobPiece held = job.piece(JobPiece::OnStop(onStop), JobPiece::Scope(scope));
        if (change == QLatin1String("step")) {
            job.enterStep(PieceJob::Step::Second);
        } else if (change == QLatin1String("again")) {
            job.enterStep(PieceJob::Step::First);
        } else if (change == QLatin1String("restart")) {
            // Ended at once with the piece still out (only a job whose
            // owner gives up on its work does so), then started again.
            job.endNow();
            job.begin();
        } else if (change == QLatin1String("stop")) {
            job.stop();
        }
        bool answered = false;
        // Answered from another thread, as a worker does.
        std::thread([held, &answered] { held.answer([&answered] { answered = true; }); }).join();
        // A current piece's answer queued behind it says when it has been seen.
        bool marker = false;
        JobPiece::Scope markerScope = JobPiece::Scope::Run;
        const JobPiece after = job.isActive() ? job.piece(JobPiece::OnStop::Finish, markerScope) : JobPiece();
        after.answer([&marker] { marker = true; });
        QTRY_VERIFY(marker);
        QCOMPARE(answered, taken);
    }

    // A stop reaches every piece in hand: each its reaction, once; a queued
    // task does not begin, the one at work sees its token; the job ends
    // once both have returned, and says it was stopped.
    void aStopReachesEveryPieceInHand()
    {
        PieceJob job;
        QSignalSpy ended(&job, &Job::ended);
        job.begin();
        Gate working;
        Gate release;
        bool sawStop = false;
        bool queuedRan = false;
        int answered = 0;
        job.onItsPool(
                [&](const JobPiece &piece) {
                    working.open();
                    release.waiter()();
                    sawStop = piece.stopToken().isStopped();
                },
                JobPiece::OnStop::Finish, &answered);
        job.onItsPool([&](const JobPiece &) { queuedRan = true; }, JobPiece::OnStop::Drop, &answered);
        working.waiter()();
        job.stop();
        job.stop();
        QCOMPARE(job.stopReactions, 2);
        QVERIFY(job.isActive());
        release.open();
        QVERIFY(ended.wait());
        QVERIFY(sawStop);
        QVERIFY(!queuedRan);
        // The piece that finishes on a stop was answered.
        QCOMPARE(answered, 1);
        QCOMPARE(job.end(), JobEnd::Stopped);
        QCOMPARE(job.result().end, JobEnd::Stopped);
    }

    // A group is told once, after every member's answer, however the
    // answers come from a pool; a group of none too, and never inside the
    // call that let it go. The job, done meanwhile, ends after the join.
    void aGroupIsToldOnceItsMembersAreBack_data()
    {
        QTest::addColumn<int>("members");
        QTest::newRow("none") << 0;
        QTest::newRow("one") << 1;
        QTest::newRow("three, answering last to first") << 3;
    }
    void aGroupIsToldOnceItsMembersAreBack()
    {
        QFETCH(int, members);
        PieceJob job;
        QStringList events;
        connect(&job, &Job::ended, &job, [&events] { events << QStringLiteral("ended"); });
        QThreadPool pool;
        pool.setMaxThreadCount(qMax(members, 1));
        std::vector<std::unique_ptr<Gate>> gates;
        job.begin();
        {
            const JobGroup group = job.group([&events] { events << QStringLiteral("joined"); });
            for (int i = 0; i < members; ++i) {
                gates.push_back(std::make_unique<Gate>());
                const JobPiece member = group.piece();
                pool.start([member, i, wait = gates.back()->waiter(), &events] {
                    wait();
                    member.answer([i, &events] { events << QString::number(i); });
                });
            }
        }
        job.finish();
        QVERIFY(events.isEmpty());
        QStringList expected;
        for (int i = members - 1; i >= 0; --i) {
            gates.at(i)->open();
            expected << QString::number(i);
            QTRY_COMPARE(events.mid(0, expected.size()), expected);
        }
        QTRY_VERIFY(events.contains(QStringLiteral("ended")));
        QCOMPARE(events, expected << QStringLiteral("joined") << QStringLiteral("ended"));
        QCOMPARE(job.end(), JobEnd::Done);
    }

    // A member's answer cannot come after the join: a worker that still
    // holds its member keeps the group out, and its later answer runs
    // before the join. A group inside a group is one member of it.
    void noAnswerComesAfterItsGroupIsBack()
    {
        PieceJob job;
        QStringList events;
        const auto note = [&events](const char *event) {
            return [&events, event] { events << QLatin1String(event); };
        };
        job.begin();
        JobGroup group = job.group(note("joined"));
        JobGroup inner = group.group(note("inner joined"));
        std::optional<JobPiece> innerMember = inner.piece();
        inner.close();
        Gate late;
        std::thread worker([member = group.piece(), &late, note] {
            member.answer(note("first"));
            late.waiter()();
            member.answer(note("late"));
        });
        group.close();
        QTRY_COMPARE(events, QStringList{QStringLiteral("first")});
        innerMember.reset();
        QTRY_COMPARE(events, (QStringList{QStringLiteral("first"), QStringLiteral("inner joined")}));
        // Everything queued so far has been seen: no join while the worker
        // holds its member.
        bool seen = false;
        job.piece().answer([&seen] { seen = true; });
        QTRY_VERIFY(seen);
        QCOMPARE(events.size(), 2);
        late.open();
        worker.join();
        QTRY_COMPARE(events, (QStringList{QStringLiteral("first"), QStringLiteral("inner joined"), QStringLiteral("late"),
                                          QStringLiteral("joined")}));
        job.finish();
        QTRY_COMPARE(job.state(), Job::State::Ended);
    }

    // A group closed by name is closed for every copy: a copy still held
    // (a worker's capture) keeps it open no longer, and the join comes once
    // the members are back. A closed group starts no member: asking it is
    // a mistake of the code that asks, named, and the work handed that
    // member does not run (asserted where asserts are built in).
    void aGroupClosedByNameStartsNoMember()
    {
        PieceJob job;
        int joined = 0;
        job.begin();
        JobGroup group = job.group([&joined] { ++joined; });
        const JobGroup held = group;   // a copy kept elsewhere
        std::optional<JobPiece> member = group.piece();
        QVERIFY(group.isOpen() && held.isOpen());
        group.close();
        QVERIFY(!group.isOpen());
        QVERIFY(!held.isOpen());
        member.reset();
        QTRY_COMPARE(joined, 1);
#ifdef QT_NO_DEBUG
        QTest::ignoreMessage(QtCriticalMsg, "a member asked of a group that is closed");
        const JobPiece late = held.piece();
        QVERIFY(!late.isNull());
        QVERIFY(late.isStopped());
        bool ran = false;
        bool answered = false;
        QThreadPool pool;
        Job::onPoolAs(late, &pool, QStringLiteral("folder"), [&ran] { ran = true; }, [&answered] { answered = true; });
        QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Job::onPoolAs.*without a piece"));
        Job::onPoolAs(JobPiece(), &pool, QStringLiteral("folder"), [&ran] { ran = true; }, [&answered] { answered = true; });
        pool.waitForDone();
        bool seen = false;
        job.piece().answer([&seen] { seen = true; });
        QTRY_VERIFY(seen);
        QVERIFY(!ran);
        QVERIFY(!answered);
        QCOMPARE(joined, 1);
#endif
        job.finish();
        QTRY_COMPARE(job.state(), Job::State::Ended);
    }

    // The join is an answer of the group: unread once its step is left (a
    // group of the run is still told) and, for a group a stop drops, after
    // a stop. A group a stop finishes is told once its members are back, its
    // dropped member not begun and its finishing one answered; the join
    // finds the job stopping. The job ends after the join.
    void aGroupsJoinGoesUnreadAsItsAnswersDo_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("onStop");
        QTest::addColumn<int>("scope");
        QTest::addColumn<bool>("told");
        const int drop = int(JobPiece::OnStop::Drop);
        const int keep = int(JobPiece::OnStop::Finish);
        const int step = int(JobPiece::Scope::Step);
        const int run = int(JobPiece::Scope::Run);
        QTest::newRow("nothing") << "none" << drop << step << true;
        QTest::newRow("stopped") << "stop" << drop << step << false;
        QTest::newRow("stopped, a group that finishes") << "stop" << keep << step << true;
        QTest::newRow("the step left") << "step" << drop << step << false;
        QTest::newRow("the step left, a group of the run") << "step" << drop << run << true;
    }
    void aGroupsJoinGoesUnreadAsItsAnswersDo()
    {
        QFETCH(QString, change);
        QFETCH(int, onStop);
        QFETCH(int, scope);
        QFETCH(bool, told);
        PieceJob job;
        QSignalSpy ended(&job, &Job::ended);
        job.begin();
        int joined = 0;
        bool stoppingAtJoin = false;
        int endedAtJoin = -1;
        Gate working, release;
        bool queuedRan = false;
        int answered = 0;
        {
            const JobGroup group = job.group(
                    [&] {
                        ++joined;
                        stoppingAtJoin = job.isStopping();
                        endedAtJoin = ended.count();
                    },
                    JobPiece::OnStop(onStop), JobPiece::Scope(scope));
            // The pool runs one task at a time: the second waits for the first.
            job.onItsPool(group.piece(JobPiece::OnStop::Finish),
                          [&](const JobPiece &) {
                              working.open();
                              release.waiter()();
                          },
                          &answered);
            job.onItsPool(group.piece(JobPiece::OnStop::Drop), [&](const JobPiece &) { queuedRan = true; },
                          &answered);
        }
        working.waiter()();
        if (change == QLatin1String("stop"))
            job.stop();
        else if (change == QLatin1String("step"))
            job.enterStep(PieceJob::Step::Second);
        job.finish();
        release.open();
        QVERIFY(ended.wait());
        QCOMPARE(joined, told ? 1 : 0);
        const bool stopped = change == QLatin1String("stop");
        QCOMPARE(stoppingAtJoin, stopped && told);
        QCOMPARE(endedAtJoin, told ? 0 : -1);
        QCOMPARE(queuedRan, !stopped);
        // Members are answered while the group's step lasts; the one that
        // finishes also after a stop.
        const bool current = change != QLatin1String("step") || JobPiece::Scope(scope) == JobPiece::Scope::Run;
        QCOMPARE(answered, current ? (stopped ? 1 : 2) : 0);
        QCOMPARE(job.end(), stopped ? JobEnd::Stopped : JobEnd::Done);
    }

    // The program ends with answers still queued: those that answer again
    // as they go hold nothing up.
    void endsWithAnAnswerQueuedThatAnswersAgain()
    {
        QByteArray output;
        QVERIFY2(ProgramToEnd::run({QLatin1String(kEndArgument)}, &output, 30000), output.constData());
        QVERIFY2(output.contains("answer queued"), output.constData());
    }

    // A request the back end takes and never answers runs out of time: the
    // job ends, failed, with the failure named; a stop aborts one that a
    // stop drops, and the job ends stopped.
    void aRequestThatRunsOutOfTimeEndsTheJob()
    {
        BackendFixture backend;
        const ShortTimeLimit limit;
        backend->setReply("updatepicpath", BackendServer::Reply::unanswered());
        PieceJob job;
        QSignalSpy ended(&job, &Job::ended);
        job.begin();
        job.request(TestContext::actions().updatepicpath);
        QVERIFY(ended.wait(10000));
        QCOMPARE(job.end(), JobEnd::Failed);
        QVERIFY2(job.result().failure.contains(QStringLiteral("超时")), qPrintable(job.result().failure));

        job.begin();
        job.request(TestContext::actions().updatepicpath);
        QVERIFY(backend.waitForRequests("updatepicpath", 2));
        job.stop();
        QVERIFY(ended.wait(1000));
        QCOMPARE(job.end(), JobEnd::Stopped);
    }

    // A request the back end takes and never answers is named on the
    // stall line by what it asks (a request when its job does not say:
    // never by the back end's action, which no window shows), the seconds
    // counting up, until it runs out of its time limit.
    void aRequestThatIsNotAnsweredIsNamed_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("named");
        QTest::newRow("named") << QStringLiteral("导入完成报告 A1003-1") << QStringLiteral("导入完成报告 A1003-1");
        QTest::newRow("not named") << QString() << QStringLiteral("后台请求");
    }
    void aRequestThatIsNotAnsweredIsNamed()
    {
        QFETCH(QString, what);
        QFETCH(QString, named);
        BackendFixture backend;
        const ShortTimeLimit limit(5000);
        backend->setReply("updatepicpath", BackendServer::Reply::unanswered());
        PieceJob job;
        job.setStallAfter(300);
        QStringList stalls;
        connect(&job, &Job::doingChanged, &job, [&] { stalls << job.stall(); });
        QSignalSpy ended(&job, &Job::ended);
        job.begin();
        job.request(TestContext::actions().updatepicpath, what);
        QVERIFY(ended.wait(15000));
        QCOMPARE(job.end(), JobEnd::Failed);
        QVERIFY(job.stall().isEmpty());
        stalls.removeAll(QString());
        QVERIFY2(stalls.size() >= 2, qPrintable(stalls.join('\n')));
        const QRegularExpression line(QStringLiteral("^后台没有响应（已等待(\\d+)秒）：(.*)$"));
        int seconds = -1;
        for (const QString &stall : qAsConst(stalls)) {
            const QRegularExpressionMatch match = line.match(stall);
            QVERIFY2(match.hasMatch(), qPrintable(stall));
            QCOMPARE(match.captured(2), named);
            QVERIFY2(match.captured(1).toInt() > seconds, qPrintable(stalls.join('\n')));
            seconds = match.captured(1).toInt();
        }
    }

    // A call that has not returned for the stall time is named with its
    // folder, the seconds counting, and no more once it returns.
    void aCallThatDoesNotReturnIsNamed()
    {
        TestJob job;
        job.setStallAfter(300);
        Gate gate;
        const QString folder = QStringLiteral("/share/2026-12/A1001-1/照片/");
        job.start(gate.waiter(), folder);
        QSignalSpy ended(&job, &Job::ended);
        QTRY_VERIFY_WITH_TIMEOUT(!job.stall().isEmpty(), 5000);
        QVERIFY2(job.stall().startsWith(QStringLiteral("服务器没有响应（已等待")), qPrintable(job.stall()));
        QVERIFY2(job.stall().endsWith(QStringLiteral("秒）：") + QDir::toNativeSeparators(folder)),
                 qPrintable(job.stall()));
        gate.open();
        QVERIFY(ended.wait());
        QVERIFY(job.stall().isEmpty());
    }

    // A call waits from when it last moved; a call inside it on the same
    // thread that opens, moves or returns moves it too (a job's call storing
    // photo after photo waits only as long as the photo in work). Another
    // thread's call is its own, and the longest waiting one is named.
    void watchFindsTheLongestWaitingCall()
    {
        qint64 now = 0;
        ShareWatch watch([&now] { return now; });
        QVERIFY(!watch.longestWaiting());
        ShareWatch::Call outer(&watch, QStringLiteral("/b"));
        now = 4000;
        {
            ShareWatch::Call piece(&watch, QStringLiteral("/b/IMG_1.jpg"));
            now = 9000;
            piece.moved();
            QCOMPARE(watch.longestWaiting()->waitedMs, 0);
            now = 12000;
            QCOMPARE(watch.longestWaiting()->waitedMs, 3000);
            // The call inside is the one the thread waits on: it is named.
            QCOMPARE(watch.longestWaiting()->folder, QDir::toNativeSeparators(QStringLiteral("/b/IMG_1.jpg")));
        }
        QCOMPARE(watch.longestWaiting()->folder, QDir::toNativeSeparators(QStringLiteral("/b")));
        QCOMPARE(watch.longestWaiting()->waitedMs, 0);

        Gate opened, done;
        std::thread other([&watch, &opened, &done] {
            ShareWatch::Call call(&watch, QStringLiteral("/d"));
            opened.open();
            done.waiter()();
        });
        opened.waiter()();
        now = 15000;
        outer.moved();
        now = 16000;
        QCOMPARE(watch.callsUnderWay(), 2);
        QCOMPARE(watch.longestWaiting()->folder, QDir::toNativeSeparators(QStringLiteral("/d")));
        QCOMPARE(watch.longestWaiting()->waitedMs, 4000);
        done.open();
        other.join();
        QCOMPARE(watch.longestWaiting()->waitedMs, 1000);
        ShareWatch::Call unwatched(nullptr, QStringLiteral("/c"));
        QCOMPARE(watch.callsUnderWay(), 1);
    }

    // On the simulated share: a call held by a share that stopped
    // answering is named after ten seconds, and no more once the share
    // answers; the job then ends.
    void aHeldShareIsNamedAfterTenSeconds()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir dir;
        const QString folder = dir.filePath(QStringLiteral("A1001-1"));
        QVERIFY(QDir().mkpath(folder));
        TestJob job;
        QSignalSpy ended(&job, &Job::ended);
        {
            HeldShare held(dir.path());
            job.start([folder] { QFileInfo::exists(folder + QStringLiteral("/IMG_1.jpg")); }, folder);
            QTRY_VERIFY_WITH_TIMEOUT(!job.stall().isEmpty(), Job::kStallMs + 5000);
            QVERIFY2(job.stall().endsWith(QStringLiteral("秒）：") + QDir::toNativeSeparators(folder)),
                     qPrintable(job.stall()));
            const int first = secondsNamed(job.stall());
            QVERIFY2(first >= Job::kStallMs / 1000, qPrintable(job.stall()));
            QVERIFY(job.isActive());
            // The seconds count up while the share does not answer.
            QTRY_VERIFY_WITH_TIMEOUT(secondsNamed(job.stall()) > first, 5000);
        }
        QVERIFY(ended.wait());
        QVERIFY(job.stall().isEmpty());
    }
};

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], kEndArgument) == 0)
        return endWithAnAnswerQueued(argc, argv);
    QApplication app(argc, argv);
    TstJobs test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "tst_jobs.moc"
