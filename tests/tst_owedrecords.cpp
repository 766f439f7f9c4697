// What an earlier run owes the back end, kept in the state folder, is read
// back at the next sign-in as untrusted input, and the back end is told the
// photos of the order's folders it names, each once: a photo named twice
// (in any letter case) counts once, a name that is no plain file name of the
// order's folder counts nothing, a line a kill cut short loses none of the
// lines before it, a garbled line is named and the others count, and a name
// that another file took since counts nothing, while a photo written over in
// place still counts. A record of another shop or
// another user waits for its own sign-in; one that cannot be read stays and
// is named. Checked at the stand-in back end by the finish reports it adds
// up. A claim on a record is the lock of a program alive, not a process
// id read back. A record whose kind this program cannot read stays, named
// once, and counts nothing.

#include "backendfixture.h"
#include "filefixture.h"
#include "finishreports.h"
#include "jpegfixture.h"
#include "jobtracker.h"
#include "logcapture.h"
#include "appmessagebox.h"
#include "owedreport.h"
#include "platform.h"
#include "selecttool.h"
#include "signin.h"
#include "testcontext.h"
#include "testenv.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

const QString kOrder = QStringLiteral("id-A1");

// Order A1's folders with photos IMG_1.jpg to IMG_3.jpg on the server and
// the backup, and a camera file beside them.
struct Studio
{
    QTemporaryDir dir;
    const QString server = dir.filePath(QStringLiteral("server/A1-1/"));
    const QString backup = dir.filePath(QStringLiteral("backup/A1-1/"));

    bool make()
    {
        for (int i = 1; i <= 3; ++i) {
            const QString name = QStringLiteral("IMG_%1.jpg").arg(i);
            const QByteArray photo = JpegFixture::encode(JpegFixture::pattern(QSize(40 + i, 30)), {}, 90);
            if (!FileFixture::write(server + QStringLiteral("照片/") + name, photo)
                || !FileFixture::write(backup + QStringLiteral("照片/") + name, photo))
                return false;
        }
        return true;
    }
    QString photo(const QString &name) const { return server + QStringLiteral("照片/") + name; }
};

// The header line of a batch import's record of A1's photos into
// `studio`'s folders, in shop `shopId`, signed in as `userId` (none: a
// record of an earlier version, which names no user), of `kind` as the
// record's JSON says it (none: a record of an earlier version, whose
// report's "typeid" says it).
QByteArray headerLine(const Studio &studio, const QString &shopId, const QString &userId,
                      const QJsonValue &kind = QJsonValue())
{
    QJsonObject header{{"tool", "import"},
                       {"shopid", shopId},
                       {"orderid", kOrder},
                       {"label", "A1-1"},
                       {"folder", studio.server},
                       {"report", QJsonObject{{"currentFolder", studio.server},
                                              {"currentBakFolder", studio.backup},
                                              {"typeid", 0}}}};
    if (!userId.isEmpty())
        header.insert(QStringLiteral("user"), userId);
    if (!kind.isNull())
        header.insert(QStringLiteral("kind"), kind);
    return QJsonDocument(header).toJson(QJsonDocument::Compact) + '\n';
}

// A record as a run left it in the state folder: `bytes` exactly. Its
// file; empty when not written.
QString leaveRecord(const QByteArray &bytes)
{
    const QString file = OwedReport::folder() + QStringLiteral("/1700000000000-4242-1.owed");
    return QDir().mkpath(OwedReport::folder()) && FileFixture::write(file, bytes) ? file : QString();
}

// A line of the record for `name`, as a run writes it before the photo takes
// its name: the server's copy as the file `like` is now and the backup's as
// `backupLike` is (each its size `sizeBy` bytes off). Each copy is its own
// file: the two are written at different times. `withIds`: as this version
// writes it, with the file each copy is on its volume; else as the version
// before.
QByteArray lineFor(const QString &name, const QString &like, const QString &backupLike, qint64 sizeBy = 0,
                   bool withIds = false)
{
    const auto copy = [sizeBy](const QString &path) {
        const QFileInfo file(path);
        const QByteArray size = QByteArray::number(file.size() + sizeBy);
        const QByteArray born =
                QByteArray::number(file.birthTime().isValid() ? file.birthTime().toMSecsSinceEpoch() : -1);
        const QByteArray modified = QByteArray::number(file.lastModified().toMSecsSinceEpoch());
        return '"' + size + "\",\"" + born + "\",\"" + modified + '"';
    };
    const auto id = [](const QString &path) { return '"' + Platform::fileId(path).text().toUtf8() + '"'; };
    const QByteArray ids = withIds ? ',' + id(like) + ',' + id(backupLike) : QByteArray();
    return "[\"" + name.toUtf8() + "\",\"" + name.toUtf8() + "\"," + copy(like) + ',' + copy(backupLike) + ids + "]\n";
}

// Waits until the file system's clock has moved on from when `paths` were
// made: a file made now is told from them by the time it was made.
bool clockMovedOn(const QString &probe, const QStringList &paths)
{
    QDateTime made;
    for (const QString &path : paths)
        made = std::max(made, QFileInfo(path).birthTime());
    return QTest::qWaitFor([&] {
        QFile::remove(probe);
        return FileFixture::write(probe, "x") && QFileInfo(probe).birthTime() > made;
    });
}

// The finish reports of order A1 the back end holds: the photos it adds up.
FinishReports told(BackendFixture &backend)
{
    return finishReportsOf(backend, kOrder);
}

// The texts of the boxes a sign-in showed of the counts it could not send.
QStringList boxes()
{
    QStringList texts;
    for (const AppMessageBox::Call &call : AppMessageBox::calls()) {
        if (call.title == QStringLiteral("温馨提示"))
            texts << call.text;
    }
    return texts;
}

bool signIn(BackendFixture &backend, const QString &shopId, const QString &userId)
{
    ShopContext shop = TestContext::shop();
    shop.shopId = shopId;
    return SignIn::intoShop(backend, shop, TestContext::session(userId)) && TestEnv::requestsSettled();
}

} // namespace

class TstOwedRecords : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }
    void init() { TestEnv::forgetOwed(); }

    // The lines after the header, as a disk, a kill or a hand left them:
    // the sign-in tells the back end the photos the folders hold of them,
    // each once, and the record goes; a damaged one is named in the log.
    void aRecordCountsEachPhotoItNamesOnce_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<int>("server");
        QTest::addColumn<int>("backup");
        QTest::addColumn<QString>("logged");  // a warning the log holds, or ""
        QTest::newRow("each photo once") << QByteArray("[\"IMG_1.jpg\",\"IMG_1.jpg\"]\n[\"IMG_2.jpg\",\"IMG_2.jpg\"]\n")
                                         << 2 << 2 << "";
        QTest::newRow("a line repeated, in another letter case too")
            << QByteArray("[\"IMG_1.jpg\",\"IMG_1.jpg\"]\n[\"IMG_1.jpg\",\"IMG_1.jpg\"]\n[\"img_1.JPG\",\"\"]\n"
                          "[\"IMG_2.jpg\",\"\"]\n[\"\",\"IMG_2.JPG\"]\n[\"\",\"img_2.jpg\"]\n")
            << 2 << 2 << "";
        QTest::newRow("names that are no plain file name of the folder")
            << QByteArray("[\"../A1-1/照片/IMG_1.jpg\",\"照片/IMG_1.jpg\"]\n[\"CON.jpg\",\"\"]\n"
                          "[\"IMG_2.jpg\",\"IMG_2.jpg\"]\n")
            << 1 << 1 << "an owed report names no file of its order's folder";
        QTest::newRow("the last line cut short by a kill")
            << QByteArray("[\"IMG_1.jpg\",\"IMG_1.jpg\"]\n[\"IMG_2.jpg\",\"IMG_2.jpg\"]\n[\"IMG_3.jpg\",\"IMG_")
            << 2 << 2 << "";
        QTest::newRow("a garbled line")
            << QByteArray("[\"IMG_1.jpg\",\"IMG_1.jpg\"]\n\x01{\"IMG_3.jpg\"]]\n[\"IMG_2.jpg\",\"IMG_2.jpg\"]\n")
            << 2 << 2 << "an owed report is damaged, what can be read of it counts";
        QTest::newRow("a line of an unknown form")
            << QByteArray("[\"IMG_1.jpg\",\"IMG_1.jpg\"]\n[\"IMG_2.jpg\",\"IMG_2.jpg\",\"7\"]\n") << 1 << 1
            << "an owed report's line is of no known form";
    }
    void aRecordCountsEachPhotoItNamesOnce()
    {
        QFETCH(QByteArray, lines);
        QFETCH(int, server);
        QFETCH(int, backup);
        QFETCH(QString, logged);
        Studio studio;
        QVERIFY(studio.make());
        // A file the folder lists under a name Windows reads as a device.
        QVERIFY(FileFixture::write(studio.photo(QStringLiteral("CON.jpg")), FileFixture::read(studio.photo("IMG_3.jpg"))));
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        const QString me = TestContext::session().uid;
        const QString file = leaveRecord(headerLine(studio, TestContext::shop().shopId, me) + lines);
        QVERIFY(!file.isEmpty());

        LogCapture::start();
        QVERIFY(signIn(backend, TestContext::shop().shopId, me));
        LogCapture::stop();
        const FinishReports sum = told(backend);
        QCOMPARE(sum.reports, 1);
        QCOMPARE(sum.server, server);
        QCOMPARE(sum.backup, backup);
        QVERIFY(!QFileInfo::exists(file));
        if (!logged.isEmpty())
            QVERIFY2(!LogCapture::linesHolding(logged).isEmpty(), qPrintable(LogCapture::lines().join('\n')));

        // Sent once: the next sign-in tells nothing.
        QVERIFY(signIn(backend, TestContext::shop().shopId, me));
        QCOMPARE(told(backend).reports, 1);
    }

    // A line written before its photo took its name names that very file:
    // by the file it is on its volume and when it was made (as this version
    // writes it), or by its size and when it was made (as the version before
    // did). A photo that never took the name, a different photo placed there
    // since, or the same photo placed there again by a later run (which
    // reports it itself) count nothing, and neither does a new file under a
    // name whose photo never took it; a photo written over in place, at
    // another size (a retoucher saves over it), is still the one placed.
    void aNameCountsOnlyForTheFileRecorded_data()
    {
        QTest::addColumn<bool>("withIds");
        QTest::addColumn<QString>("since");
        QTest::addColumn<int>("counted");
        for (const bool withIds : {false, true}) {
            const char *form = withIds ? "by its file: " : "by its size: ";
            QTest::addRow("%sthe photo recorded is there", form) << withIds << "" << 1;
            QTest::addRow("%sit never took its name", form) << withIds << "never placed" << 0;
            QTest::addRow("%sa different photo took the name", form) << withIds << "other photo" << 0;
            QTest::addRow("%sthe same photo placed there again by a later run", form)
                << withIds << "placed again" << 0;
        }
        QTest::newRow("by its file: written over in place, at another size") << true << "written over" << 1;
        QTest::newRow("by its file: it never took its name, a new file did") << true << "another took it" << 0;
    }
    void aNameCountsOnlyForTheFileRecorded()
    {
        QFETCH(bool, withIds);
        QFETCH(QString, since);
        QFETCH(int, counted);
        Studio studio;
        QVERIFY(studio.make());
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        const QString photo = studio.photo(QStringLiteral("IMG_3.jpg"));
        const QString backupPhoto = studio.backup + QStringLiteral("照片/IMG_3.jpg");
        QByteArray line = lineFor(QStringLiteral("IMG_3.jpg"), photo, backupPhoto, 0, withIds);
        const QByteArray bytes = FileFixture::read(photo);
        const QString probe = studio.dir.filePath(QStringLiteral("probe"));
        if (since == "never placed") {
            QVERIFY(QFile::remove(photo) && QFile::remove(backupPhoto));
        } else if (since == "other photo") {
            if (withIds) {
                // The photo placed is kept elsewhere: the new one is another file.
                QVERIFY(QFile::rename(photo, studio.dir.filePath(QStringLiteral("kept.jpg")))
                        && QFile::rename(backupPhoto, studio.dir.filePath(QStringLiteral("kept-backup.jpg"))));
                for (const QString &path : {photo, backupPhoto})
                    QVERIFY(FileFixture::write(path, bytes + "other"));
            } else {
                line = lineFor(QStringLiteral("IMG_3.jpg"), photo, backupPhoto, 1);
            }
        } else if (since == "placed again" || since == "another took it") {
            // The same bytes and modified time, made later (once the file
            // system's clock has moved on from when the first was made).
            // Removed first, a file's number may be given to the next one.
            const QDateTime modified = QFileInfo(photo).lastModified();
            QVERIFY(clockMovedOn(probe, {photo, backupPhoto}));
            for (const QString &path : {photo, backupPhoto}) {
                QVERIFY(QFile::remove(path) && FileFixture::write(path, since == "placed again" ? bytes : bytes + "new"));
                QFile again(path);
                QVERIFY(again.open(QIODevice::ReadWrite)
                        && again.setFileTime(modified, QFileDevice::FileModificationTime));
            }
        } else if (since == "written over") {
            QVERIFY(clockMovedOn(probe, {photo, backupPhoto}));
            for (const QString &path : {photo, backupPhoto}) {
                QFile over(path);
                QVERIFY(over.open(QIODevice::ReadWrite | QIODevice::Truncate));
                QVERIFY(over.write(bytes + QByteArray(1000, 'r')) == bytes.size() + 1000);
            }
        }
        const QString me = TestContext::session().uid;
        QVERIFY(!leaveRecord(headerLine(studio, TestContext::shop().shopId, me) + line).isEmpty());

        QVERIFY(signIn(backend, TestContext::shop().shopId, me));
        QCOMPARE(told(backend).server, counted);
        QCOMPARE(told(backend).backup, counted);
        QVERIFY(QDir(OwedReport::folder()).entryList(QDir::Files).isEmpty());
    }

    // A record of another shop, or of another user, stays at this sign-in
    // and goes at its own; one of an earlier version, which names no user,
    // goes at the sign-in of any user of its shop. One whose header cannot
    // be read stays, named in the log.
    void aRecordWaitsForItsOwnSignIn_data()
    {
        QTest::addColumn<QString>("shop");    // the record's
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("goesNow");    // at the sign-in of this test's user into this test's shop
        QTest::addColumn<QByteArray>("garbledHeader");
        const QString shop = TestContext::shop().shopId;
        const QString me = TestContext::session().uid;
        QTest::newRow("this shop's and user's") << shop << me << true << QByteArray();
        QTest::newRow("another shop's") << "S-other" << me << false << QByteArray();
        QTest::newRow("another user's") << shop << "U-other" << false << QByteArray();
        QTest::newRow("of an earlier version, without a user") << shop << "" << true << QByteArray();
        QTest::newRow("a header that cannot be read")
            << shop << me << false << QByteArray("{\"tool\":\"import\",\"shopid\":7,\x02\n");
    }
    void aRecordWaitsForItsOwnSignIn()
    {
        QFETCH(QString, shop);
        QFETCH(QString, user);
        QFETCH(bool, goesNow);
        QFETCH(QByteArray, garbledHeader);
        Studio studio;
        QVERIFY(studio.make());
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        const QString file = leaveRecord((garbledHeader.isEmpty() ? headerLine(studio, shop, user) : garbledHeader)
                                         + "[\"IMG_1.jpg\",\"IMG_1.jpg\"]\n");
        QVERIFY(!file.isEmpty());

        LogCapture::start();
        QVERIFY(signIn(backend, TestContext::shop().shopId, TestContext::session().uid));
        LogCapture::stop();
        QCOMPARE(told(backend).reports, goesNow ? 1 : 0);
        QCOMPARE(QFileInfo::exists(file), !goesNow);
        if (!garbledHeader.isEmpty()) {
            QVERIFY(!LogCapture::linesHolding(QStringLiteral("an owed report cannot be read and stays")).isEmpty());
            return;
        }
        if (goesNow)
            return;
        // Its own sign-in sends it, once.
        QVERIFY(signIn(backend, shop, user));
        const FinishReports sum = told(backend);
        QCOMPARE(sum.reports, 1);
        QCOMPARE(sum.server, 1);
        QCOMPARE(sum.backup, 1);
        QVERIFY(!QFileInfo::exists(file));
    }

    // A program of an earlier version that ended (killed, a power cut) left
    // its claim on a record as a lock file naming its process id, which a
    // program alive has now (the program started again got the id of its
    // dead self): no program holds the record, and the sign-in sends it.
    void aClaimNamingAReusedProcessIdHoldsNothing()
    {
        Studio studio;
        QVERIFY(studio.make());
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        const QString me = TestContext::session().uid;
        const QString file = leaveRecord(headerLine(studio, TestContext::shop().shopId, me)
                                         + "[\"IMG_1.jpg\",\"IMG_1.jpg\"]\n");
        QVERIFY(!file.isEmpty());
        // The lock file names this process, alive, as its holder.
        const QString probe = studio.dir.filePath(QStringLiteral("probe.lock"));
        QByteArray claim;
        {
            QLockFile lock(probe);
            QVERIFY(lock.tryLock(0));
            claim = FileFixture::read(probe);
        }
        QVERIFY(claim.startsWith(QByteArray::number(QCoreApplication::applicationPid()) + '\n'));
        QVERIFY(FileFixture::write(file + QStringLiteral(".lock"), claim));

        QVERIFY(signIn(backend, TestContext::shop().shopId, me));
        const FinishReports sum = told(backend);
        QCOMPARE(sum.reports, 1);
        QCOMPARE(sum.server, 1);
        QCOMPARE(sum.backup, 1);
        QVERIFY(QDir(OwedReport::folder()).entryList(QDir::Files).isEmpty());
    }

    // A record whose kind this program cannot read (a text, a kind of a
    // later version) stays whole and counts nothing: the first sign-in names
    // it in its box and the log, a later one leaves it be without a word.
    void aRecordOfAnUnknownKindStaysNamedOnce_data()
    {
        QTest::addColumn<QJsonValue>("kind");
        QTest::newRow("a text") << QJsonValue(QStringLiteral("照片"));
        QTest::newRow("a kind of a later version") << QJsonValue(9);
    }
    void aRecordOfAnUnknownKindStaysNamedOnce()
    {
        QFETCH(QJsonValue, kind);
        Studio studio;
        QVERIFY(studio.make());
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        const QString me = TestContext::session().uid;
        const QByteArray bytes = headerLine(studio, TestContext::shop().shopId, me, kind)
                                 + "[\"IMG_1.jpg\",\"IMG_1.jpg\"]\n";
        const QString file = leaveRecord(bytes);
        QVERIFY(!file.isEmpty());
        const ShopContext shop = TestContext::shop();
        backend->setReply(QStringLiteral("switch_shop"), BackendServer::Reply::json({{"code", "1"},
                                                                                    {"SHOPID", shop.shopId},
                                                                                    {"SUPERID", shop.superId},
                                                                                    {"EID", shop.eid},
                                                                                    {"SHOPNAME", shop.shopName}}));

        for (int signIns = 1; signIns <= 2; ++signIns) {
            AppMessageBox::clearCalls();
            LogCapture::start();
            const std::unique_ptr<SelectTool> launcher = SignIn::begin(shop, TestContext::session(me));
            QVERIFY(launcher);
            QTRY_VERIFY_WITH_TIMEOUT(JobTracker::instance().isIdle(), 60000);
            QVERIFY(TestEnv::requestsSettled());
            LogCapture::stop();
            const QString named = QStringLiteral("以下导入数量的记录无法读取，没有提交到后台，已保留在本机：\n%1（导入类型无法识别）")
                                      .arg(QDir::toNativeSeparators(file));
            if (signIns == 1) {
                QTRY_COMPARE(boxes(), QStringList{named});
                QVERIFY(!LogCapture::linesHolding(QStringLiteral("an owed report cannot be read and stays")).isEmpty());
            } else {
                // What the sign-in's end shows is queued before this.
                bool shown = false;
                QMetaObject::invokeMethod(launcher.get(), [&shown] { shown = true; }, Qt::QueuedConnection);
                QTRY_VERIFY(shown);
                QCOMPARE(boxes(), QStringList());
                QVERIFY(LogCapture::linesHolding(QStringLiteral("an owed report cannot be read and stays")).isEmpty());
            }
            QCOMPARE(told(backend).reports, 0);
            QCOMPARE(FileFixture::read(file), bytes);
        }
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    TstOwedRecords test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_owedrecords.moc"
