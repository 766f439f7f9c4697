// What a placement leaves when it is killed at any instant, and what it takes
// for a file of the name: a killed placement leaves the earlier state, the
// whole file or an empty file under the name that nothing counts, shows or
// compares and that the next store of the name takes (only while it is
// empty) or the sweep removes; the next import of the order removes what a
// killed program left, and nothing of a program that still runs; a file is
// the one compared only while its size and its time say so; and a placement
// that waits on the share holds no other photo.

#include "filefixture.h"
#include "importcounts.h"
#include "importedphotos.h"
#include "photostoretest.h"
#include "simulatedshare.h"
#include "singleimportlisting.h"
#include "singleimportphotoworker.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QThreadPool>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace PhotoStoreTesting;

namespace {

// The program started again as a store that is killed: its arguments.
const char kKilledArgument[] = "--store-until-killed";
// The program started again as another program's store that stages a photo
// and waits, its temporaries in the order's folders, until it is killed.
const char kStagingArgument[] = "--stage-and-wait";
// What it returns when it was not killed, or has no simulated share.
constexpr int kNotKilled = 2;
constexpr int kNoShare = 3;

// On a share without the exclusive renames (the placement claims each name by
// an empty file first), stores the picked photo into the order folders and
// is killed right after the claim of `killAt`, with no chance to clean up.
// Arguments: the share, the server and backup order folders, the photo, the
// path whose claim the kill follows.
int storeUntilKilled(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 7 || !SimulatedShare::available())
        return kNoShare;
    const QStringList arguments = app.arguments();
    SimulatedShare::refuseExclusiveRenames(arguments.at(2));
    SimulatedShare::afterLook(arguments.at(6), [] { ::kill(::getpid(), SIGKILL); });
    PhotoStore::Options options;
    options.tree = OrderFolderTree(arguments.at(3), arguments.at(4));
    options.kind = ImportKind::Photos;
    options.parallelEncodes = false;
    PhotoStore(options).store(arguments.at(5), QFileInfo(arguments.at(5)).fileName());
    return kNotKilled;
}

// Stages the picked photo into the order folders and waits, holding what it
// staged, until it is killed; says "staged" once it has. Arguments: the
// server and backup order folders, the photo.
int stageAndWait(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 5)
        return kNoShare;
    const QStringList arguments = app.arguments();
    PhotoStore::Options options;
    options.tree = OrderFolderTree(arguments.at(2), arguments.at(3));
    options.kind = ImportKind::Photos;
    options.parallelEncodes = false;
    PhotoStore store(options);
    PhotoStore::Staged staged = store.stage(arguments.at(4), QFileInfo(arguments.at(4)).fileName());
    std::printf("staged\n");
    std::fflush(stdout);
    std::getchar();  // the test never writes: it kills
    return kNotKilled;
}

// Dates the file's last change `secs` seconds from what it is.
bool shiftTime(const QString &path, int secs)
{
    QFile file(path);
    const QDateTime was = QFileInfo(path).lastModified();
    return file.open(QIODevice::ReadWrite) && file.setFileTime(was.addSecs(secs), QFileDevice::FileModificationTime);
}

// The files of a folder but a store's temporaries.
QStringList named(const QString &folder)
{
    QStringList names = files(folder);
    names.erase(std::remove_if(names.begin(), names.end(), &PhotoStore::isTemporaryName), names.end());
    return names;
}

QStringList temporaries(const QString &root)
{
    QStringList found;
    for (const QString &path : everyFile(root)) {
        if (PhotoStore::isTemporaryName(QFileInfo(path).fileName()))
            found << path;
    }
    return found;
}

} // namespace

class TstPhotoStorePlacing : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ImportFixture::initTestCase(); }
    void cleanup() { ImportFixture::cleanup(); }

    // A store killed between the claim of a name and the rename onto it (a
    // share without the exclusive renames; "立即退出", a kill or a power cut
    // end the program there) leaves an empty file under the photo's, its
    // backup copy's or its thumbnail's name, beside the temporary it never
    // renamed. The order's counts, its imported-photo view, the single-order
    // import's listing and the thumbnail writer take it for nothing; the
    // next import of the photo stores it under its own name, taking the
    // empty file, or the sweep for leftovers removes it with the temporaries.
    void killedPlacementLeavesNoPhoto_data()
    {
        QTest::addColumn<QString>("killedAt");  // the folder whose claim the kill follows
        QTest::addColumn<bool>("sweep");        // then the sweep (else the next import)
        QTest::addColumn<int>("photos");        // what the kill leaves whole: in the photo folder
        QTest::addColumn<int>("backups");       // and in the backup
        for (const bool sweep : {false, true}) {
            const QString then = sweep ? QStringLiteral(", then the sweep") : QStringLiteral(", then the import");
            QTest::newRow(qPrintable("the photo's claim" + then)) << "照片/" << sweep << 0 << 0;
            QTest::newRow(qPrintable("the backup copy's claim" + then)) << "backup" << sweep << 1 << 0;
            QTest::newRow(qPrintable("the 200-pixel thumbnail's claim" + then)) << "thumbnail100/" << sweep << 1 << 1;
        }
    }
    void killedPlacementLeavesNoPhoto()
    {
        QFETCH(QString, killedAt);
        QFETCH(bool, sweep);
        QFETCH(int, photos);
        QFETCH(int, backups);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Order o;
        const QString picked = o.photo("IMG_1.jpg", 1);
        const QString photoFolder = o.inServer(OrderFolderTree::photos);
        const QString backupFolder = o.inBackup(OrderFolderTree::photos);
        const QString claimed = (killedAt == "backup" ? backupFolder : o.inServer(killedAt)) + "IMG_1.jpg";
        QProcess store;
        store.start(QCoreApplication::applicationFilePath(),
                    {kKilledArgument, o.dir.path(), o.tree.serverFolder(), o.tree.backupFolder(), picked, claimed});
        QVERIFY(store.waitForFinished(60000));
        if (store.exitStatus() == QProcess::NormalExit && store.exitCode() == kNoShare)
            QSKIP("the store to kill had no simulated share");
        QCOMPARE(store.exitStatus(), QProcess::CrashExit);
        // What the kill left: the empty claim, beside the temporary.
        QVERIFY(QFileInfo(claimed).isFile());
        QCOMPARE(QFileInfo(claimed).size(), 0);
        QVERIFY(!temporaries(o.dir.path()).isEmpty());

        SimulatedShare::Scope share(o.dir.path());
        SimulatedShare::refuseExclusiveRenames(o.dir.path());
        const QString orderFolder = o.tree.serverFolder();
        QCOMPARE(ImportCounts::server(orderFolder, ImportKind::Photos).files, photos);
        QCOMPARE(ImportCounts::selected(orderFolder, ImportKind::Photos), photos);
        QCOMPARE(ImportCounts::backup(o.tree.backupFolder(), ImportKind::Photos).files, backups);
        const ImportedPhotos::Listing shown = ImportedPhotos::list(orderFolder, ImportKind::Photos);
        QCOMPARE(shown.paths, photos ? QStringList{photoFolder + "IMG_1.jpg"} : QStringList());
        QCOMPARE(shown.withoutThumbnail, photos ? QStringList{"IMG_1.jpg"} : QStringList());
        const SingleImportListing::Listing single =
            SingleImportListing::read(orderFolder, SingleImportKind::of(ImportKind::Photos), false);
        QCOMPARE(single.photos.jpgCount, photos);
        QCOMPARE(single.photos.files.contains("img_1.jpg"), photos == 1);

        if (sweep) {
            // Made a moment ago: a sweep that takes every leftover not held.
            QVERIFY(PhotoStore(o.options(ImportKind::Photos)).removeLeftovers(0) >= 2);
            QVERIFY(!QFileInfo::exists(claimed));
            QCOMPARE(temporaries(o.dir.path()), QStringList());
            QCOMPARE(files(photoFolder), photos ? QStringList{"IMG_1.jpg"} : QStringList());
            QCOMPARE(ImportCounts::server(orderFolder, ImportKind::Photos).files, photos);
            QCOMPARE(ImportCounts::backup(o.tree.backupFolder(), ImportKind::Photos).files, backups);
            return;
        }
        // The thumbnails the photo lacks are written, the empty one's place
        // taken; an empty file under a photo's name is no photo lacking any.
        QCOMPARE(PhotoStore(o.options(ImportKind::Photos)).writeMissingThumbnails(), QStringList());
        ImportJob job = jobOf(o, {picked});
        job.counts = true;
        ImportOrderThread thread(job);
        QSignalSpy stored(&thread, &ImportOrderThread::fileStoredSigl);
        QSignalSpy done(&thread, &ImportOrderThread::jobDone);
        QVERIFY(ImportFixture::runToEnd(thread));
        QVERIFY(resultOf(done).complete());
        QCOMPARE(stored.count(), 1);
        QCOMPARE(stored.at(0).at(1).toString(), QStringLiteral("IMG_1.jpg"));
        QCOMPARE(resultOf(done).after.server, 1);
        QCOMPARE(resultOf(done).after.backup, 1);
        QCOMPARE(named(photoFolder), QStringList{"IMG_1.jpg"});
        QCOMPARE(named(backupFolder), QStringList{"IMG_1.jpg"});
        QCOMPARE(FileFixture::read(photoFolder + "IMG_1.jpg"), FileFixture::read(picked));
        QCOMPARE(FileFixture::read(backupFolder + "IMG_1.jpg"), FileFixture::read(picked));
        for (const char *sub : {"thumbnail/", "thumbnail100/", "thumbnail2250/"})
            QVERIFY2(decodesWhole(o.inServer(QString::fromUtf8(sub)) + "IMG_1.jpg"), sub);
        const ImportedPhotos::Listing after = ImportedPhotos::list(orderFolder, ImportKind::Photos);
        QCOMPARE(after.paths, QStringList{o.inServer("thumbnail100/") + "IMG_1.jpg"});
    }

    // The next store of a name takes an empty file there whatever its kind's
    // rule for a different file, but only while it is empty at that very
    // step: a file written into it after the store compared it, or right
    // after the placing looked at it, stays, and is met as any file there.
    void emptyFileIsTakenOnlyWhileEmpty_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<QString>("writer");  // when another writer writes into it: "", "meanwhile", "at the look"
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        const int stored = int(PhotoStore::Status::Stored);
        const ImportKind photo = ImportKind::Photos;
        const ImportKind finished = ImportKind::Finished;
        const ImportKind video = ImportKind::TrialVideos;
        QTest::newRow("photo") << photo << "" << stored << "IMG_1.jpg";
        QTest::newRow("photo, written into meanwhile") << photo << "meanwhile" << stored << "IMG_1(1).jpg";
        QTest::newRow("photo, written into at the placing's look") << photo << "at the look" << stored << "IMG_1(1).jpg";
        QTest::newRow("finished photo of a store that keeps earlier files") << finished << "" << stored << "IMG_1.jpg";
        QTest::newRow("finished photo, written into meanwhile")
            << finished << "meanwhile" << int(PhotoStore::Status::KeptEarlier) << "IMG_1.jpg";
        QTest::newRow("trial video") << video << "" << stored << "IMG_1.jpg";
        QTest::newRow("trial video, written into at the placing's look")
            << video << "at the look" << int(PhotoStore::Status::Failed) << "IMG_1.jpg";
    }
    void emptyFileIsTakenOnlyWhileEmpty()
    {
        QFETCH(ImportKind, kind);
        QFETCH(QString, writer);
        QFETCH(int, status);
        QFETCH(QString, name);
        if (writer == "at the look" && !SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Order o;
        const QString folder = o.inServer(OrderFolderTree::foldersOf(kind).store);
        const QString target = folder + "IMG_1.jpg";
        QVERIFY(FileFixture::write(target, QByteArray()));
        const QString picked = o.photo("IMG_1.jpg", 4);
        PhotoStore::Options options = o.options(kind);
        options.keepsEarlierFiles = kind == ImportKind::Finished;
        PhotoStore store(options);
        PhotoStore::Staged staged = store.stage(picked, "IMG_1.jpg");
        QCOMPARE(staged.status(), PhotoStore::Status::Stored);
        const auto write = [&] {
            QFile file(target);
            QVERIFY(file.open(QIODevice::WriteOnly) && file.write("their photo") > 0);
        };
        SimulatedShare::Scope share(writer == "at the look" ? o.dir.path() : QString());
        if (writer == "meanwhile")
            write();
        else if (writer == "at the look")
            SimulatedShare::afterLook(target, write);

        const PhotoStore::Result r = store.commit(staged);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.name, name);
        if (r.stored())
            QCOMPARE(FileFixture::read(folder + name), FileFixture::read(picked));
        QCOMPARE(FileFixture::read(target), writer.isEmpty() ? FileFixture::read(picked) : QByteArray("their photo"));
        QCOMPARE(temporaries(o.dir.path()), QStringList());
    }

    // The next import of an order removes the temporaries, and the empty
    // file under a name, that a killed program's store left in the order's
    // folders on the server and the backup, however young they are: the
    // batch import as it starts on the order, the single-order import's
    // sweep beside its run. What another program's store that still runs
    // has staged there stays, until that program has ended.
    void nextImportRemovesWhatAnEndedProgramLeft_data()
    {
        QTest::addColumn<bool>("single");   // the single-order import's sweep, else the batch import
        QTest::addColumn<bool>("running");  // the other program runs on (else it was killed mid-placement)
        for (const bool single : {false, true}) {
            const QString import = single ? QStringLiteral("single-order import") : QStringLiteral("batch import");
            QTest::newRow(qPrintable(import + ", a killed program's leftovers")) << single << false;
            QTest::newRow(qPrintable(import + ", a running program's temporaries")) << single << true;
        }
    }
    void nextImportRemovesWhatAnEndedProgramLeft()
    {
        QFETCH(bool, single);
        QFETCH(bool, running);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Order o;
        const QString backupFolder = o.inBackup(OrderFolderTree::photos);
        QProcess other;
        if (running) {
            // Another program stages a photo into the order and runs on.
            other.start(QCoreApplication::applicationFilePath(),
                        {kStagingArgument, o.tree.serverFolder(), o.tree.backupFolder(), o.photo("IMG_9.jpg", 9)});
            QVERIFY(other.waitForReadyRead(60000));
            QCOMPARE(other.readAll(), QByteArray("staged\n"));
        } else {
            // Killed at the claim of the backup copy's name: the photo is on
            // the server with its thumbnails' temporaries beside it, the
            // backup copy's temporary and its empty claim on the backup.
            other.start(QCoreApplication::applicationFilePath(),
                        {kKilledArgument, o.dir.path(), o.tree.serverFolder(), o.tree.backupFolder(),
                         o.photo("IMG_1.jpg", 1), backupFolder + "IMG_1.jpg"});
            QVERIFY(other.waitForFinished(60000));
            if (other.exitStatus() == QProcess::NormalExit && other.exitCode() == kNoShare)
                QSKIP("the store to kill had no simulated share");
            QCOMPARE(other.exitStatus(), QProcess::CrashExit);
            QCOMPARE(QFileInfo(backupFolder + "IMG_1.jpg").size(), 0);
        }
        const QStringList left = temporaries(o.dir.path());
        for (const QString &folder : {backupFolder, o.inServer("thumbnail100/")}) {
            QVERIFY2(std::any_of(left.cbegin(), left.cend(), [&](const QString &p) { return p.startsWith(folder); }),
                     qPrintable(left.join(' ')));
        }

        const auto importAgain = [&] {
            if (single) {
                PhotoStore(SingleImportPhotoWorker::storeOptions(o.tree.serverFolder(), o.tree.backupFolder(),
                                                                 ImportKind::Photos))
                    .removeLeftovers();
                return;
            }
            ImportOrderThread thread(jobOf(o, {o.photo("IMG_2.jpg", 2)}));
            QSignalSpy done(&thread, &ImportOrderThread::jobDone);
            QVERIFY(ImportFixture::runToEnd(thread));
            QVERIFY(resultOf(done).complete());
        };
        importAgain();
        if (running) {
            QCOMPARE(temporaries(o.dir.path()), left);
            // Once that program has ended, what it staged goes too.
            other.kill();
            QVERIFY(other.waitForFinished(30000));
            importAgain();
        }
        QCOMPARE(temporaries(o.dir.path()), QStringList());
        QVERIFY(!QFileInfo::exists(backupFolder + "IMG_1.jpg"));
        QStringList photos = named(o.inServer(OrderFolderTree::photos));
        photos.removeOne("IMG_2.jpg");
        QCOMPARE(photos, running ? QStringList() : QStringList{"IMG_1.jpg"});
    }

    // A placement that does not return (a thumbnail's rename held on the
    // share) holds only its own photo: the other photos of the order are
    // placed meanwhile, by the batch import's workers and by the
    // single-order import's store, which keeps each photo once. Once the
    // share answers, that photo is placed too.
    void aHeldPlacementHoldsOnlyItsOwnPhoto_data()
    {
        QTest::addColumn<bool>("single");
        QTest::newRow("batch import") << false;
        QTest::newRow("single-order import") << true;
    }
    void aHeldPlacementHoldsOnlyItsOwnPhoto()
    {
        QFETCH(bool, single);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Order o;
        QStringList picked;
        for (int i = 1; i <= 6; ++i)
            picked << o.photo(QStringLiteral("IMG_%1.jpg").arg(i), i);
        SimulatedShare::Scope share(o.dir.path());
        SimulatedShare::holdPath(o.inServer("thumbnail100/") + "IMG_1.jpg");
        std::atomic<int> stored{0};

        // The work of the import, on threads of its own; it ends once
        // released, whatever the test found.
        QThreadPool singleImport;
        singleImport.setMaxThreadCount(3);
        PhotoStore singleStore(
            SingleImportPhotoWorker::storeOptions(o.tree.serverFolder(), o.tree.backupFolder(), ImportKind::Photos));
        ImportOrderThread batch(jobOf(o, picked));
        batch.setWorkerCount(3);
        connect(&batch, &ImportOrderThread::hasImportedImgCount, this, [&stored] { ++stored; }, Qt::DirectConnection);
        struct Released
        {
            QThreadPool &pool;
            QThread &thread;
            ~Released()
            {
                SimulatedShare::release();
                pool.waitForDone();
                thread.wait();
            }
        } released{singleImport, batch};
        if (single) {
            for (const QString &photo : qAsConst(picked)) {
                singleImport.start([&singleStore, &stored, photo] {
                    if (singleStore.store(photo, QFileInfo(photo).fileName()).stored())
                        ++stored;
                });
            }
        } else {
            batch.start();
        }
        QTRY_COMPARE_WITH_TIMEOUT(SimulatedShare::heldCalls(), 1, 30000);
        QTRY_COMPARE_WITH_TIMEOUT(stored.load(), 5, 30000);
        QCOMPARE(SimulatedShare::heldCalls(), 1);
        QVERIFY(!QFileInfo::exists(o.inServer("thumbnail100/") + "IMG_1.jpg"));

        SimulatedShare::release();
        QTRY_COMPARE_WITH_TIMEOUT(stored.load(), 6, 30000);
        for (const QString &photo : qAsConst(picked)) {
            const QString name = QFileInfo(photo).fileName();
            QCOMPARE(FileFixture::read(o.inServer(OrderFolderTree::photos) + name), FileFixture::read(photo));
            QCOMPARE(FileFixture::read(o.inBackup(OrderFolderTree::photos) + name), FileFixture::read(photo));
            QVERIFY2(decodesWhole(o.inServer("thumbnail100/") + name), qPrintable(name));
        }
    }

    // A file placed over is the one compared only while its size and its
    // time say so: another file of the same size that took its place
    // between the compare and the placing (a retoucher's version, another
    // computer's photo) is compared again, and stays unless it holds the
    // same bytes. So a photo is never reported stored under a name that
    // holds other bytes, and a finished photo never replaces a file the
    // store did not compare.
    void sameSizeFileInPlaceOfTheComparedIsComparedAgain_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<QString>("folder");   // where the file is put in place of the one compared
        QTest::addColumn<bool>("sameBytes");   // it holds the bytes compared (only its time changed)
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("backupName");
        const int stored = int(PhotoStore::Status::Stored);
        QTest::newRow("the same photo stored before, another of its size in its place")
            << ImportKind::Photos << "照片/" << false << stored << "B(1).jpg" << "B(1).jpg";
        QTest::newRow("the same photo's backup copy, another of its size in its place")
            << ImportKind::Photos << "backup" << false << stored << "B.jpg" << "B(1).jpg";
        QTest::newRow("the same photo stored before, written again unchanged")
            << ImportKind::Photos << "照片/" << true << stored << "B.jpg" << "B.jpg";
        QTest::newRow("a finished photo that may go, another of its size in its place")
            << ImportKind::Finished << "成品/" << false << int(PhotoStore::Status::KeptEarlier) << "B.jpg" << "";
    }
    void sameSizeFileInPlaceOfTheComparedIsComparedAgain()
    {
        QFETCH(ImportKind, kind);
        QFETCH(QString, folder);
        QFETCH(bool, sameBytes);
        QFETCH(int, status);
        QFETCH(QString, name);
        QFETCH(QString, backupName);
        Order o;
        const QString picked = o.photo("B.jpg", 2);
        const QString target = (folder == "backup" ? o.inBackup(OrderFolderTree::photos) : o.inServer(folder)) + "B.jpg";
        if (kind == ImportKind::Photos)
            QVERIFY(PhotoStore(o.options(kind)).store(picked, "B.jpg").stored());
        else
            QVERIFY(FileFixture::write(target, "the finished photo the user agreed to replace"));
        PhotoStore store(o.options(kind));
        PhotoStore::Staged staged = store.stage(picked, "B.jpg");
        QCOMPARE(staged.status(), PhotoStore::Status::Stored);
        // Of the size compared, written later.
        QByteArray other = FileFixture::read(target);
        if (!sameBytes)
            other[other.size() / 2] = char(other.at(other.size() / 2) ^ 0x5a);
        QVERIFY(FileFixture::write(target, other));
        QVERIFY(shiftTime(target, 7));

        const PhotoStore::Result r = store.commit(staged);
        QCOMPARE(int(r.status), status);
        QCOMPARE(r.name, name);
        QCOMPARE(FileFixture::read(target), other);
        if (!r.stored())
            return;
        QCOMPARE(FileFixture::read(r.serverPath), FileFixture::read(picked));
        QCOMPARE(r.backupPath, o.inBackup(OrderFolderTree::photos) + backupName);
        QCOMPARE(FileFixture::read(r.backupPath), FileFixture::read(picked));
    }
};

int main(int argc, char **argv)
{
    if (argc >= 2 && qstrcmp(argv[1], kKilledArgument) == 0)
        return storeUntilKilled(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], kStagingArgument) == 0)
        return stageAndWait(argc, argv);
    QApplication app(argc, argv);
    TstPhotoStorePlacing test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_photostoreplacing.moc"
