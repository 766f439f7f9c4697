// The one photo store and the parallel import of an order keep whole files
// only: a replaced photo stays until its successor is whole, temporaries and
// a killed import's leftovers, failed copies, the counts and the stop.

#include "filefixture.h"
#include "stoptoken.h"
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

    // What an import of one kind left goes with the order's next import of
    // any kind: a store of each kind takes the temporaries of ended imports
    // from the folders of every kind of the order, thumbnails and backup
    // included.
    void leftoversOfEveryKindGo_data()
    {
        QTest::addColumn<ImportKind>("kind");
        for (ImportKind kind : ImportKinds::all) {
            if (kind != ImportKind::N8Dir)
                QTest::newRow(qPrintable(OrderFolderTree::foldersOf(kind).store)) << kind;
        }
    }
    void leftoversOfEveryKindGo()
    {
        QFETCH(ImportKind, kind);
        Order o;
        const QString name =
            QStringLiteral(".storing-%1-00000000000a11ce.part").arg(QDateTime::currentSecsSinceEpoch() - 2 * 3600);
        QStringList folders{o.inBackup(OrderFolderTree::photos)};
        for (ImportKind each : ImportKinds::all) {
            if (each == ImportKind::N8Dir)
                continue;
            for (const QString &sub : OrderFolderTree::foldersOf(each).all())
                folders << o.inServer(sub);
        }
        for (const QString &folder : qAsConst(folders))
            QVERIFY(FileFixture::writeAged(folder + name, "left", 0));
        QCOMPARE(PhotoStore(o.options(kind)).removeLeftovers(), folders.size());
        for (const QString &folder : qAsConst(folders))
            QVERIFY2(!QFile::exists(folder + name), qPrintable(folder));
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

    // A listing is old news: a file that reached a folder after the store
    // listed it (between the staging and the placing, or at any time of the
    // run once its first photo listed the folders) is compared when the copy
    // meets it, and so is one listed with another size than it has then (a
    // retoucher's newer version over the same photo stored before). Only the
    // same bytes count as the photo's copy; any other file stays, and the
    // photo takes the next free name in every folder (the backup copy in the
    // backup alone), leaving nothing of its own under the name it gave up.
    void fileMetWhenPlacingStaysUnlessTheSameBytes_data()
    {
        QTest::addColumn<QString>("folder");   // where the other file comes: "backup" or a server folder
        QTest::addColumn<bool>("afterFirst");  // after the run's first photo (else between stage and commit)
        QTest::addColumn<bool>("before");      // over the same photo stored before the listing
        QTest::addColumn<bool>("same");        // the other file holds the photo's bytes
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("backupName");
        const QString finished = OrderFolderTree::finished;
        const QString photos = OrderFolderTree::photos;
        QTest::newRow("retouched finished copy, between stage and commit")
            << finished << false << false << false << "B(1).jpg" << "B(1).jpg";
        QTest::newRow("retouched finished copy, after the run's first photo")
            << finished << true << false << false << "B(1).jpg" << "B(1).jpg";
        QTest::newRow("retouched finished copy over the same photo stored before")
            << finished << false << true << false << "B(1).jpg" << "B(1).jpg";
        QTest::newRow("another photo, between stage and commit")
            << photos << false << false << false << "B(1).jpg" << "B(1).jpg";
        QTest::newRow("another photo over the same photo stored before, between stage and commit")
            << photos << false << true << false << "B(1).jpg" << "B(1).jpg";
        QTest::newRow("another photo over the same photo stored before, after the run's first photo")
            << photos << true << true << false << "B(1).jpg" << "B(1).jpg";
        QTest::newRow("another backup copy, after the run's first photo")
            << "backup" << true << false << false << "B.jpg" << "B(1).jpg";
        QTest::newRow("another backup copy over the same photo's, between stage and commit")
            << "backup" << false << true << false << "B.jpg" << "B(1).jpg";
        QTest::newRow("another thumbnail, between stage and commit")
            << "thumbnail/" << false << false << false << "B(1).jpg" << "B(1).jpg";
        QTest::newRow("the same photo from another computer, between stage and commit")
            << photos << false << false << true << "B.jpg" << "B.jpg";
        QTest::newRow("the same finished copy, after the run's first photo")
            << finished << true << false << true << "B.jpg" << "B.jpg";
    }

    void fileMetWhenPlacingStaysUnlessTheSameBytes()
    {
        QFETCH(QString, folder);
        QFETCH(bool, afterFirst);
        QFETCH(bool, before);
        QFETCH(bool, same);
        QFETCH(QString, name);
        QFETCH(QString, backupName);
        Order o;
        PhotoStore::Options options = o.options(ImportKind::Photos);
        options.alsoFinished = true;
        const QString picked = o.photo("B.jpg", 1);
        if (before)
            QVERIFY(PhotoStore(options).store(picked, "B.jpg").stored());
        const QString otherPath = (folder == "backup" ? o.inBackup(OrderFolderTree::photos) : o.inServer(folder)) + "B.jpg";
        const QByteArray other = same ? FileFixture::read(picked) : QByteArray("the retoucher's B, or another photo");

        PhotoStore store(options);
        PhotoStore::Result r;
        if (afterFirst) {
            QVERIFY(store.store(o.photo("A.jpg", 2), "A.jpg").stored());
            QVERIFY(FileFixture::write(otherPath, other));
            r = store.store(picked, "B.jpg");
        } else {
            PhotoStore::Staged staged = store.stage(picked, "B.jpg");
            QCOMPARE(staged.status(), PhotoStore::Status::Stored);
            QVERIFY(FileFixture::write(otherPath, other));
            r = store.commit(staged);
        }
        QVERIFY2(r.stored(), qPrintable(r.error));
        QCOMPARE(r.name, name);
        QCOMPARE(r.serverPath, o.inServer(OrderFolderTree::photos) + name);
        QCOMPARE(r.backupPath, o.inBackup(OrderFolderTree::photos) + backupName);
        QCOMPARE(FileFixture::read(otherPath), other);
        QCOMPARE(FileFixture::read(r.serverPath), FileFixture::read(picked));
        QCOMPARE(FileFixture::read(o.inServer(OrderFolderTree::finished) + name), FileFixture::read(picked));
        QCOMPARE(FileFixture::read(r.backupPath), FileFixture::read(picked));
        // Each folder: the run's first photo, what was under "B.jpg", and the photo.
        const auto expected = [&](const QString &in, const QString &ours) {
            QStringList names{ours};
            if (afterFirst)
                names << "A.jpg";
            if (before || in == folder)
                names << "B.jpg";
            names.removeDuplicates();
            names.sort();
            return names;
        };
        for (const QString &sub : {OrderFolderTree::photos, OrderFolderTree::finished, QString("thumbnail/"),
                                   QString("thumbnail100/"), QString("thumbnail2250/")})
            QCOMPARE(files(o.inServer(sub)), expected(sub, name));
        QCOMPARE(files(o.inBackup(OrderFolderTree::photos)), expected("backup", backupName));
    }

    // Finished photos, design images and videos are never numbered: a file
    // of the name the store did not compare (one that came after the
    // listing, or a compared one that changed since) stays and the new file
    // is not stored, even where the store may replace the file it compared;
    // the same bytes there count as stored.
    void neverNumberedFileMetWhenPlacingStays_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<bool>("keepsEarlier");  // with the user's agreement to replace the name's file
        QTest::addColumn<bool>("listedBefore");  // an earlier file of the name was compared, then changed
        QTest::addColumn<bool>("same");
        QTest::addColumn<int>("status");
        const ImportKind finished = ImportKind::Finished;
        const int kept = int(PhotoStore::Status::KeptEarlier);
        const int stored = int(PhotoStore::Status::Stored);
        QTest::newRow("finished photo, a retouched one came meanwhile") << finished << false << false << false << kept;
        QTest::newRow("finished photo, the one it replaces changed meanwhile") << finished << false << true << false << kept;
        QTest::newRow("finished photo agreed to go, changed meanwhile") << finished << true << true << false << kept;
        QTest::newRow("design image, the same came meanwhile") << ImportKind::Design << false << false << true
                                                             << stored;
        QTest::newRow("trial video, another clip came meanwhile")
            << ImportKind::TrialVideos << false << false << false << int(PhotoStore::Status::Failed);
        QTest::newRow("trial video, the same clip came meanwhile")
            << ImportKind::TrialVideos << false << false << true << stored;
    }

    void neverNumberedFileMetWhenPlacingStays()
    {
        QFETCH(ImportKind, kind);
        QFETCH(bool, keepsEarlier);
        QFETCH(bool, listedBefore);
        QFETCH(bool, same);
        QFETCH(int, status);
        Order o;
        const OrderFolderTree::KindFolders folders = OrderFolderTree::foldersOf(kind);
        const QString target = o.inServer(folders.store) + "F.jpg";
        const QString picked = o.photo("F.jpg", 5);
        if (listedBefore)
            QVERIFY(FileFixture::write(target, "the earlier file"));
        PhotoStore::Options options = o.options(kind);
        options.keepsEarlierFiles = keepsEarlier;
        options.mayReplace.insert("f.jpg");
        PhotoStore store(options);
        PhotoStore::Staged staged = store.stage(picked, "F.jpg");
        QCOMPARE(staged.status(), PhotoStore::Status::Stored);
        const QByteArray other = same ? FileFixture::read(picked) : QByteArray("the newer file, of another size");
        QVERIFY(FileFixture::write(target, other));

        const PhotoStore::Result r = store.commit(staged);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.name, QStringLiteral("F.jpg"));
        QVERIFY(!r.error.isEmpty() || r.stored());
        QCOMPARE(FileFixture::read(target), other);
        QCOMPARE(files(o.inServer(folders.store)), QStringList{"F.jpg"});
        if (folders.hasThumbnails())
            QCOMPARE(files(o.inServer(folders.thumb200)), r.stored() ? QStringList{"F.jpg"} : QStringList());
        for (const QString &path : everyFile(o.dir.path()))
            QVERIFY2(!PhotoStore::isTemporaryName(QFileInfo(path).fileName()), qPrintable(path));
    }

    // Another computer stores a different photo under the name between the
    // staging and the placing (two staff adding photos to one order): that
    // photo keeps the name and its thumbnails, and this one takes the next
    // free name, in the backup too, which gains no copy under the other
    // photo's name; nothing of ours is left.
    void photoLosingItsNameTakesNothingOfTheOther()
    {
        Order o;
        PhotoStore store(o.options(ImportKind::Photos));
        const QString picked = o.photo("P.jpg", 1);
        PhotoStore::Staged staged = store.stage(picked, "P.jpg");
        QCOMPARE(staged.status(), PhotoStore::Status::Stored);
        const QStringList thumbs{QStringLiteral("thumbnail/"), QStringLiteral("thumbnail100/"),
                                 QStringLiteral("thumbnail2250/")};
        QVERIFY(FileFixture::write(o.inServer(OrderFolderTree::photos) + "P.jpg", "the other photo"));
        for (const QString &sub : thumbs)
            QVERIFY(FileFixture::write(o.inServer(sub) + "P.jpg", "its thumbnail " + sub.toUtf8()));

        const PhotoStore::Result r = store.commit(staged);
        QVERIFY2(r.stored(), qPrintable(r.error));
        QCOMPARE(r.name, QStringLiteral("P(1).jpg"));
        QCOMPARE(FileFixture::read(o.inServer(OrderFolderTree::photos) + "P.jpg"), QByteArray("the other photo"));
        QCOMPARE(FileFixture::read(o.inServer(OrderFolderTree::photos) + "P(1).jpg"), FileFixture::read(picked));
        for (const QString &sub : thumbs) {
            QCOMPARE(FileFixture::read(o.inServer(sub) + "P.jpg"), "its thumbnail " + sub.toUtf8());
            QVERIFY(decodesWhole(o.inServer(sub) + "P(1).jpg"));
        }
        QCOMPARE(files(o.inBackup(OrderFolderTree::photos)), QStringList{"P(1).jpg"});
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
        const StopToken stop;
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
                        stop.stop();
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
    // window) neither lifts it nor is stopped by it.
    void stopBelongsToItsRun()
    {
        Order o;
        const StopToken full;
        full.stop();
        ImportJob job = jobOf(o, {o.photo("a.jpg", 1)});
        job.stop = StopToken();
        ImportOrderThread other(job);
        QSignalSpy done(&other, &ImportOrderThread::jobDone);
        QVERIFY(ImportFixture::runToEnd(other));
        QVERIFY(resultOf(done).complete());
        QVERIFY(full.isStopped());
    }
};

QTEST_MAIN(TstPhotoStoreWhole)
#include "tst_photostorewhole.moc"
