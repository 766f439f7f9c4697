// The parts of the single-order import that work without its window: the
// order prefix and the numbered names, the order folder tree, the shooting
// time and its record, and the worker that stores one photo or makes one icon.

#include "filefixture.h"
#include "fileoperation.h"
#include "imagetimefile.h"
#include "job.h"
#include "jpegfixture.h"
#include "orderfoldertree.h"
#include "pacedwatch.h"
#include "samplejpeg.h"
#include "singleimportnames.h"
#include "singleimportoutcomes.h"
#include "shottimescan.h"
#include "singleimporticonreader.h"
#include "singleimportphotoworker.h"
#include "testenv.h"
#include "windowjobs.h"
#include "windowrelay.h"
#include "windowwork.h"

#include <QWidget>

#include <QDirIterator>

#include <algorithm>
#include <QPixmap>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtTest>

namespace {

// Stands in for the run and the window: takes what their workers report. A
// job that runs from its making, as the run does while its workers store.
class Receiver : public JobOf<JobOutcome>
{
    Q_OBJECT
public:
    Receiver() : JobOf(QStringLiteral("单个订单导入测试")) { setRunning(); }

    QStringList records;
    QList<SingleImportOutcomes::Photo> photos;
    QMap<int, QPixmap> icons;
    QMap<QString, bool> checks;

    // A photo worker's answer, as the run hands it out.
    SingleImportPhotoWorker::Answer answer()
    {
        return answerTo<QString, SingleImportOutcomes::Photo>(&Receiver::photoEnded, JobPiece::OnStop::Finish);
    }
    void photoEnded(QString record, SingleImportOutcomes::Photo photo)
    {
        records << record;
        photos << photo;
    }
    void iconRead(int index, QPixmap icon) { icons.insert(index, icon); }
    void folderChecked(QString folder, bool exists) { checks.insert(folder, exists); }
};

// A worker storing `source` as `name` into the order folders `server` and
// `backup` as a run of `kind` does, reporting to `receiver`.
SingleImportPhotoWorker *photoWorker(const QString &source, const QString &name, const QString &server,
                                     const QString &backup, ImportKind kind, Receiver *receiver)
{
    const auto store = std::make_shared<PhotoStore>(SingleImportPhotoWorker::storeOptions(server, backup, kind));
    return new SingleImportPhotoWorker(source, name, store, receiver->answer());
}

// The files below `root`, relative to it, sorted.
QStringList filesBelow(const QString &root)
{
    QStringList files = FileFixture::tree(root);
    files.erase(std::remove_if(files.begin(), files.end(),
                               [&root](const QString &entry) { return !QFileInfo(root + entry).isFile(); }),
                files.end());
    return files;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A camera photo: the test pattern, stored turned for `orientation`, shot at `shot`.
QByteArray cameraPhoto(int orientation, const QDateTime &shot, const QSize &size = QSize(400, 300))
{
    QImage picture = JpegFixture::pattern(size);
    if (orientation == 6)
        picture = picture.transformed(QTransform().rotate(-90));
    return SampleJpeg::encode(picture, orientation, shot);
}

} // namespace

class TstSingleImport : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        TestEnv::init();
    }

    void orderPrefix_data()
    {
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("prefix");
        QTest::newRow("May 7th") << "2023-05-07" << "507";
        QTest::newRow("November 30th") << "2023-11-30" << "1130";
        QTest::newRow("December 1st") << "2023-12-01" << "1201";
        QTest::newRow("March 9th") << "2024-03-09" << "309";
        QTest::newRow("empty date") << "" << "";
        QTest::newRow("two parts") << "2023-05" << "";
    }
    void orderPrefix()
    {
        QFETCH(QString, date);
        QFETCH(QString, prefix);
        QCOMPARE(SingleImportNames::orderPrefix(date), prefix);
    }

    // The running number of a stored photo, and the name of the next one.
    void numbering_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("number");
        QTest::newRow("-041") << "507K1023-hs-041.jpg" << 41;
        QTest::newRow("without append name") << "507K1023-009.JPG" << 9;
        QTest::newRow("dot in the name") << "IMG.0005.jpg" << 0;
        QTest::newRow("short base name") << "12.jpg" << 12;
        QTest::newRow("letters") << "IMG_ABC.jpg" << 0;
        QTest::newRow("camera name") << "IMG_0123.jpg" << 123;
        QTest::newRow("past 999") << "507K1023-hs-1000.jpg" << 1000;
        QTest::newRow("past 9999") << "507K1023-12345.jpg" << 12345;
    }
    void numbering()
    {
        QFETCH(QString, file);
        QFETCH(int, number);
        QCOMPARE(SingleImportNames::photoNumber(QFileInfo(file)), number);
    }

    void names()
    {
        using namespace SingleImportNames;
        QCOMPARE(runningNumber(1), QStringLiteral("001"));
        QCOMPARE(runningNumber(9), QStringLiteral("009"));
        QCOMPARE(runningNumber(10), QStringLiteral("010"));
        QCOMPARE(runningNumber(99), QStringLiteral("099"));
        QCOMPARE(runningNumber(100), QStringLiteral("100"));
        QCOMPARE(runningNumber(1000), QStringLiteral("1000"));
        QCOMPARE(photoName("507", "K1023", nameInfix("hs"), 1), QStringLiteral("507K1023-hs-001.jpg"));
        QCOMPARE(photoName("507", "K1023", nameInfix(QString()), 1), QStringLiteral("507K1023-001.jpg"));
        QCOMPARE(photoName("507", "K1023", nameInfix("hs"), 42), QStringLiteral("507K1023-hs-042.jpg"));

        // The highest number of a folder, whatever the order of its listing.
        const QString folder = m_dir.filePath("numbers/");
        for (const char *name : {"507K1023-hs-041.jpg", "507K1023-hs-003.JPG", "507K1023-hs-040.jpg", "note.txt",
                                 ".hidden-900.jpg"})
            QVERIFY(writeFile(folder + name, "x"));
        QCOMPARE(highestNumber(folder), 41);
        QCOMPARE(countJpgFiles(folder), 3);
        // One listing of the folder tells what the window shows of it.
        QVERIFY(QDir().mkpath(folder + "sub.jpg"));
        const KindFolderListing listing = listKindFolder(folder);
        QCOMPARE(listing.jpgCount, 3);
        QCOMPARE(listing.firstJpg, QStringLiteral("507K1023-hs-003.JPG"));
        QCOMPARE(listing.files, (QSet<QString>{"507k1023-hs-041.jpg", "507k1023-hs-003.jpg", "507k1023-hs-040.jpg",
                                               "note.txt"}));
        QCOMPARE(listKindFolder(m_dir.filePath("missing")).jpgCount, 0);
        QCOMPARE(highestNumber(m_dir.filePath("missing")), 0);
        QVERIFY(writeFile(folder + "507K1023-hs-1000.jpg", "x"));
        QCOMPARE(highestNumber(folder), 1000);

        QString append;
        QVERIFY(folderAppendName("X:/orders/0507KJ88-外景", "2", &append));
        QCOMPARE(append, QStringLiteral("外景"));
        QVERIFY(folderAppendName("X:/orders/0507KJ88-外景/", "2", &append));
        QVERIFY(!folderAppendName("X:/orders/0507KJ88", "2", &append));
        QVERIFY(!folderAppendName("X:/orders/0507KJ88-a-b", "2", &append));
        // The service count that ends a folder made without append name is none.
        QVERIFY(!folderAppendName("X:/orders/507K1023-2/", "2", &append));
        QVERIFY(folderAppendName("X:/orders/507K1023-2/", "1", &append));
        QCOMPARE(append, QStringLiteral("2"));
        QVERIFY(photoAppendName("0507KJ88-外景-001.jpg", &append));
        QCOMPARE(append, QStringLiteral("外景"));
        QVERIFY(!photoAppendName("0507KJ88-001.jpg", &append));
        QCOMPARE(timeText(QTime(9, 5, 7, 42)), QStringLiteral("9:5:7:42"));
    }

    // The tree of an order the back end has no folder for: thirteen
    // sub-folders on the server, "照片/" alone on the backup.
    void orderFolderTree_data()
    {
        QTest::addColumn<QString>("appendName");
        QTest::addColumn<QString>("folder");
        QTest::newRow("no append name") << "" << "507K1023-2";
        QTest::newRow("append name") << "hs" << "507K1023-hs-2";
    }
    void orderFolderTree()
    {
        QFETCH(QString, appendName);
        QFETCH(QString, folder);
        const QString server = m_dir.filePath(QStringLiteral("tree-%1/server/").arg(QTest::currentDataTag()));
        const QString backup = m_dir.filePath(QStringLiteral("tree-%1/backup/").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(server) && QDir().mkpath(backup));
        const QString relative = SingleImportNames::orderFolderRelative("2023-05-07", "507", "K1023", appendName, "2");
        QCOMPARE(relative, "2023-05/07/" + folder);
        for (int round = 0; round < 2; ++round) {  // a second call finds every level in place
            QVERIFY(OrderFolderTree::createServer(server, relative, OrderFolderTree::singleOrderSubFolders()));
            OrderFolderTree::createBackup(backup, relative);
        }
        QCOMPARE(QDir(server + relative).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name),
                 (QStringList{"thumbnail", "thumbnail100", "thumbnail2250", "成品", "成品缩略图", "成品缩略图100",
                              "成品缩略图2250", "汰片", "照片", "设计", "设计缩略图", "设计缩略图100", "设计缩略图2250"}));
        QCOMPARE(QDir(backup + relative).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"照片"});
        QCOMPARE(SingleImportNames::orderFolderRelative(QString(), "507", "K1023", appendName, "2"), QString());
    }

    void timeRecord()
    {
        using ImageTimeFile::record;
        QCOMPARE(record("A-001.jpg", "13:05:12 14:22:33"), QStringLiteral("A-001>13:05:12 14:22:33|"));
        QCOMPARE(record("a.b.jpg", "t"), QStringLiteral("ab>t|"));
        QCOMPARE(record("nodot", "t"), QStringLiteral(">t|"));
        QCOMPARE(record("A-001.jpg", QString()), QString());

        const QString file = m_dir.filePath("records/ImageTime.txt");
        QVERIFY(QDir().mkpath(m_dir.filePath("records")));
        QCOMPARE(ImageTimeFile::read(file), QString());
        QVERIFY(ImageTimeFile::append(file, "A-001>13:05:12 14:22:33|"));
        QVERIFY(ImageTimeFile::append(file, QString()));
        QVERIFY(ImageTimeFile::append(file, "外景-002>13:05:12 14:22:34|\n"));
        QCOMPARE(ImageTimeFile::read(file), QStringLiteral("A-001>13:05:12 14:22:33|外景-002>13:05:12 14:22:34|"));
        // Photos imported again are recorded once: records the file or the
        // text holds already are left out, the others follow.
        QVERIFY(ImageTimeFile::append(file, "外景-002>13:05:12 14:22:34|A-003>13:05:12 14:22:35|A-003>13:05:12 14:22:35|"
                                            "A-001>13:05:12 14:22:33|A-001>13:05:12 14:22:36|"));
        QCOMPARE(ImageTimeFile::read(file), QStringLiteral("A-001>13:05:12 14:22:33|外景-002>13:05:12 14:22:34|\n"
                                                           "A-003>13:05:12 14:22:35|A-001>13:05:12 14:22:36|"));
        QCOMPARE(ImageTimeFile::pathIn(m_dir.filePath("records") + "/"), file);
        QVERIFY(!ImageTimeFile::append(m_dir.filePath("no/such/folder/ImageTime.txt"), "x"));
    }

    // The byte scan: the first "20" and the 17 bytes after it near the
    // start; else the last one after offset 2000.
    void shotTimeScan_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("time");
        const QByteArray date = QByteArray("2013:05:12 14:22:33", 19) + '\0';
        QTest::newRow("EXIF date") << QByteArray("\xFF\xD8xx", 4) + date << "13:05:12 14:22:33";
        QTest::newRow("model name first") << QByteArray("EOS 20D camera model ") + date << "D camera model 20";
        QTest::newRow("cut at NUL") << QByteArray("20ab\0cdefghijklmnopq", 20) << "ab";
        QTest::newRow("two late hits")
            << QByteArray(2000, 'x') + "2011:01:01 10:00:00" + "2012:02:02 11:11:11" << "12:02:02 11:11:11";
        QTest::newRow("none") << QByteArray(3000, 'x') << "";
    }
    void shotTimeScan()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, time);
        const QString path = m_dir.filePath(QStringLiteral("scan-%1.jpg").arg(QTest::currentDataTag()));
        QVERIFY(writeFile(path, bytes));
        QString found;
        QVERIFY(ShotTimeScan::importScan(path, found));
        QCOMPARE(found, time);
        QString untouched = QStringLiteral("kept");
        QVERIFY(!ShotTimeScan::importScan(m_dir.filePath("missing.jpg"), untouched));
        QCOMPARE(untouched, QStringLiteral("kept"));
    }

    // One photo of each kind through the worker: photos are stored upright
    // with their thumbnails and backup copy and report their record;
    // finished photos get no backup and no record. A file that is no picture
    // keeps two plain copies as thumbnails; a photo that cannot be stored
    // (no backup folder) still reports, with its record.
    void importWorker_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<bool>("picture");
        QTest::addColumn<bool>("backupFolder");
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QString>("record");
        QTest::newRow("photo") << ImportKind::Photos << true << true
                               << QStringList{"backup/照片/A-001.jpg", "server/thumbnail/A-001.jpg",
                                              "server/thumbnail100/A-001.jpg", "server/thumbnail2250/A-001.jpg",
                                              "server/照片/A-001.jpg"}
                               << "A-001>13:05:12 14:22:33|";
        QTest::newRow("finished photo") << ImportKind::Finished << true << true
                                        << QStringList{"server/成品/A-001.jpg", "server/成品缩略图/A-001.jpg",
                                                       "server/成品缩略图100/A-001.jpg", "server/成品缩略图2250/A-001.jpg"}
                                        << "";
        QTest::newRow("no picture") << ImportKind::Photos << false << true
                                    << QStringList{"backup/照片/A-001.jpg", "server/thumbnail/A-001.jpg",
                                                   "server/thumbnail2250/A-001.jpg", "server/照片/A-001.jpg"}
                                    << "A-001>13:05:12 14:22:33|";
        QTest::newRow("no backup folder") << ImportKind::Photos << true << false << QStringList{} << "A-001>13:05:12 14:22:33|";
    }
    void importWorker()
    {
        QFETCH(ImportKind, kind);
        QFETCH(bool, picture);
        QFETCH(bool, backupFolder);
        QFETCH(QString, record);
        QFETCH(QStringList, files);
        const QString root = m_dir.filePath(QStringLiteral("worker-%1/").arg(QTest::currentDataTag()));
        const QString server = root + "server/";
        const QString backup = root + "backup/";
        QVERIFY(QDir().mkpath(server) && QDir().mkpath(backup));
        QVERIFY(OrderFolderTree::createServer(server, "o", OrderFolderTree::singleOrderSubFolders()));
        if (backupFolder)
            OrderFolderTree::createBackup(backup, "o");
        const QString source = root + "IMG_0001.JPG";
        const QByteArray bytes = picture ? cameraPhoto(6, QDateTime({2013, 5, 12}, {14, 22, 33}))
                                         : QByteArray("no picture, shot 2013:05:12 14:22:33", 37);
        QVERIFY(writeFile(source, bytes));

        Receiver receiver;
        QThreadPool pool;
        pool.start(photoWorker(source, "A-001.jpg", server + "o/", backup + "o/", kind, &receiver));
        pool.waitForDone();
        QTRY_COMPARE(receiver.records, QStringList{record});

        QStringList written = filesBelow(root);
        written.removeAll("IMG_0001.JPG");
        QStringList expected = files;
        for (QString &f : expected)
            f.replace(QLatin1String("server/"), QLatin1String("server/o/")).replace(QLatin1String("backup/"), QLatin1String("backup/o/"));
        expected.sort();
        QCOMPARE(written, expected);
        if (!picture) {
            for (const QString &f : expected)
                QCOMPARE(FileFixture::read(root + f), bytes);
        } else if (!files.isEmpty()) {
            // Upright on the server (the red quarter top left), as shot on the backup.
            const QString stored = server + "o/" + (kind == ImportKind::Photos ? "照片" : "成品") + "/A-001.jpg";
            QCOMPARE(JpegFixture::quarterColour(QImage(stored), 0), JpegFixture::Red);
            if (kind == ImportKind::Photos)
                QCOMPARE(FileFixture::read(backup + "o/照片/A-001.jpg"), FileFixture::read(source));
        }
    }

    // A photo of megabytes on a slow share: the worker's call moves on with
    // each piece copied (the photo, its backup copy and, since it cannot be
    // decoded, its two plain thumbnail copies), so the run never names a
    // share that does not answer while the bytes go through.
    void longCopyMovesItsCall()
    {
        const QString root = m_dir.filePath("paced/");
        QVERIFY(writeFile(root + "card/big.jpg", QByteArray(4 << 20, '\x11')));
        QVERIFY(QDir().mkpath(root + "s") && QDir().mkpath(root + "b"));
        QVERIFY(!OrderFolderTree::create(root + "s/", root + "b/", "o").isEmpty());
        PacedWatch paced(root + "s/");
        Receiver receiver;
        SingleImportPhotoWorker *worker =
            photoWorker(root + "card/big.jpg", "A-001.jpg", root + "s/o/", root + "b/o/", ImportKind::Photos, &receiver);
        worker->setWatch(paced.watch());
        QThreadPool pool;
        pool.start(worker);
        pool.waitForDone();
        QTRY_COMPARE(receiver.photos.size(), 1);
        QCOMPARE(SingleImportOutcomes::failureText(receiver.photos.first()), QString());
        QCOMPARE(QFileInfo(root + "s/o/照片/A-001.jpg").size(), qint64(4 << 20));
        QVERIFY2(paced.longestWait() <= PacedWatch::kPieceMs, qPrintable(QString::number(paced.longestWait())));
    }

    // A different photo under the name stays; the new one is numbered and
    // its record names it as stored. The same photo again is there already:
    // nothing is stored, and its record names it as it is there.
    void importNeverReplaces()
    {
        const QString root = m_dir.filePath("never/");
        QVERIFY(QDir().mkpath(root + "s") && QDir().mkpath(root + "b"));
        QVERIFY(OrderFolderTree::createServer(root + "s/", "o", OrderFolderTree::singleOrderSubFolders()));
        OrderFolderTree::createBackup(root + "b/", "o");
        const QByteArray first = cameraPhoto(1, QDateTime({2013, 5, 12}, {14, 22, 33}));
        const QByteArray second = cameraPhoto(1, QDateTime({2013, 5, 12}, {14, 22, 40}), QSize(300, 200));
        QVERIFY(writeFile(root + "one.jpg", first) && writeFile(root + "two.jpg", second));
        Receiver receiver;
        QThreadPool pool;
        for (const char *source : {"one.jpg", "two.jpg", "one.jpg"}) {
            pool.start(photoWorker(root + source, "A-007.jpg", root + "s/o/", root + "b/o/", ImportKind::Photos, &receiver));
            pool.waitForDone();
        }
        QTRY_COMPARE(receiver.records.size(), 3);
        QCOMPARE(receiver.records, (QStringList{"A-007>13:05:12 14:22:33|", "A-007(1)>13:05:12 14:22:40|",
                                                "A-007>13:05:12 14:22:33|"}));
        QCOMPARE(QDir(root + "s/o/照片").entryList(QDir::Files), (QStringList{"A-007(1).jpg", "A-007.jpg"}));
        QCOMPARE(FileFixture::read(root + "s/o/照片/A-007.jpg"), first);
    }

    // A window that takes outcomes learns of each photo whether it was
    // stored, under which name, whether the order held it already (as which
    // photo), or why it was not stored.
    void importOutcome_data()
    {
        QTest::addColumn<ImportKind>("kind");
        QTest::addColumn<QString>("trouble");  // a folder below the case made read-only, "gone" or "there"
        QTest::addColumn<QString>("failure");
        QTest::newRow("photo stored") << ImportKind::Photos << "" << "";
        QTest::newRow("picked file gone") << ImportKind::Photos << "gone" << "文件不存在";
        QTest::newRow("server photo folder read-only") << ImportKind::Photos << "server/o/照片" << "服务器照片目录不可写";
        QTest::newRow("backup photo folder read-only") << ImportKind::Photos << "backup/o/照片" << "备份目录不可写";
        QTest::newRow("design folder read-only") << ImportKind::Design << "server/o/设计" << "服务器设计目录不可写";
        QTest::newRow("design image, backup read-only") << ImportKind::Design << "backup/o/照片" << "";
        QTest::newRow("photo there already") << ImportKind::Photos << "there" << "";
        QTest::newRow("design image there already") << ImportKind::Design << "there" << "";
    }
    void importOutcome()
    {
        QFETCH(ImportKind, kind);
        QFETCH(QString, trouble);
        QFETCH(QString, failure);
        const bool there = trouble == "there";
        const QString root = m_dir.filePath(QStringLiteral("outcome-%1/").arg(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(root + "server") && QDir().mkpath(root + "backup"));
        QVERIFY(OrderFolderTree::createServer(root + "server/", "o", OrderFolderTree::singleOrderSubFolders()));
        OrderFolderTree::createBackup(root + "backup/", "o");
        const QString source = root + "IMG_0001.JPG";
        QVERIFY(writeFile(source, cameraPhoto(1, QDateTime({2013, 5, 12}, {14, 22, 33}))));
        const QString kindFolder = root + "server/o/" + OrderFolderTree::foldersOf(kind).store;
        if (trouble == "gone")
            QVERIFY(QFile::remove(source));
        else if (there)
            QVERIFY(writeFile(kindFolder + "B-007.jpg", FileFixture::read(source)));
        else if (!trouble.isEmpty() && !FileFixture::setFolderReadOnly(root + trouble, true))
            QSKIP("no folder can be made read-only here");

        Receiver receiver;
        QThreadPool pool;
        pool.start(photoWorker(source, "A-001.jpg", root + "server/o/", root + "backup/o/", kind, &receiver));
        pool.waitForDone();
        if (!trouble.isEmpty() && trouble != "gone" && !there)
            FileFixture::setFolderReadOnly(root + trouble, false);
        QTRY_COMPARE(receiver.photos.size(), 1);
        QCOMPARE(receiver.photos.first().source, source);
        QCOMPARE(receiver.photos.first().name, there ? QStringLiteral("B-007.jpg") : QStringLiteral("A-001.jpg"));
        QCOMPARE(SingleImportOutcomes::failureText(receiver.photos.first()), failure);
        QCOMPARE(receiver.photos.first().alreadyThere, there);
        QCOMPARE(receiver.photos.first().stored(), failure.isEmpty() && !there);
        QCOMPARE(QFileInfo::exists(kindFolder + "A-001.jpg"), failure.isEmpty() && !there);
        if (there)
            QCOMPARE(QDir(root + "backup/o/照片").entryList(QDir::Files), QStringList());
    }

    // The end box of a run: its title by how many photos are in the order
    // now, the photos that were not stored, the first five by name and
    // reason, those the order held already, by the name they have there,
    // those left out for the order's photo of their name, and the reports
    // the back end did not take, once a photo is in the order.
    void outcomeBox_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("failed");
        QTest::addColumn<int>("already");
        QTest::addColumn<int>("leftOut");
        QTest::addColumn<QString>("report");  // a failed report; empty when all were taken
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::newRow("all stored") << 3 << 0 << 0 << 0 << "" << "导片成功!" << "";
        QTest::newRow("some stored") << 2 << 1 << 0 << 0 << "" << "部分照片导入失败"
                                     << "\n1张照片没有导入：\nf1.jpg（K-1.jpg）：文件不存在";
        QTest::newRow("none stored") << 0 << 2 << 0 << 0 << "" << "导片失败"
                                     << "\n2张照片没有导入：\nf1.jpg（K-1.jpg）：文件不存在\nf2.jpg（K-2.jpg）：文件不存在";
        QTest::newRow("many failed") << 1 << 7 << 0 << 0 << "" << "部分照片导入失败"
                                     << "\n7张照片没有导入：\nf1.jpg（K-1.jpg）：文件不存在\nf2.jpg（K-2.jpg）：文件不存在"
                                        "\nf3.jpg（K-3.jpg）：文件不存在\nf4.jpg（K-4.jpg）：文件不存在"
                                        "\nf5.jpg（K-5.jpg）：文件不存在\n等7张";
        QTest::newRow("all in the order already") << 0 << 0 << 2 << 0 << "" << "照片已在订单中"
                                                  << "\n2张照片已在订单中，没有再次导入：\na1.jpg：与K-01.jpg相同"
                                                     "\na2.jpg：与K-02.jpg相同";
        QTest::newRow("stored and in the order already") << 1 << 0 << 1 << 0 << "" << "导片成功!"
                                                         << "\n1张照片已在订单中，没有再次导入：\na1.jpg：与K-01.jpg相同";
        QTest::newRow("failed and in the order already") << 0 << 1 << 1 << 0 << "" << "部分照片导入失败"
                                                         << "\n1张照片没有导入：\nf1.jpg（K-1.jpg）：文件不存在"
                                                            "\n1张照片已在订单中，没有再次导入：\na1.jpg：与K-01.jpg相同";
        QTest::newRow("stored and left out") << 1 << 0 << 0 << 1 << "" << "导片成功!"
                                             << "\n1张照片没有导入，订单中同名的原照片已保留：\nl1.jpg";
        QTest::newRow("all left out") << 0 << 0 << 0 << 2 << "" << "没有导入照片"
                                      << "\n2张照片没有导入，订单中同名的原照片已保留：\nl1.jpg\nl2.jpg";
        QTest::newRow("stored, report not taken") << 2 << 0 << 0 << 0 << "提交导入数量失败：错误代码：0" << "后台没有记录"
                                                  << "\n照片已导入，但后台没有记录：\n提交导入数量失败：错误代码：0";
        QTest::newRow("none stored, report not taken") << 0 << 1 << 0 << 0 << "提交订单路径失败：连接服务器超时" << "导片失败"
                                                       << "\n1张照片没有导入：\nf1.jpg（K-1.jpg）：文件不存在";
    }
    void outcomeBox()
    {
        QFETCH(int, stored);
        QFETCH(int, failed);
        QFETCH(int, already);
        QFETCH(int, leftOut);
        QFETCH(QString, report);
        QFETCH(QString, title);
        QFETCH(QString, text);
        // The photos come as their workers finish; the box names them in pick order.
        SingleImportOutcomes outcomes;
        QStringList picked;
        for (int i = 1; i <= failed; ++i)
            picked << QStringLiteral("C:/camera/f%1.jpg").arg(i);
        for (int i = failed; i >= 1; --i)
            outcomes.add({picked.at(i - 1), QStringLiteral("K-%1.jpg").arg(i), SingleImportOutcomes::Failure::Missing});
        for (int i = 1; i <= stored; ++i)
            outcomes.add({QStringLiteral("C:/camera/s%1.jpg").arg(i), QStringLiteral("s%1.jpg").arg(i)});
        for (int i = 1; i <= already; ++i)
            outcomes.add({QStringLiteral("C:/camera/a%1.jpg").arg(i), QStringLiteral("K-0%1.jpg").arg(i), {}, {}, true});
        for (int i = 1; i <= leftOut; ++i)
            outcomes.add({QStringLiteral("C:/camera/l%1.jpg").arg(i), QStringLiteral("l%1.jpg").arg(i), {}, {}, false, true});
        if (!report.isEmpty()) {
            // The row names the failed report as the box words it.
            using Report = SingleImportOutcomes::ReportFailure::Report;
            const bool folder = report.startsWith(QStringLiteral("提交订单路径失败："));
            outcomes.addReportFailure({folder ? Report::Folder : Report::Added, report.section(QStringLiteral("："), 1)});
        }
        outcomes.orderBy(picked);
        QCOMPARE(outcomes.storedCount(), stored);
        QCOMPARE(outcomes.alreadyCount(), already);
        QCOMPARE(outcomes.title(), title);
        QCOMPARE(outcomes.text(), text);
    }

    // Icons are square, 100 pixels, read from the small thumbnail when it is
    // there; a worker whose window is closed reports nothing; a folder
    // checked as the window's work tells whether it exists.
    void iconAndCheck()
    {
        const QString folder = m_dir.filePath("icons/");
        QVERIFY(QDir().mkpath(folder + "thumbnail") && QDir().mkpath(folder + "thumbnail100"));
        QVERIFY(JpegFixture::write(folder + "thumbnail/a.jpg", QSize(1000, 500)));
        QVERIFY(JpegFixture::write(folder + "thumbnail100/a.jpg", QSize(200, 100)));
        Receiver receiver;
        QThreadPool pool;
        // Read as the window's own work reads them; a window closed takes
        // none of its work's icons.
        const auto readFor = [&folder](WindowWork *work, Receiver *to, const QString &path, const QString &small,
                                       int index) {
            work->run(
                    QStringLiteral("读取照片图标"), folder,
                    [path, small] { return SingleImportIconReader::read(path, small, 100); },
                    [to, index](const QImage &icon) { to->iconRead(index, QPixmap::fromImage(icon)); });
        };
        QWidget open;
        WindowWork *openWork = WindowJobs::of(&open)->work(QStringLiteral("单个订单导入"));
        readFor(openWork, &receiver, folder + "thumbnail/a.jpg", folder + "thumbnail100/a.jpg", 3);
        readFor(openWork, &receiver, folder + "thumbnail/missing.jpg", QString(), 4);
        // A folder checked as the window's own work.
        for (const QString &checked : {folder, folder + "none"}) {
            openWork->run(
                    QStringLiteral("检查订单文件夹"), checked, [checked] { return FileOperation::isDirExist(checked); },
                    [&receiver, checked](bool exists) { receiver.folderChecked(checked, exists); });
        }
        Receiver closed;
        QWidget closedWindow;
        WindowWork *closedWork = WindowJobs::of(&closedWindow)->work(QStringLiteral("单个订单导入"));
        closedWindow.show();
        closedWindow.close();
        readFor(closedWork, &closed, folder + "thumbnail/a.jpg", QString(), 5);
        readFor(closedWork, &receiver, folder + "thumbnail/a.jpg", QString(), 5);
        QTRY_VERIFY(!closedWork->isWaiting() && !openWork->isWaiting());
        pool.waitForDone();
        QTRY_COMPARE(receiver.icons.size(), 2);
        QCOMPARE(receiver.icons.value(3).size(), QSize(100, 100));
        QVERIFY(receiver.icons.value(4).isNull());
        QVERIFY(!receiver.icons.contains(5));
        QVERIFY(closed.icons.isEmpty());
        QTRY_COMPARE(receiver.checks.size(), 2);
        QCOMPARE(receiver.checks.value(folder), true);
        QCOMPARE(receiver.checks.value(folder + "none", true), false);
    }
};

QTEST_MAIN(TstSingleImport)
#include "tst_singleimport.moc"
