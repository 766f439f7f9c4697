#include "filefixture.h"
#include "filesizelimit.h"
#include "heldbyajob.h"
#include "image.h"
#include "imageoperation.h"
#include "job.h"
#include "separateoutputtree.h"
#include "separatethread.h"
#include "sortingfixture.h"
#include "testenv.h"
#include "thumbnailpreload.h"
#include "thumbnailthread.h"

#include <QJsonDocument>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

#include <atomic>

// Records what the jobs answer, as a sorting run takes it: each copy that
// failed, then the step's answer. A job that runs from its making; the jobs
// it hands an answer() are pieces of its work.
class Owner : public JobOf<JobOutcome>
{
public:
    Owner() : JobOf(QStringLiteral("分件测试")) { setRunning(); }

    JobAnswer<SortingStepResult> answer() { return answerTo<SortingStepResult>(&Owner::stepAnswered); }

    QStringList calls;
    QList<Image> fineImages;   // as the picture-info job listed them
    QStringList unsaved;       // the thumbnails not written, as reported
    // What a job was given to hold; whether it still held it at its answer.
    const std::atomic<bool> *keptGone = nullptr;
    QList<bool> keptAtAnswer;

    void stepAnswered(SortingStepResult result)
    {
        keptAtAnswer << !(keptGone && *keptGone);
        for (const SortingStepResult::FailedCopy &failed : result.failedCopies)
            calls << QStringLiteral("failed %1 > %2 %3")
                             .arg(QFileInfo(failed.source).fileName(), QFileInfo(failed.target).fileName(),
                                  failed.reason);
        switch (result.step) {
        case SortingStep::FinishedPhotos:
            calls << "final";
            break;
        case SortingStep::RejectedPhotos:
            calls << "del";
            break;
        case SortingStep::MarkedAlbum:
            calls << "mark";
            break;
        case SortingStep::DesignImages:
            calls << "design";
            break;
        case SortingStep::ProductPhotos:
            calls << "product " + result.missing;
            break;
        case SortingStep::PhotoMarks:
            calls << "marks";
            fineImages = result.fineImages;
            break;
        case SortingStep::Thumbnails:
            calls << "thumbs";
            unsaved << result.unsaved;
            break;
        default:
            calls << "unexpected";
            break;
        }
    }
};

class TstSeparateThread : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

    // Runs one job on a pool and delivers its queued report.
    static void runJob(QRunnable *job)
    {
        QThreadPool pool;
        pool.start(job);
        pool.waitForDone();
        QCoreApplication::processEvents();
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
    }

    // A step that is no job of these does nothing and answers nothing.
    void stepsThatAreNoJobDoNothing()
    {
        Owner owner;
        SortingFixture::writePhoto(m_dir.filePath("p/a.jpg"));
        runJob(new SeparateThread(SortingStep::Thumbnails, m_dir.filePath("p/a.jpg"), m_dir.filePath("p/b.jpg"), owner.answer()));
        runJob(new SeparateThread(SortingStep::OrderDetail, m_dir.filePath("p/a.jpg"), m_dir.filePath("p/b.jpg"), owner.answer()));
        QVERIFY(!QFile::exists(m_dir.filePath("p/b.jpg")));
        QVERIFY(owner.calls.isEmpty());
    }

    // A run stopped (its window closed) gets nothing of a job that had not
    // begun, and the job copies nothing.
    void closedOwnerGetsNothing()
    {
        Owner owner;
        owner.stop();
        SortingFixture::writePhoto(m_dir.filePath("c/a.jpg"));
        runJob(new SeparateThread(SortingStep::FinishedPhotos, m_dir.filePath("c/a.jpg"), m_dir.filePath("c/b.jpg"), owner.answer()));
        QVERIFY(owner.calls.isEmpty());
        QVERIFY(!QFile::exists(m_dir.filePath("c/b.jpg")));
    }

    void rawFiles()
    {
        Owner owner;
        const QString order = m_dir.filePath("raw/");
        SortingFixture::writePhoto(order + "成品/a.jpg");
        FileFixture::write(order + "照片/新建文件夹/a.CR2", "cr2");
        FileFixture::write(order + "照片/新建文件夹/a.NEF", "nef");
        FileFixture::write(order + "成品/v.png", "png");
        QDir().mkpath(order + "out");
        QDir().mkpath(order + "out2");
        // The job copies the RAW files when the order it is handed says so.
        SeparateThread::Context raw;
        raw.sjfjxz = QStringLiteral("1");
        runJob((new SeparateThread(SortingStep::FinishedPhotos, order + "成品/a.jpg", order + "out/a.jpg", owner.answer()))->in(raw));
        QVERIFY(QFile::exists(order + "out/a.jpg"));
        QVERIFY(QFile::exists(order + "out/a.CR2"));
        QVERIFY(QFile::exists(order + "out/a.NEF"));
        QVERIFY(!QFile::exists(order + "out/a.ARW"));
        // Names other than .jpg have no RAW twins and are never copied onto themselves.
        QVERIFY(SeparateThread::rawCopies(order + "成品/v.png", order + "成品/v.png").isEmpty());
        runJob((new SeparateThread(SortingStep::FinishedPhotos, order + "成品/v.png", order + "成品/v.png", owner.answer()))->in(raw));
        QCOMPARE(QFile(order + "成品/v.png").size(), qint64(3));

        raw.sjfjxz = QStringLiteral("0");
        runJob((new SeparateThread(SortingStep::FinishedPhotos, order + "成品/a.jpg", order + "out2/a.jpg", owner.answer()))->in(raw));
        QVERIFY(QFile::exists(order + "out2/a.jpg"));
        QVERIFY(!QFile::exists(order + "out2/a.CR2"));
        QCOMPARE(owner.calls, QStringList({"final", "final", "final"}));
    }

    // The product copy names the product it belongs to when the photo is missing.
    void productCopy()
    {
        Owner owner;
        const QString dest = m_dir.filePath("dest/");
        SeparateThread::Context context;
        context.separateDestDir = dest;
        context.fineFolderName = QStringLiteral("精修");
        SortingFixture::writePhoto(dest + "精修/a.JPG");
        SortingFixture::writePhoto(m_dir.filePath("other/精修/b.JPG"));
        QDir().mkpath(m_dir.filePath("prod"));
        auto *found = (new SeparateThread(SortingStep::ProductPhotos, "a.jpg", m_dir.filePath("prod/a.jpg"), owner.answer(), "相册"))->in(context);
        auto *missing = (new SeparateThread(SortingStep::ProductPhotos, "b.jpg", m_dir.filePath("prod/b.jpg"), owner.answer(), "相框"))->in(context);
        // Another order's job, made meanwhile, finds its own photo and leaves
        // these alone.
        SeparateThread::Context other = context;
        other.separateDestDir = m_dir.filePath("other/");
        auto *others = (new SeparateThread(SortingStep::ProductPhotos, "b.jpg", m_dir.filePath("prod/other-b.jpg"), owner.answer(), "相框"))->in(other);
        runJob(found);
        runJob(missing);
        runJob(others);
        QVERIFY(QFile::exists(m_dir.filePath("prod/a.jpg")));
        QVERIFY(!QFile::exists(m_dir.filePath("prod/b.jpg")));
        QVERIFY(QFile::exists(m_dir.filePath("prod/other-b.jpg")));
        QCOMPARE(owner.calls, QStringList({"product ", "product 相框:b.JPG", "product "}));
    }

    // A copy that fails is named to the owner, with the reason, before the
    // job answers its step; a folder among the listed entries is no photo.
    void failedCopyIsNamed_data()
    {
        QTest::addColumn<int>("step");   // a SortingStep
        QTest::addColumn<QString>("source");   // below the order folder
        QTest::addColumn<QString>("target");   // below the output folder
        QTest::addColumn<QString>("blocker");  // a folder made there first
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("finished photo") << int(SortingStep::FinishedPhotos) << "成品/a.jpg" << "精修/a.jpg" << "精修/a.jpg"
                                        << QStringList{"failed a.jpg > a.jpg 已有同名文件夹", "final"};
        QTest::newRow("its RAW file") << int(SortingStep::FinishedPhotos) << "成品/a.jpg" << "精修/a.jpg" << "精修/a.NEF"
                                      << QStringList{"failed a.NEF > a.NEF 已有同名文件夹", "final"};
        QTest::newRow("rejected photo, no folder") << int(SortingStep::RejectedPhotos) << "汰片/x.jpg" << "无/x.jpg" << ""
                                                   << QStringList{"failed x.jpg > x.jpg 所在文件夹不存在", "del"};
        QTest::newRow("marked photo") << int(SortingStep::MarkedAlbum) << "marks/a.jpg" << "标注/a.jpg" << "标注/a.jpg"
                                      << QStringList{"failed a.jpg > a.jpg 已有同名文件夹", "mark"};
        QTest::newRow("design image, gone") << int(SortingStep::DesignImages) << "设计/gone.jpg" << "设计/gone.jpg" << ""
                                            << QStringList{"failed gone.jpg > gone.jpg 源文件不存在", "design"};
        QTest::newRow("product photo, no folder") << int(SortingStep::ProductPhotos) << "a.jpg" << "无/a.jpg" << ""
                                                  << QStringList{"failed a.jpg > a.jpg 所在文件夹不存在", "product "};
        QTest::newRow("a folder among the entries") << int(SortingStep::FinishedPhotos) << "成品/新建文件夹" << "精修/新建文件夹" << ""
                                                    << QStringList{"final"};
    }
    void failedCopyIsNamed()
    {
        QFETCH(int, step);
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(QString, blocker);
        const QString order = m_dir.filePath(QStringLiteral("fail-%1/").arg(QTest::currentDataTag()));
        const QString out = order + "out/";
        QVERIFY(SortingFixture::writePhoto(order + "成品/a.jpg"));
        QVERIFY(FileFixture::write(order + "照片/新建文件夹/a.NEF", "nef"));
        QVERIFY(QDir().mkpath(order + "成品/新建文件夹"));
        QVERIFY(SortingFixture::writePhoto(order + "汰片/x.jpg"));
        QVERIFY(SortingFixture::writePhoto(order + "marks/a.jpg"));
        QVERIFY(SortingFixture::writePhoto(out + "精修/a.JPG"));   // what the product copy reads
        QVERIFY(QDir().mkpath(out + "标注"));
        QVERIFY(QDir().mkpath(out + "设计"));
        if (!blocker.isEmpty())
            QVERIFY(QDir().mkpath(out + blocker));
        SeparateThread::Context context;
        context.sjfjxz = QStringLiteral("1");
        context.separateDestDir = out;
        context.fineFolderName = QStringLiteral("精修");
        Owner owner;
        const SortingStep copyStep = SortingStep(step);
        SeparateThread *job = copyStep == SortingStep::ProductPhotos
                ? new SeparateThread(copyStep, source, out + target, owner.answer(), "相册")
                : new SeparateThread(copyStep, order + source, out + target, owner.answer());
        runJob(job->in(context));
        QTEST(owner.calls, "calls");
    }

    void pictureInfo()
    {
        Owner owner;
        const QString order = m_dir.filePath("info/");
        SortingFixture::writePhoto(order + "成品/a.jpg");
        SortingFixture::writePhoto(order + "成品/b.jpg");
        SortingFixture::writePhoto(m_dir.filePath("elsewhere/成品/z.jpg"));
        const QJsonArray info = QJsonDocument::fromJson(R"([
            {"picname":"a.jpg","descr":"修脸","pictype":"0","picx":"5","picy":"6","picwidth":"10","picheight":"20"},
            {"picname":"b.jpg","picx":5,"picy":"x"}])").array();
        SeparateThread::Context context;
        context.orderPath = order;
        auto *marks = (new SeparateThread(info, owner.answer()))->in(context);
        // Another order's listing at the same time lists its own folder.
        Owner other;
        context.orderPath = m_dir.filePath("elsewhere/");
        auto *otherMarks = (new SeparateThread(QJsonArray(), other.answer()))->in(context);
        QThreadPool pool;
        pool.start(marks);
        pool.start(otherMarks);
        pool.waitForDone();
        QCoreApplication::processEvents();
        QCOMPARE(owner.calls, QStringList({"marks"}));
        // The order's finished photos come back with the report, each with
        // its mark.
        const QList<Image> &fine = owner.fineImages;
        QCOMPARE(fine.size(), 2);
        QCOMPARE(fine.at(0).fileName, QStringLiteral("a.jpg"));
        QCOMPARE(fine.at(0).type, FINE);
        QCOMPARE(fine.at(0).markRect, QRect(5, 6, 10, 20));
        QVERIFY(!fine.at(0).isEllipse);
        QCOMPARE(fine.at(0).descr, QStringLiteral("修脸"));
        QCOMPARE(fine.at(0).getFilePath(), order + "成品/a.jpg");
        QCOMPARE(fine.at(1).markRect, QRect(0, 0, 0, 0));
        QVERIFY(fine.at(1).isEllipse);
        QCOMPARE(other.fineImages.size(), 1);
        QCOMPARE(other.fineImages.first().fileName, QStringLiteral("z.jpg"));
        QVERIFY(other.fineImages.first().descr.isEmpty());

        // Thumbnails of those photos into the hidden work-sheet folder.
        const QString sheet = m_dir.filePath("sheet/");
        runJob(new ThumbnailThread(fine, sheet, owner.answer(), 88));
        QCOMPARE(owner.calls.last(), QStringLiteral("thumbs"));
        const QString sheetThumbs = sheet + SeparateOutputTree::workSheetThumbs;
        QCOMPARE(QImage(sheetThumbs + "a.jpg").size(), QSize(88, 88));
        QVERIFY(QFile::exists(sheetThumbs + "b.jpg"));
        QCOMPARE(QDir(sheetThumbs).entryList(QDir::Files), QStringList({"a.jpg", "b.jpg"}));

        // No photos: the folder still comes and the report too.
        const QString empty = m_dir.filePath("sheet2/");
        runJob(new ThumbnailThread(QList<Image>(), empty, owner.answer(), 88));
        QVERIFY(QDir(empty + SeparateOutputTree::workSheetThumbs).exists());
        QCOMPARE(owner.calls.count("thumbs"), 2);
    }

    // A thumbnail the disk refuses (it is full) is named with why and leaves
    // nothing of itself: the thumbnail of an earlier sorting stays as it
    // was, with no part of the new one and no temporary file beside it.
    void refusedThumbnailKeepsTheEarlierOne()
    {
        Owner owner;
        const QString order = m_dir.filePath("full/");
        // Noise: its thumbnail takes more bytes than the disk has room for.
        QImage noise(400, 300, QImage::Format_RGB32);
        QRandomGenerator random(7);
        for (int y = 0; y < noise.height(); ++y) {
            for (int x = 0; x < noise.width(); ++x)
                noise.setPixel(x, y, random.generate());
        }
        QVERIFY(QDir().mkpath(order + "成品"));
        QVERIFY(noise.save(order + "成品/p.jpg"));
        Image photo;
        photo.setFileName("p.jpg");
        photo.type = FINE;
        photo.orderDir = order;
        const QString sheet = m_dir.filePath("full-sheet/");
        const QString thumbs = sheet + SeparateOutputTree::workSheetThumbs;
        QVERIFY(FileFixture::write(thumbs + "p.jpg", "earlier thumbnail"));

        auto *job = new ThumbnailThread({photo}, sheet, owner.answer(), 88);
        {
            FileSizeLimit limit(1024);
            QVERIFY(limit.active());
            runJob(job);
        }
        QCOMPARE(owner.unsaved, QStringList{"p.jpg 未能写入 " + thumbs + "：写入失败（可能磁盘已满或网络中断）"});
        QCOMPARE(owner.calls, QStringList{"thumbs"});
        QCOMPARE(FileFixture::read(thumbs + "p.jpg"), QByteArray("earlier thumbnail"));
        QCOMPARE(QDir(thumbs).entryList(QDir::Files | QDir::Hidden), QStringList{"p.jpg"});
    }

    // The thumbnails read ahead while the run copies come out as the
    // thumbnail service makes them: same size, the mark in the same place;
    // from the photo itself or from the order's cached thumbnail.
    void preloadedThumbnails_data()
    {
        QTest::addColumn<bool>("cached");
        QTest::newRow("from the photo") << false;
        QTest::newRow("from the cached thumbnail") << true;
    }
    void preloadedThumbnails()
    {
        QFETCH(bool, cached);
        Owner owner;
        const QString order = m_dir.filePath(cached ? "pre-cached/" : "pre/");
        QVERIFY(SortingFixture::writePhoto(order + "成品/p.jpg", QSize(3000, 2000)));
        if (cached)
            QVERIFY(SortingFixture::writePhoto(order + "成品缩略图/p.jpg", QSize(1000, 667)));
        Image photo;
        photo.setFileName("p.jpg");
        photo.type = FINE;
        photo.setMarkRect(QRect(200, 150, 400, 300), false);
        photo.orderDir = order;
        const QString plain = m_dir.filePath(cached ? "sheet-c1/" : "sheet-1/");
        const QString ahead = m_dir.filePath(cached ? "sheet-c2/" : "sheet-2/");
        runJob(new ThumbnailThread({photo}, plain, owner.answer(), 88));
        auto preload = std::make_shared<ThumbnailPreload>(order, QStringList{"p.jpg", "missing.jpg"}, 88);
        QImage scaled;
        QSize source;
        QVERIFY(!preload->take("missing.jpg", &scaled, &source));
        QVERIFY(preload->take("p.jpg", &scaled, &source));
        const QImage base = ImageOperation::webViewBase(order + "成品/p.jpg", order + "成品缩略图/p.jpg");
        QCOMPARE(source, base.size());
        QCOMPARE(scaled.size(), base.scaled(88, 88, Qt::KeepAspectRatio).size());
        runJob(new ThumbnailThread({photo}, ahead, owner.answer(), 88, preload));
        if (!cached)
            QVERIFY(!QFileInfo::exists(order + "成品缩略图"));   // the read-ahead writes no cache

        const QImage a(plain + SeparateOutputTree::workSheetThumbs + "p.jpg"),
                b(ahead + SeparateOutputTree::workSheetThumbs + "p.jpg");
        QCOMPARE(a.size(), QSize(88, 88));
        QCOMPARE(b.size(), a.size());
        int worst = 0;
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                const QColor p = a.pixelColor(x, y), q = b.pixelColor(x, y);
                worst = qMax(worst, qMax(qAbs(p.red() - q.red()), qMax(qAbs(p.green() - q.green()),
                                                                      qAbs(p.blue() - q.blue()))));
            }
        }
        QVERIFY2(worst < 48, qPrintable(QString::number(worst)));
    }

    // An order that keeps 1000-pixel thumbnails gets the missing ones from
    // the read-ahead, made as the thumbnail service makes them; one already
    // there is never replaced, and no temporary file stays behind.
    void preloadWritesMissingCache()
    {
        const QString order = m_dir.filePath("pre-missing/");
        const QString cache = order + "成品缩略图/";
        QVERIFY(SortingFixture::writePhoto(order + "成品/p.jpg", QSize(3000, 2000)));
        QVERIFY(SortingFixture::writePhoto(order + "成品/Q.JPG", QSize(3000, 2000)));
        QVERIFY(SortingFixture::writePhoto(order + "成品/r.jpg", QSize(3000, 2000)));
        QVERIFY(FileFixture::write(cache + "r.jpg", "kept as it is"));
        const QByteArray kept = FileFixture::read(cache + "r.jpg");
        const QSize base = QSize(3000, 2000).scaled(1000, 1000, Qt::KeepAspectRatio);

        auto preload = std::make_shared<ThumbnailPreload>(order, QStringList{"p.jpg", "q.jpg", "r.jpg"}, 88);
        QImage scaled;
        QSize source;
        QVERIFY(preload->take("p.jpg", &scaled, &source));
        QCOMPARE(source, base);
        QCOMPARE(scaled.size(), base.scaled(88, 88, Qt::KeepAspectRatio));
        QVERIFY(preload->take("q.jpg", &scaled, &source));
        QVERIFY(!preload->take("r.jpg", &scaled, &source));   // its cached thumbnail is no picture
        preload.reset();
        ThumbnailPreload::waitForCacheWrites();

        QCOMPARE(QImage(cache + "p.jpg").size(), base);
        QCOMPARE(QImage(cache + "q.jpg").size(), base);
        QCOMPARE(FileFixture::read(cache + "r.jpg"), kept);
        QCOMPARE(QDir(cache).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                 QStringList({"p.jpg", "q.jpg", "r.jpg"}));
        // The same base as the thumbnail service's, which now reads the cache.
        QCOMPARE(ImageOperation::webViewBase(order + "成品/p.jpg", cache + "p.jpg").size(), base);

        // Writing never replaces a thumbnail, nor leaves a part of one.
        QVERIFY(!ImageOperation::saveWebViewCache(QImage(cache + "p.jpg"), cache + "r.jpg"));
        QVERIFY(!ImageOperation::saveWebViewCache(QImage(cache + "p.jpg"), order + "nowhere/p.jpg"));
        QCOMPARE(FileFixture::read(cache + "r.jpg"), kept);
        QCOMPARE(QDir(cache).entryList(QDir::Files | QDir::Hidden).size(), 3);
    }
    // A job lets go of what it holds (the order folder's claim) before it
    // answers: the run that hears a job is done and ends its order holds
    // nothing of it any more.
    void jobLetsGoBeforeItAnswers_data()
    {
        QTest::addColumn<bool>("thumbnails");
        QTest::newRow("sorting copy") << false;
        QTest::newRow("work-sheet thumbnails") << true;
    }
    void jobLetsGoBeforeItAnswers()
    {
        QFETCH(bool, thumbnails);
        const QString photo = m_dir.filePath("held/a.jpg");
        QVERIFY(FileFixture::write(photo, "jpeg"));
        HeldByAJobWatch watch;
        Owner owner;
        owner.keptGone = &watch.gone;
        auto held = watch.held();
        QThreadPool pool;
        // The job holds the only reference before it runs: one the test still
        // held after the job had let go would be let go here, and would wait
        // on this thread for the test's own release.
        if (thumbnails) {
            auto *job = new ThumbnailThread({}, m_dir.filePath("held/sheet/"), owner.answer(), 100, nullptr);
            job->holdWhileRunning(held);
            held.reset();
            pool.start(job);
        } else {
            SeparateThread::Context context;
            context.keep = std::move(held);
            auto *job = (new SeparateThread(SortingStep::FinishedPhotos, photo, m_dir.filePath("held/b.jpg"),
                                            owner.answer()))
                                ->in(context);
            context.keep.reset();
            pool.start(job);
        }
        QTRY_VERIFY(watch.letGo || !owner.keptAtAnswer.isEmpty());
        // An answer sent before the job let go arrives now.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        watch.goOn.release();
        QTRY_COMPARE(owner.keptAtAnswer, QList<bool>{false});
        pool.waitForDone();
    }

    // A job's answer reaches its run, and a run stopped (its window closed)
    // while the answer was on its way no more.
    void answersEndAtTheStop_data()
    {
        QTest::addColumn<bool>("marks");   // else a file copy
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("photo marks, running") << true << false << QStringList{"marks"};
        QTest::newRow("photo marks, stopped") << true << true << QStringList();
        QTest::newRow("file copy, running") << false << false << QStringList{"final"};
        QTest::newRow("file copy, stopped") << false << true << QStringList();
    }
    void answersEndAtTheStop()
    {
        QFETCH(bool, marks);
        QFETCH(bool, stopped);
        const QString photo = m_dir.filePath("stop/a.jpg");
        QVERIFY(FileFixture::write(photo, "jpeg"));
        Owner owner;
        QThreadPool pool;
        if (marks)
            pool.start(new SeparateThread(QJsonArray(), owner.answer()));
        else
            pool.start(new SeparateThread(SortingStep::FinishedPhotos, photo, m_dir.filePath("stop/b.jpg"), owner.answer()));
        pool.waitForDone();
        if (stopped)
            owner.stop();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        QTEST(owner.calls, "calls");
    }
};

QTEST_MAIN(TstSeparateThread)
#include "tst_separatethread.moc"
