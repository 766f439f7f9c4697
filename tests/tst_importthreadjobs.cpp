// One order's import job and thread around the files: the order's folder
// tree and the roots it needs, a full disk and the stop flag, and the N8
// copy's plan.

#include "filefixture.h"
#include "importthreadtest.h"
#include "jpegfixture.h"
#include "orderworkhost.h"
#include "platform.h"
#include "testjob.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QtTest>

using namespace ImportThreadTesting;

class TstImportThreadJobs : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ImportFixture::initTestCase(); }
    void cleanup() { ImportFixture::cleanup(); }

    // --- Folder tree -------------------------------------------------------------

    void folderTree()
    {
        Fixture f;
        ImportJob::Preparation prep;
        const ImportJob job = f.job(ImportKind::Photos, &prep);

        QCOMPARE(prep.refusal, ImportJob::Refusal::None);
        QVERIFY(prep.foldersMade);
        QCOMPARE(job.folders.serverFolder(), f.orderFolder());
        QCOMPARE(job.folders.backupFolder(), f.backupFolder());
        const QStringList sub{"照片", "照片/新建文件夹", "成品", "汰片", "设计", "试拍视频", "精修视频",
                              "thumbnail", "thumbnail100", "thumbnail2250", "成品缩略图", "成品缩略图100",
                              "成品缩略图2250", "设计缩略图", "设计缩略图100", "设计缩略图2250"};
        for (const QString &s : sub)
            QVERIFY2(QDir(f.orderFolder() + s).exists(), qPrintable(s));
        QCOMPARE(QDir(f.orderFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot).size(), 15);
        QCOMPARE(QDir(f.backupFolder()).entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{"照片"});
        QCOMPARE(QDir(f.backupRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"2023-05"});

        // Once the order has its folders (the run records them), a job only
        // checks the roots.
        f.model.setCurOrderPath(job.folders.serverFolder());
        f.model.setCurOrderBakPath(job.folders.backupFolder());
        f.model.setFolderSuffix(QStringLiteral("Other"));
        const ImportJob again = f.job(ImportKind::Photos, &prep);
        QVERIFY(!prep.foldersMade);
        QCOMPARE(again.folders.serverFolder(), f.orderFolder());
        QVERIFY(!QDir(f.serverRoot + QStringLiteral("2023-05/21/A123-2-Other")).exists());
    }

    // The job is made from the order as it is when the order starts, not as
    // it was when it was listed.
    void folderTreeReadsTheOrderAsItIsNow()
    {
        Fixture f;
        f.model.setFolderSuffix(QString());
        QCOMPARE(f.job(ImportKind::Photos).folders.serverFolder(), f.serverRoot + QStringLiteral("2023-05/21/A123-2/"));

        Fixture known;
        known.model.setCurOrderPath(known.serverRoot + QStringLiteral("known/A123-2/"));
        QCOMPARE(known.job(ImportKind::Photos).folders.serverFolder(), known.serverRoot + QStringLiteral("known/A123-2/"));
        QVERIFY(!QDir(known.serverRoot + QStringLiteral("2023-05")).exists());
    }

    void folderNames_data()
    {
        QTest::addColumn<QJsonObject>("order");
        QTest::addColumn<ImportKind>("type");
        QTest::addColumn<QString>("relative");
        const QJsonObject base = Fixture::defaultOrder();
        QJsonObject noNames = base;
        noNames.remove("wname");
        noNames.remove("mname");
        QJsonObject withTime = base;
        withTime["shotdate"] = "2023-05-21 10:00:00";
        QJsonObject unsafe = base;
        unsafe["orderpayforkey"] = " A/1:23";
        QTest::newRow("photos") << base << ImportKind::Photos << "2023-05/21/A123-2-Li-Wang/";
        QTest::newRow("video uses the same suffix") << base << ImportKind::TrialVideos << "2023-05/21/A123-2-Li-Wang/";
        QTest::newRow("empty suffix: no dash") << noNames << ImportKind::Photos << "2023-05/21/A123-2/";
        QTest::newRow("time part stays in day") << withTime << ImportKind::Finished << "2023-05/21 10_00_00/A123-2-Li-Wang/";
        QTest::newRow("unsafe booking number") << unsafe << ImportKind::Design << "2023-05/21/A123-2-Li-Wang/";
    }

    void folderNames()
    {
        QFETCH(QJsonObject, order);
        const ImportKind type = ImportFixture::fetchType();
        QFETCH(QString, relative);
        Fixture f(order);
        QCOMPARE(f.job(type).folders.serverFolder(), f.serverRoot + relative);
        QVERIFY(QDir(f.serverRoot + relative + QStringLiteral("照片")).exists());
        QVERIFY(QDir(f.backupRoot + relative + QStringLiteral("照片")).exists());
    }

    void rootWithoutSeparatorStops()
    {
        Fixture f;
        f.targets.picRoot = f.dir.path() + QStringLiteral("/server");
        ImportJob::Preparation prep;
        const ImportJob job = f.job(ImportKind::Photos, &prep);
        QCOMPARE(prep.refusal, ImportJob::Refusal::FoldersNotMade);
        QVERIFY(job.folders.isEmpty());
        QVERIFY(f.model.getCurOrderPath().isEmpty());
        QVERIFY(f.model.getCurOrderBakPath().isEmpty());
    }

    void noShootingDateMakesNoFolders()
    {
        QJsonObject order = Fixture::defaultOrder();
        order.remove("shotdate");
        order["orderpayforkey"] = QStringLiteral("NoDate%1").arg(QCoreApplication::applicationPid());
        Fixture f(order);
        const QString atTop = QStringLiteral("/") + f.model.getOrderFolderName() + QStringLiteral("-Li-Wang");
        ImportJob::Preparation prep;
        const ImportJob job = f.job(ImportKind::Photos, &prep);
        const bool madeAtTop = QFileInfo::exists(atTop);
        if (madeAtTop)
            QDir(atTop).removeRecursively();
        QVERIFY(!madeAtTop);
        // The order is refused with its reason; the run is not stopped for it.
        QCOMPARE(prep.refusal, ImportJob::Refusal::OrderFolders);
        QCOMPARE(prep.reason, QStringLiteral("拍摄日期“”不是有效日期"));
        QVERIFY(job.folders.isEmpty());
        QVERIFY(QDir(f.serverRoot).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void rootErrors()
    {
        Fixture f;
        FileFixture::write(f.dir.path() + QStringLiteral("/file"), "x");
        ImportJob::Preparation prep;
        f.targets.picRoot = f.dir.path() + QStringLiteral("/file/server/");
        QVERIFY(f.job(ImportKind::Photos, &prep).folders.isEmpty());
        QCOMPARE(prep.refusal, ImportJob::Refusal::ServerRoot);
        f.targets.picRoot = f.dir.path() + QStringLiteral("/new/deep/server/");
        f.targets.bakPicRoot = f.dir.path() + "/no/backup/";
        QVERIFY(f.job(ImportKind::Photos, &prep).folders.isEmpty());
        QCOMPARE(prep.refusal, ImportJob::Refusal::BackupRoot);
        QVERIFY(QDir(f.dir.path() + QStringLiteral("/new/deep/server")).exists());  // created with parents
    }

    // --- Free space and the stop flag ---------------------------------------------------

    void diskFullStopsTheRun()
    {
        Fixture f;
        const QString a = f.input + "a.jpg";
        const QString b = f.input + "b.jpg";
        QVERIFY(JpegFixture::write(a, QSize(64, 48)));
        QVERIFY(JpegFixture::write(b, QSize(64, 48)));
        f.model.setFileListOfType(ImportKind::Photos, {a, b});
        // Workers ask at once: at most one question each, all about the root
        // of the job the thread was built with.
        QStringList asked;
        QMutex askedMutex;
        Platform::setFreeBytesHook([&](const QString &path) {
            QMutexLocker lock(&askedMutex);
            asked << path;
            return qint64(10);
        });
        ImportOrderThread thread(f.job(ImportKind::Photos));
        f.targets.picRoot = QStringLiteral("/elsewhere/");  // the job holds its own copy
        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        QVERIFY(spies.result().diskFull());
        // Either worker may be the one that finds the disk full first.
        QVERIFY(QStringList({a, b}).contains(spies.result().diskFullAt));
        QCOMPARE(spies.progress.count(), 0);
        QCOMPARE(spies.finished(), 0);
        QVERIFY(thread.stop().isStopped());
        QVERIFY(QDir(f.orderFolder() + "照片").entryList(QDir::Files).isEmpty());
        QVERIFY(QDir(f.backupFolder() + "照片").entryList(QDir::Files).isEmpty());
        QVERIFY(!asked.isEmpty() && asked.size() <= 2);
        QCOMPARE(asked.count(f.serverRoot), asked.size());

        // The next order's run is not stopped by this one's stop.
        Platform::setFreeBytesHook({});
        f.targets.picRoot = f.serverRoot;
        ImportOrderThread next(f.job(ImportKind::Photos));
        Spies nextSpies(&next);
        QVERIFY(ImportFixture::runToEnd(next));
        QCOMPARE(nextSpies.finished(), 1);
    }

    void stopToken()
    {
        Fixture f;
        QStringList files;
        for (int i = 0; i < 3; ++i) {
            files << f.input + QStringLiteral("p%1.jpg").arg(i);
            QVERIFY(JpegFixture::write(files.last(), QSize(64, 48)));
        }
        f.model.setFileListOfType(ImportKind::Photos, files);

        // Stop asked after the thread was built: the tree is made, nothing is copied.
        {
            ImportOrderThread thread(f.job(ImportKind::Photos));
            Spies spies(&thread);
            thread.stop().stop();
            QVERIFY(ImportFixture::runToEnd(thread));
            QCOMPARE(spies.progress.count(), 0);
            QVERIFY(QDir(f.orderFolder() + "照片").exists());
            QVERIFY(QDir(f.orderFolder() + "照片").entryList(QDir::Files).isEmpty());
        }
        // Stop during the run: the file in progress finishes, the next does
        // not start (one file at a time: with several side by side, each
        // in progress would finish).
        {
            ImportOrderThread thread(f.job(ImportKind::Photos));
            Spies spies(&thread);
            connect(&thread, &ImportOrderThread::hasImportedImgCount, &thread,
                    [&thread] { thread.stop().stop(); }, Qt::DirectConnection);
            QVERIFY(ImportFixture::runToEnd(thread, 1));
            QCOMPARE(spies.progress.count(), 1);
            QCOMPARE(spies.progress.at(0).at(0).value<ushort>(), ushort(1));
            QCOMPARE(spies.progress.at(0).at(1).value<ushort>(), ushort(3));
            QCOMPARE(spies.finished(), 0);
            QCOMPARE(QDir(f.orderFolder() + "照片").entryList(QDir::Files).size(), 1);
        }
        // The work as a piece of its run: the run's stop (a closing window)
        // reaches it through the piece, and reaches only the work of that
        // run: another run's stays lifted.
        {
            OrderWorkHost closing(1);
            TestJob other;
            ImportJob job = f.job(ImportKind::Photos);
            job.stop = closing.job().stopToken();
            ImportJob otherJob = f.job(ImportKind::Photos);
            otherJob.stop = other.pieceInHand().stopToken();
            ImportOrderThread thread(job);
            const ImportOrderThread otherThread(otherJob);
            Spies spies(&thread);
            connect(&thread, &ImportOrderThread::hasImportedImgCount, &thread,
                    [&closing] { QMetaObject::invokeMethod(&closing.job(), &Job::stop, Qt::BlockingQueuedConnection); },
                    Qt::DirectConnection);
            closing.start(thread);
            QVERIFY(OrderWorkHost::waitForEnd(thread));
            QCOMPARE(spies.progress.count(), 1);
            QCOMPARE(spies.finished(), 0);
            QVERIFY(thread.stop().isStopped());
            QVERIFY(!otherThread.stop().isStopped());
        }
    }

    void emptyListAndSkippedFiles()
    {
        Fixture f;
        ImportOrderThread empty(f.job(ImportKind::Finished));
        Spies spies(&empty);
        QVERIFY(ImportFixture::runToEnd(empty));
        QCOMPARE(spies.progress.count() + spies.finished(), 0);

        // No order folder (server root refused): every file is skipped silently.
        f.targets.picRoot = f.dir.path() + QStringLiteral("/server");
        f.model.setCurOrderPath(QString());
        f.model.setCurOrderBakPath(QString());
        f.model.setFileListOfType(ImportKind::Photos, {f.input + "x.jpg"});
        ImportJob::Preparation prep;
        ImportOrderThread skipped(f.job(ImportKind::Photos, &prep));
        QCOMPARE(prep.refusal, ImportJob::Refusal::FoldersNotMade);
        Spies skippedSpies(&skipped);
        QVERIFY(ImportFixture::runToEnd(skipped));
        QCOMPARE(skippedSpies.result().total, 1);
        QCOMPARE(skippedSpies.progress.count() + skippedSpies.finished(), 0);
    }

    // --- N8 plan ------------------------------------------------------------------------

    void n8Plan()
    {
        Fixture f;
        const QString parent = f.dir.path() + QStringLiteral("/N8");
        const QString picked = parent + QStringLiteral("/Order7");
        QVERIFY(FileFixture::write(picked + "/B.jpg", "B"));
        QVERIFY(FileFixture::write(picked + "/a/x.jpg", "x"));
        QVERIFY(FileFixture::write(picked + "/c.jpg", "c"));
        QVERIFY(FileFixture::write(picked + "/.hidden.jpg", "h"));
        QDir().mkpath(picked + "/empty/deeper");
        f.model.setN8Str1(picked);
        f.model.setN8Str2(parent);
        f.targets.n8Path = f.dir.path() + QStringLiteral("/share\\选版服务器");

        // The job makes the N8 target root.
        ImportJob::Preparation prep;
        ImportOrderThread thread(f.job(ImportKind::N8Dir, &prep));
        QCOMPARE(prep.refusal, ImportJob::Refusal::None);
        const QString n8Root = f.dir.path() + QStringLiteral("/share/选版服务器");
        QVERIFY(QDir(n8Root).exists());

        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        const ImportOrderThread::Result plan = spies.result();
        QVERIFY(plan.n8Planned);
        QCOMPARE(spies.progress.count() + spies.finished(), 0);
        QVERIFY(!QDir(f.serverRoot + "2023-05").exists());  // no order tree for N8

        QCOMPARE(plan.n8Folder, f.targets.n8Path + QStringLiteral("\\Order7"));
        QStringList sources, targets;
        for (const N8FileInfo &info : plan.n8Plan) {
            sources << info.getSourcePath().mid(picked.size());
            targets << info.getTargetPath();
        }
        QCOMPARE(sources, (QStringList{"/a/x.jpg", "/B.jpg", "/c.jpg"}));
        QCOMPARE(targets.at(0), f.targets.n8Path + QStringLiteral("/Order7/a/x.jpg"));
        QVERIFY(QDir(n8Root + "/Order7/empty/deeper").exists());
        QVERIFY(QDir(n8Root + "/Order7/a").exists());

        // An N8 root that cannot be made: refused, and no plan is made.
        FileFixture::write(f.dir.path() + "/blocker", "x");
        f.targets.n8Path = f.dir.path() + QStringLiteral("/blocker/选版服务器");
        ImportOrderThread blocked(f.job(ImportKind::N8Dir, &prep));
        QCOMPARE(prep.refusal, ImportJob::Refusal::N8Root);
        Spies blockedSpies(&blocked);
        QVERIFY(ImportFixture::runToEnd(blocked));
        QCOMPARE(blockedSpies.done.count(), 1);
        QVERIFY(!blockedSpies.result().n8Planned);
    }

    // Without the picked folder's parent recorded the plan still maps every
    // file under the share root (never onto itself); without a picked folder
    // nothing is planned (an empty path would list the working folder).
    void n8PlanWithoutParentFolder()
    {
        Fixture f;
        const QString picked = f.dir.path() + QStringLiteral("/N8/Order7");
        QVERIFY(FileFixture::write(picked + "/p/1.jpg", "1"));
        f.model.setN8Str1(picked + "/");
        f.targets.n8Path = f.dir.path() + QStringLiteral("/share\\选版服务器");
        QDir().mkpath(f.dir.path() + QStringLiteral("/share/选版服务器"));

        ImportOrderThread thread(f.job(ImportKind::N8Dir));
        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        QVERIFY(spies.result().n8Planned);
        const QList<N8FileInfo> list = spies.result().n8Plan;
        QCOMPARE(list.size(), 1);
        QCOMPARE(list.at(0).getTargetPath(), f.targets.n8Path + QStringLiteral("/Order7/p/1.jpg"));

        f.model.setN8Str1(QString());
        ImportOrderThread none(f.job(ImportKind::N8Dir));
        Spies noneSpies(&none);
        QVERIFY(ImportFixture::runToEnd(none));
        QCOMPARE(noneSpies.done.count(), 1);
        QVERIFY(!noneSpies.result().n8Planned);
    }
};

QTEST_MAIN(TstImportThreadJobs)
#include "tst_importthreadjobs.moc"
