/*
 * Runs the N8 copy tasks and the photo import tasks on real thread pools against temporary
 * folders, then checks both the files left on disk and the reports that came back. A receiver job
 * hands each task an answer, the task reports through it from its worker, and the handler stores
 * what arrived in plain lists. The reports are seen only once the test's event loop runs, so the
 * pool is waited for first and the lists are polled after that. Nothing else guards those lists,
 * and arrival order is not fixed.
 */
#include "copypicthread.h"
#include "filefixture.h"
#include "job.h"
#include "jpegfixture.h"
#include "n8importthread.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

// Stands in for the batch import run: takes what the N8 copy tasks and the
// photo copies report, each a piece of its work.
class Receiver : public JobOf<JobOutcome>
{
    Q_OBJECT
public:
    // The job is put in its running state at once, since no start call follows and the answers
    // handed out below belong to a job under way.
    Receiver() : JobOf(QStringLiteral("导片测试")) { setRunning(); }

    // Called once per task, so each task holds an answer of its own rather than sharing one.
    N8ImportThread::Answer answer() { return answerTo<N8CopyReport>(&Receiver::copied); }
    CopyPicThread::Answer imports() { return answerTo<QString>(&Receiver::solaImgImport); }
    using Job::stop;

    QStringList messages;
    QList<int> progressed;  // `current` of each stored copy, in arrival order
    QList<int> failed;
    QStringList failedSources;
    QStringList imported;
    int lastTotal = 0;
    QString lastToDir;

    // Sorts a report by its outcome: `stored` decides whether its number goes to `progressed` or
    // to `failed`, so the two lists together hold one entry per file.
    void copied(N8CopyReport report)
    {
        if (!report.folderNote.isEmpty())
            messages << report.folderNote;
        lastTotal = report.total;
        if (report.stored) {
            // The row is the 4 given to the tasks, handed back unchanged. A mismatch returns from
            // this handler before the number is added, so the count waited for in the test would
            // not be reached either.
            QCOMPARE(report.row, 4);
            progressed << report.current;
            lastToDir = report.toDir;
        } else {
            failed << report.current;
            failedSources << report.sourcePath;
        }
    }
    void solaImgImport(QString path) { imported << path; }
};

// A receiver that only counts copies: each file reports once, whatever
// became of it.
class CountingReceiver : public JobOf<JobOutcome>
{
    Q_OBJECT
public:
    CountingReceiver() : JobOf(QStringLiteral("导片测试")) { setRunning(); }

    N8ImportThread::Answer answer() { return answerTo<N8CopyReport>(&CountingReceiver::copied); }
    using Job::stop;

    QList<int> progressed;
    QList<int> totals;
    int messages = 0;

    // Takes stored and failed copies alike, so the size of `progressed` is the number of reports,
    // not of successes.
    void copied(N8CopyReport report)
    {
        messages += report.folderNote.isEmpty() ? 0 : 1;
        progressed << report.current;
        totals << report.total;
    }
};

class TstImportWorkers : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    void n8CopiesReportEveryFile()
    {
        QTemporaryDir dir;
        const QString src = dir.path() + QStringLiteral("/n8/Order7/");
        // The target is given with backslashes while `shareLocal` below names the same folder with
        // slashes, so the checks also show that the copies land in the right place.
        const QString dst = dir.path() + QStringLiteral("\\share\\Order7");
        QList<N8FileInfo> plan;
        for (int i = 0; i < 6; ++i) {
            // Spreads six files over three folders: f0 and f3 in p0, f1 and f4 in p1, f2 and f5 in
            // p2. Each holds its own number as text.
            const QString name = QStringLiteral("p%1/f%2.jpg").arg(i % 3).arg(i);
            QVERIFY(FileFixture::write(src + name, QByteArray::number(i)));
            plan << N8FileInfo(src + name, dst + QLatin1Char('/') + name);
        }
        // Already there with the same bytes: a re-import, counted. Already
        // there with other bytes: left alone and reported as not copied.
        const QString shareLocal = dir.path() + QStringLiteral("/share/Order7/");
        QVERIFY(FileFixture::write(shareLocal + "p0/f0.jpg", "0"));
        QVERIFY(FileFixture::write(shareLocal + "p1/f1.jpg", "other"));
        // The seventh entry has no source, so it is expected among the failed ones and without a
        // folder note.
        plan << N8FileInfo(src + "missing.jpg", dst + "/missing.jpg");

        Receiver receiver;
        // Declared after the receiver and the folder, so it is destroyed first: should a check
        // return early, its destructor waits for the workers while both still exist.
        QThreadPool pool;
        for (int i = 0; i < plan.size(); ++i)
            pool.start(new N8ImportThread(4, i + 1, plan.size(), dst, plan.at(i), receiver.answer()));
        QVERIFY(pool.waitForDone(30000));
        // Idle workers do not mean delivered reports; this keeps the event loop turning until
        // stored and failed add up to seven.
        QTRY_COMPARE(receiver.progressed.size() + receiver.failed.size(), plan.size());

        // Workers finish in any order, so the numbers are sorted before they are compared.
        std::sort(receiver.progressed.begin(), receiver.progressed.end());
        std::sort(receiver.failed.begin(), receiver.failed.end());
        QCOMPARE(receiver.progressed, (QList<int>{1, 3, 4, 5, 6}));
        QCOMPARE(receiver.failed, (QList<int>{2, 7}));
        QCOMPARE(receiver.lastTotal, plan.size());
        QVERIFY(receiver.failedSources.contains(src + "missing.jpg"));
        QCOMPARE(FileFixture::read(shareLocal + "p1/f1.jpg"), QByteArray("other"));
        // Starts at 2 because f0 was in place beforehand and f1 keeps its other bytes.
        for (int i = 2; i < 6; ++i)
            QCOMPARE(FileFixture::read(shareLocal + QStringLiteral("p%1/f%2.jpg").arg(i % 3).arg(i)), QByteArray::number(i));

        // One message per file that exists, in the backslash form the share uses.
        QCOMPARE(receiver.messages.size(), 6);
        for (const QString &m : qAsConst(receiver.messages))
            QVERIFY2(!m.contains(QLatin1Char('/')), qPrintable(m));
        // Only p2 is missing beforehand. Its two files may run at the same time, so one or both
        // can find the folder absent, and the exact count is left open. The files for p0 and p1
        // give the other message.
        QVERIFY(receiver.messages.filter(QStringLiteral("复制文件需要创建目录 原目录：")).size() >= 1);
        QVERIFY(receiver.messages.filter(QStringLiteral("不用创建目录")).size() >= 1);
    }

    // Each file reports once, whatever became of it, to a receiver that only
    // counts copies; the file already there with other bytes stays.
    void n8CopiesReportOncePerFileToACountingReceiver()
    {
        QTemporaryDir dir;
        const QString src = dir.path() + QStringLiteral("/n8/Order7/");
        const QString dst = dir.path() + QStringLiteral("/share/Order7/");
        QVERIFY(FileFixture::write(src + "same.jpg", "same"));
        QVERIFY(FileFixture::write(src + "other.jpg", "new"));
        QVERIFY(FileFixture::write(src + "p/fresh.jpg", "fresh"));
        QVERIFY(FileFixture::write(dst + "same.jpg", "same"));
        QVERIFY(FileFixture::write(dst + "other.jpg", "old"));
        const QList<N8FileInfo> plan{N8FileInfo(src + "same.jpg", dst + "same.jpg"),
                                     N8FileInfo(src + "other.jpg", dst + "other.jpg"),
                                     N8FileInfo(src + "gone.jpg", dst + "gone.jpg"),
                                     N8FileInfo(src + "p/fresh.jpg", dst + "p/fresh.jpg")};
        CountingReceiver receiver;
        QThreadPool pool;
        for (int i = 0; i < plan.size(); ++i)
            pool.start(new N8ImportThread(0, i + 1, plan.size(), dst, plan.at(i), receiver.answer()));
        QVERIFY(pool.waitForDone(30000));
        QTRY_COMPARE(receiver.progressed.size(), plan.size());
        std::sort(receiver.progressed.begin(), receiver.progressed.end());
        QCOMPARE(receiver.progressed, (QList<int>{1, 2, 3, 4}));
        QCOMPARE(receiver.totals, (QList<int>{4, 4, 4, 4}));
        QCOMPARE(receiver.messages, 3);  // none for the source that is gone
        QCOMPARE(FileFixture::read(dst + "other.jpg"), QByteArray("old"));
        QCOMPARE(FileFixture::read(dst + "p/fresh.jpg"), QByteArray("fresh"));
    }

    // The run ends for good: a copy not yet done leaves nothing under the
    // target's name, or beside it, and reports nothing.
    void n8CopyCancelledLeavesNothing()
    {
        QTemporaryDir dir;
        QVERIFY(FileFixture::write(dir.path() + "/a.jpg", QByteArray(8 << 20, 'a')));
        CountingReceiver receiver;
        auto *task = new N8ImportThread(0, 1, 1, dir.path(), N8FileInfo(dir.path() + "/a.jpg", dir.path() + "/t/a.jpg"),
                                        receiver.answer());
        // Stopped after the task has its answer but before the pool starts it, so the result does
        // not hang on how far a copy of 8 MiB got.
        receiver.stop();
        QThreadPool pool;
        pool.start(task);
        QVERIFY(TestEnv::workersDone(&pool, 10000));
        QVERIFY(receiver.progressed.isEmpty());
        // Hidden files are listed too, so a leftover with a dot name would show. A folder that was
        // not created lists as empty as well.
        QCOMPARE(QDir(dir.path() + "/t").entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    // Unlike a stop, deleting the receiver does not call off the copy: the report has nobody to
    // reach, yet the file must still arrive, in a folder that did not exist.
    void n8ReceiverGoneIsHarmless()
    {
        QTemporaryDir dir;
        QVERIFY(FileFixture::write(dir.path() + "/a.jpg", "a"));
        auto *receiver = new Receiver;
        auto *task = new N8ImportThread(0, 1, 1, dir.path(), N8FileInfo(dir.path() + "/a.jpg", dir.path() + "/b/a.jpg"),
                                        receiver->answer());
        delete receiver;
        QThreadPool pool;
        pool.start(task);
        QVERIFY(pool.waitForDone(10000));
        QCOMPARE(FileFixture::read(dir.path() + "/b/a.jpg"), QByteArray("a"));
    }

    void copyPicJob()
    {
        QTemporaryDir dir;
        const QString order = dir.path() + QStringLiteral("/order/");
        const QString backup = dir.path() + QStringLiteral("/backup/");
        for (const QString sub : {"照片", "成品", "成品缩略图", "成品缩略图100", "成品缩略图2250", "thumbnail",
                                  "thumbnail100", "thumbnail2250", "试拍视频", "精修视频"}) {
            QDir().mkpath(order + sub);
        }
        QDir().mkpath(backup + "照片");
        const QString photo = dir.path() + QStringLiteral("/in/IMG.JPG");
        const QString broken = dir.path() + QStringLiteral("/in/broken.jpg");
        const QString clip = dir.path() + QStringLiteral("/in/clip.mp4");
        QDir().mkpath(dir.path() + "/in");
        // Written 1200 by 800, but expected upright, 800 by 1200, in the results below.
        QVERIFY(JpegFixture::write(photo, QSize(1200, 800), 6));
        QVERIFY(FileFixture::write(broken, "not a picture"));
        QVERIFY(FileFixture::write(clip, "clip"));

        Receiver receiver;
        QThreadPool pool;
        pool.start(new CopyPicThread(order, backup, photo, QStringLiteral("IMG-x.JPG"), ImportKind::Finished, receiver.imports()));
        pool.start(new CopyPicThread(order, backup, broken, QStringLiteral("broken.jpg"), ImportKind::Photos, receiver.imports()));
        pool.start(new CopyPicThread(order, clip, QStringLiteral("clip.mp4"), ImportKind::TrialVideos, receiver.imports()));
        pool.start(new CopyPicThread(order, clip, QStringLiteral("clip.mp4"), ImportKind::N8Dir, receiver.imports()));
        pool.start(new CopyPicThread(order, photo, QStringLiteral("x.jpg"), ImportKind::Photos, receiver.imports()));  // no backup: nothing
        QVERIFY(pool.waitForDone(60000));
        // Five tasks were started; the one without a backup folder reports nothing, which leaves
        // four.
        QTRY_COMPARE(receiver.imported.size(), 4);

        // The extension comes out in lower case although the name asked for was IMG-x.JPG.
        QCOMPARE(QImageReader(order + "成品/IMG-x.jpg").size(), QSize(800, 1200));
        // The height becomes 2250 even though the photo is smaller: 1200 × 1.875 = 2250 and 800 ×
        // 1.875 = 1500. In the next check 1200 shrinks to 200, a sixth, and 800 / 6 gives 133.
        QCOMPARE(QImageReader(order + "成品缩略图2250/IMG-x.jpg").size(), QSize(1500, 2250));
        QCOMPARE(QImageReader(order + "成品缩略图100/IMG-x.jpg").size(), QSize(133, 200));
        QVERIFY(!QFile::exists(backup + "照片/IMG-x.jpg"));

        // A file that cannot be read as a picture is still imported: its bytes go unchanged to the
        // backup and to `thumbnail`, while no smaller thumbnail is made.
        QCOMPARE(FileFixture::read(backup + "照片/broken.jpg"), QByteArray("not a picture"));
        QCOMPARE(FileFixture::read(order + "thumbnail/broken.jpg"), QByteArray("not a picture"));
        QVERIFY(!QFile::exists(order + "thumbnail100/broken.jpg"));

        QCOMPARE(FileFixture::read(order + "试拍视频/clip.mp4"), QByteArray("clip"));
        QCOMPARE(FileFixture::read(order + "精修视频/clip.mp4"), QByteArray("clip"));
        // The two clip tasks differ in what they report: one path is that of the stored copy, the
        // other that of the source.
        QVERIFY(receiver.imported.contains(order + "试拍视频/clip.mp4"));
        QVERIFY(receiver.imported.contains(clip));
        QVERIFY(!QFile::exists(order + "照片/x.jpg"));

        // A different photo already stored under the name stays: the new one
        // takes the next free name, with its thumbnails.
        QVERIFY(FileFixture::write(order + "照片/P.jpg", "an earlier photo"));
        // Drops the four earlier reports, so that the wait below counts the new one alone.
        receiver.imported.clear();
        pool.start(new CopyPicThread(order, backup, photo, QStringLiteral("P.jpg"), ImportKind::Photos, receiver.imports()));
        QVERIFY(pool.waitForDone(60000));
        QTRY_COMPARE(receiver.imported.size(), 1);
        QCOMPARE(FileFixture::read(order + "照片/P.jpg"), QByteArray("an earlier photo"));
        QCOMPARE(QImageReader(order + "照片/P(1).jpg").size(), QSize(800, 1200));
        QVERIFY(QFile::exists(order + "thumbnail/P(1).jpg"));
    }
};

// Supplies `main` with the application object whose event loop delivers the reports. The include
// after it is needed because the Q_OBJECT classes are declared in a source file.
QTEST_MAIN(TstImportWorkers)
#include "tst_importworkers.moc"
