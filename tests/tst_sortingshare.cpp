// The sorting tools with their roots on a network share (the simulated
// share: every file-system call below its root is a round trip, counted per
// thread, and can be held as a server gone from the network does). For each
// tool's run through its window: the window's thread makes no call on the
// share, each sorted photo costs few calls on the share it comes from, and
// with the share held the window goes on answering, says what it waits for
// and closes at once.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "exportn8result.h"
#include "filedialogs.h"
#include "filefixture.h"
#include "jobtracker.h"
#include "messageboxdialog.h"
#include "n8selectionfixture.h"
#include "searchorder.h"
#include "simulatedshare.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "splitaftersample.h"
#include "testcontext.h"
#include "testenv.h"
#include "toplevel.h"
#include "windowwork.h"

#include <QDir>
#include <QDirIterator>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

// Releases a held share after a long while, so that a window that does wait
// for it ends its wait and the test fails on what it asserts next instead of
// hanging. Stopped as soon as the test has its answer.
class Watchdog
{
public:
    Watchdog()
        : m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (!m_done.wait_for(lock, std::chrono::seconds(20), [this] { return m_stopped; }))
                  SimulatedShare::release();
          })
    {
    }
    ~Watchdog()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stopped = true;
        }
        m_done.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_stopped = false;
    std::thread m_thread;
};

const int kPhotos = 20;

} // namespace

class TstSortingShare : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_share;    // the share's root: the orders, the N8 share and the save folders
    QString m_orders;
    int m_outs = 0;
    QMap<QString, QJsonObject> m_goods;

    // A fresh save folder on the share.
    QString saveFolder()
    {
        const QString folder = m_share + QStringLiteral("/save%1").arg(++m_outs);
        QDir().mkpath(folder);
        return folder;
    }

    static ShopContext n8Shop()
    {
        ShopContext s = SortingFixture::ordinaryShop();
        s.n8IsDownloadAll = QStringLiteral("0");
        s.n8BigImg = QStringLiteral("1");
        return s;
    }

    // The tool's window with the order ticked and `save` in its field.
    SortingWindow *window(int tool, const QString &save)
    {
        SortingWindow *w = nullptr;
        if (tool == 0)
            w = new SearchOrder(nullptr, SortingFixture::ordinaryShop(), TestContext::session());
        else if (tool == 1)
            w = new SplitAfterSample(nullptr, SortingFixture::ordinaryShop(), TestContext::session());
        else
            w = new ExportN8Result(nullptr, n8Shop(), TestContext::session());
        w->setAttribute(Qt::WA_DeleteOnClose);
        if (tool == 2)
            w->orderList() << N8SelectionFixture::order(m_share, "N", "0512-Li");
        else
            w->orderList() << SortingFixture::order("PS", "KS", m_orders + "/S/");
        w->refreshTableView();
        child<QLineEdit>(w, "pathLineEdit")->setText(save);
        return w;
    }

    // Presses the start button and waits for the run's end: the sorting
    // run's report, or the export's box. False when it did not end whole.
    static bool runToItsEnd(int tool, SortingWindow *w)
    {
        SortingEnds ends(w->run());
        QSignalSpy finished(&ends, &SortingEnds::finished);
        child<QPushButton>(w, "pushButton_separate")->click();
        if (tool == 2) {
            auto *n8 = static_cast<ExportN8Result *>(w);
            if (!QTest::qWaitFor([n8] { return !n8->isSeparating(); }, 30000))
                return false;
            return !AppMessageBox::calls().isEmpty()
                && AppMessageBox::lastCall().text.contains(QStringLiteral("N8导出完成"));
        }
        if (!finished.wait(30000))
            return false;
        return finished.first().at(3).toInt() == 0;
    }

    struct ShareRun {
        bool whole = false;          // the run ended, nothing failed
        quint64 windowCalls = 0;     // on the share, from the window's thread
        quint64 otherCalls = 0;
    };
    // One run of the tool's window into `save`, with the share's root at
    // `root`, each call on it taking `delay` microseconds.
    ShareRun runOnShare(int tool, const QString &save, const QString &root, int delay)
    {
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        AppMessageBox::setResponder([](const AppMessageBox::Call &) { return AppMessageBox::Answer{QMessageBox::Ok, -1}; });
        QPointer<SortingWindow> w = window(tool, save);
        ShareRun run;
        {
            SimulatedShare::Scope share(root, delay);
            SimulatedShare::resetCounts();
            run.whole = runToItsEnd(tool, w);
            run.windowCalls = SimulatedShare::windowThreadCalls();
            run.otherCalls = SimulatedShare::otherThreadCalls();
        }
        w->close();
        if (!QTest::qWaitFor([&w] { return w.isNull(); }))
            QTest::qFail("the closed window was not deleted", __FILE__, __LINE__);
        return run;
    }

    static int filesBelow(const QString &folder)
    {
        int n = 0;
        QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QVERIFY(m_dir.isValid());
        m_share = m_dir.filePath("share");
        m_orders = m_share + "/orders";
        // Order S: finished photos, their RAW files, rejected photos, a marked
        // photo and a design image; an album with every photo, a frame with
        // half of them.
        const QString order = m_orders + "/S/";
        QStringList names;
        for (int i = 1; i <= kPhotos; ++i) {
            names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
            QVERIFY(SortingFixture::writePhoto(order + "成品/" + names.last()));
            if (i <= 5)
                QVERIFY(FileFixture::write(order + "照片/新建文件夹/" + names.last().chopped(4) + ".CR2", "raw"));
        }
        for (const char *name : {"汰片/x1.jpg", "汰片/x2.jpg", "marks/p01.jpg", "设计/d.jpg", "设计缩略图100/d.jpg"})
            QVERIFY(SortingFixture::writePhoto(order + QString::fromUtf8(name)));
        const QJsonObject album{{"id", "1"}, {"goodname", "相册"}, {"goodtypename", "相册类"}, {"goodamount", "1"},
                                {"isems", "1"}, {"parentid", "0"}, {"ishomemade", "1"}, {"factoryname", "本店"},
                                {"picpath", names.join('|')}};
        const QJsonObject frame{{"id", "2"}, {"goodname", "框"}, {"goodtypename", "框类"}, {"goodamount", "1"},
                                {"isems", "1"}, {"parentid", "0"}, {"ishomemade", "0"}, {"factoryname", "外厂"},
                                {"picpath", names.mid(0, kPhotos / 2).join('|')}};
        m_goods.insert("PS", QJsonObject{{"code", "1"}, {"order", QJsonObject{{"ordergoods0", QJsonArray{album, frame}}}}});
        // The N8 export's selection of the same order, and its finished photos.
        QVERIFY(N8SelectionFixture::writeSelection(m_share, "0512-Li"));
        QVERIFY(N8SelectionFixture::writeOrderFolder(m_share, "N"));
    }

    void init() { AppMessageBox::clearCalls(); }

    void cleanup()
    {
        AppMessageBox::setResponder(nullptr);
        while (MessageBoxDialog *report = visibleTopLevel<MessageBoxDialog>())
            report->close();
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 30000);
    }

    // A whole run with everything on the share (the order's folder, the N8
    // share, the save folder): the window's thread makes no call on it.
    void windowThreadLeavesTheShare_data() { SortingFixture::addToolRows(); }
    void windowThreadLeavesTheShare()
    {
        QFETCH(int, tool);
        const ShareRun run = runOnShare(tool, saveFolder(), m_share, 100);
        QVERIFY(run.whole);
        QCOMPARE(run.windowCalls, quint64(0));
        QVERIFY(run.otherCalls > 0);
    }

    // The calls on the share the photos come from (the order's folder, or
    // the N8 share): at most ten per sorted photo.
    void fewCallsPerSortedPhoto_data() { SortingFixture::addToolRows(); }
    void fewCallsPerSortedPhoto()
    {
        QFETCH(int, tool);
        const QString save = saveFolder();
        const ShareRun run = runOnShare(tool, save, tool == 2 ? m_share + "/N8" : m_orders + "/S", 0);
        QVERIFY(run.whole);
        const quint64 calls = run.windowCalls + run.otherCalls;
        // The sorted photos: the order's finished photos, or the files the
        // export placed.
        const int sorted = tool == 2 ? filesBelow(save) : kPhotos;
        QVERIFY(sorted > 0);
        qInfo("%llu calls on the source share for %d sorted photos: %.1f per photo", calls, sorted,
              double(calls) / sorted);
        QVERIFY2(calls <= quint64(10 * sorted), qPrintable(QString::number(double(calls) / sorted)));
    }

    // The share stops answering while the run works: the window goes on
    // answering and shows that the run is waiting, its close goes at once
    // (the share still held), and when the share answers again nothing
    // reaches the closed window.
    void heldShareClosesAtOnce_data() { SortingFixture::addToolRows(); }
    void heldShareClosesAtOnce()
    {
        QFETCH(int, tool);
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const QString save = saveFolder();
        QPointer<SortingWindow> w = window(tool, save);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        {
            SimulatedShare::Scope share(m_share);
            SimulatedShare::hold();
            Watchdog watchdog;
            child<QPushButton>(w, "pushButton_separate")->click();
            QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 10000);
            // It answers and says what it waits for.
            QCoreApplication::processEvents();
            auto *label = child<QLabel>(w, "label");
            QVERIFY(label->isVisible());
            if (tool != 2)
                QVERIFY2(label->text().startsWith(QStringLiteral("正在")), qPrintable(label->text()));
            else
                QVERIFY(!label->text().isEmpty());

            w->close();
            QTRY_VERIFY(w.isNull());
            // Closed while the share still holds the run's calls.
            QVERIFY(SimulatedShare::heldCalls() > 0);
            QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
            SimulatedShare::release();
        }
        // The run the window let go ends once the share answers.
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 30000);
        QCoreApplication::processEvents();
        QVERIFY(AppMessageBox::calls().isEmpty());
        QVERIFY(!visibleTopLevel<MessageBoxDialog>());
    }

    // "选择路径" with the save folder on a share that stopped answering: the
    // window asks the share nothing itself and goes on answering; once the
    // share answers, the dialog opens at the save folder.
    void selectPathAsksThePool()
    {
        const QString save = saveFolder();
        QPointer<SortingWindow> w = window(0, save);
        QList<FileDialogs::Call> asked;
        FileDialogs::setResponder([&](const FileDialogs::Call &call) {
            asked << call;
            return QStringList{QString()};
        });
        {
            SimulatedShare::Scope share(m_share);
            SimulatedShare::hold();
            Watchdog watchdog;
            child<QPushButton>(w, "selectPathButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 10000);
            QCoreApplication::processEvents();
            QVERIFY(asked.isEmpty());
            // A second press while the check is out opens no second dialog.
            child<QPushButton>(w, "selectPathButton")->click();
            QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
            SimulatedShare::release();
            QTRY_COMPARE(asked.size(), 1);
            QTRY_VERIFY_WITH_TIMEOUT(!w->folderChecks()->isWaiting(), 10000);
            QCoreApplication::processEvents();
            QCOMPARE(asked.size(), 1);
            QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        }
        FileDialogs::setResponder(nullptr);
        QCOMPARE(asked.first().dir, save);
        QCOMPARE(child<QLineEdit>(w, "pathLineEdit")->text(), save);
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    // The N8 export names the order it prepares before its first call on
    // the share that holds the order: while that call waits, the label says
    // which order the export is at.
    void n8ExportNamesTheOrderBeforeWaiting()
    {
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        QPointer<SortingWindow> w = window(2, saveFolder());
        {
            SimulatedShare::Scope share(m_orders);
            SimulatedShare::hold();
            Watchdog watchdog;
            child<QPushButton>(w, "pushButton_separate")->click();
            QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 10000);
            QTRY_COMPARE(child<QLabel>(w, "label")->text(),
                         QStringLiteral("开始准备N 服务次2的检查并创建路径，请稍后..."));
            w->close();
            QTRY_VERIFY(w.isNull());
            SimulatedShare::release();
        }
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 30000);
        QCoreApplication::processEvents();
    }
};

QTEST_MAIN(TstSortingShare)
#include "tst_sortingshare.moc"
