// The relay between a window and its workers: what a worker reports reaches
// the window's method on its thread, until the window cuts the relay or goes;
// after that nothing does, whoever sent it and whenever.
#include "heldbyajob.h"
#include "job.h"
#include "fileoperation.h"
#include "testenv.h"
#include "testjob.h"
#include "windowrelay.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <QWidget>
#include <QtTest>

#include <atomic>
#include <functional>

// Interfaces a window implements for a worker's reports.
class StoresReceiver
{
public:
    virtual ~StoresReceiver() = default;
    virtual void storesChecked(QJsonArray, QString) = 0;
};
class FolderReceiver
{
public:
    virtual ~FolderReceiver() = default;
    virtual void folderChecked(QString folder, bool exists) = 0;
};

// A pool task that reports to the window it was started for, through the
// window's relay: whether a folder is there. The pool deletes it after run().
class FolderCheck : public QRunnable
{
public:
    FolderCheck(QString folder, std::shared_ptr<WindowRelay> relay, FolderReceiver *to)
        : m_folder(std::move(folder)), m_relay(std::move(relay)), m_to(to)
    {
    }
    void run() override
    {
        const bool exists = FileOperation::isDirExist(m_folder);
        m_relay->post([to = m_to, folder = m_folder, exists] { to->folderChecked(folder, exists); });
    }

private:
    const QString m_folder;
    const std::shared_ptr<WindowRelay> m_relay;
    FolderReceiver *const m_to;
};

// Takes reports as a window does, and the reports of each kind of worker.
class Window : public QWidget,
               public StoresReceiver,
               public FolderReceiver
{
    Q_OBJECT
public:
    QStringList calls;
    QHash<int, QList<int>> counted;  // by sending thread

    void take(int n, QString text) { calls << QStringLiteral("take %1 %2").arg(n).arg(text); }
    void note(QJsonObject object) { calls << "note " + object.value("k").toString(); }
    void ping() { calls << "ping"; }
    void count(int thread, int i) { counted[thread] << i; }

    // What a job was given to hold; whether it still held it at its answer.
    const std::atomic<bool> *keptGone = nullptr;
    QList<bool> keptAtAnswer;
    void answered() { keptAtAnswer << !(keptGone && *keptGone); }

    void storesChecked(QJsonArray, QString) override { calls << "stores"; }
    void folderChecked(QString, bool exists) override { calls << QStringLiteral("exists %1").arg(exists); }
};

// A window whose end waits with events going (as one waiting for its
// worker does), and notes what reached it meanwhile and what a worker saw.
class EndingWindow : public Window
{
public:
    explicit EndingWindow(QStringList *seen) : m_seen(seen) { WindowRelay::cutOnClose(this); }
    ~EndingWindow() override
    {
        *m_seen << QStringLiteral("open %1").arg(WindowRelay::of(this)->isOpen());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        *m_seen += calls;
    }

private:
    QStringList *const m_seen;
};

class TstWindowRelay : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    static void deliver() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
    }

    // Reports arrive later, in the order sent, with their arguments.
    void reportsArriveQueuedInOrder()
    {
        Window w;
        const std::shared_ptr<WindowRelay> relay = WindowRelay::of(&w);
        QCOMPARE(WindowRelay::of(&w), relay);
        QVERIFY(relay->isOpen());
        QVERIFY(relay->post([&w] { w.take(3, "三"); }));
        QVERIFY(relay->post([&w] { w.note(QJsonObject{{"k", "v"}}); }));
        QVERIFY(relay->post([&w] { w.ping(); }));
        QVERIFY(w.calls.isEmpty());
        deliver();
        QCOMPARE(w.calls, QStringList({"take 3 三", "note v", "ping"}));
        QVERIFY(!WindowRelay::isClosed(&w));
        QVERIFY(!WindowRelay::of(nullptr));
    }

    // A report to an interface the window implements reaches the window's
    // own method.
    void reportThroughAnInterface()
    {
        Window w;
        const std::shared_ptr<WindowRelay> relay = WindowRelay::of(&w);
        StoresReceiver *stores = &w;
        FolderReceiver *folders = &w;
        QVERIFY(relay->post([stores] { stores->storesChecked(QJsonArray(), QString()); }));
        QVERIFY(relay->post([folders] { folders->folderChecked(QString(), false); }));
        deliver();
        QCOMPARE(w.calls, QStringList({"stores", "exists 0"}));
    }

    // A cut before the report refuses it; a cut while it is on its way
    // drops it; either way the window never sees it.
    void cut_data()
    {
        QTest::addColumn<bool>("reportFirst");
        QTest::newRow("cut before the report") << false;
        QTest::newRow("cut while the report is on its way") << true;
    }
    void cut()
    {
        QFETCH(bool, reportFirst);
        Window w;
        const std::shared_ptr<WindowRelay> relay = WindowRelay::of(&w);
        if (reportFirst)
            QVERIFY(relay->post([&w] { w.ping(); }));
        relay->cut();
        QVERIFY(!relay->isOpen());
        QVERIFY(WindowRelay::isClosed(&w));
        QVERIFY(!relay->post([&w] { w.ping(); }));
        deliver();
        QVERIFY(w.calls.isEmpty());
    }

    // Several threads report at once: each one's reports arrive whole and in
    // its order; after the cut none arrives and every further report is
    // refused, so each thread ends at the cut.
    void severalThreads_data()
    {
        QTest::addColumn<bool>("cutMidway");
        QTest::newRow("open") << false;
        QTest::newRow("cut midway") << true;
    }
    void severalThreads()
    {
        QFETCH(bool, cutMidway);
        const int threads = 4;
        const int perThread = 2000;
        Window w;
        const std::shared_ptr<WindowRelay> relay = WindowRelay::of(&w);
        // One report per credit: the threads are still sending when the cut
        // comes.
        QSemaphore credits;
        QVector<int> sent(threads, 0);
        QList<QThread *> workers;
        for (int t = 0; t < threads; ++t) {
            workers << QThread::create([relay, &w, t, perThread, &sent, &credits] {
                int i = 0;
                while (i < perThread) {
                    credits.acquire();
                    if (!relay->post([&w, t, i] { w.count(t, i); }))
                        break;
                    ++i;
                }
                sent[t] = i;
            });
            workers.last()->start();
        }
        int delivered = 0;
        if (cutMidway) {
            credits.release(perThread / 2);
            QTRY_VERIFY(!w.counted.isEmpty());
            relay->cut();
            for (const QList<int> &seen : qAsConst(w.counted))
                delivered += seen.size();
        }
        credits.release(threads * perThread);
        for (QThread *worker : qAsConst(workers)) {
            QVERIFY(worker->wait(60000));
            delete worker;
        }
        deliver();
        int total = 0;
        for (int t = 0; t < threads; ++t) {
            const QList<int> seen = w.counted.value(t);
            total += seen.size();
            for (int i = 0; i < seen.size(); ++i)
                QCOMPARE(seen.at(i), i);
            if (cutMidway) {
                QVERIFY(sent.at(t) < perThread);  // refused from the cut on
                QVERIFY(seen.size() <= sent.at(t));
            } else {
                QCOMPARE(sent.at(t), perThread);
                QCOMPARE(seen.size(), perThread);
            }
        }
        if (cutMidway)
            QCOMPARE(total, delivered);
    }

    // A worker that reports after its window was deleted is refused: the
    // window's end cut the relay, the window's own and one made apart.
    void reportAfterTheWindowWasDeleted()
    {
        auto *w = new Window;
        const std::shared_ptr<WindowRelay> held = WindowRelay::of(w);
        const std::shared_ptr<WindowRelay> apart = WindowRelay::to(w);
        QVERIFY(held != apart);
        QVERIFY(held->post([w] { w->ping(); }));
        QSemaphore windowGone;
        bool refused = false;
        QThreadPool pool;
        pool.start(QRunnable::create([&] {
            windowGone.acquire();
            refused = !held->post([w] { w->ping(); }) && !apart->post([w] { w->ping(); });
        }));
        delete w;
        QVERIFY(!held->isOpen());
        QVERIFY(!apart->isOpen());
        windowGone.release();
        pool.waitForDone();
        QVERIFY(refused);
        deliver();
    }

    // Work handed off for a job that has gone still runs; its answer goes
    // nowhere.
    void offThreadWithoutAWindow()
    {
        QThreadPool pool;
        std::atomic_bool worked{false};
        bool answered = false;
        auto *job = new TestJob;
        const JobPiece piece = job->pieceInHand();
        delete job;
        Job::onPoolAs(piece, &pool, QString(), [&worked] { worked = true; }, [&answered] { answered = true; });
        Job::onPoolAs(piece, &pool, QString(), [] { return 7; }, [&answered](int) { answered = true; });
        QVERIFY(TestEnv::workersDone(&pool, 10000));
        QVERIFY(worked);
        deliver();
        QVERIFY(!answered);
    }

    // A window that goes without being closed takes no report from the
    // moment its deletion starts: neither one on its way nor one sent while
    // its destructor runs, and its workers see it gone.
    void deletedWithoutClosing_data()
    {
        QTest::addColumn<bool>("shown");
        QTest::addColumn<bool>("closed");
        QTest::newRow("shown, deleted later") << true << false;
        QTest::newRow("never shown, deleted later") << false << false;
        QTest::newRow("closed, then deleted later") << true << true;
    }
    void deletedWithoutClosing()
    {
        QFETCH(bool, shown);
        QFETCH(bool, closed);
        QStringList seen;
        QPointer<EndingWindow> w = new EndingWindow(&seen);
        if (shown)
            w->show();
        Window *const window = w.data();
        const std::shared_ptr<WindowRelay> worker = WindowRelay::of(window);
        if (closed)
            w->close();
        worker->post([window] { window->ping(); });  // on its way when the deletion starts
        w->deleteLater();
        QCoreApplication::sendPostedEvents(w, QEvent::DeferredDelete);
        QVERIFY(w.isNull());
        deliver();
        QVERIFY(!worker->isOpen());
        QVERIFY(!worker->post([window] { window->ping(); }));
        QCOMPARE(seen.join(","), QStringLiteral("open 0"));
    }

    // A window set up to cut on close: closing cuts its relay and drops what
    // is on its way; shown again it holds a fresh one, and the old one stays
    // cut. A renewed relay leaves the workers of the old one behind.
    void closeShowAndRenew()
    {
        Window w;
        WindowRelay::cutOnClose(&w);
        w.show();
        const std::shared_ptr<WindowRelay> first = WindowRelay::of(&w);
        QVERIFY(first->post([&w] { w.ping(); }));
        w.close();
        QVERIFY(WindowRelay::isClosed(&w));
        QVERIFY(!first->isOpen());
        deliver();
        QVERIFY(w.calls.isEmpty());

        w.show();
        QVERIFY(!WindowRelay::isClosed(&w));
        const std::shared_ptr<WindowRelay> second = WindowRelay::of(&w);
        QVERIFY(second != first);
        QVERIFY(!first->post([&w] { w.ping(); }));
        QVERIFY(second->post([&w] { w.take(2, QStringLiteral("again")); }));
        deliver();
        QCOMPARE(w.calls, QStringList{"take 2 again"});

        QVERIFY(second->post([&w] { w.ping(); }));
        const std::shared_ptr<WindowRelay> third = WindowRelay::renew(&w);
        QVERIFY(!second->isOpen());
        QVERIFY(third->isOpen());
        QCOMPARE(WindowRelay::of(&w), third);
        deliver();
        QCOMPARE(w.calls.size(), 1);

        w.close();
        QVERIFY(!WindowRelay::renew(&w)->isOpen());  // renewed while closed
    }

    // A job lets go of what it holds (an order folder's claim) before it
    // answers: the window that hears a job is done and ends its run holds
    // nothing of it any more.
    void jobLetsGoBeforeItAnswers_data()
    {
        QTest::addColumn<QString>("job");
        QTest::newRow("work with a result") << "result";
        QTest::newRow("work without one") << "void";
    }
    void jobLetsGoBeforeItAnswers()
    {
        QFETCH(QString, job);
        HeldByAJobWatch watch;
        Window w;
        w.keptGone = &watch.gone;
        auto held = watch.held();
        QThreadPool pool;
        TestJob sorting;
        const JobPiece piece = sorting.pieceInHand();
        // The work holds the only reference: one the test still held after
        // the work had let go would be let go here, and would wait on this
        // thread for the test's own release.
        if (job == "result") {
            Job::onPoolAs(piece, &pool, QString(), [held = std::move(held)] { return 1; }, [&w](int) { w.answered(); });
        } else {
            Job::onPoolAs(piece, &pool, QString(), [held = std::move(held)] {}, [&w] { w.answered(); });
        }
        QTRY_VERIFY(watch.letGo || !w.keptAtAnswer.isEmpty());
        deliver();   // an answer sent before the job let go arrives now
        watch.goOn.release();
        QTRY_COMPARE(w.keptAtAnswer, QList<bool>{false});
        pool.waitForDone();
    }

    // Every kind of worker reaches an open window, and reaches a window that
    // closed while its report was on its way no more.
    void workersStopAtTheClose_data()
    {
        QTest::addColumn<QString>("worker");
        QTest::addColumn<QString>("call");
        QTest::addColumn<bool>("close");
        const QList<QPair<QString, QString>> workers{{"folder check", "exists 1"}};
        for (const auto &worker : workers) {
            QTest::newRow(qPrintable(worker.first + ", open")) << worker.first << worker.second << false;
            QTest::newRow(qPrintable(worker.first + ", closed")) << worker.first << worker.second << true;
        }
    }
    void workersStopAtTheClose()
    {
        QFETCH(QString, worker);
        QFETCH(QString, call);
        QFETCH(bool, close);
        Window w;
        WindowRelay::cutOnClose(&w);
        w.show();
        QThreadPool pool;
        pool.start(new FolderCheck(m_dir.path(), WindowRelay::of(&w), &w));
        pool.waitForDone();
        if (close)
            w.close();
        deliver();
        QCOMPARE(w.calls, close ? QStringList() : QStringList{call});
    }
};

QTEST_MAIN(TstWindowRelay)
#include "tst_windowrelay.moc"
