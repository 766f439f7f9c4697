// The one photo store and the parallel import of an order keep whole files
// only: a replaced photo stays until its successor is whole, temporaries and
// a killed import's leftovers, failed copies, the counts and the stop.

#include "filefixture.h"
#include "importstop.h"
#include "photostoretest.h"
#include "platform.h"

#include <QDateTime>
#include <QFile>
#include <QtTest>

using namespace PhotoStoreTesting;

namespace {

// Dates the file's last change `ageSecs` seconds back from now.
bool age(const QString &path, qint64 ageSecs)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime);
}

} // namespace

class TstPhotoStoreWhole : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ImportFixture::initTestCase(); }
    void cleanup() { ImportFixture::cleanup(); }

    // Finished photos replace the earlier ones of their names only once the
    // new file is whole: while staged the old one is untouched, a dropped or
    // failed store leaves it, and no temporary file remains.
    void replacingKeepsTheOldFileUntilTheNewIsWhole()
    {
        Order o;
        const QString finished = o.inServer(OrderFolderTree::finished) + "F.jpg";
        QVERIFY(FileFixture::write(finished, "the earlier finished photo"));
        const QString newer = o.photo("F.jpg", 9, 6);
        PhotoStore store(o.options(ImportKind::Finished));

        PhotoStore::Staged staged = store.stage(newer, "F.jpg");
        QCOMPARE(staged.status(), PhotoStore::Status::Stored);
        QCOMPARE(FileFixture::read(finished), QByteArray("the earlier finished photo"));
        store.discard(staged);
        QCOMPARE(FileFixture::read(finished), QByteArray("the earlier finished photo"));

        PhotoStore::Options full = o.options(ImportKind::Finished);
        full.freeSpaceRoot = o.serverRoot;
        Platform::setFreeBytesHook([](const QString &) { return qint64(100); });
        QCOMPARE(PhotoStore(full).store(newer, "F.jpg").status, PhotoStore::Status::DiskFull);
        Platform::setFreeBytesHook({});
        QCOMPARE(FileFixture::read(finished), QByteArray("the earlier finished photo"));

        const PhotoStore::Result r = store.store(newer, "F.jpg");
        QVERIFY(r.stored());
        QCOMPARE(r.name, QStringLiteral("F.jpg"));
        QVERIFY(decodesWhole(finished));
        for (const QString &path : everyFile(o.dir.path()))
            QVERIFY2(!path.contains(".storing-"), qPrintable(path));
    }

    // On Windows a copy keeps its source's modified time, so the temporaries
    // of a photo shot two days ago look two days old as they are written. A
    // sweep for leftovers beside the store (another window's import, the
    // single-order import's own sweep beside its run), even one that takes
    // every temporary not held, takes none of them: the file is stored.
    void sweepBesideAStoreTakesNoneOfItsTemporaries_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<qint64>("minAgeSecs");   // the sweep's
        for (const qint64 minAge : {PhotoStore::leftoverAgeSecs, qint64(0)}) {
            const QString sweep = minAge ? QStringLiteral(", a sweep by age") : QStringLiteral(", a sweep of all");
            QTest::newRow(qPrintable("photo" + sweep)) << ImportKind::Photos << 1 << minAge;
            QTest::newRow(qPrintable("photo turned upright" + sweep)) << ImportKind::Photos << 6 << minAge;
            QTest::newRow(qPrintable("finished photo" + sweep)) << ImportKind::Finished << 1 << minAge;
            QTest::newRow(qPrintable("video" + sweep)) << ImportKind::TrialVideos << 1 << minAge;
        }
    }

    void sweepBesideAStoreTakesNoneOfItsTemporaries()
    {
        QFETCH(ImportKind, kind);
        QFETCH(int, orientation);
        QFETCH(qint64, minAgeSecs);
        Order o;
        const bool video = kind == ImportKind::TrialVideos;
        const QString name = video ? QStringLiteral("clip.mp4") : QStringLiteral("IMG_1.jpg");
        const QString picked = video ? o.card + name : o.photo(name, 1, orientation);
        QVERIFY(!video || FileFixture::write(picked, "clip"));
        const qint64 shotAgo = 2 * 24 * 3600;
        QVERIFY(age(picked, shotAgo));
        PhotoStore store(o.options(kind));
        PhotoStore::Staged staged = store.stage(picked, name);
        QCOMPARE(staged.status(), PhotoStore::Status::Stored);
        // As Windows' copy leaves them: dated like the photo.
        QStringList temporaries;
        for (const QString &file : everyFile(o.dir.path())) {
            if (PhotoStore::isTemporaryName(QFileInfo(file).fileName()))
                temporaries << file;
        }
        QVERIFY(!temporaries.isEmpty());
        for (const QString &temporary : qAsConst(temporaries))
            QVERIFY(age(temporary, shotAgo));

        QCOMPARE(PhotoStore(o.options(kind)).removeLeftovers(minAgeSecs), 0);
        const PhotoStore::Result r = store.commit(staged);
        QVERIFY2(r.stored(), qPrintable(r.error));
        QCOMPARE(FileFixture::read(r.serverPath).isEmpty(), false);
        if (kind == ImportKind::Photos)
            QCOMPARE(FileFixture::read(r.backupPath), FileFixture::read(picked));
        for (const QString &file : everyFile(o.dir.path()))
            QVERIFY2(!PhotoStore::isTemporaryName(QFileInfo(file).fileName()), qPrintable(file));
    }

    // What a killed import left goes by the time its name records: two
    // hours ago it goes whatever the file's own time says (a copy of an old
    // photo, a share reporting in its own clock); ten minutes ago it stays.
    // Temporaries of earlier versions, without a time in their names, go by
    // the time they were last written.
    void leftoversGoByTheTimeTheirNameRecords_data()
    {
        QTest::addColumn<QString>("name");      // "%1": the time made, seconds since 1970
        QTest::addColumn<qint64>("madeAgo");
        QTest::addColumn<qint64>("fileAge");    // the file's own time, back from now
        QTest::addColumn<bool>("goes");
        const qint64 hour = 3600;
        const QString ours = QStringLiteral(".storing-%1-00000000000a11ce.part");
        QTest::newRow("killed two hours ago, a copy of an old photo") << ours << 2 * hour << 48 * hour << true;
        QTest::newRow("killed two hours ago, the copy's temporary")
            << ours + ".Xq3bZ9" << 2 * hour << 48 * hour << true;
        QTest::newRow("killed two hours ago, the share's clock behind") << ours << 2 * hour << 0LL << true;
        QTest::newRow("made ten minutes ago, a copy of an old photo") << ours << 600LL << 48 * hour << false;
        QTest::newRow("made ten minutes ago, the copy's temporary")
            << ours + ".Pm7Kd2" << 600LL << 48 * hour << false;
        QTest::newRow("earlier form, untouched for two hours")
            << ".storing-00000000000b0b00.part" << 0LL << 2 * hour << true;
        QTest::newRow("earlier form, written ten minutes ago")
            << ".storing-00000000000b0b00.part" << 0LL << 600LL << false;
    }

    void leftoversGoByTheTimeTheirNameRecords()
    {
        QFETCH(QString, name);
        QFETCH(qint64, madeAgo);
        QFETCH(qint64, fileAge);
        QFETCH(bool, goes);
        Order o;
        if (name.contains(QLatin1String("%1")))
            name = name.arg(QDateTime::currentSecsSinceEpoch() - madeAgo);
        const QStringList folders{o.inServer(OrderFolderTree::photos), o.inServer("thumbnail100/"),
                                  o.inBackup(OrderFolderTree::photos)};
        for (const QString &folder : folders)
            QVERIFY(FileFixture::writeAged(folder + name, "left", fileAge));
        QCOMPARE(PhotoStore(o.options(ImportKind::Photos)).removeLeftovers(), goes ? 3 : 0);
        for (const QString &folder : folders)
            QCOMPARE(QFile::exists(folder + name), !goes);
    }

    // A backup copy that cannot be written fails the photo like a server copy
    // that fails: nothing is stored, nothing counted.
    void failedBackupCopyIsNoStoredPhoto()
    {
        Order o;
        QVERIFY(QDir(o.inBackup(OrderFolderTree::photos)).removeRecursively());
        const PhotoStore::Result r = PhotoStore(o.options(ImportKind::Photos)).store(o.photo("B.jpg", 1), "B.jpg");
        QCOMPARE(r.status, PhotoStore::Status::Failed);
        QVERIFY(files(o.inServer(OrderFolderTree::photos)).isEmpty());
        QVERIFY(files(o.inServer("thumbnail/")).isEmpty());

        ImportOrderThread thread(jobOf(o, {o.photo("B.jpg", 1), o.photo("C.jpg", 2)}));
        QSignalSpy done(&thread, &ImportOrderThread::jobDone);
        QVERIFY(ImportFixture::runToEnd(thread));
        QCOMPARE(resultOf(done).failed.size(), 2);
        QVERIFY(!resultOf(done).complete());
    }

    // With the shop's finished copy, a photo whose copy in "成品/" cannot be
    // placed (a different file took the name after the photo was written, as
    // a finished-photo import of the same order may) is not stored: nothing
    // of it under the name, the other file stays. Stored again, the photo
    // takes the next free name in both folders.
    void finishedCopyNotPlacedIsNoStoredPhoto()
    {
        Order o;
        PhotoStore::Options options = o.options(ImportKind::Photos);
        options.alsoFinished = true;
        const QString picked = o.photo("F.jpg", 1, 6);
        PhotoStore store(options);
        PhotoStore::Staged staged = store.stage(picked, "F.jpg");
        QCOMPARE(staged.status(), PhotoStore::Status::Stored);
        QVERIFY(FileFixture::write(o.inServer(OrderFolderTree::finished) + "F.jpg", "finished meanwhile"));
        const PhotoStore::Result r = store.commit(staged);
        QCOMPARE(r.status, PhotoStore::Status::Failed);
        QCOMPARE(FileFixture::read(o.inServer(OrderFolderTree::finished) + "F.jpg"), QByteArray("finished meanwhile"));
        for (const QString &sub : {OrderFolderTree::photos, QString("thumbnail/"), QString("thumbnail100/"),
                                   QString("thumbnail2250/")})
            QVERIFY2(files(o.inServer(sub)).isEmpty(), qPrintable(sub));
        QVERIFY(files(o.inBackup(OrderFolderTree::photos)).isEmpty());
        for (const QString &path : everyFile(o.dir.path()))
            QVERIFY2(!PhotoStore::isTemporaryName(QFileInfo(path).fileName()), qPrintable(path));

        const PhotoStore::Result again = PhotoStore(options).store(picked, "F.jpg");
        QVERIFY(again.stored());
        QCOMPARE(again.name, QStringLiteral("F(1).jpg"));
        QCOMPARE(files(o.inServer(OrderFolderTree::photos)), QStringList{"F(1).jpg"});
        QCOMPARE(files(o.inServer(OrderFolderTree::finished)), (QStringList{"F(1).jpg", "F.jpg"}));
        QCOMPARE(FileFixture::read(o.inServer(OrderFolderTree::finished) + "F(1).jpg"),
                 FileFixture::read(o.inServer(OrderFolderTree::photos) + "F(1).jpg"));
    }

    // Another computer stores a different photo under the name between the
    // staging and the placing (two staff adding photos to one order): that
    // photo wins the name and keeps its thumbnails, the backup gains no copy
    // of a photo the order does not hold, and nothing of ours is left.
    void photoLosingItsNameTakesNothingOfTheOther()
    {
        Order o;
        PhotoStore store(o.options(ImportKind::Photos));
        PhotoStore::Staged staged = store.stage(o.photo("P.jpg", 1), "P.jpg");
        QCOMPARE(staged.status(), PhotoStore::Status::Stored);
        const QStringList thumbs{QStringLiteral("thumbnail/"), QStringLiteral("thumbnail100/"),
                                 QStringLiteral("thumbnail2250/")};
        QVERIFY(FileFixture::write(o.inServer(OrderFolderTree::photos) + "P.jpg", "the other photo"));
        for (const QString &sub : thumbs)
            QVERIFY(FileFixture::write(o.inServer(sub) + "P.jpg", "its thumbnail " + sub.toUtf8()));

        const PhotoStore::Result r = store.commit(staged);
        QCOMPARE(r.status, PhotoStore::Status::Failed);
        QCOMPARE(FileFixture::read(o.inServer(OrderFolderTree::photos) + "P.jpg"), QByteArray("the other photo"));
        for (const QString &sub : thumbs)
            QCOMPARE(FileFixture::read(o.inServer(sub) + "P.jpg"), "its thumbnail " + sub.toUtf8());
        QCOMPARE(files(o.inBackup(OrderFolderTree::photos)), QStringList());
        for (const QString &path : everyFile(o.dir.path()))
            QVERIFY2(!PhotoStore::isTemporaryName(QFileInfo(path).fileName()), qPrintable(path));
    }

    // A file stored as it was picked keeps the time it was last changed, as
    // a copy does on Windows: the photo as shot, its backup copy, a finished
    // photo and a clip. A photo turned upright is a new file.
    void copiesKeepTheirSourcesTime_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<int>("orientation");
        QTest::newRow("photo as shot, and its backup") << ImportKind::Photos << 1;
        QTest::newRow("backup of a photo turned upright") << ImportKind::Photos << 6;
        QTest::newRow("finished photo") << ImportKind::Finished << 1;
        QTest::newRow("trial video") << ImportKind::TrialVideos << 1;
    }
    void copiesKeepTheirSourcesTime()
    {
        QFETCH(ImportKind, kind);
        QFETCH(int, orientation);
        Order o;
        const QString picked = o.photo("T.jpg", 3, orientation);
        QVERIFY(age(picked, 2 * 24 * 3600));
        const QDateTime shot = QFileInfo(picked).lastModified();
        const PhotoStore::Result r = PhotoStore(o.options(kind)).store(picked, "T.jpg");
        QVERIFY(r.stored());
        if (orientation == 1)
            QCOMPARE(QFileInfo(r.serverPath).lastModified().toSecsSinceEpoch(), shot.toSecsSinceEpoch());
        if (kind == ImportKind::Photos)
            QCOMPARE(QFileInfo(r.backupPath).lastModified().toSecsSinceEpoch(), shot.toSecsSinceEpoch());
    }

    // The counts of a parallel order go 1, 2, ... N, one report per stored
    // photo, and the end is reported exactly once, after the last count.
    void countsReachTheTotalOnce()
    {
        Order o;
        QStringList picked;
        for (int i = 0; i < 24; ++i)
            picked << o.photo(QStringLiteral("IMG_%1.jpg").arg(i), i, i % 4 == 3 ? 6 : 1);
        ImportOrderThread thread(jobOf(o, picked));
        thread.setWorkerCount(8);
        QList<int> counts;
        int finishedAfter = -1;
        connect(&thread, &ImportOrderThread::hasImportedImgCount, &thread,
                [&](ushort count, ushort total) {
                    QCOMPARE(int(total), 24);
                    counts << count;
                },
                Qt::DirectConnection);
        connect(&thread, &ImportOrderThread::jobDone, &thread,
                [&](const ImportOrderThread::Result &result) {
                    QVERIFY(result.complete());
                    QCOMPARE(result.stored, 24);
                    QCOMPARE(finishedAfter, -1);
                    finishedAfter = counts.size();
                },
                Qt::DirectConnection);
        QVERIFY(ImportFixture::runToEnd(thread));
        QList<int> expected;
        for (int i = 1; i <= 24; ++i)
            expected << i;
        QCOMPARE(counts, expected);
        QCOMPARE(finishedAfter, 24);
        QCOMPARE(files(o.inServer(OrderFolderTree::photos)).size(), 24);
    }

    // A stop in the middle of a parallel order: the photos in work are
    // dropped, nothing is left half written under a final name or as a
    // temporary file, and the order does not report itself finished.
    void stopMidRunLeavesOnlyWholePhotos()
    {
        Order o;
        QStringList picked;
        for (int i = 0; i < 40; ++i)
            picked << o.photo(QStringLiteral("IMG_%1.jpg").arg(i), i, i % 4 == 3 ? 6 : 1, QSize(640, 480));
        const QSharedPointer<ImportStop> stop = ImportStop::forRun();
        ImportJob job = jobOf(o, picked);
        job.stop = stop;
        ImportOrderThread thread(job);
        thread.setWorkerCount(8);
        QSignalSpy done(&thread, &ImportOrderThread::jobDone);
        int reported = 0;
        connect(&thread, &ImportOrderThread::hasImportedImgCount, &thread,
                [&](ushort count) {
                    reported = count;
                    if (count == 5)
                        stop->request();
                },
                Qt::DirectConnection);
        QVERIFY(ImportFixture::runToEnd(thread));
        QCOMPARE(reported, 5);
        QCOMPARE(done.count(), 1);
        QVERIFY(!resultOf(done).complete());
        const QStringList photos = files(o.inServer(OrderFolderTree::photos));
        QCOMPARE(photos.size(), 5);
        for (const QString &path : everyFile(o.dir.path() + "/server")) {
            QVERIFY2(!QFileInfo(path).fileName().startsWith('.'), qPrintable(path));
            QVERIFY2(decodesWhole(path), qPrintable(path));
        }
        for (const QString &sub : {"thumbnail/", "thumbnail100/", "thumbnail2250/"})
            QCOMPARE(files(o.inServer(sub)), photos);
        for (const QString &path : everyFile(o.dir.path() + "/backup"))
            QVERIFY2(!QFileInfo(path).fileName().startsWith('.'), qPrintable(path));
    }

    // Each run owns its stop: a thread built for another order (another
    // window) neither lifts it nor is stopped by it, and only the run that
    // stopped releases it.
    void stopBelongsToItsRun()
    {
        Order o;
        const QSharedPointer<ImportStop> full = ImportStop::forRun();
        full->request();
        ImportJob job = jobOf(o, {o.photo("a.jpg", 1)});
        job.stop = ImportStop::forRun();
        ImportOrderThread other(job);
        QSignalSpy done(&other, &ImportOrderThread::jobDone);
        QVERIFY(ImportFixture::runToEnd(other));
        QVERIFY(resultOf(done).complete());
        QVERIFY(full->isRequested());
        full->release();
        QVERIFY(!full->isRequested());
    }
};

QTEST_MAIN(TstPhotoStoreWhole)
#include "tst_photostorewhole.moc"
