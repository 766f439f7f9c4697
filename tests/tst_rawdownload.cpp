// The RAW download: the image-time records, finding the RAW folder, naming
// each RAW file after the photo shot at the same second, never losing a RAW
// file, and the small window that shows it.

#include "appmessagebox.h"
#include "cr2downloadrunnable.h"
#include "cr2downloadwindow.h"
#include "filefixture.h"
#include "job.h"
#include "jobtracker.h"
#include "rawdownload.h"
#include "samplejpeg.h"
#include "sentinel.h"
#include "simulatedshare.h"
#include "testenv.h"
#include "toplevel.h"

#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

Q_DECLARE_METATYPE(QList<ImageTimeFile::Pair>)

namespace {

QDateTime at(int second)
{
    return QDateTime({2023, 5, 7}, {13, 5, second});
}

// A RAW file as cameras begin one: TIFF data with the shooting time.
QByteArray raw(int second, const QByteArray &body = "raw data")
{
    return SampleJpeg::rawFile(at(second), body);
}

QByteArray photo(int second)
{
    return SampleJpeg::encode(QImage(64, 48, QImage::Format_RGB32), 1, at(second));
}

QStringList namesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files, QDir::Name);
}

// Takes the worker's answers as its job would: a job that runs from its
// making.
class Receiver : public JobOf<JobOutcome>
{
public:
    Receiver() : JobOf(QStringLiteral("原片下载测试")) { setRunning(); }

    QList<QPair<int, int>> progress;
    bool finished = false;
    QString tip;

    RawDownloadAnswers answers()
    {
        const JobPiece held = piece(JobPiece::OnStop::Finish);
        return {{held, this, &Receiver::onDownloadProcess}, {held, this, &Receiver::onDownloadFinish}};
    }
    void onDownloadProcess(int max, int value) { progress << qMakePair(max, value); }
    void onDownloadFinish(bool ok, QString text)
    {
        finished = ok;
        tip = text;
    }
};

} // namespace

class TstRawDownload : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;
    QString m_case;

    // "照片/" of an order with photos A-001 (shot at :01) and A-002 (:02)
    // and the RAW folder "新建文件夹" with `raws` (name -> bytes).
    QString makePhotoDir(const QMap<QString, QByteArray> &raws)
    {
        const QString photos = m_case + "照片/";
        FileFixture::write(photos + "A-001.jpg", photo(1));
        FileFixture::write(photos + "A-002.jpg", photo(2));
        for (auto it = raws.begin(); it != raws.end(); ++it)
            FileFixture::write(photos + "新建文件夹/" + it.key(), it.value());
        return photos;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        AppMessageBox::clearCalls();
        m_case = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QString::fromUtf8(QTest::currentDataTag())) + "/";
        QVERIFY(QDir().mkpath(m_case));
    }

    void parsePairList_data()
    {
        using Pairs = QList<ImageTimeFile::Pair>;
        QTest::addColumn<QString>("text");
        QTest::addColumn<Pairs>("pairs");
        QTest::newRow("one record") << "A-001>13:05:12 14:22:33|" << Pairs{{"A-001", "13:05:12 14:22:33"}};
        QTest::newRow("a>b|c") << "a>b|c" << Pairs{{"a", "b"}};
        QTest::newRow("a>b>c") << "a>b>c" << Pairs{};
        QTest::newRow("a single |") << "|" << Pairs{};
        QTest::newRow("empty fields") << ">t|n>||" << Pairs{{"", "t"}, {"n", ""}};
    }
    void parsePairList()
    {
        QFETCH(QString, text);
        QFETCH(QList<ImageTimeFile::Pair>, pairs);
        CR2DownloadRunnable worker({}, QString(), QString(), text);
        QCOMPARE(worker.pairList, pairs);
        QCOMPARE(worker.parsePairList(text), pairs);
    }

    // The RAW folder is the first sub-folder holding a cr2 or nef file.
    void findRawDir()
    {
        FileFixture::write(m_case + "a/x.NEF", "nef");
        QString found;
        QVERIFY(CR2DownloadRunnable::findRawDir(m_case, found));
        QCOMPARE(found, m_case + "a");
        FileFixture::write(m_case + "b/y.cr2", "cr2");
        QVERIFY(CR2DownloadRunnable::findRawDir(m_case, found));
        QVERIFY(found == m_case + "a" || found == m_case + "b");
        QVERIFY(!CR2DownloadRunnable::findRawDir(m_case + "a", found));  // RAW files lying in the root itself
        QVERIFY(!CR2DownloadRunnable::findRawDir(m_case + "none", found));
        QVERIFY(CR2DownloadRunnable::dirHasEntries(m_case));
        QVERIFY(QDir().mkpath(m_case + "empty"));
        QVERIFY(!CR2DownloadRunnable::dirHasEntries(m_case + "empty"));
    }

    // A RAW file takes the name of the first record of its time, else of the
    // first photo of the folder shot then, else keeps its own.
    void matching_data()
    {
        QTest::addColumn<QString>("pairs");
        QTest::addColumn<int>("second");
        QTest::addColumn<QString>("name");
        QTest::newRow("record") << "A-001>23:05:07 13:05:01|" << 1 << "A-001";
        QTest::newRow("first record of the time") << "X>23:05:07 13:05:01|Y>23:05:07 13:05:01|" << 1 << "X";
        QTest::newRow("record wins over the folder") << "B-009>23:05:07 13:05:02|" << 2 << "B-009";
        QTest::newRow("no records: the folder") << "" << 2 << "A-002";
        QTest::newRow("no record of the time: the folder") << "Z>23:05:07 13:05:09|" << 1 << "A-001";
        QTest::newRow("nothing") << "" << 7 << "IMG_0007";
    }
    void matching()
    {
        QFETCH(QString, pairs);
        QFETCH(int, second);
        QFETCH(QString, name);
        const QString photos = makePhotoDir({{"IMG_0007.CR2", raw(second)}});
        CR2DownloadRunnable worker({}, photos, m_case + "local", pairs);
        QCOMPARE(worker.matchByShotTime(photos, photos + "新建文件夹/IMG_0007.CR2", "IMG_0007"), name);
        QCOMPARE(worker.matchByShotTime(photos, photos + "新建文件夹/missing.CR2", "fallback"), QStringLiteral("fallback"));
        QString time;
        QVERIFY(CR2DownloadRunnable::getPicShotTime(photos + "新建文件夹/IMG_0007.CR2", time));
        QCOMPARE(time, at(second).toString("yy:MM:dd HH:mm:ss"));
    }

    // Every RAW file arrives under its photo's name, two of one second both,
    // a different file already in the local folder stays; then the RAW
    // folder goes.
    void download()
    {
        const QString photos = makePhotoDir({{"IMG_0001.CR2", raw(1, "first")},
                                             {"IMG_0011.CR2", raw(1, "same second")},
                                             {"IMG_0002.nef", raw(2)},
                                             {"IMG_0003.CR2", raw(3)},
                                             {"notes.txt", "not a raw file"}});
        const QString local = m_case + "local/";
        FileFixture::write(local + "A-002.nef", "an earlier download of something else");
        Receiver receiver;
        CR2DownloadRunnable worker(receiver.answers(), photos, local, "A-001>23:05:07 13:05:01|");
        QString tip;
        QVERIFY(worker.downLoad(photos, local, tip));
        QCOMPARE(tip, QStringLiteral("下载完毕！\n\n"));
        QCOMPARE(namesIn(local), (QStringList{"A-001(1).CR2", "A-001.CR2", "A-002(1).nef", "A-002.nef", "IMG_0003.CR2",
                                              "notes.txt"}));
        QCOMPARE(FileFixture::read(local + "A-002.nef"), QByteArray("an earlier download of something else"));
        QCOMPARE(FileFixture::read(local + "A-002(1).nef"), raw(2));
        QStringList bodies{FileFixture::read(local + "A-001.CR2"), FileFixture::read(local + "A-001(1).CR2")};
        bodies.sort();
        QCOMPARE(bodies, (QStringList{raw(1, "first"), raw(1, "same second")}));
        QVERIFY(!QFileInfo::exists(photos + "新建文件夹"));
        QCOMPARE(namesIn(photos), (QStringList{"A-001.jpg", "A-002.jpg"}));

        // One report per file, at its place in the listing ("." and ".." count).
        QTRY_COMPARE(receiver.progress.size(), 5);
        for (const auto &p : receiver.progress)
            QCOMPARE(p.first, 7);
        QVERIFY(std::is_sorted(receiver.progress.begin(), receiver.progress.end()));

        // The same download again finds everything in place.
        FileFixture::write(photos + "新建文件夹/IMG_0003.CR2", raw(3));
        QVERIFY(worker.downLoad(photos, local, tip));
        QCOMPARE(namesIn(local).size(), 6);
    }

    // A RAW file without a whole copy keeps the RAW folder, and the user is told.
    void failedCopyKeepsTheRawFolder()
    {
        const QString photos = makePhotoDir({{"IMG_0001.CR2", raw(1)}, {"IMG_0002.CR2", raw(2)}});
        const QString local = m_case + "local/";
        QVERIFY(QDir().mkpath(local));
        if (!FileFixture::setFolderReadOnly(local, true))
            QSKIP("no read-only folder here");
        CR2DownloadRunnable worker({}, photos, local, QString());
        QString tip;
        QVERIFY(worker.downLoad(photos, local, tip));
        FileFixture::setFolderReadOnly(local, false);
        QVERIFY(tip.startsWith(QStringLiteral("下载完毕！\n\n拷贝原图照片未成功，照片名：")));
        QVERIFY(tip.contains(QStringLiteral("有原图未拷贝成功，原图目录已保留。路径为：")));
        QCOMPARE(namesIn(photos + "新建文件夹"), (QStringList{"IMG_0001.CR2", "IMG_0002.CR2"}));
    }

    // A file whose name Windows reads as a device would be read from that
    // device there. A RAW file of such a name is never opened: it is named
    // with why and stays with its folder. A photo of such a name is never
    // read for its time: the RAW file shot then keeps its own name.
    void deviceNamesAreNeverOpened()
    {
        const QString photos = makePhotoDir({{"IMG_0001.CR2", raw(1)}, {"CON.CR2", raw(2)}, {"IMG_0003.CR2", raw(3)}});
        QVERIFY(FileFixture::write(photos + "AUX.jpg", photo(3)));
        const QString local = m_case + "local/";
        Receiver receiver;
        CR2DownloadRunnable worker(receiver.answers(), photos, local, QString());
        QString tip;
        QVERIFY(worker.downLoad(photos, local, tip));
        const QString rawDir = photos + "新建文件夹";
        QCOMPARE(tip, QStringLiteral("下载完毕！\n\n拷贝原图照片未成功，照片名：") + rawDir
                          + QStringLiteral("/CON.CR2（名称是Windows的设备名）\n有原图未拷贝成功，原图目录已保留。路径为：")
                          + rawDir + QLatin1Char('\n'));
        QCOMPARE(namesIn(local), (QStringList{"A-001.CR2", "IMG_0003.CR2"}));
        QCOMPARE(namesIn(rawDir), (QStringList{"CON.CR2", "IMG_0001.CR2", "IMG_0003.CR2"}));
        QTRY_COMPARE(receiver.progress.size(), 3);
    }

    // Without a RAW folder every file of the photo folder is copied under its
    // own name; sub-folders are skipped and nothing is deleted.
    void photoFolderWithoutRaw()
    {
        const QString photos = makePhotoDir({});
        FileFixture::write(photos + "IMG_0009.CR2", raw(9));
        FileFixture::write(photos + "sub/x.jpg", "x");
        const QString local = m_case + "local";
        CR2DownloadRunnable worker({}, photos, local, QString());
        QString tip;
        QVERIFY(worker.downLoad(photos, local, tip));
        QCOMPARE(tip, QStringLiteral("下载完毕！\n\n"));
        QCOMPARE(namesIn(local), (QStringList{"A-001.jpg", "A-002.jpg", "IMG_0009.CR2"}));
        QCOMPARE(namesIn(photos).size(), 3);
    }

    void cannotStart()
    {
        QVERIFY(QDir().mkpath(m_case + "empty"));
        CR2DownloadRunnable worker({}, QString(), QString(), QString());
        QString tip;
        QVERIFY(!worker.downLoad(m_case + "empty", m_case + "local", tip));
        QCOMPARE(tip, QStringLiteral("毛底目录为空"));
        const QString photos = makePhotoDir({});
        QVERIFY(!worker.downLoad(photos, m_case + "no/parent", tip));
        QCOMPARE(tip, QStringLiteral("创建本地目录失败，目录为：") + m_case + "no/parent\\");

        // No folder is never the drive's root: nothing is listed, copied or removed.
        const QString local = m_case + "local/";
        QVERIFY(!worker.downLoad(QString(), local, tip));
        QCOMPARE(tip, QStringLiteral("毛底目录为空"));
        QVERIFY(!worker.downLoad(QStringLiteral(" "), local, tip));
        QCOMPARE(tip, QStringLiteral("毛底目录为空"));
        QVERIFY(!QFileInfo::exists(local));
        const QString withRaw = makePhotoDir({{"IMG_0001.CR2", raw(1)}});
        QVERIFY(!worker.downLoad(withRaw, QString(), tip));
        QCOMPARE(tip, QStringLiteral("创建本地目录失败，目录为："));
        QVERIFY(QFileInfo::exists(withRaw + "新建文件夹/IMG_0001.CR2"));
    }

    // "ImageTime.txt" lies on a share: a record whose name is not a plain
    // file name is skipped and named, the RAW file takes the name of the
    // photo shot then, and nothing lands beside the local folder.
    void hostileRecords_data()
    {
        QTest::addColumn<QString>("name");   // "{case}" stands for this case's folder
        QTest::newRow("up, slash") << "../localX/A";
        QTest::newRow("up, backslash") << "..\\localX\\A";
        QTest::newRow("absolute") << "{case}localX/A";
        QTest::newRow("drive") << "C:A";
        QTest::newRow("dotdot") << "..";
        QTest::newRow("empty") << "";
    }
    void hostileRecords()
    {
        QFETCH(QString, name);
        name.replace("{case}", m_case);
        const QString photos = makePhotoDir({{"IMG_0001.CR2", raw(1)}});
        Sentinel beside(m_case + "localX");
        FileFixture::write(m_case + "ImageTime.txt", (name + ">23:05:07 13:05:01|").toLocal8Bit());
        auto *w = new CR2DownLoadWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<CR2DownLoadWindow> guard(w);
        w->show();
        w->startDownload(m_case + "ImageTime.txt", photos, m_case + "local");
        QTRY_VERIFY(!guard);

        QVERIFY2(beside.changes().isEmpty(), qPrintable(beside.changes()));
        QCOMPARE(namesIn(m_case + "local"), QStringList{"A-001.CR2"});
        QCOMPARE(QDir(m_case + "local").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).size(), 1);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().text,
                 QStringLiteral("下载结束，有拍摄时间记录已跳过！\n\n拍摄时间记录的照片名不可用，已跳过，照片名：") + name
                     + QLatin1Char('\n'));
        QVERIFY(!QFileInfo::exists(photos + "新建文件夹"));
    }

    // The download as a job of the program: one at a time; one that cannot
    // start ends Refused with the text for the user, one that ran ends Done
    // with what it did; either ends by itself.
    void downloadJob_data()
    {
        QTest::addColumn<bool>("photos");
        QTest::addColumn<int>("end");
        QTest::addColumn<QString>("tip");
        QTest::newRow("ran") << true << int(JobEnd::Done) << QStringLiteral("下载完毕！\n\n");
        QTest::newRow("no photo folder") << false << int(JobEnd::Refused) << QStringLiteral("毛底目录为空");
    }
    void downloadJob()
    {
        QFETCH(bool, photos);
        QFETCH(int, end);
        const QString photoDir = photos ? makePhotoDir({{"IMG_0001.CR2", raw(1)}}) : m_case + "none/";
        RawDownload job;
        QSignalSpy progressed(&job, &RawDownload::progressed);
        QSignalSpy ended(&job, &Job::ended);
        QCOMPARE(job.start(QString(), photoDir, m_case + "local").start, RawDownload::Start::Started);
        QCOMPARE(job.start(QString(), photoDir, m_case + "local").start, RawDownload::Start::Running);
        QVERIFY(ended.wait());
        QCOMPARE(int(job.end()), end);
        QTEST(job.result().tip, "tip");
        QCOMPARE(progressed.isEmpty(), !photos);
        QCOMPARE(namesIn(m_case + "local"), photos ? QStringList{"A-001.CR2"} : QStringList());
    }

    // A download that ran but left a file not copied is no success: it ends
    // Failed, its text naming the file.
    void aFileNotCopiedFailsTheDownload()
    {
        const QString photoDir = makePhotoDir({{"IMG_0001.CR2", raw(1)}, {"CON.CR2", raw(2)}});
        RawDownload job;
        QSignalSpy ended(&job, &Job::ended);
        QCOMPARE(job.start(QString(), photoDir, m_case + "local").start, RawDownload::Start::Started);
        QVERIFY(ended.wait());
        QCOMPARE(job.end(), JobEnd::Failed);
        QVERIFY2(job.result().tip.contains(QStringLiteral("CON.CR2（名称是Windows的设备名）")), qPrintable(job.result().tip));
    }

    // The window: its title and bar, then the result box, then it closes.
    void window()
    {
        const QString photos = makePhotoDir({{"IMG_0001.CR2", raw(1)}});
        FileFixture::write(m_case + "ImageTime.txt", "  A-001>23:05:07 13:05:01|\n");
        QCOMPARE(CR2DownLoadWindow::readTextFile(m_case + "ImageTime.txt"), QStringLiteral("A-001>23:05:07 13:05:01|"));
        QCOMPARE(CR2DownLoadWindow::readTextFile(m_case + "missing.txt"), QString());
        auto *w = new CR2DownLoadWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<CR2DownLoadWindow> guard(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("正在下载照片..."));
        QVERIFY(!(w->windowFlags() & Qt::WindowCloseButtonHint));
        auto *bar = w->findChild<QProgressBar *>("progressBar");
        QCOMPARE(bar->maximum(), 0);
        // A listing that ends with a folder reports past its last file.
        w->setDownloadProgress(4, 3);
        QCOMPARE(bar->value(), 3);
        w->setDownloadProgress(3, 5);
        QCOMPARE(bar->value(), 3);
        w->setDownloadProgress(0, 0);
        w->show();
        w->startDownload(m_case + "ImageTime.txt", photos, m_case + "local");
        // Its result comes through the event loop: until then the window stays.
        QVERIFY(w->isDownloading());
        w->close();
        QVERIFY(guard && w->isVisible());
        QTRY_VERIFY(!guard);
        QCOMPARE(AppMessageBox::calls().size(), 1);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("提示"));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("下载完毕！\n\n"));
        QVERIFY(AppMessageBox::lastCall().hasParent);
        // An acknowledgement: 确定, not 是(Y).
        QCOMPARE(AppMessageBox::lastCall().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(namesIn(m_case + "local"), QStringList{"A-001.CR2"});
    }

    // A window that goes before its download has reported, deleted or
    // deleted later: the download ends on the pool and reports to nobody. It
    // is a job of the program meanwhile, which ends by itself.
    void aWindowThatGoesLeavesItsDownload_data()
    {
        QTest::addColumn<bool>("later");
        QTest::newRow("deleted") << false;
        QTest::newRow("deleted later") << true;
    }
    void aWindowThatGoesLeavesItsDownload()
    {
        QFETCH(bool, later);
        const QString more = m_case + "more/";
        FileFixture::write(more + "a.jpg", photo(1));
        for (int i = 0; i < 50; ++i)
            FileFixture::write(more + QStringLiteral("新建文件夹/IMG_%1.CR2").arg(i, 4, 10, QLatin1Char('0')), raw(i % 60));
        auto *gone = new CR2DownLoadWindow;
        const QPointer<CR2DownLoadWindow> guard(gone);
        gone->show();
        gone->startDownload(QString(), more, m_case + "local2");
        if (later) {
            gone->deleteLater();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        } else {
            delete gone;
        }
        QVERIFY(guard.isNull());
        QCOMPARE(JobTracker::instance().active().size(), 1);
        QCOMPARE(JobTracker::instance().active().first()->doing(), QStringLiteral("下载原片"));
        QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 30000);
        QCOMPARE(namesIn(m_case + "local2").size(), 50);
        QVERIFY(AppMessageBox::calls().isEmpty());
    }

    // The server stops answering as a photo is copied (held from its first
    // look on, when the copy opens it): the window names both folders below
    // its bar, the copy being compared with its source then; once the server
    // answers, the line goes and the download ends as ever.
    void aHeldServerIsNamedBelowTheBar()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString photos = m_case + "照片/";
        FileFixture::write(photos + "A-001.jpg", photo(1));
        auto *w = new CR2DownLoadWindow;
        w->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<CR2DownLoadWindow> guard(w);
        w->show();
        auto *stall = w->findChild<QLabel *>("stallLabel");
        QVERIFY(stall && !stall->isVisible());
        {
            SimulatedShare::Scope server(photos);
            SimulatedShare::afterLook(photos + "A-001.jpg", [] { SimulatedShare::hold(); });
            w->startDownload(QString(), photos, m_case + "local");
            QTRY_VERIFY_WITH_TIMEOUT(stall->isVisible(), Job::kStallMs + 5000);
            QVERIFY2(stall->text().startsWith(QStringLiteral("服务器没有响应（已等待")), qPrintable(stall->text()));
            QVERIFY2(stall->text().endsWith(QStringLiteral("）：从") + QDir::toNativeSeparators(m_case + "照片")
                                            + QStringLiteral("复制到") + QDir::toNativeSeparators(m_case + "local")),
                     qPrintable(stall->text()));
            QCOMPARE(stall->palette().color(QPalette::WindowText), QColor(Qt::red));
            QVERIFY(SimulatedShare::heldCalls() > 0);
        }
        QTRY_VERIFY_WITH_TIMEOUT(!guard, 10000);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("下载完毕！\n\n"));
        QCOMPARE(namesIn(m_case + "local"), QStringList{"A-001.jpg"});
    }
};

QTEST_MAIN(TstRawDownload)
#include "tst_rawdownload.moc"
