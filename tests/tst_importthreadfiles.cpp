// One order's import thread with the files it stores: photos with their
// thumbnails, upright or as shot, the finished-photo copy, names already
// taken, videos, the temporaries a killed import left, and the thumbnails a
// failing share kept from an earlier import.

#include "filefixture.h"
#include "importthreadtest.h"
#include "jpegfixture.h"
#include "pacedwatch.h"
#include "pathutil.h"
#include "photothumbnails.h"
#include "storetemporaries.h"
#include "simulatedshare.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

using namespace ImportThreadTesting;

namespace {

// QImageReader::size() gives the size without decoding the picture and, unless told otherwise,
// takes no account of an orientation tag. A turned photo therefore passes a size check only if its
// pixels were really turned. A file that is missing or is no picture gives an invalid size, which
// fails the comparison.
QSize imageSize(const QString &path)
{
    return QImageReader(path).size();
}

} // namespace

// The import tests share one path: source files are written below f.input, their paths are set on
// the model, f.job() makes a job for one kind, a thread built from it runs to its end, and the
// folders on disk are then read back. Targets and file lists are set before the job that is run,
// since the thread works on what it was given when built. What a test expects of the disk is
// spelled out by folder name, so renaming a folder in the import means changing these strings too.
class TstImportThreadFiles : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ImportFixture::initTestCase(); }
    // Qt Test calls this after each data row as well as after each plain test, also when a QVERIFY
    // has left the test early, so no test has to undo the fixture's shared state itself.
    void cleanup() { ImportFixture::cleanup(); }

    // --- Photos --------------------------------------------------------------------

    void thumbnailSizes_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("orientation");
        QTest::addColumn<ImportKind>("type");
        QTest::addColumn<QSize>("s2250");
        QTest::addColumn<QSize>("s1000");
        QTest::addColumn<QSize>("s200");
        // The long edge is set to 2250, 1000 and 200 and the short one is rounded down, each size
        // coming from the one before: 3000 * 2250 / 4000 = 1687.5 gives 1687, then 1687 * 1000 /
        // 2250 = 749.8 gives 749. Scaling straight from the original would give 750, so the 749
        // pins the chain.
        QTest::newRow("upright 4000x3000") << QSize(4000, 3000) << 1 << ImportKind::Photos << QSize(2250, 1687) << QSize(1000, 749)
                                           << QSize(200, 149);
        // Thumbnails are made at full size even from a smaller source: 1200x800 grows to
        // 2250x1500, then 1500 * 1000 / 2250 = 666.7 gives 666, and 666 * 200 / 1000 = 133.2 gives
        // 133.
        QTest::newRow("small photo is enlarged") << QSize(1200, 800) << 1 << ImportKind::Finished << QSize(2250, 1500)
                                                 << QSize(1000, 666) << QSize(200, 133);
        // The turn comes before the scaling: 1200x800 stands up as 800x1200, so the height is now
        // the long edge and the sizes are those of the row above with width and height swapped.
        QTest::newRow("orientation 6 turns") << QSize(1200, 800) << 6 << ImportKind::Photos << QSize(1500, 2250) << QSize(666, 1000)
                                             << QSize(133, 200);
        // Orientation 3 is a half turn, which leaves width and height in place, so 800x600 gives
        // the same sizes as the other 4:3 photo, 4000x3000.
        QTest::newRow("design, orientation 3") << QSize(800, 600) << 3 << ImportKind::Design << QSize(2250, 1687)
                                               << QSize(1000, 749) << QSize(200, 149);
    }

    void thumbnailSizes()
    {
        QFETCH(QSize, size);
        QFETCH(int, orientation);
        const ImportKind type = ImportFixture::fetchType();
        QFETCH(QSize, s2250);
        QFETCH(QSize, s1000);
        QFETCH(QSize, s200);
        Fixture f;
        const QString src = f.input + QStringLiteral("IMG_1.jpg");
        QVERIFY(JpegFixture::write(src, size, orientation));
        // The three lists all hold the photo, but the job is made for one kind only. The counts of
        // 1 below hold the thread to that kind's list.
        f.model.setFileListOfType(ImportKind::Photos, {src});
        f.model.setFileListOfType(ImportKind::Finished, {src});
        f.model.setFileListOfType(ImportKind::Design, {src});
        ImportOrderThread thread(f.job(type));
        // The spies have to be attached between building the thread and running it, or signals
        // sent early in the run would be missed and the counts would be wrong.
        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        QCOMPARE(spies.progress.count(), 1);
        QCOMPARE(spies.finished(), 1);
        QCOMPARE(spies.result().stored, 1);

        // Both lists are indexed by ImportKinds::typeId(), so their order has to follow the ids of
        // photos, finished photos and design images. A row for a further image kind needs an entry
        // in both, since at() must not be given an index past the end.
        const QStringList store{"照片/", "成品/", "设计/"};
        const QStringList prefix{"thumbnail", "成品缩略图", "设计缩略图"};
        const QString folder = f.orderFolder();
        const QString stored = folder + store.at(ImportKinds::typeId(type)) + QStringLiteral("IMG_1.jpg");
        // Of the orientations in the table (1, 3 and 6) only 6 is a quarter turn. A row with
        // another quarter turn, such as 8, would have to be added to this condition.
        const bool turns = orientation == 6;
        QCOMPARE(imageSize(stored), turns ? size.transposed() : size);
        QCOMPARE(imageSize(folder + prefix.at(ImportKinds::typeId(type)) + QStringLiteral("2250/IMG_1.jpg")), s2250);
        QCOMPARE(imageSize(folder + prefix.at(ImportKinds::typeId(type)) + QStringLiteral("/IMG_1.jpg")), s1000);
        // The folder ending in 100 holds the 200-pixel thumbnails, and the one without a number
        // the 1000-pixel ones; only the 2250 folder is named after its size.
        QCOMPARE(imageSize(folder + prefix.at(ImportKinds::typeId(type)) + QStringLiteral("100/IMG_1.jpg")), s200);

        // Upright in the server folder and thumbnails; the backup copy (photos only) is the file as shot.
        const QImage upright(folder + prefix.at(ImportKinds::typeId(type)) + QStringLiteral("/IMG_1.jpg"));
        QCOMPARE(JpegFixture::quarterColour(upright, 0), JpegFixture::quarterColour(QImage(stored), 0));
        // The comparison above would also hold if the stored photo and its thumbnail were turned
        // the same wrong way, and the sizes fit a turn in either direction. The fixed colour is
        // what pins the direction.
        if (orientation == 6)
            QCOMPARE(JpegFixture::quarterColour(upright, 0), JpegFixture::Green);
        const QString backup = f.backupFolder() + QStringLiteral("照片/IMG_1.jpg");
        if (type == ImportKind::Photos)
            QCOMPARE(FileFixture::read(backup), FileFixture::read(src));
        else
            QVERIFY(!QFile::exists(backup));
    }

    // The finished copy is compared with the stored photo and not with the source, because the
    // sideways photo has been turned and its stored bytes differ from those shot.
    void alsoCopiesPhotosToFinished()
    {
        Fixture f;
        // "1" makes an import of photos write them to 成品/ as well; with an empty value that folder
        // is left alone, as the row "finished folder not written" further down checks.
        f.targets.yptbcp = QStringLiteral("1");
        const QString up = f.input + QStringLiteral("up.jpg");
        const QString turned = f.input + QStringLiteral("turned.jpg");
        QVERIFY(JpegFixture::write(up, QSize(640, 480), 1));
        QVERIFY(JpegFixture::write(turned, QSize(640, 480), 6));
        f.model.setFileListOfType(ImportKind::Photos, {up, turned});
        f.model.setFileListOfType(ImportKind::Finished, {up});
        ImportOrderThread photos(f.job(ImportKind::Photos));
        f.targets.yptbcp.clear();  // the thread took its copy when it was built
        QVERIFY(ImportFixture::runToEnd(photos));
        for (const QString name : {"up.jpg", "turned.jpg"}) {
            QVERIFY(QFile::exists(f.orderFolder() + "照片/" + name));
            QCOMPARE(FileFixture::read(f.orderFolder() + "成品/" + name), FileFixture::read(f.orderFolder() + "照片/" + name));
            QVERIFY(QFile::exists(f.orderFolder() + "thumbnail/" + name));
            // The extra copy comes without thumbnails of its own. That up.jpg is also in the list
            // of finished photos changes nothing, since this thread's job is for photos.
            QVERIFY(!QFile::exists(f.orderFolder() + "成品缩略图/" + name));
        }
    }

    // There are three runs over the same two source paths. The first stores the photos, the second
    // meets identical ones and must add nothing, and the third finds other pictures at those paths
    // and must number them instead of replacing what is stored.
    void reimportAndNameCollisions()
    {
        Fixture f;
        const QString up = f.input + QStringLiteral("a/IMG.jpg");
        const QString turned = f.input + QStringLiteral("b/T.jpg");
        QDir().mkpath(f.input + "a");
        QDir().mkpath(f.input + "b");
        QVERIFY(JpegFixture::write(up, QSize(640, 480), 1));
        QVERIFY(JpegFixture::write(turned, QSize(640, 480), 6));
        f.model.setFileListOfType(ImportKind::Photos, {up, turned});
        for (int run = 0; run < 2; ++run) {
            ImportOrderThread thread(f.job(ImportKind::Photos));
            Spies spies(&thread);
            QVERIFY(ImportFixture::runToEnd(thread));
            QCOMPARE(spies.finished(), 1);
        }
        // The same photos again: replaced in place, in the backup as on the
        // server (the backup's copy of the sideways one is the file as shot).
        QCOMPARE(QDir(f.orderFolder() + "照片").entryList(QDir::Files | QDir::Hidden), (QStringList{"IMG.jpg", "T.jpg"}));
        QCOMPARE(QDir(f.orderFolder() + "thumbnail").entryList(QDir::Files), (QStringList{"IMG.jpg", "T.jpg"}));
        // QDir::Hidden matters here: names starting with a dot are left out of a listing without
        // it, so a temporary file forgotten by the import would go unnoticed.
        QCOMPARE(QDir(f.backupFolder() + "照片").entryList(QDir::Files | QDir::Hidden), (QStringList{"IMG.jpg", "T.jpg"}));
        // These bytes have to be read now, because the sources are overwritten below. They are
        // later the only record of what the first backup copies must still hold.
        const QByteArray backupUp = FileFixture::read(up);
        const QByteArray backupTurned = FileFixture::read(turned);
        QCOMPARE(FileFixture::read(f.backupFolder() + "照片/T.jpg"), backupTurned);

        // Different photos under the same names never replace the stored ones.
        const QByteArray storedUp = FileFixture::read(f.orderFolder() + "照片/IMG.jpg");
        const QByteArray storedTurned = FileFixture::read(f.orderFolder() + "照片/T.jpg");
        const QByteArray thumbUp = FileFixture::read(f.orderFolder() + "thumbnail2250/IMG.jpg");
        // The new pictures go to the old paths, so the model's list stays as it is and only the
        // content differs. The import therefore has to tell the photos apart by what they hold,
        // not by where they come from.
        QVERIFY(JpegFixture::write(up, QSize(480, 640), 1));
        QVERIFY(JpegFixture::write(turned, QSize(320, 240), 6));
        ImportOrderThread thread(f.job(ImportKind::Photos));
        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        QCOMPARE(spies.finished(), 1);
        QCOMPARE(FileFixture::read(f.orderFolder() + "照片/IMG.jpg"), storedUp);
        QCOMPARE(FileFixture::read(f.orderFolder() + "照片/T.jpg"), storedTurned);
        QCOMPARE(FileFixture::read(f.orderFolder() + "thumbnail2250/IMG.jpg"), thumbUp);
        // An upright photo is stored byte for byte, so it can be compared with its source. The
        // sideways one is rewritten on the way, so for T(1).jpg only the size is checked: 320x240
        // turned is 240x320.
        QCOMPARE(FileFixture::read(f.orderFolder() + "照片/IMG(1).jpg"), FileFixture::read(up));
        QCOMPARE(imageSize(f.orderFolder() + "照片/T(1).jpg"), QSize(240, 320));
        for (const QString thumbs : {"thumbnail2250/", "thumbnail/", "thumbnail100/"}) {
            QVERIFY(QFile::exists(f.orderFolder() + thumbs + "IMG(1).jpg"));
            QVERIFY(QFile::exists(f.orderFolder() + thumbs + "T(1).jpg"));
        }
        // The thumbnail under the numbered name must belong to the new portrait photo: 480 * 2250
        // / 640 = 1687.5, rounded down to 1687. One made from the old 640x480 photo would be
        // 2250x1687.
        QCOMPARE(imageSize(f.orderFolder() + "thumbnail2250/IMG(1).jpg"), QSize(1687, 2250));
        // The backup keeps both photos of each name, the new ones numbered.
        QCOMPARE(QDir(f.backupFolder() + "照片").entryList(QDir::Files | QDir::Hidden),
                 (QStringList{"IMG(1).jpg", "IMG.jpg", "T(1).jpg", "T.jpg"}));
        QCOMPARE(FileFixture::read(f.backupFolder() + "照片/IMG.jpg"), backupUp);
        QCOMPARE(FileFixture::read(f.backupFolder() + "照片/T.jpg"), backupTurned);
        QCOMPARE(FileFixture::read(f.backupFolder() + "照片/IMG(1).jpg"), FileFixture::read(up));
        QCOMPARE(FileFixture::read(f.backupFolder() + "照片/T(1).jpg"), FileFixture::read(turned));
        QVERIFY(QDir(f.orderFolder() + "照片").entryList({".importing*"}, QDir::Files | QDir::Hidden).isEmpty());
    }

    // A stored photo of the same name counts wherever the photo would go (the
    // finished-photo copy too) and whatever its letter case.
    void collisionsAcrossFoldersAndCase_data()
    {
        QTest::addColumn<QString>("existing");
        QTest::addColumn<bool>("alsoFine");
        QTest::addColumn<QString>("storedAs");
        QTest::addColumn<bool>("byAnotherProcessLater");
        // 照片/P.jpg is still free in this row, yet the photo becomes P(1).jpg there too. One name
        // is chosen that is free in the folders to be written, so photo, finished copy and
        // thumbnail keep matching names.
        QTest::newRow("finished copy of that name") << "成品/P.jpg" << true << "P(1).jpg" << false;
        // P.JPG and P.jpg can lie side by side on a file system that tells letter case apart, but
        // the import treats them as the same name and numbers the new photo.
        QTest::newRow("other letter case") << "照片/P.JPG" << false << "P(1).jpg" << false;
        // The same file as in the first row, but without the finished copy: a name taken in a
        // folder this run does not write to is no collision.
        QTest::newRow("finished folder not written") << "成品/P.jpg" << false << "P.jpg" << false;
        // The folder was searched before (lookups remember folders): the
        // photo another program stored since is still seen.
        QTest::newRow("other letter case, stored since a lookup") << "照片/P.JPG" << false << "P(1).jpg" << true;
    }

    void collisionsAcrossFoldersAndCase()
    {
        QFETCH(QString, existing);
        QFETCH(bool, alsoFine);
        QFETCH(QString, storedAs);
        QFETCH(bool, byAnotherProcessLater);
        Fixture f;
        const QString src = f.input + QStringLiteral("P.jpg");
        QVERIFY(JpegFixture::write(src, QSize(320, 240), 1));
        f.model.setFileListOfType(ImportKind::Photos, {src});
        f.job(ImportKind::Photos);  // makes the order's tree
        if (byAnotherProcessLater) {
            // This lookup is there for its side effect: it makes the folder one that has been
            // searched, before the other program adds its file. Its empty result also shows that
            // no photo of that name was there yet.
            QCOMPARE(PathUtil::findExisting(f.orderFolder() + "照片/p.jpg"), QString());
            // The file is written by a separate process so that nothing in this one hears of it.
            // execute() returns the exit code, or a negative value if the shell crashes or cannot
            // be started, so comparing with 0 covers those failures too.
            QCOMPARE(QProcess::execute("sh", {"-c", QStringLiteral("printf 'an earlier photo' > '%1'")
                                                        .arg(f.orderFolder() + existing)}),
                     0);
        } else {
            QVERIFY(FileFixture::write(f.orderFolder() + existing, "an earlier photo"));
        }

        // This has to be set before the job is made on the next line; a change after the thread is
        // built no longer reaches it.
        f.targets.yptbcp = alsoFine ? QStringLiteral("1") : QString();
        ImportOrderThread thread(f.job(ImportKind::Photos));
        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        QCOMPARE(spies.finished(), 1);
        QCOMPARE(FileFixture::read(f.orderFolder() + existing), QByteArray("an earlier photo"));
        QCOMPARE(FileFixture::read(f.orderFolder() + "照片/" + storedAs), FileFixture::read(src));
        if (alsoFine)
            QCOMPARE(FileFixture::read(f.orderFolder() + "成品/" + storedAs), FileFixture::read(src));
        QCOMPARE(imageSize(f.orderFolder() + "thumbnail/" + storedAs), QSize(1000, 749));
    }

    // Roots written with backslashes (as back-end paths are) are real
    // sub-folders here: every copy and thumbnail lands in the one order folder.
    void backslashRoots()
    {
        Fixture f;
        // On Unix-like systems a backslash is an ordinary character in a file name. Used as it
        // stands, this root would name a single oddly called folder beside the temporary directory
        // instead of server/ below it.
        f.targets.picRoot = f.dir.path() + QStringLiteral("\\server\\");
        f.targets.bakPicRoot = f.dir.path() + QStringLiteral("\\backup\\");
        const QString src = f.input + QStringLiteral("IMG_1.jpg");
        QVERIFY(JpegFixture::write(src, QSize(400, 300), 1));
        f.model.setFileListOfType(ImportKind::Photos, {src});
        ImportOrderThread thread(f.job(ImportKind::Photos));
        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        QCOMPARE(spies.finished(), 1);
        QCOMPARE(FileFixture::read(f.orderFolder() + "照片/IMG_1.jpg"), FileFixture::read(src));
        QCOMPARE(FileFixture::read(f.backupFolder() + "照片/IMG_1.jpg"), FileFixture::read(src));
        QCOMPARE(imageSize(f.orderFolder() + "thumbnail2250/IMG_1.jpg"), QSize(2250, 1687));
        QCOMPARE(imageSize(f.orderFolder() + "thumbnail/IMG_1.jpg"), QSize(1000, 749));
        QCOMPARE(imageSize(f.orderFolder() + "thumbnail100/IMG_1.jpg"), QSize(200, 149));
    }

    void failedRotationStoresPhotoAsShot()
    {
        Fixture f;
        // An orientation tag in front of bytes that are no picture: neither
        // jpegtran nor the decoder can turn it.
        QByteArray bytes = JpegFixture::encode(JpegFixture::pattern(QSize(64, 48)), JpegFixture::Exif{6});
        // FF DB starts the JPEG's quantisation tables. Cutting there keeps the header with its
        // orientation tag and drops what a decoder needs, so the import sees a photo to be turned
        // that cannot be turned.
        bytes.truncate(bytes.indexOf(QByteArray("\xFF\xDB", 2)));
        bytes.append(QByteArray(4000, '\x11'));
        const QString src = f.input + QStringLiteral("broken.jpg");
        QVERIFY(FileFixture::write(src, bytes));
        f.model.setFileListOfType(ImportKind::Photos, {src});
        ImportOrderThread thread(f.job(ImportKind::Photos));
        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        QCOMPARE(FileFixture::read(f.orderFolder() + "照片/broken.jpg"), bytes);
        // With no picture to scale, the photo's own bytes stand in for the two larger thumbnails,
        // while the smallest is not made at all. The order still counts as finished, so one
        // unreadable photo does not hold it up.
        QCOMPARE(FileFixture::read(f.orderFolder() + "thumbnail/broken.jpg"), bytes);
        QCOMPARE(FileFixture::read(f.orderFolder() + "thumbnail2250/broken.jpg"), bytes);
        QVERIFY(!QFile::exists(f.orderFolder() + "thumbnail100/broken.jpg"));
        QCOMPARE(spies.finished(), 1);
    }

    // The share fails the 200-pixel thumbnails at their close: the photos
    // are stored and those thumbnails are not placed (a share may hold a
    // part of such a file), also when the share refuses to remove what it
    // holds of them; the next import of the order writes them, from the
    // photos as stored, beside its own photo's.
    void thumbnailsTheShareFailedComeWithTheNextImport_data()
    {
        QTest::addColumn<bool>("removalFails");
        QTest::newRow("the part is removed") << false;
        QTest::newRow("the part stays") << true;
    }
    void thumbnailsTheShareFailedComeWithTheNextImport()
    {
        QFETCH(bool, removalFails);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Fixture f;
        SimulatedShare::Scope share(f.dir.path());
        const QString small = f.orderFolder() + QStringLiteral("thumbnail100/");
        // The fault is limited to the folder of the 200-pixel thumbnails; photos and larger
        // thumbnails on the same share are written normally, which the counts of 2 below rely on.
        SimulatedShare::failClose(small);
        if (removalFails)
            SimulatedShare::failRemove(small);
        const QStringList first = f.photos("a", 2, QSize(120, 80));
        f.model.setFileListOfType(ImportKind::Photos, first);
        {
            ImportOrderThread thread(f.job(ImportKind::Photos));
            Spies spies(&thread);
            QVERIFY(ImportFixture::runToEnd(thread));
            // A thumbnail that could not be written takes nothing from the count: both photos are
            // stored.
            QCOMPARE(spies.result().stored, 2);
        }
        QCOMPARE(QDir(f.orderFolder() + "照片").entryList(QDir::Files).size(), 2);
        QCOMPARE(QDir(f.orderFolder() + "thumbnail").entryList(QDir::Files).size(), 2);
        // What may be left depends on the row. If removal works, any file found here fails the
        // test; if it is refused, parts may stay, but only under a temporary name, never under a
        // photo's own, where they would pass for a finished thumbnail. An empty folder passes in
        // both rows.
        for (const QString &name : QDir(small).entryList(QDir::Files | QDir::Hidden)) {
            QVERIFY2(removalFails, qPrintable(name));
            QVERIFY2(StoreTemporaries::isTemporaryName(name), qPrintable(name));
        }

        SimulatedShare::clearFaults();
        // The new list holds only the photo of "b", so the two earlier ones are no longer handed
        // to the import. Their missing thumbnails can only come from the photos in the order
        // folder, and making them up does not raise the stored count, which stays at 1.
        f.model.setFileListOfType(ImportKind::Photos, f.photos("b", 1, QSize(60, 90)));
        ImportOrderThread thread(f.job(ImportKind::Photos));
        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        QCOMPARE(spies.result().stored, 1);
        const QStringList photos = QDir(f.orderFolder() + "照片").entryList(QDir::Files);
        QCOMPARE(photos.size(), 3);
        for (const QString &name : photos) {
            const QImage photo(f.orderFolder() + "照片/" + name);
            // The expected size is worked out from each stored photo, as the folder now holds both
            // landscape and portrait ones. A 120x80 photo, for instance, has the proportions of
            // 1200x800 and so gives 200x133.
            QCOMPARE(imageSize(small + name), PhotoThumbnails::chainSizes(photo.size()).size200);
        }
    }

    // --- Videos ------------------------------------------------------------------------

    void videos()
    {
        Fixture f;
        const QString trial = f.input + "trial.mp4";
        const QString fine = f.input + "fine.mov";
        const QString clash = f.input + "clash.mp4";
        QVERIFY(FileFixture::write(trial, "trial"));
        QVERIFY(FileFixture::write(fine, "fine"));
        QVERIFY(FileFixture::write(clash, "new clip"));
        f.model.setFileListOfType(ImportKind::TrialVideos, {trial});
        f.model.setFileListOfType(ImportKind::FineVideos, {fine});

        ImportOrderThread t3(f.job(ImportKind::TrialVideos));
        Spies s3(&t3);
        // The start value differs from the expected one, so the comparison below fails if the
        // signal never comes and the lambda is not run.
        QThread::Priority priority = QThread::IdlePriority;
        // The direct connection makes the lambda run in the import thread, where the signal is
        // sent. The QThread object itself belongs to the thread that created it, so an automatic
        // connection would be queued there and read the wrong priority. It has to be read during
        // the run, because a thread that is not running reports InheritPriority in any case.
        connect(&t3, &ImportOrderThread::hasImportedImgCount, &t3,
                [&priority] { priority = QThread::currentThread()->priority(); }, Qt::DirectConnection);
        QVERIFY(ImportFixture::runToEnd(t3));
        QCOMPARE(priority, QThread::InheritPriority);  // runs at the priority of its starter
        QCOMPARE(FileFixture::read(f.orderFolder() + "试拍视频/trial.mp4"), QByteArray("trial"));
        QCOMPARE(s3.finished(), 1);

        ImportOrderThread t4(f.job(ImportKind::FineVideos));
        Spies s4(&t4);
        QVERIFY(ImportFixture::runToEnd(t4));
        QCOMPARE(FileFixture::read(f.orderFolder() + "精修视频/fine.mov"), QByteArray("fine"));
        QCOMPARE(s4.finished(), 1);

        // The same clip again counts as stored; a different clip of a stored
        // name is not copied, not counted, and the order is not finished.
        QVERIFY(FileFixture::write(f.orderFolder() + "试拍视频/clash.mp4", "old clip"));
        f.model.setFileListOfType(ImportKind::TrialVideos, {trial, clash});
        ImportOrderThread again(f.job(ImportKind::TrialVideos));
        Spies sa(&again);
        QVERIFY(ImportFixture::runToEnd(again));
        QCOMPARE(FileFixture::read(f.orderFolder() + "试拍视频/clash.mp4"), QByteArray("old clip"));
        // Unlike a photo, a clashing video is not given a number. Of the two clips only trial.mp4
        // moves the progress on; clash.mp4 is reported as failed by its source path, and that one
        // failure keeps the finished signal from being sent.
        QCOMPARE(sa.progress.count(), 1);
        QCOMPARE(sa.result().failed, QStringList{clash});
        QCOMPARE(sa.finished(), 0);
    }

    // A clip of megabytes on a slow share: its call moves on with each
    // piece copied, so the run never names a share that does not answer
    // while the bytes go through.
    void longCopyMovesItsCall()
    {
        Fixture f;
        const QString clip = f.input + "fine.mp4";
        QVERIFY(FileFixture::write(clip, QByteArray(6 << 20, 'v')));
        f.model.setFileListOfType(ImportKind::FineVideos, {clip});
        // The job is kept in a variable because its watch has to be replaced before the thread is
        // built from it. The paced watch is declared before the thread, so it is destroyed after
        // it.
        ImportJob job = f.job(ImportKind::FineVideos);
        PacedWatch paced(f.orderFolder());
        job.watch = paced.watch();
        ImportOrderThread thread(job);
        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        QCOMPARE(spies.finished(), 1);
        QCOMPARE(QFileInfo(f.orderFolder() + "精修视频/fine.mp4").size(), qint64(6 << 20));
        // The limit is the time of one piece, not of the whole 6 MiB clip: a copy that moved its
        // call on only once the file was complete would exceed it.
        QVERIFY2(paced.longestWait() <= PacedWatch::kPieceMs, qPrintable(QString::number(paced.longestWait())));
    }

    // Temporary files of an earlier import that was killed mid-file (the
    // store's own, and the copy's temporary of one of them): an import into
    // the order's folders takes those untouched for over an hour from every
    // folder it stores into; younger ones may be another computer's files in
    // the making and stay.
    void leftoversOfKilledImportsGo_data()
    {
        QTest::addColumn<ImportKind>("type");
        QTest::addColumn<QString>("yptbcp");
        QTest::addColumn<QStringList>("folders");  // "S:" below the order folder, "B:" below the backup one
        // A row names the folders its kind stores into, and each of them must end up with exactly
        // one new file. The finished copy brings in 成品/ but not its thumbnail folders, and only
        // photos have a backup folder.
        QTest::newRow("photos, also finished")
            << ImportKind::Photos << "1"
            << QStringList{"S:照片/", "S:成品/", "S:thumbnail/", "S:thumbnail100/", "S:thumbnail2250/", "B:照片/"};
        QTest::newRow("finished photos") << ImportKind::Finished << ""
                                         << QStringList{"S:成品/", "S:成品缩略图/", "S:成品缩略图100/", "S:成品缩略图2250/"};
        QTest::newRow("design images") << ImportKind::Design << ""
                                       << QStringList{"S:设计/", "S:设计缩略图/", "S:设计缩略图100/", "S:设计缩略图2250/"};
        QTest::newRow("retouched videos") << ImportKind::FineVideos << "" << QStringList{"S:精修视频/"};
    }

    void leftoversOfKilledImportsGo()
    {
        const ImportKind type = ImportFixture::fetchType();
        QFETCH(QString, yptbcp);
        QFETCH(QStringList, folders);
        Fixture f;
        f.targets.yptbcp = yptbcp;
        f.job(type);  // makes the order's tree
        const QStringList old{QStringLiteral(".storing-00000000000a11ce.part"),
                              QStringLiteral(".storing-00000000000a11cf.part.Xq3bZ9")};
        const QStringList young{QStringLiteral(".storing-00000000000b0b00.part"),
                                QStringLiteral(".storing-00000000000b0b01.part.Pm7Kd2")};
        // The loop rewrites the list in place: "S:照片/" loses its two-character mark and becomes a
        // full path. The checks after the run then use the same list without resolving it again.
        for (QString &folder : folders) {
            folder = (folder.startsWith("S:") ? f.orderFolder() : f.backupFolder()) + folder.mid(2);
            // The ages lie on both sides of the one-hour limit: 2 * 3600 = 7200 seconds for those
            // that must go, 10 * 60 = 600 seconds for those that must stay.
            for (const QString &name : old)
                QVERIFY(FileFixture::writeAged(folder + name, "cut short", 2 * 3600));
            for (const QString &name : young)
                QVERIFY(FileFixture::writeAged(folder + name, "being written", 10 * 60));
        }
        const QString picked = f.input + (ImportKinds::isVideo(type) ? "clip.mp4" : "IMG_0001.jpg");
        QVERIFY(ImportKinds::isVideo(type) ? FileFixture::write(picked, "clip") : JpegFixture::write(picked, QSize(64, 48)));
        f.model.setFileListOfType(type, {picked});

        ImportOrderThread thread(f.job(type));
        Spies spies(&thread);
        QVERIFY(ImportFixture::runToEnd(thread));
        QCOMPARE(spies.finished(), 1);
        for (const QString &folder : qAsConst(folders)) {
            for (const QString &name : old)
                QVERIFY2(!QFile::exists(folder + name), qPrintable(folder + name));
            for (const QString &name : young)
                QCOMPARE(FileFixture::read(folder + name), QByteArray("being written"));
            // Without QDir::Hidden the young leftovers, whose names start with a dot, are not
            // counted.
            QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 1);  // the file just stored
        }
    }

    // The date is found in plain bytes, with no picture or Exif structure around it, and comes
    // back without the century: 2023:05:21 10:11:12 is returned as 23:05:21 10:11:12. A file that
    // cannot be opened gives false.
    void readShotDate()
    {
        QTemporaryDir dir;
        const QString path = dir.path() + "/d.bin";
        QVERIFY(FileFixture::write(path, QByteArray("xx 2") + QByteArray("023:05:21 10:11:12") + QByteArray(1, '\0')));
        QString date = QStringLiteral("unchanged");
        QVERIFY(ImportOrderThread::readImgShotDate(path, date));
        QCOMPARE(date, QStringLiteral("23:05:21 10:11:12"));
        QVERIFY(!ImportOrderThread::readImgShotDate(dir.path() + "/missing", date));
    }
};

// The .moc file has to be included below because the Q_OBJECT class is defined in this source file
// and not in a header; without it the class's meta-object code would be missing.
QTEST_MAIN(TstImportThreadFiles)
#include "tst_importthreadfiles.moc"
