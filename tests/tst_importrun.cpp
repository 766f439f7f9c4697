// The batch import run without a window: the checks before a run, a run over
// several orders with its signals and reports, the stops, the videos' names
// in the report and a run ended for good mid-order.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "filefixture.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importorderresult.h"
#include "importrun.h"
#include "importrunwords.h"
#include "importwindowtest.h"
#include "jpegfixture.h"
#include "orderfoldertree.h"
#include "platform.h"
#include "testcontext.h"
#include "testenv.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QImageReader>
#include <QJsonObject>
#include <QJsonValue>
#include <QMap>
#include <QThread>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>

#include <memory>

namespace {

using Studio = ImportFixture::Roots;

QStringList files(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QString field(const QByteArray &body, const QString &name)
{
    for (const QString &pair : QString::fromUtf8(body).split(QLatin1Char('&'))) {
        if (pair.startsWith(name + QLatin1Char('=')))
            return pair.mid(name.size() + 1);
    }
    return QString();
}

// Order "A1" of `s` for an N8 import: the card's folder "选版/Order7" is
// picked for it, to be copied to its N8 share "N8/东区". `picked` and
// `target` (where the copy goes) get those folders, each with a closing "/".
std::unique_ptr<ImportOrderModel> n8Order(Studio &s, QString *picked, QString *target)
{
    const QString share = s.dir.path() + QStringLiteral("/N8/东区");
    std::unique_ptr<ImportOrderModel> order(s.order("A1", QString(), share));
    *picked = s.card + QStringLiteral("选版/Order7/");
    *target = share + QStringLiteral("/选版服务器/Order7/");
    order->setN8Str1(picked->chopped(1));
    order->setN8Str2(s.card + QStringLiteral("选版"));
    return order;
}

} // namespace

class TstImportRun : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ImportFixture::initTestCase(); }
    void init() { AppMessageBox::clearCalls(); }
    void cleanup() { ImportFixture::cleanup(); }

    void refusals()
    {
        Studio s;
        ImportRun run(TestContext::shop(), TestContext::session());
        QSignalSpy started(&run, &ImportRun::runStarted);
        QSignalSpy ended(&run, &Job::ended);
        QCOMPARE(ImportFixture::start(run, {}, ImportKind::Photos).refusal, ImportRun::Refusal::NothingToImport);

        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        std::unique_ptr<ImportOrderModel> b(s.order("B2", s.server + "known/B2-1/"));
        const QList<ImportOrderModel *> orders{a.get(), b.get()};
        QCOMPARE(ImportFixture::start(run, orders, ImportKind::Photos).refusal, ImportRun::Refusal::NoPhotosPicked);
        QCOMPARE(ImportFixture::start(run, orders, ImportKind::TrialVideos).refusal, ImportRun::Refusal::NoVideosPicked);
        QCOMPARE(ImportFixture::start(run, orders, ImportKind::N8Dir).refusal, ImportRun::Refusal::NoN8FolderPicked);
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 1));
        b->setFileListOfType(ImportKind::Photos, s.photos("b", 1));
        // The folders are checked on a worker; the run is on meanwhile.
        QCOMPARE(ended.count(), 0);
        QCOMPARE(ImportFixture::start(run, orders, ImportKind::Photos).refusal, ImportRun::Refusal::None);
        QVERIFY(run.isActive() && run.isChecking());
        QCOMPARE(run.doing(), QStringLiteral("正在检查服务器路径..."));
        QVERIFY(ended.wait());
        QCOMPARE(ended.count(), 1);
        QCOMPARE(run.result().end, ImportRun::Outcome::End::Refused);
        QCOMPARE(run.result().refusal, ImportRun::Refusal::FinishedFolderMissing);
        QCOMPARE(run.result().refused, QStringList{"B2-1"});
        QVERIFY(!run.isActive());
        a->setImportedOfType(ImportKind::Photos, true);
        b->setImportedOfType(ImportKind::Photos, true);
        QCOMPARE(ImportFixture::start(run, orders, ImportKind::Photos).refusal, ImportRun::Refusal::NothingToImport);
        QCOMPARE(started.count(), 0);
        QCOMPARE(ended.count(), 1);
        QVERIFY(!run.isActive());
        QCOMPARE(files(s.server), QStringList());  // the write tests left nothing
    }

    // Three orders of which the second is imported already: the first and
    // the third run, each reported at start and end, and the run says 2.
    void runOverOrders()
    {
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1")), b(s.order("B2")), c(s.order("C3"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 6));
        b->setFileListOfType(ImportKind::Photos, s.photos("b", 1));
        b->setImportedOfType(ImportKind::Photos, true);
        c->setFileListOfType(ImportKind::Photos, s.photos("c", 2));
        ImportRun run(TestContext::shop(), TestContext::session());
        QSignalSpy started(&run, &ImportRun::orderStarted);
        QSignalSpy progress(&run, &ImportRun::progress);
        QStringList imported;  // the orders told imported, each once
        connect(&run, &ImportRun::orderResult, &run, [&imported](const ImportOrderResult &result) {
            if (result.end == ImportOrderResult::End::Imported && !imported.contains(result.order))
                imported << result.order;
        });
        QSignalSpy ended(&run, &Job::ended);
        QCOMPARE(ImportFixture::start(run, {a.get(), b.get(), c.get()}, ImportKind::Photos).refusal, ImportRun::Refusal::None);
        QVERIFY(run.isActive());
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 30000);

        QCOMPARE(started.count(), 2);
        QCOMPARE(started.at(0).at(0).toInt(), 0);
        QCOMPARE(started.at(1).at(0).toInt(), 2);
        // Each order's row counts up to its photos, never back (the photos
        // placed, several at once when they are placed side by side).
        QMap<int, QList<int>> counts;
        for (const QList<QVariant> &told : qAsConst(progress)) {
            QCOMPARE(told.at(2).toInt(), told.at(0).toInt() == 0 ? 6 : 2);
            counts[told.at(0).toInt()] << told.at(1).toInt();
        }
        QCOMPARE(counts.keys(), (QList<int>{0, 2}));
        for (const QList<int> &row : qAsConst(counts)) {
            QVERIFY(std::is_sorted(row.cbegin(), row.cend()));
            QCOMPARE(std::adjacent_find(row.cbegin(), row.cend()), row.cend());  // each count once
        }
        QCOMPARE(counts.value(0).last(), 6);
        QCOMPARE(counts.value(2).last(), 2);
        QCOMPARE(imported.count(), 2);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(run.result().end, ImportRun::Outcome::End::Done);
        QCOMPARE(run.result().finished, 2);
        QCOMPARE(ImportRunWords::unfinished(run.result()), QStringList());
        QVERIFY(a->isImportedOfType(ImportKind::Photos) && c->isImportedOfType(ImportKind::Photos));
        QCOMPARE(a->importedCountOfType(ImportKind::Photos), quint16(6));
        QCOMPARE(a->selectedCountOfType(ImportKind::Photos), quint16(6));
        QCOMPARE(files(a->getCurOrderPath() + "照片").size(), 6);
        QVERIFY(b->getCurOrderPath().isEmpty());

        QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath"), 4));
        QStringList reports;
        for (const auto &request : backend->requests(QStringLiteral("updatepicpath")))
            reports << field(request.body, "order_photo_id") + ":" + field(request.body, "importype") + ":"
                           + field(request.body, "picnumber") + ":" + field(request.body, "picbacknumber");
        reports.sort();
        QCOMPARE(reports, (QStringList{"id-A1:0:0:0", "id-A1:1:6:6", "id-C3:0:0:0", "id-C3:1:2:2"}));
    }

    // The same files imported again into the order that holds them (the
    // back end knows both its folders): no folder gains or changes a file
    // and the finish report counts no new photo. A different photo under a
    // taken name is then stored beside it: numbered on the server and in
    // the backup for photos, replacing the earlier one for finished photos.
    void sameFilesAgainAddNothing_data()
    {
        QTest::addColumn<ImportKind>("type");
        QTest::newRow("photos") << ImportKind::Photos;
        QTest::newRow("finished photos") << ImportKind::Finished;
    }
    void sameFilesAgainAddNothing()
    {
        const ImportKind type = ImportFixture::fetchType();
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        Studio s;
        const QStringList picked = s.photos("a", 4);  // the fourth one sideways
        auto everyFile = [&s] {
            QMap<QString, QByteArray> found;
            for (const QString &root : {s.server, s.backup}) {
                QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
                while (it.hasNext()) {
                    const QString path = it.next();
                    found.insert(path, FileFixture::read(path));
                }
            }
            return found;
        };
        auto importInto = [&](const QString &key, const QString &server, const QString &backup,
                              const QStringList &files) {
            std::unique_ptr<ImportOrderModel> order(s.order(key, server, QString(), backup));
            order->setFileListOfType(type, files);
            ImportRun run(TestContext::shop(), TestContext::session());
            if (ImportFixture::start(run, {order.get()}, type).refusal != ImportRun::Refusal::None)
                return std::unique_ptr<ImportOrderModel>();
            if (!QTest::qWaitFor([&run] { return !run.isActive(); }, 30000))
                return std::unique_ptr<ImportOrderModel>();
            return order;
        };
        // The finish report of the order's last run: picnumber and picbacknumber.
        auto counts = [&] {
            QString last;
            for (const auto &request : backend->requests(QStringLiteral("updatepicpath")))
                if (field(request.body, "importype") == "1")
                    last = field(request.body, "picnumber") + "/" + field(request.body, "picbacknumber");
            return last;
        };

        const auto first = importInto("A1", QString(), QString(), picked);
        QVERIFY(first && first->isImportedOfType(type));
        const QString server = first->getCurOrderPath();
        const QString backup = first->getCurOrderBakPath();
        QTRY_COMPARE(counts(), type == ImportKind::Photos ? QStringLiteral("4/4") : QStringLiteral("4/0"));
        const QMap<QString, QByteArray> before = everyFile();

        backend->clearRequests();
        const auto again = importInto("A1", server, backup, picked);
        QVERIFY(again && again->isImportedOfType(type));
        QTRY_COMPARE(counts(), QStringLiteral("0/0"));
        QCOMPARE(again->selectedCountOfType(type), quint16(4));
        QCOMPARE(everyFile().keys(), before.keys());
        QVERIFY(everyFile() == before);

        // Another photo under the first one's name.
        QVERIFY(JpegFixture::write(picked.first(), QSize(80, 60)));
        backend->clearRequests();
        const auto other = importInto("A1", server, backup, {picked.first()});
        QVERIFY(other && other->isImportedOfType(type));
        const QString folder = server + OrderFolderTree::foldersOf(type).store;
        QCOMPARE(FileFixture::read(backup + "照片/IMG_0001.jpg"), before.value(backup + "照片/IMG_0001.jpg"));
        if (type == ImportKind::Photos) {
            QTRY_COMPARE(counts(), QStringLiteral("1/1"));
            QCOMPARE(FileFixture::read(folder + "IMG_0001.jpg"), before.value(folder + "IMG_0001.jpg"));
            QCOMPARE(FileFixture::read(folder + "IMG_0001(1).jpg"), FileFixture::read(picked.first()));
            QCOMPARE(FileFixture::read(backup + "照片/IMG_0001(1).jpg"), FileFixture::read(picked.first()));
            QCOMPARE(everyFile().size(), before.size() + 5);  // the photo, its thumbnails, its backup copy
        } else {
            QTRY_COMPARE(counts(), QStringLiteral("0/0"));
            QCOMPARE(FileFixture::read(folder + "IMG_0001.jpg"), FileFixture::read(picked.first()));
            QCOMPARE(everyFile().size(), before.size());
        }
    }

    // A full disk stops the run: the warning, then the run ends stopped,
    // without its closing count; nothing is left of the order in work.
    void diskFullStopsTheRun()
    {
        BackendFixture backend;
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1")), b(s.order("B2"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 3));
        b->setFileListOfType(ImportKind::Photos, s.photos("b", 1));
        Platform::setFreeBytesHook([](const QString &) { return qint64(10); });
        ImportRun run(TestContext::shop(), TestContext::session());
        QSignalSpy ended(&run, &Job::ended);
        QSignalSpy warned(&run, &ImportRun::diskFull);
        ImportFixture::start(run, {a.get(), b.get()}, ImportKind::Photos);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 30000);
        QCOMPARE(warned.count(), 1);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(run.result().end, ImportRun::Outcome::End::Stopped);
        QVERIFY(!a->isImportedOfType(ImportKind::Photos));
        QVERIFY(b->getCurOrderPath().isEmpty());
        QDirIterator it(s.server, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        QVERIFY2(!it.hasNext(), qPrintable(it.hasNext() ? it.next() : QString()));
    }

    // Two clips of one name from two folders are both stored, and the finish
    // report lists them under the names they were stored with, in pick order.
    void videoReportNamesStoredFiles()
    {
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        Studio s;
        QVERIFY(FileFixture::write(s.card + "x/clip.mp4", "first clip"));
        QVERIFY(FileFixture::write(s.card + "y/clip.mp4", "second clip"));
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setFileListOfType(ImportKind::TrialVideos, {s.card + "x/clip.mp4", s.card + "y/clip.mp4"});
        ImportRun run(TestContext::shop(), TestContext::session());
        ImportFixture::start(run, {a.get()}, ImportKind::TrialVideos);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 30000);
        QVERIFY(a->isImportedOfType(ImportKind::TrialVideos));
        const QString folder = a->getCurOrderPath() + "试拍视频/";
        QCOMPARE(files(folder), (QStringList{"clip(1).mp4", "clip.mp4"}));
        QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath")));
        const QByteArray body = backend.lastRequest(QStringLiteral("updatepicpath")).body;
        const QStringList names = field(body, "videofiles").split('|');
        QCOMPARE(names.size(), 2);
        QCOMPARE(FileFixture::read(folder + names.at(0)), QByteArray("first clip"));
        QCOMPARE(FileFixture::read(folder + names.at(1)), QByteArray("second clip"));
        QCOMPARE(field(body, "videopaths"), folder + names.at(0) + "|" + folder + names.at(1));
    }

    // A run stopped while an order is in work (its window closes): the
    // files in work are dropped or finished whole, the run ends once its
    // thread has ended and its report is answered, the count of stored
    // files matches the folder and nothing changes afterwards.
    void stopMidOrder()
    {
        BackendFixture backend;
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 40, QSize(1200, 900)));
        auto *run = new ImportRun(TestContext::shop(), TestContext::session());
        QSignalSpy ended(run, &Job::ended);
        ImportFixture::start(*run, {a.get()}, ImportKind::Photos);
        QTRY_VERIFY_WITH_TIMEOUT(run->storedInWork() >= 2, 30000);
        run->stop();
        QVERIFY(run->isStopping());
        QVERIFY(ended.wait(30000));
        QCOMPARE(run->result().end, ImportRun::Outcome::End::Stopped);
        const int stored = run->storedInWork();
        QVERIFY(stored < 40);
        QCOMPARE(files(a->getCurOrderPath() + "照片").size(), stored);
        QCOMPARE(files(a->getCurOrderPath() + "thumbnail100").size(), stored);
        delete run;
        QCoreApplication::sendPostedEvents();
        QCOMPARE(ended.count(), 1);
        QVERIFY(!a->isImportedOfType(ImportKind::Photos));
        QCOMPARE(files(a->getCurOrderPath() + "照片").size(), stored);
    }

    // Stopped while the thread's counts of the photos it stored are still
    // queued to the run: the job's line, which the ending window shows,
    // names the photos stored all the same.
    void stopNamesTheStoredCountAtOnce()
    {
        BackendFixture backend;
        Studio s;
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 6));
        ImportWindowTesting::PhotoGate gate(0);  // every photo waits before its first byte
        ImportRun run(TestContext::shop(), TestContext::session());
        QSignalSpy ended(&run, &Job::ended);
        ImportFixture::start(run, {a.get()}, ImportKind::Photos);
        const QString line = a->getOrderFolderName() + QStringLiteral(" 导入 %1/6");
        QTRY_COMPARE(run.doing(), line.arg(0));
        // Two photos go through; no event is taken until they are stored.
        gate.passing = 2;
        QDeadlineTimer deadline(30000);
        while (run.storedInWork() < 2 && !deadline.hasExpired())
            QThread::yieldCurrentThread();
        QCOMPARE(run.storedInWork(), 2);
        run.stop();
        QCOMPARE(run.doing(), line.arg(2));
        gate.release();
        QVERIFY(ended.wait(30000));
        QCOMPARE(run.storedInWork(), 2);
    }

    // An N8 copy cut short by its closing window leaves whole files only. A
    // later run of the order counts a file already there with the same bytes
    // as copied, copies the rest and reports the order once; a file of the
    // name with other bytes is never replaced, and the order stays open.
    void n8CopyStoppedThenRunAgain()
    {
        BackendFixture backend;
        backend->setReply(QStringLiteral("saven8path"), BackendServer::Reply::json({{"code", "1"}}));
        Studio s;
        QString picked, target;
        std::unique_ptr<ImportOrderModel> a = n8Order(s, &picked, &target);
        QStringList names;
        for (int i = 0; i < 120; ++i) {
            names << QStringLiteral("p%1/IMG_%2.JPG").arg(i % 3).arg(i, 4, 10, QLatin1Char('0'));
            QVERIFY(FileFixture::write(picked + names.last(),
                                       QByteArray(64 * 1024, char('a' + i % 26)) + QByteArray::number(i)));
        }
        auto copied = [&] {
            QStringList whole;
            for (const QString &name : qAsConst(names)) {
                if (QFile::exists(target + name)) {
                    if (FileFixture::read(target + name) != FileFixture::read(picked + name))
                        return QStringList{QStringLiteral("half written: ") + name};
                    whole << name;
                }
            }
            return whole;
        };

        // The first run is stopped with its first copies; it ends once every
        // copy has returned.
        auto *first = new ImportRun(TestContext::shop(), TestContext::session());
        connect(first, &ImportRun::progress, first, [first](int, int done) {
            if (done == 1)
                first->stop();
        });
        QCOMPARE(ImportFixture::start(*first, {a.get()}, ImportKind::N8Dir).refusal, ImportRun::Refusal::None);
        QTRY_VERIFY_WITH_TIMEOUT(!first->isActive(), 30000);
        QCOMPARE(first->result().end, ImportRun::Outcome::End::Stopped);
        delete first;
        const QStringList afterStop = copied();
        QVERIFY2(!afterStop.isEmpty() && !afterStop.first().startsWith("half"), qPrintable(afterStop.join(',')));
        QVERIFY(!a->isImportedOfType(ImportKind::N8Dir));
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(backend->requests(QStringLiteral("saven8path")).size(), 0);

        // Run again: every file arrives, each reported once, the order is done.
        ImportRun again(TestContext::shop(), TestContext::session());
        QSignalSpy progress(&again, &ImportRun::progress);
        QCOMPARE(ImportFixture::start(again, {a.get()}, ImportKind::N8Dir).refusal, ImportRun::Refusal::None);
        QTRY_VERIFY_WITH_TIMEOUT(!again.isActive(), 30000);
        QCOMPARE(copied(), names);
        QCOMPARE(progress.count(), names.size() + 1);  // 0/n when the copies start
        QCOMPARE(progress.last(), (QList<QVariant>{0, 120, 120}));
        QCOMPARE(again.result().end, ImportRun::Outcome::End::Done);
        QCOMPARE(again.result().finished, 1);
        QCOMPARE(ImportRunWords::unfinished(again.result()), QStringList());
        QVERIFY(a->isImportedOfType(ImportKind::N8Dir));
        QVERIFY(backend.waitForRequests(QStringLiteral("saven8path")));
        QCOMPARE(field(backend.lastRequest(QStringLiteral("saven8path")).body, "orderphotoid"), QStringLiteral("id-A1"));

        // A file of the name with other bytes stays; nothing is reported.
        backend->clearRequests();
        QVERIFY(FileFixture::write(target + names.at(7), "edited on the share"));
        a->setImportedOfType(ImportKind::N8Dir, false);
        ImportRun third(TestContext::shop(), TestContext::session());
        ImportFixture::start(third, {a.get()}, ImportKind::N8Dir);
        QTRY_VERIFY_WITH_TIMEOUT(!third.isActive(), 30000);
        QCOMPARE(FileFixture::read(target + names.at(7)), QByteArray("edited on the share"));
        QCOMPARE(third.result().end, ImportRun::Outcome::End::Done);
        QCOMPARE(third.result().finished, 0);
        QCOMPARE(ImportRunWords::unfinished(third.result()), QStringList{QStringLiteral("A1-1（1个文件未能导入）")});
        QVERIFY(!a->isImportedOfType(ImportKind::N8Dir));
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(backend->requests(QStringLiteral("saven8path")).size(), 0);
    }

    // Files and folders of the picked N8 folder whose names Windows reads as
    // devices would be read from and written to the device there: none is
    // copied, each counts as a file not imported, and the order stays open.
    void n8DeviceNamesAreNotCopied()
    {
        BackendFixture backend;
        backend->setReply(QStringLiteral("saven8path"), BackendServer::Reply::json({{"code", "1"}}));
        Studio s;
        QString picked, target;
        std::unique_ptr<ImportOrderModel> a = n8Order(s, &picked, &target);
        for (const char *name : {"1.jpg", "NUL.jpg", "p/2.jpg", "p/com1 .JPG", "AUX/3.jpg"})
            QVERIFY(FileFixture::write(picked + QString::fromUtf8(name), name));
        ImportRun run(TestContext::shop(), TestContext::session());
        QCOMPARE(ImportFixture::start(run, {a.get()}, ImportKind::N8Dir).refusal, ImportRun::Refusal::None);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 30000);
        QCOMPARE(run.result().finished, 0);
        QCOMPARE(ImportRunWords::unfinished(run.result()), QStringList{QStringLiteral("A1-1（3个文件未能导入）")});
        QVERIFY(!a->isImportedOfType(ImportKind::N8Dir));
        QCOMPARE(FileFixture::tree(target), (QStringList{"1.jpg", "p", "p/2.jpg"}));
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(backend->requests(QStringLiteral("saven8path")).size(), 0);
    }

    // The photo roots of an order as the back end may send them. One that is
    // missing, null, a number, blank or relative cannot be used: the root
    // error, nothing written anywhere (not into the working folder), no
    // report, the order left open; the run goes on with the next order.
    void unusableRoots_data()
    {
        QTest::addColumn<QJsonValue>("serverRoot");  // "<server>"/"<backup>": the test's own roots
        QTest::addColumn<QJsonValue>("backupRoot");
        QTest::addColumn<ImportRun::Root>("root");
        const QJsonValue server("<server>"), backup("<backup>"), missing(QJsonValue::Undefined);
        QTest::newRow("server missing") << missing << backup << ImportRun::Root::Server;
        QTest::newRow("server null") << QJsonValue() << backup << ImportRun::Root::Server;
        QTest::newRow("server number") << QJsonValue(42) << backup << ImportRun::Root::Server;
        QTest::newRow("server empty") << QJsonValue("") << backup << ImportRun::Root::Server;
        QTest::newRow("server blank") << QJsonValue("  ") << backup << ImportRun::Root::Server;
        QTest::newRow("server relative") << QJsonValue("photos/server/") << backup << ImportRun::Root::Server;
        QTest::newRow("server relative, backslashes") << QJsonValue("photos\\server\\") << backup << ImportRun::Root::Server;
        QTest::newRow("backup missing") << server << missing << ImportRun::Root::Backup;
        QTest::newRow("backup null") << server << QJsonValue() << ImportRun::Root::Backup;
        QTest::newRow("backup number") << server << QJsonValue(7) << ImportRun::Root::Backup;
        QTest::newRow("backup blank") << server << QJsonValue(" ") << ImportRun::Root::Backup;
        QTest::newRow("backup relative") << server << QJsonValue("bak") << ImportRun::Root::Backup;
    }

    void unusableRoots()
    {
        QFETCH(QJsonValue, serverRoot);
        QFETCH(QJsonValue, backupRoot);
        QFETCH(ImportRun::Root, root);
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        Studio s;
        auto ours = [&s](const QJsonValue &value) {
            if (value == QJsonValue("<server>"))
                return QJsonValue(s.server);
            return value == QJsonValue("<backup>") ? QJsonValue(s.backup) : value;
        };
        QJsonObject roots{{"n8path", QString()}};
        if (!serverRoot.isUndefined())
            roots.insert("picpath", ours(serverRoot));
        if (!backupRoot.isUndefined())
            roots.insert("bakpicpath", ours(backupRoot));
        std::unique_ptr<ImportOrderModel> a(new ImportOrderModel(QJsonObject{
            {"order_photo_id", "id-A1"}, {"orderpayforkey", "A1"}, {"servicetimes", "1"},
            {"shotdate", "2023-05-21"}, {"picpathnew", roots}}));
        std::unique_ptr<ImportOrderModel> b(s.order("B2"));
        a->setFileListOfType(ImportKind::Photos, s.photos("a", 2));
        b->setFileListOfType(ImportKind::Photos, s.photos("b", 1));
        const QStringList workingFolder = QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);

        ImportRun run(TestContext::shop(), TestContext::session());
        QSignalSpy rootErrors(&run, &ImportRun::rootError);
        QSignalSpy ended(&run, &Job::ended);
        QCOMPARE(ImportFixture::start(run, {a.get(), b.get()}, ImportKind::Photos).refusal, ImportRun::Refusal::None);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 30000);

        QCOMPARE(rootErrors.count(), 1);
        QCOMPARE(qvariant_cast<ImportRun::Root>(rootErrors.at(0).at(0)), root);
        QCOMPARE(ended.count(), 1);
        QCOMPARE(run.result().finished, 1);
        QCOMPARE(ImportRunWords::unfinished(run.result()), QStringList{"A1-1"});
        QVERIFY(!a->isImportedOfType(ImportKind::Photos));
        QVERIFY(a->getCurOrderPath().isEmpty() && a->getCurOrderBakPath().isEmpty());
        QVERIFY(b->isImportedOfType(ImportKind::Photos));
        QCOMPARE(QDir::current().entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), workingFolder);
        // Only the next order's folders were made.
        QCOMPARE(QDir(s.server).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 QStringList{"2023-05"});
        QCOMPARE(QDir(s.server + "2023-05/21").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"B2-1"});
        QCOMPARE(QDir(s.backup + "2023-05/21").entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"B2-1"});
        QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath"), 2));
        QVERIFY(TestEnv::requestsSettled());
        for (const auto &request : backend->requests(QStringLiteral("updatepicpath")))
            QCOMPARE(field(request.body, "order_photo_id"), QStringLiteral("id-B2"));
    }

    // Stopped and reported mid-order (its window closes): once the order's
    // thread has ended, the finish report names exactly the clips the
    // folder holds, in pick order, the run ends with the report answered,
    // and the order stays open.
    void stopAndReportNamesStoredClips()
    {
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        Studio s;
        QStringList clips;
        const QByteArray bytes(2 * 1024 * 1024, 'v');
        for (int i = 0; i < 60; ++i) {
            clips << s.card + QStringLiteral("v/clip%1.mp4").arg(i, 2, 10, QChar('0'));
            QVERIFY(FileFixture::write(clips.last(), bytes + QByteArray::number(i)));
        }
        std::unique_ptr<ImportOrderModel> a(s.order("A1"));
        a->setFileListOfType(ImportKind::TrialVideos, clips);
        ImportRun run(TestContext::shop(), TestContext::session());
        QSignalSpy ended(&run, &Job::ended);
        ImportFixture::start(run, {a.get()}, ImportKind::TrialVideos);
        while (run.storedInWork() < 1)
            QCoreApplication::processEvents();
        run.stop();
        QVERIFY(run.isStopping());
        QVERIFY(ended.wait(30000));
        QCOMPARE(run.result().end, ImportRun::Outcome::End::Stopped);
        QCOMPARE(ImportRunWords::unrecorded(run.result()), QStringList());
        const QStringList stored = files(a->getCurOrderPath() + "试拍视频/");
        QVERIFY2(!stored.isEmpty() && stored.size() < 60, qPrintable(QString::number(stored.size())));
        QCOMPARE(stored.size(), run.storedInWork());
        QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath")));
        const QByteArray body = backend.lastRequest(QStringLiteral("updatepicpath")).body;
        QCOMPARE(field(body, "importype"), QStringLiteral("1"));
        QCOMPARE(field(body, "picnumber"), QString::number(stored.size()));
        QCOMPARE(field(body, "videofiles"), stored.join('|'));  // clip names sort in pick order
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(ended.count(), 1);
        QVERIFY(!a->isImportedOfType(ImportKind::TrialVideos));
        const int reports = backend->requests(QStringLiteral("updatepicpath")).size();
        run.stop();  // nothing more to say
        QVERIFY(TestEnv::requestsSettled());
        QCOMPARE(backend->requests(QStringLiteral("updatepicpath")).size(), reports);
    }
};

QTEST_MAIN(TstImportRun)
#include "tst_importrun.moc"
