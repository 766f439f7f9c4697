// The one photo store and the parallel import of an order: names under
// parallel stores, whole files only, the stop, the counts, the order folder
// layout.

#include "filefixture.h"
#include "importfixture.h"
#include "importjob.h"
#include "importorderthread.h"
#include "importstop.h"
#include "jpegfixture.h"
#include "orderfoldertree.h"
#include "photostore.h"
#include "platform.h"
#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QMap>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

namespace {

// An order folder tree under temporary roots, and a camera card beside it.
struct Order : ImportFixture::Roots
{
    QString serverRoot = server;
    OrderFolderTree tree = OrderFolderTree::create(server, backup, QStringLiteral("2023-05/21/A1-1"));

    QString inServer(const QString &sub) const { return tree.serverPath(sub); }
    QString inBackup(const QString &sub) const { return tree.backupPath(sub); }
    PhotoStore::Options options(int kind) const
    {
        PhotoStore::Options o;
        o.tree = tree;
        o.kind = kind;
        return o;
    }
    // A photo on the card; each `seed` gives other pixels.
    QString photo(const QString &relative, int seed, int orientation = 1, const QSize &size = QSize(96, 64)) const
    {
        QImage image = JpegFixture::pattern(size);
        image.setPixel(seed % size.width(), 0, qRgb(seed * 7 % 256, 3, 5));
        const QString path = card + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        JpegFixture::writeImage(path, image, JpegFixture::Exif{orientation});
        return path;
    }
};

QStringList files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

// Every file below the order folders, temporaries included.
QStringList everyFile(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

// Dates the file's last change `ageSecs` seconds back from now.
bool age(const QString &path, qint64 ageSecs)
{
    QFile file(path);
    return file.open(QIODevice::ReadWrite)
           && file.setFileTime(QDateTime::currentDateTime().addSecs(-ageSecs), QFileDevice::FileModificationTime);
}

bool decodesWhole(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    return !image.isNull() && reader.error() == QImageReader::UnknownError;
}

// The job of the order of `o` (its folders made already) for `picked` of
// `type`, each under its own name, as a run hands it to the order's thread.
ImportJob jobOf(const Order &o, const QStringList &picked, int type = ImportPhoto)
{
    ImportJob job;
    job.type = ImportTypeEnum(type);
    job.files = picked;
    for (const QString &path : picked)
        job.names << QFileInfo(path).fileName();
    job.folders = o.tree;
    return job;
}

// How the job a spy on jobDone saw ended; empty unless it was told once.
ImportOrderThread::Result resultOf(const QSignalSpy &done)
{
    return done.count() == 1 ? done.at(0).at(0).value<ImportOrderThread::Result>() : ImportOrderThread::Result();
}

} // namespace

class TstPhotoStore : public QObject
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
        const OrderFolderTree::KindFolders design = OrderFolderTree::foldersOf(OrderFolderTree::Design);
        QCOMPARE(design.all(), (QStringList{"设计/", "设计缩略图/", "设计缩略图100/", "设计缩略图2250/"}));
        QVERIFY(!OrderFolderTree::foldersOf(OrderFolderTree::TrialVideos).hasThumbnails());
        QCOMPARE(OrderFolderTree::foldersOf(-1).store, QStringLiteral("精修视频/"));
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
        QTest::addColumn<int>("type");
        QTest::newRow("photos") << 0;
        QTest::newRow("finished photos") << 1;
        QTest::newRow("design images") << 2;
        QTest::newRow("trial videos") << 3;
    }
    void sameNamesInOnePickAreAllKept()
    {
        QFETCH(int, type);
        Order o;
        const QString folder = OrderFolderTree::foldersOf(type).store;
        QStringList picked;
        for (int camera = 0; camera < 6; ++camera)
            picked << o.photo(QStringLiteral("cam%1/IMG_0001.JPG").arg(camera), camera + 1);
        ImportOrderThread thread(jobOf(o, picked, type));
        thread.setWorkerCount(6);
        QSignalSpy stored(&thread, &ImportOrderThread::fileStoredSigl);
        QSignalSpy done(&thread, &ImportOrderThread::jobDone);
        QVERIFY(ImportFixture::runToEnd(thread));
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
            if (type >= 3)
                QCOMPARE(FileFixture::read(o.inServer(folder) + report.at(1).toString()),
                         FileFixture::read(report.at(0).toString()));
            else
                QVERIFY(names.contains(report.at(1).toString()));
        }
        if (type <= 2)
            QCOMPARE(files(o.inServer(OrderFolderTree::foldersOf(type).thumb200)), names);
        if (type == 0)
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
        PhotoStore first(o.options(OrderFolderTree::Photos));
        PhotoStore second(o.options(OrderFolderTree::Photos));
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

    // Finished photos replace the earlier ones of their names only once the
    // new file is whole: while staged the old one is untouched, a dropped or
    // failed store leaves it, and no temporary file remains.
    void replacingKeepsTheOldFileUntilTheNewIsWhole()
    {
        Order o;
        const QString finished = o.inServer(OrderFolderTree::finished) + "F.jpg";
        QVERIFY(FileFixture::write(finished, "the earlier finished photo"));
        const QString newer = o.photo("F.jpg", 9, 6);
        PhotoStore store(o.options(OrderFolderTree::Finished));

        PhotoStore::Staged staged = store.stage(newer, "F.jpg");
        QCOMPARE(staged.status(), PhotoStore::Status::Stored);
        QCOMPARE(FileFixture::read(finished), QByteArray("the earlier finished photo"));
        store.discard(staged);
        QCOMPARE(FileFixture::read(finished), QByteArray("the earlier finished photo"));

        PhotoStore::Options full = o.options(OrderFolderTree::Finished);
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

    // A store that keeps earlier files never numbers a finished photo or a
    // design image: a different file of the name stays and the new one is
    // not stored (KeptEarlier), unless the user agreed that the name's file
    // goes; then the new one takes its place, whole, with its thumbnails.
    // Of two different files of one name in one store the first placed stays.
    void keepsEarlierFilesNeverNumbers_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("agreed");
        QTest::newRow("finished photo, kept") << int(OrderFolderTree::Finished) << false;
        QTest::newRow("finished photo, replaced") << int(OrderFolderTree::Finished) << true;
        QTest::newRow("design image, kept") << int(OrderFolderTree::Design) << false;
        QTest::newRow("design image, replaced") << int(OrderFolderTree::Design) << true;
    }
    void keepsEarlierFilesNeverNumbers()
    {
        QFETCH(int, kind);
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
        PhotoStore::Options options = o.options(OrderFolderTree::Photos);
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
    // file keeps its bytes. The backup may hold an earlier second copy of
    // the photo (numbered): that is the photo again too.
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
        PhotoStore::Options options = o.options(OrderFolderTree::Photos);
        options.alsoFinished = alsoFinished;
        QVERIFY(PhotoStore(options).store(picked, "P.jpg").stored());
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
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("orientation");
        QTest::newRow("photo") << int(OrderFolderTree::Photos) << 1;
        QTest::newRow("sideways photo") << int(OrderFolderTree::Photos) << 6;
        QTest::newRow("finished photo") << int(OrderFolderTree::Finished) << 1;
        QTest::newRow("sideways design image") << int(OrderFolderTree::Design) << 6;
    }
    void storedOnceStoresNoPhotoTwice()
    {
        QFETCH(int, kind);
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
        if (kind == OrderFolderTree::Photos)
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
        QVERIFY(PhotoStore(o.options(OrderFolderTree::Photos)).store(first, "P.jpg").stored());
        const PhotoStore::Result other = PhotoStore(o.options(OrderFolderTree::Photos)).store(second, "P.jpg");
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
            const PhotoStore::Result r = PhotoStore(o.options(OrderFolderTree::Photos)).store(third, "Q.jpg");
            QVERIFY(r.stored());
            QCOMPARE(r.name, QStringLiteral("Q.jpg"));
            QCOMPARE(r.backupPath, o.inBackup(OrderFolderTree::photos) + "Q(1).jpg");
        }
        QCOMPARE(FileFixture::read(o.inBackup(OrderFolderTree::photos) + "Q.jpg"), QByteArray("another photo"));
        QCOMPARE(FileFixture::read(o.inBackup(OrderFolderTree::photos) + "Q(1).jpg"), FileFixture::read(third));
        QCOMPARE(files(o.inBackup(OrderFolderTree::photos)), (QStringList{"P(1).jpg", "P.jpg", "Q(1).jpg", "Q.jpg"}));
        QCOMPARE(files(o.inServer(OrderFolderTree::photos)), (QStringList{"P(1).jpg", "P.jpg", "Q.jpg"}));
    }

    // On Windows a copy keeps its source's modified time, so the temporaries
    // of a photo shot two days ago look two days old as they are written. A
    // sweep for leftovers beside the store (another window's import, the
    // single-order import's own sweep beside its run), even one that takes
    // every temporary not held, takes none of them: the file is stored.
    void sweepBesideAStoreTakesNoneOfItsTemporaries_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<qint64>("minAgeSecs");   // the sweep's
        for (const qint64 minAge : {PhotoStore::leftoverAgeSecs, qint64(0)}) {
            const QString sweep = minAge ? QStringLiteral(", a sweep by age") : QStringLiteral(", a sweep of all");
            QTest::newRow(qPrintable("photo" + sweep)) << int(OrderFolderTree::Photos) << 1 << minAge;
            QTest::newRow(qPrintable("photo turned upright" + sweep)) << int(OrderFolderTree::Photos) << 6 << minAge;
            QTest::newRow(qPrintable("finished photo" + sweep)) << int(OrderFolderTree::Finished) << 1 << minAge;
            QTest::newRow(qPrintable("video" + sweep)) << int(OrderFolderTree::TrialVideos) << 1 << minAge;
        }
    }
    void sweepBesideAStoreTakesNoneOfItsTemporaries()
    {
        QFETCH(int, kind);
        QFETCH(int, orientation);
        QFETCH(qint64, minAgeSecs);
        Order o;
        const bool video = kind == OrderFolderTree::TrialVideos;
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
        if (kind == OrderFolderTree::Photos)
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
        QCOMPARE(PhotoStore(o.options(OrderFolderTree::Photos)).removeLeftovers(), goes ? 3 : 0);
        for (const QString &folder : folders)
            QCOMPARE(QFile::exists(folder + name), !goes);
    }

    // A backup copy that cannot be written fails the photo like a server copy
    // that fails: nothing is stored, nothing counted.
    void failedBackupCopyIsNoStoredPhoto()
    {
        Order o;
        QVERIFY(QDir(o.inBackup(OrderFolderTree::photos)).removeRecursively());
        const PhotoStore::Result r = PhotoStore(o.options(OrderFolderTree::Photos)).store(o.photo("B.jpg", 1), "B.jpg");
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
        PhotoStore::Options options = o.options(OrderFolderTree::Photos);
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
        PhotoStore store(o.options(OrderFolderTree::Photos));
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

QTEST_MAIN(TstPhotoStore)
#include "tst_photostore.moc"
