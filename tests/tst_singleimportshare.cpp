// The single-order import window with its order folders on a share that
// answers slowly or not at all: the window's thread never waits on the
// share while it looks the order up, imports, deletes or starts over, and
// with the share hanging it closes at once; what it left running ends
// without it, and the back end still hears of it.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "filedialogs.h"
#include "filefixture.h"
#include "heldshare.h"
#include "importphototoserver.h"
#include "job.h"
#include "jpegfixture.h"
#include "samplejpeg.h"
#include "simulatedshare.h"
#include "singleimportfixture.h"
#include "testenv.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <condition_variable>
#include <mutex>
#include <thread>

using namespace SingleImportFixture;

namespace {

QStringList jpgs(const QString &folder)
{
    return QDir(folder).entryList({"*.jpg"}, QDir::Files, QDir::Name);
}

// Lets a held share go after a while unless told first that the test got
// on: a window that waits for the share, as it must not, then fails an
// assertion instead of hanging the test.
class ReleaseLater
{
public:
    ReleaseLater()
        : m_thread([this] {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (!m_done.wait_for(lock, std::chrono::seconds(10), [this] { return m_cancelled; })) {
                m_released = true;
                SimulatedShare::release();
            }
        })
    {
    }
    ~ReleaseLater() { cancel(); }
    // True when the share was let go by this, not by the test.
    bool cancel()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_cancelled = true;
        }
        m_done.notify_all();
        if (m_thread.joinable())
            m_thread.join();
        return m_released;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_cancelled = false;
    bool m_released = false;
    std::thread m_thread;
};

} // namespace

class TstSingleImportShare : public SingleImportTest
{
    Q_OBJECT

    QString m_share;   // the share's root: the order folders and photo roots
    QString m_camera;  // the picked photos, on the local disk
    QString server;    // the order's folders on the share
    QString backup;

    QStringList cameraPhotos(int count, int size = 320)
    {
        QStringList files;
        for (int i = 0; i < count; ++i) {
            files << m_camera + QStringLiteral("c%1.jpg").arg(i);
            const QImage picture = JpegFixture::pattern(QSize(size, size * 2 / 3));
            if (!FileFixture::write(files.last(), SampleJpeg::encode(picture, 1, QDateTime({2023, 5, 7}, {10, 2, i}))))
                return {};
        }
        return files;
    }

    // This case's share and camera folders.
    bool initShare()
    {
        m_share = m_case + "share/";
        m_camera = m_case + "camera/";
        server = m_share + "o/";
        backup = m_share + "bak/";
        return QDir().mkpath(m_share) && QDir().mkpath(m_camera);
    }

private slots:
    // Every step of the window that touches the order's folders: the lookup
    // and its listing, a run into a folder there (with its counts, records
    // and the listing after it), a run that makes the order's tree first,
    // a run of finished photos (with its check of what they would replace),
    // the deletion of imported photos, "重新导入" and the RAW download. The
    // window's thread makes no call on the share; the pools make them all.
    void noCallOnTheShareFromTheWindow_data()
    {
        QTest::addColumn<QString>("step");
        QTest::newRow("photos into the order folder") << "photos";
        QTest::newRow("new order tree") << "tree";
        QTest::newRow("finished photos") << "finished";
        QTest::newRow("deletion") << "delete";
        QTest::newRow("重新导入") << "reimport";
        QTest::newRow("RAW download") << "raw";
    }
    void noCallOnTheShareFromTheWindow()
    {
        QFETCH(QString, step);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QVERIFY(initShare());
        const QStringList picked = cameraPhotos(3);
        QCOMPARE(picked.size(), 3);
        if (step == "tree") {
            (*m_backend)->setReply("get_order_path", orderPathReply(QString(), QString()));
            (*m_backend)->setReply("get_order_pic_path",
                                   BackendServer::Reply::json({{"code", "1"}, {"picpath", m_share + "server/"},
                                                               {"bakpicpath", m_share + "backup/"},
                                                               {"homepicpath", m_share + "home/"}}));
            QVERIFY(QDir().mkpath(m_share + "server") && QDir().mkpath(m_share + "backup"));
        } else {
            QVERIFY(makeOrder(server, backup, 2));
            QVERIFY(FileFixture::write(server + "ImageTime.txt", "507K1023-hs-001>23:05:07 10:00:00|"));
            for (const char *folder : {"成品/", "成品缩略图/", "成品缩略图100/"})
                QVERIFY(FileFixture::write(server + folder + "c0.jpg", cameraPhoto(1, 40)));
            QVERIFY(FileFixture::write(server + "照片/新建文件夹/IMG_0001.CR2", "raw"));
            (*m_backend)->setReply("get_order_path", orderPathReply(server, backup));
        }

        SimulatedShare::Scope share(m_share, 200);
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        if (step == "photos" || step == "tree") {
            QVERIFY(chooseKind(w, "importPic1"));
            pickFiles(w, picked);
        } else if (step == "finished") {
            QTRY_COMPARE(w->photoList->count(), 1);
            pickFiles(w, picked);
            AppMessageBox::setResponder([](const AppMessageBox::Call &) { return AppMessageBox::Answer{QMessageBox::Yes}; });
        }
        const int lookups = (*m_backend)->requests("get_order_path").size();
        if (step == "delete") {
            QTRY_COMPARE(w->photoList->count(), 1);
            w->photoList->item(0)->setSelected(true);
            AppMessageBox::setResponder([](const AppMessageBox::Call &) { return AppMessageBox::Answer{QMessageBox::Yes}; });
            QMetaObject::invokeMethod(w, "delListPhotoAction");
            QTRY_COMPARE((*m_backend)->requests("get_order_path").size(), lookups + 1);
            QVERIFY(lookupDone(w));
            QTRY_COMPARE(w->photoList->count(), 0);
        } else if (step == "raw") {
            QTRY_COMPARE(w->photoList->count(), 1);
            FileDialogs::setResponder([this](const FileDialogs::Call &) { return QStringList{m_case + "local"}; });
            QMetaObject::invokeMethod(w, "openRawDownload");
            FileDialogs::setResponder(nullptr);
            QTRY_VERIFY_WITH_TIMEOUT(!AppMessageBox::calls().isEmpty(), 30000);
            QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("下载完毕！\n\n"));
        } else if (step == "reimport") {
            button(w, "reimportButton")->click();
            QVERIFY(m_backend->waitForRequests("updatepicpath"));
        } else {
            button(w, "importButton")->click();
            QTRY_VERIFY_WITH_TIMEOUT(AppMessageBox::calls().size() >= (step == "finished" ? 2 : 1), 30000);
            // The report was accepted: the folder is looked up and listed again
            // (the stand-in still has no folder for a new order).
            QTRY_COMPARE((*m_backend)->requests("get_order_path").size(), lookups + 1);
            QVERIFY(lookupDone(w));
            QTRY_COMPARE(w->photoList->count(), step == "tree" ? 0 : step == "finished" ? 3 : 5);
        }
        QVERIFY(TestEnv::requestsSettled(w));
        const quint64 onWindow = SimulatedShare::windowThreadCalls();
        const quint64 elsewhere = SimulatedShare::otherThreadCalls();
        QCOMPARE(onWindow, quint64(0));
        QVERIFY(elsewhere > 0);

        // The steps did what they do.
        if (step == "photos")
            QCOMPARE(jpgs(server + "照片").size(), 5);
        else if (step == "tree")
            QCOMPARE(jpgs(m_share + "server/2023-05/07/507K1023-2/照片").size(), 3);
        else if (step == "finished")
            QCOMPARE(jpgs(server + "成品").size(), 3);
        else if (step == "delete")
            QVERIFY(jpgs(server + "成品").isEmpty());
        else if (step == "raw")
            QVERIFY(QFileInfo::exists(m_case + "local/IMG_0001.CR2"));
        else
            QVERIFY(!QFileInfo::exists(server + "ImageTime.txt"));
    }

    // A run costs few round trips on the share per photo: each photo's files
    // are written under fresh names and renamed into place, and what the
    // run asks of the order's folders (their listings, its counts, records
    // and clean-up) is asked once per run, not once per photo; the report
    // looks once at each copy it counts (still the file the run placed).
    // The picked photos share one size, so each is compared with those
    // placed before.
    void fewCallsOnTheSharePerPhoto()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QVERIFY(initShare());
        QVERIFY(makeOrder(server, backup, 2));
        const int count = 20;
        const QStringList picked = cameraPhotos(count);
        QCOMPARE(picked.size(), count);
        (*m_backend)->setReply("get_order_path", orderPathReply(server, backup));

        SimulatedShare::Scope share(m_share);
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        pickFiles(w, picked);
        QVERIFY(TestEnv::requestsSettled(w));
        SimulatedShare::resetCounts();
        button(w, "importButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!AppMessageBox::calls().isEmpty(), 30000);
        QCOMPARE(AppMessageBox::calls().first().title, QStringLiteral("导片成功!"));
        QVERIFY(TestEnv::requestsSettled(w));
        const quint64 calls = SimulatedShare::windowThreadCalls() + SimulatedShare::otherThreadCalls();
        QCOMPARE(jpgs(server + "照片").size(), count + 2);
        QCOMPARE(jpgs(backup + "照片").size(), count + 2);
        QVERIFY2(calls <= quint64(21 * count), qPrintable(QStringLiteral("%1 calls per photo").arg(double(calls) / count)));
    }

    // With the share hanging the window goes on answering and closes at
    // once: while it looks the order up, while a run counts the folders,
    // and while a run stores its photos ("是" to the question). Nothing
    // reaches the closed window; once the share answers again the run ends
    // without it: the photos in work are stored and recorded, the others
    // not, and the back end hears what the order gained.
    void closesAtOnceOnAHangingShare_data()
    {
        QTest::addColumn<QString>("held");
        QTest::newRow("lookup") << "lookup";
        QTest::newRow("counts before the run") << "counts";
        QTest::newRow("photos being stored") << "photos";
    }
    void closesAtOnceOnAHangingShare()
    {
        QFETCH(QString, held);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QVERIFY(initShare());
        QVERIFY(makeOrder(server, backup, 1));
        const QStringList picked = cameraPhotos(6, 1200);
        QCOMPARE(picked.size(), 6);
        (*m_backend)->setReply("get_order_path", orderPathReply(server, backup));

        SimulatedShare::Scope share(m_share, held == "photos" ? 2000 : 0);
        AppMessageBox::setResponder([](const AppMessageBox::Call &) { return AppMessageBox::Answer{QMessageBox::Yes}; });
        if (held == "lookup")
            SimulatedShare::hold();
        ImportPhotoToServer *w = openWindow();
        QPointer<ImportPhotoToServer> window(w);
        if (held != "lookup") {
            QVERIFY(lookupDone(w));
            QVERIFY(chooseKind(w, "importPic1"));
            pickFiles(w, picked);
            w->run()->photoPool()->setMaxThreadCount(2);
            if (held == "counts")
                SimulatedShare::hold();
            button(w, "importButton")->click();
            if (held == "photos") {
                QTRY_VERIFY_WITH_TIMEOUT(w->isRunning(), 30000);
                SimulatedShare::hold();
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 30000);
        // The window answers meanwhile.
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->isRunning(), held == "photos");
        {
            ReleaseLater watchdog;
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(!watchdog.cancel(), "the window waited for the share to close");
        }
        QVERIFY(!window);
        QVERIFY(SimulatedShare::heldCalls() > 0);
        const QStringList boxes = boxTexts();
        QCOMPARE(boxes.size(), held == "photos" ? 1 : 0);  // the question, only during a run
        SimulatedShare::release();

        if (held != "photos") {
            QVERIFY(TestEnv::requestsSettled());
            QCOMPARE(boxTexts(), boxes);
            QVERIFY((*m_backend)->requests("updatepicpath").isEmpty());
            return;
        }
        QVERIFY(m_backend->waitForRequests("updatepicpath", 1, 30000));
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        QCOMPARE(boxTexts(), boxes);
        const int stored = jpgs(server + "照片").size() - 1;
        QVERIFY2(stored >= 1 && stored < 6, qPrintable(QString::number(stored)));
        QCOMPARE(jpgs(backup + "照片").size() - 1, stored);
        const BackendServer::Request report = m_backend->lastRequest("updatepicpath");
        QCOMPARE(report.form.value("picnumber"), QString::number(stored));
        QCOMPARE(report.form.value("picbaknumber"), QString::number(stored));
        QCOMPARE(QString::fromLocal8Bit(FileFixture::read(server + "ImageTime.txt")).count('|'), stored);
    }

    // The window opened, or its kind switched, while the share holds every
    // call: the window's thread makes no call on the share and goes on
    // answering (a timer of its own ticks; after a switch to the photos, a
    // key typed into the photo append name shows), nothing of it stands as
    // a window of its own above the others, and within the stall time its
    // red line names the order's folder the listing waits on, counting up.
    // Once the share answers the line goes and the icons come.
    void aHeldShareAtTheLookupIsNamed_data()
    {
        QTest::addColumn<bool>("kindSwitch");
        QTest::newRow("window opened") << false;
        QTest::newRow("kind switched to the photos") << true;
    }
    void aHeldShareAtTheLookupIsNamed()
    {
        QFETCH(bool, kindSwitch);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QVERIFY(initShare());
        QVERIFY(makeOrder(server, backup, 2));
        for (const char *folder : {"成品/", "成品缩略图/", "成品缩略图100/"})
            QVERIFY(FileFixture::write(server + folder + "c0.jpg", cameraPhoto(1, 40)));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, backup));
        ImportPhotoToServer *w = nullptr;
        if (kindSwitch) {
            w = openWindow();
            QVERIFY(lookupDone(w));
            QTRY_COMPARE(w->photoList->count(), 1);
        }
        QLabel *stall = nullptr;
        {
            HeldShare held(m_share);
            SimulatedShare::resetCounts();
            if (kindSwitch)
                button(w, "importPic1")->click();
            else
                w = openWindow();
            stall = child<QLabel>(w, "stallLabel");
            QVERIFY(QTest::qWaitForWindowExposed(w));
            QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 10000);
            QVERIFY(w->loadingLabel->isVisible());
            QCOMPARE(w->loadingLabel->window(), w);
            for (QWidget *top : QApplication::topLevelWidgets())
                QVERIFY2(!top->isVisible() || top == w, top->metaObject()->className());

            int ticks = 0;
            QTimer timer;
            connect(&timer, &QTimer::timeout, [&ticks] { ++ticks; });
            timer.start(20);
            QTRY_VERIFY_WITH_TIMEOUT(stall->isVisible(), Job::kStallMs + 5000);
            QVERIFY2(stall->text().startsWith(QStringLiteral("服务器没有响应（已等待")), qPrintable(stall->text()));
            QVERIFY2(stall->text().contains(QDir::toNativeSeparators(server.chopped(1))), qPrintable(stall->text()));
            const QString first = stall->text();
            QTRY_VERIFY_WITH_TIMEOUT(stall->text() != first, 5000);
            QVERIFY(ticks > 10);
            if (kindSwitch) {
                auto *name = child<QLineEdit>(w, "lineEdit_picAppendName");
                name->setFocus();
                QTest::keyClick(name, Qt::Key_End);
                QTest::keyClick(name, Qt::Key_X);
                QVERIFY2(name->text().endsWith('x'), qPrintable(name->text()));
            }
            QVERIFY(held.stillHeld());
            QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
            QVERIFY(w->loadingLabel->isVisible());
        }
        QVERIFY(lookupDone(w));
        QTRY_VERIFY_WITH_TIMEOUT(!stall->isVisible(), 5000);
        QTRY_COMPARE(w->photoList->count(), kindSwitch ? 2 : 1);
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
    }

    // A share that stops answering while a run stores its photos is named
    // under the progress bar once the call has waited ten seconds, counting
    // up; once the share answers, the line goes and the run ends as ever.
    void aShareThatStopsAnsweringIsNamed()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QVERIFY(initShare());
        QVERIFY(makeOrder(server, backup, 1));
        const QStringList picked = cameraPhotos(2);
        QCOMPARE(picked.size(), 2);
        (*m_backend)->setReply("get_order_path", orderPathReply(server, backup));

        SimulatedShare::Scope share(m_share, 100000);
        ImportPhotoToServer *w = openWindow();
        QVERIFY(lookupDone(w));
        QVERIFY(chooseKind(w, "importPic1"));
        pickFiles(w, picked);
        auto *stall = child<QLabel>(w, "stallLabel");
        button(w, "importButton")->click();
        QTRY_VERIFY_WITH_TIMEOUT(w->isRunning(), 30000);
        QVERIFY(!stall->isVisible());
        {
            HeldShare held(m_share);
            QTRY_VERIFY_WITH_TIMEOUT(stall->isVisible(), Job::kStallMs + 5000);
            QVERIFY2(stall->text().startsWith(QStringLiteral("服务器没有响应（已等待")), qPrintable(stall->text()));
            QVERIFY2(stall->text().contains(QDir::toNativeSeparators(server.chopped(1))), qPrintable(stall->text()));
            const QString first = stall->text();
            QTRY_VERIFY_WITH_TIMEOUT(stall->text() != first, 5000);
            QVERIFY(stall->isVisible());
            QVERIFY(held.stillHeld());
        }
        QTRY_VERIFY_WITH_TIMEOUT(!stall->isVisible(), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!AppMessageBox::calls().isEmpty(), 30000);
        QCOMPARE(AppMessageBox::calls().first().title, QStringLiteral("导片成功!"));
        QVERIFY(!stall->isVisible());
        QCOMPARE(jpgs(server + "照片").size(), 3);
    }

    // "重新导入" with the window closed while the records are being removed
    // (the share hangs): the window closes at once, and once the share
    // answers the records go and the back end is told to forget the folder.
    void reimportClosedDuringTheRemoval()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QVERIFY(initShare());
        QVERIFY(makeOrder(server, backup, 1));
        QVERIFY(FileFixture::write(server + "ImageTime.txt", "507K1023-hs-001>23:05:07 10:00:00|"));
        (*m_backend)->setReply("get_order_path", orderPathReply(server, backup));

        SimulatedShare::Scope share(m_share);
        ImportPhotoToServer *w = openWindow();
        QPointer<ImportPhotoToServer> window(w);
        QVERIFY(lookupDone(w));
        QVERIFY(TestEnv::requestsSettled(w));
        SimulatedShare::hold();
        button(w, "reimportButton")->click();
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("注意"));
        QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 30000);
        {
            ReleaseLater watchdog;
            w->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY2(!watchdog.cancel(), "the window waited for the share to close");
        }
        QVERIFY(!window);
        QVERIFY((*m_backend)->requests("updatepicpath").isEmpty());
        SimulatedShare::release();
        QVERIFY(m_backend->waitForRequests("updatepicpath", 1, 30000));
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("orderpicpath"), QString());
        QCOMPARE(m_backend->lastRequest("updatepicpath").form.value("picnumber"), QStringLiteral("0"));
        QVERIFY(TestEnv::requestsSettled());
        QVERIFY(!QFileInfo::exists(server + "ImageTime.txt"));
        QCOMPARE(AppMessageBox::calls().size(), 1);
    }
};

QTEST_MAIN(TstSingleImportShare)
#include "tst_singleimportshare.moc"
