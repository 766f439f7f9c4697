// The one photo store's names and the order folder layout: the names it
// gives under parallel stores and across stores, earlier files kept, the
// same photo stored once, a different photo under a taken name numbered.

#include "filefixture.h"
#include "photostoretest.h"

#include <QFile>
#include <QMap>
#include <QThreadPool>
#include <QtTest>

using namespace PhotoStoreTesting;

class TstPhotoStoreNames : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ImportFixture::initTestCase(); }
    void cleanup() { ImportFixture::cleanup(); }

    void layout()
    {
        QCOMPARE(OrderFolderTree::serverSubFolders().size(), 16);
        QCOMPARE(OrderFolderTree::hiddenSubFolders(),
                 (QStringList{"thumbnail/", "thumbnail100/", "thumbnail2250/", "成品缩略图/", "成品缩略图100/",
                              "成品缩略图2250/", "设计缩略图/", "设计缩略图100/", "设计缩略图2250/"}));
        const OrderFolderTree::KindFolders design = OrderFolderTree::foldersOf(ImportKind::Design);
        QCOMPARE(design.all(), (QStringList{"设计/", "设计缩略图/", "设计缩略图100/", "设计缩略图2250/"}));
        QVERIFY(!OrderFolderTree::foldersOf(ImportKind::TrialVideos).hasThumbnails());
        QCOMPARE(OrderFolderTree::foldersOf(ImportKind::N8Dir).store, QStringLiteral("精修视频/"));
        QCOMPARE(OrderFolderTree::relativePath("2023-05-21", " A/1:23-2 ", "Li"), QStringLiteral("2023-05/21/A123-2-Li"));
        QCOMPARE(OrderFolderTree::relativePath(QString(), "A1-1", QString()), QString());
        Order o;
        QCOMPARE(o.tree.serverFolder(), o.serverRoot + "2023-05/21/A1-1/");
        QCOMPARE(files(o.inBackup(QString())), QStringList());
        QCOMPARE(QDir(o.inBackup(QString())).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"照片"});
    }

    // Two camera folders, each with its IMG_0001.JPG, and a photo stored
    // before under that name: parallel workers keep all three, for photos
    // as for finished photos and designs.
    void sameNamesInOnePickAreAllKept_data()
    {
        QTest::addColumn<ImportKind>("type");
        QTest::newRow("photos") << ImportKind::Photos;
        QTest::newRow("finished photos") << ImportKind::Finished;
        QTest::newRow("design images") << ImportKind::Design;
        QTest::newRow("trial videos") << ImportKind::TrialVideos;
    }

    void sameNamesInOnePickAreAllKept()
    {
        QFETCH(ImportKind, type);
        Order o;
        const QString folder = OrderFolderTree::foldersOf(type).store;
        QStringList picked;
        for (int camera = 0; camera < 6; ++camera)
            picked << o.photo(QStringLiteral("cam%1/IMG_0001.JPG").arg(camera), camera + 1);
        ImportOrderThread thread(jobOf(o, picked, type));
        QSignalSpy stored(&thread, &ImportOrderThread::fileStoredSigl);
        QSignalSpy done(&thread, &ImportOrderThread::jobDone);
        QVERIFY(ImportFixture::runToEnd(thread, 6));
        QVERIFY(resultOf(done).complete());
        QCOMPARE(stored.count(), 6);

        const QStringList names = files(o.inServer(folder));
        QCOMPARE(names.size(), 6);
        QVERIFY(names.contains("IMG_0001.JPG"));
        QSet<QByteArray> contents;
        for (const QString &name : names)
            contents.insert(FileFixture::read(o.inServer(folder) + name));
        QCOMPARE(contents.size(), 6);  // six different photos, none replaced
        // Each report names the file its photo went to.
        for (const QList<QVariant> &report : stored) {
            if (ImportKinds::isVideo(type))
                QCOMPARE(FileFixture::read(o.inServer(folder) + report.at(1).toString()),
                         FileFixture::read(report.at(0).toString()));
            else
                QVERIFY(names.contains(report.at(1).toString()));
        }
        if (ImportKinds::isPicture(type))
            QCOMPARE(files(o.inServer(OrderFolderTree::foldersOf(type).thumb200)), names);
        if (type == ImportKind::Photos)
            QCOMPARE(files(o.inBackup(OrderFolderTree::photos)).size(), 6);
    }

    // Name reservation holds across stores, as two windows storing into one
    // order at once: every photo ends under a name of its own.
    void reservationAcrossStores()
    {
        Order o;
        QStringList picked;
        for (int i = 0; i < 16; ++i)
            picked << o.photo(QStringLiteral("c%1/P.jpg").arg(i), i + 1);
        PhotoStore first(o.options(ImportKind::Photos));
        PhotoStore second(o.options(ImportKind::Photos));
        QList<PhotoStore::Result> results;
        QMutex resultsMutex;
        QThreadPool pool;
        pool.setMaxThreadCount(8);
        for (int i = 0; i < picked.size(); ++i) {
            pool.start([&, i] {
                const PhotoStore::Result r = (i % 2 ? first : second).store(picked.at(i), QStringLiteral("P.jpg"));
                QMutexLocker lock(&resultsMutex);
                results << r;
            });
        }
        pool.waitForDone();
        QCOMPARE(results.size(), 16);
        QSet<QString> names;
        for (const PhotoStore::Result &r : results) {
            QVERIFY(r.stored());
            names.insert(r.name);
        }
        QCOMPARE(names.size(), 16);
        QCOMPARE(files(o.inServer(OrderFolderTree::photos)).size(), 16);
        QCOMPARE(files(o.inBackup(OrderFolderTree::photos)).size(), 16);
    }

    // A store that keeps earlier files never numbers a finished photo or a
    // design image: a different file of the name stays and the new one is
    // not stored (KeptEarlier), unless the user agreed that the name's file
    // goes; then the new one takes its place, whole, with its thumbnails.
    // Of two different files of one name in one store the first placed stays.
    void keepsEarlierFilesNeverNumbers_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<bool>("agreed");
        QTest::newRow("finished photo, kept") << ImportKind::Finished << false;
        QTest::newRow("finished photo, replaced") << ImportKind::Finished << true;
        QTest::newRow("design image, kept") << ImportKind::Design << false;
        QTest::newRow("design image, replaced") << ImportKind::Design << true;
    }

    void keepsEarlierFilesNeverNumbers()
    {
        QFETCH(ImportKind, kind);
        QFETCH(bool, agreed);
        Order o;
        const OrderFolderTree::KindFolders folders = OrderFolderTree::foldersOf(kind);
        const QString folder = o.inServer(folders.store);
        QVERIFY(FileFixture::write(folder + "F.jpg", "the earlier photo"));
        QVERIFY(FileFixture::write(o.inServer(folders.thumb200) + "F.jpg", "its thumbnail"));
        const QString newer = o.photo("a/f.jpg", 9, 6);
        const QString other = o.photo("b/f.jpg", 10);
        PhotoStore::Options options = o.options(kind);
        options.storedOnce = true;
        options.keepsEarlierFiles = true;
        if (agreed)
            options.mayReplace.insert("f.jpg");
        PhotoStore store(options);

        const PhotoStore::Result r = store.store(newer, "f.jpg");
        QCOMPARE(r.status, agreed ? PhotoStore::Status::Stored : PhotoStore::Status::KeptEarlier);
        QCOMPARE(r.name, QStringLiteral("F.jpg"));
        QCOMPARE(files(folder), QStringList{"F.jpg"});
        QCOMPARE(FileFixture::read(folder + "F.jpg") == "the earlier photo", !agreed);
        QCOMPARE(FileFixture::read(o.inServer(folders.thumb200) + "F.jpg") == "its thumbnail", !agreed);
        if (agreed)
            QVERIFY(decodesWhole(folder + "F.jpg"));
        // Another file of the name in the same store: the one there stays.
        const QByteArray there = FileFixture::read(folder + "F.jpg");
        const PhotoStore::Result second = store.store(other, "f.jpg");
        QCOMPARE(second.status, PhotoStore::Status::KeptEarlier);
        QCOMPARE(files(folder), QStringList{"F.jpg"});
        QCOMPARE(FileFixture::read(folder + "F.jpg"), there);
        for (const QString &path : everyFile(o.dir.path()))
            QVERIFY2(!path.contains(".storing-"), qPrintable(path));
    }

    // A photo turned by its EXIF orientation is upright in the photo folder
    // and in the finished folder (the shop's extra copy) and in its
    // thumbnails; the backup keeps the file as shot.
    void rotatedPhotoIsUprightOnBothTargets()
    {
        Order o;
        const QString turned = o.photo("T.jpg", 3, 6, QSize(128, 64));
        PhotoStore::Options options = o.options(ImportKind::Photos);
        options.alsoFinished = true;
        const PhotoStore::Result r = PhotoStore(options).store(turned, "T.jpg");
        QVERIFY(r.stored());
        QVERIFY(r.decoded);
        for (const QString &sub : {OrderFolderTree::photos, OrderFolderTree::finished, QString("thumbnail/")}) {
            const QImage image(o.inServer(sub) + "T.jpg");
            QCOMPARE(image.size().height() > image.size().width(), true);
            QCOMPARE(JpegFixture::quarterColour(image, 0), JpegFixture::Green);
        }
        QCOMPARE(FileFixture::read(o.inBackup(OrderFolderTree::photos) + "T.jpg"), FileFixture::read(turned));
    }

    // The same photo stored again, by a new store as a re-import is: the
    // server and the backup copy are each replaced in place, whatever the
    // letter case they were stored under; no folder gains a file and every
    // file keeps its bytes, and the result says that it added none (the
    // first store added both: what a run's count owes the back end). The
    // backup may hold an earlier second copy of the photo (numbered): that
    // is the photo again too.
    void samePhotoAgainAddsNothing_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<bool>("alsoFinished");
        QTest::addColumn<QString>("storedAs");        // the spelling found in every folder
        QTest::addColumn<bool>("numberedBackupCopy");  // the backup also holds "P(1).jpg", the same bytes
        QTest::newRow("upright") << 1 << false << "P.jpg" << false;
        QTest::newRow("sideways: turned on the server, as shot in the backup") << 6 << false << "P.jpg" << false;
        QTest::newRow("with the finished copy") << 6 << true << "P.jpg" << false;
        QTest::newRow("other letter case") << 1 << false << "p.JPG" << false;
        QTest::newRow("second copy in the backup") << 6 << false << "P.jpg" << true;
    }

    void samePhotoAgainAddsNothing()
    {
        QFETCH(int, orientation);
        QFETCH(bool, alsoFinished);
        QFETCH(QString, storedAs);
        QFETCH(bool, numberedBackupCopy);
        Order o;
        const QString picked = o.photo("P.jpg", 4, orientation);
        PhotoStore::Options options = o.options(ImportKind::Photos);
        options.alsoFinished = alsoFinished;
        const PhotoStore::Result first = PhotoStore(options).store(picked, "P.jpg");
        QVERIFY(first.stored());
        QVERIFY(first.serverAdded && first.backupAdded);
        if (storedAs != "P.jpg") {
            for (const QString &folder : {o.tree.serverFolder(), o.inBackup(OrderFolderTree::photos)}) {
                QDirIterator it(folder, {"P.jpg"}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString path = it.next();
                    QVERIFY(QFile::rename(path, QFileInfo(path).absolutePath() + "/" + storedAs));
                }
            }
        }
        if (numberedBackupCopy)
            QVERIFY(QFile::copy(o.inBackup(OrderFolderTree::photos) + storedAs, o.inBackup(OrderFolderTree::photos) + "P(1).jpg"));
        QMap<QString, QByteArray> before;
        for (const QString &path : everyFile(o.dir.path()))
            before.insert(path, FileFixture::read(path));

        const PhotoStore::Result again = PhotoStore(options).store(picked, "P.jpg");
        QVERIFY(again.stored());
        QCOMPARE(again.name, storedAs);
        QCOMPARE(again.serverPath, o.inServer(OrderFolderTree::photos) + storedAs);
        QCOMPARE(again.backupPath, o.inBackup(OrderFolderTree::photos) + storedAs);
        QVERIFY(!again.serverAdded && !again.backupAdded);
        QMap<QString, QByteArray> after;
        for (const QString &path : everyFile(o.dir.path()))
            after.insert(path, FileFixture::read(path));
        QCOMPARE(after.keys(), before.keys());
        QVERIFY(after == before);
        QCOMPARE(FileFixture::read(again.backupPath), FileFixture::read(picked));
    }

    // A store that keeps each photo once stores no photo whose bytes its
    // kind's folder holds under another name (a sideways photo lies there
    // upright) and no photo picked twice: it names the photo that is there,
    // and no folder, the backup's included, gains a file. Another photo of
    // the same size is stored under its own name.
    void storedOnceStoresNoPhotoTwice_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<int>("orientation");
        QTest::newRow("photo") << ImportKind::Photos << 1;
        QTest::newRow("sideways photo") << ImportKind::Photos << 6;
        QTest::newRow("finished photo") << ImportKind::Finished << 1;
        QTest::newRow("sideways design image") << ImportKind::Design << 6;
    }

    void storedOnceStoresNoPhotoTwice()
    {
        QFETCH(ImportKind, kind);
        QFETCH(int, orientation);
        Order o;
        const QString first = o.photo("a/IMG_1.jpg", 1, orientation, QSize(128, 64));
        QVERIFY(PhotoStore(o.options(kind)).store(first, "K-001.jpg").stored());
        // The same bytes under another name; the same size with one byte
        // of the picture changed; and that one twice.
        const QString again = o.card + "b/IMG_9.jpg";
        QVERIFY(FileFixture::write(again, FileFixture::read(first)));
        QByteArray changed = FileFixture::read(first);
        int at = changed.size() - 40;  // in the picture's data, clear of its markers
        while (uchar(changed.at(at)) >= 0xFE || uchar(changed.at(at - 1)) == 0xFF)
            --at;
        changed[at] = char(changed.at(at) ^ 0x01);
        const QString sameSize = o.card + "c/IMG_2.jpg";
        const QString twin = o.card + "d/IMG_3.jpg";
        QVERIFY(FileFixture::write(sameSize, changed) && FileFixture::write(twin, changed));
        const QString folder = o.inServer(OrderFolderTree::foldersOf(kind).store);
        const QStringList before = everyFile(o.tree.serverFolder()) + everyFile(o.tree.backupFolder());

        PhotoStore::Options options = o.options(kind);
        options.storedOnce = true;
        PhotoStore store(options);
        const PhotoStore::Result r = store.store(again, "K-002.jpg");
        QCOMPARE(r.status, PhotoStore::Status::AlreadyStored);
        QVERIFY(!r.stored());
        QCOMPARE(r.name, QStringLiteral("K-001.jpg"));
        QCOMPARE(r.serverPath, folder + "K-001.jpg");
        QCOMPARE(everyFile(o.tree.serverFolder()) + everyFile(o.tree.backupFolder()), before);

        // Picked twice in one pick, stored at once: the one placed first is
        // the order's, the other names it.
        PhotoStore::Result results[2];
        QThreadPool pool;
        pool.start([&] { results[0] = store.store(sameSize, "K-003.jpg"); });
        pool.start([&] { results[1] = store.store(twin, "K-004.jpg"); });
        pool.waitForDone();
        const int storedOne = results[0].stored() ? 0 : 1;
        QVERIFY2(results[storedOne].stored(), qPrintable(results[storedOne].error));
        QCOMPARE(results[1 - storedOne].status, PhotoStore::Status::AlreadyStored);
        QCOMPARE(results[1 - storedOne].name, results[storedOne].name);
        QCOMPARE(files(folder), (QStringList{"K-001.jpg", results[storedOne].name}));
        if (kind == ImportKind::Photos)
            QCOMPARE(files(o.inBackup(OrderFolderTree::photos)), (QStringList{"K-001.jpg", results[storedOne].name}));
        // A new store finds both in the folder.
        const PhotoStore::Result later = PhotoStore(options).store(twin, "K-005.jpg");
        QCOMPARE(later.status, PhotoStore::Status::AlreadyStored);
        QCOMPARE(later.name, results[storedOne].name);
        QCOMPARE(files(folder).size(), 2);
    }

    // A different photo under a taken name is numbered on the server and in
    // the backup and replaces nothing; where only the backup holds another
    // photo of the name, the backup copy alone is numbered, and the same
    // photo again then finds that numbered copy.
    void differentPhotoUnderTakenNameIsNumbered()
    {
        Order o;
        const QString first = o.photo("a/P.jpg", 1);
        const QString second = o.photo("b/P.jpg", 2);
        QVERIFY(PhotoStore(o.options(ImportKind::Photos)).store(first, "P.jpg").stored());
        const PhotoStore::Result other = PhotoStore(o.options(ImportKind::Photos)).store(second, "P.jpg");
        QVERIFY(other.stored());
        QCOMPARE(other.name, QStringLiteral("P(1).jpg"));
        QCOMPARE(other.backupPath, o.inBackup(OrderFolderTree::photos) + "P(1).jpg");
        QCOMPARE(files(o.inServer(OrderFolderTree::photos)), (QStringList{"P(1).jpg", "P.jpg"}));
        QCOMPARE(files(o.inBackup(OrderFolderTree::photos)), (QStringList{"P(1).jpg", "P.jpg"}));
        QCOMPARE(FileFixture::read(o.inBackup(OrderFolderTree::photos) + "P.jpg"), FileFixture::read(first));
        QCOMPARE(FileFixture::read(o.inBackup(OrderFolderTree::photos) + "P(1).jpg"), FileFixture::read(second));

        // The backup's "Q.jpg" is another photo; the server has none of the name.
        const QString third = o.photo("c/Q.jpg", 3);
        QVERIFY(FileFixture::write(o.inBackup(OrderFolderTree::photos) + "Q.jpg", "another photo"));
        for (int run = 0; run < 2; ++run) {
            const PhotoStore::Result r = PhotoStore(o.options(ImportKind::Photos)).store(third, "Q.jpg");
            QVERIFY(r.stored());
            QCOMPARE(r.name, QStringLiteral("Q.jpg"));
            QCOMPARE(r.backupPath, o.inBackup(OrderFolderTree::photos) + "Q(1).jpg");
        }
        QCOMPARE(FileFixture::read(o.inBackup(OrderFolderTree::photos) + "Q.jpg"), QByteArray("another photo"));
        QCOMPARE(FileFixture::read(o.inBackup(OrderFolderTree::photos) + "Q(1).jpg"), FileFixture::read(third));
        QCOMPARE(files(o.inBackup(OrderFolderTree::photos)), (QStringList{"P(1).jpg", "P.jpg", "Q(1).jpg", "Q.jpg"}));
        QCOMPARE(files(o.inServer(OrderFolderTree::photos)), (QStringList{"P(1).jpg", "P.jpg", "Q.jpg"}));
    }
};

QTEST_MAIN(TstPhotoStoreNames)
#include "tst_photostorenames.moc"
