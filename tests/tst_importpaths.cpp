// The batch import against hostile texts of the back end: shooting dates,
// booking numbers, order folders and N8 roots that would lead out of the
// photo roots. An order that cannot be named safely is refused before
// anything is written and named at the end; the run goes on with the next.

#include "appmessagebox.h"
#include "backendfixture.h"
#include "filefixture.h"
#include "globals.h"
#include "httprequest.h"
#include "importedphotos.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importrun.h"
#include "importrunwords.h"
#include "sentinel.h"
#include "simulatedshare.h"
#include "shareform.h"
#include "testcontext.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <memory>

namespace {

// "@" stands for the folder that holds the server and backup roots.
QString expand(QString text, const ImportFixture::Roots &roots)
{
    return text.replace(QLatin1Char('@'), roots.dir.path());
}

ImportOrderModel *makeOrder(const ImportFixture::Roots &roots, const QString &key, const QJsonObject &changes)
{
    QJsonObject order{{"order_photo_id", "id-" + key},
                      {"orderpayforkey", key},
                      {"servicetimes", "1"},
                      {"shotdate", "2023-05-21"},
                      {"picpathnew", QJsonObject{{"picpath", roots.server}, {"bakpicpath", roots.backup},
                                                 {"n8path", roots.dir.filePath("n8")}}}};
    for (auto it = changes.begin(); it != changes.end(); ++it)
        order.insert(it.key(), it.value());
    return new ImportOrderModel(order);
}

// Every file below `folder`, relative to it.
QStringList filesBelow(const QString &folder)
{
    QStringList found;
    for (const QString &entry : Sentinel::snapshot(folder).keys()) {
        if (QFileInfo(folder + QLatin1Char('/') + entry).isFile())
            found << entry;
    }
    return found;
}

// What a run does with order A1 (three photos of `type`) when the shop's
// server and backup roots are two folders spelt in `form`, with the blanks
// `serverBlanks` and `backupBlanks` around them: how it ends, every entry
// below the two roots, and the folders and counts reported, each root
// standing as "@".
QStringList importWithRoots(const QString &form, ImportKind type, const QString &serverBlanks = QString(),
                            const QString &backupBlanks = QString())
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportFixture::Roots roots;
    QTemporaryDir server;
    QTemporaryDir backup;
    const QString serverRoot = ShareForm::spelt(form, server.path() + QLatin1Char('/'));
    const QString backupRoot = ShareForm::spelt(form, backup.path() + QLatin1Char('/'));
    std::unique_ptr<ImportOrderModel> a(makeOrder(
        roots, "A1",
        {{"picpathnew", QJsonObject{{"picpath", serverBlanks + serverRoot + serverBlanks},
                                    {"bakpicpath", backupBlanks + backupRoot + backupBlanks}}}}));
    a->setFileListOfType(type, roots.photos("a", 3));

    ImportRun run(TestContext::shop(), TestContext::session());
    QSignalSpy done(&run, &Job::ended);
    if (ImportFixture::start(run, {a.get()}, type).refusal != ImportRun::Refusal::None)
        return {QStringLiteral("refused at the start")};
    if (!QTest::qWaitFor([&run] { return !run.isActive(); }, 30000))
        return {QStringLiteral("no end")};
    QStringList outcome;
    if (done.count() == 1 && run.result().end == ImportRun::Outcome::End::Done)
        outcome << QStringLiteral("done %1: %2").arg(run.result().finished).arg(ImportRunWords::unfinished(run.result()).join('|'));
    outcome << QStringLiteral("imported: %1").arg(a->isImportedOfType(type));
    for (const QString &entry : FileFixture::tree(server.path()))
        outcome << QStringLiteral("server: ") + entry;
    for (const QString &entry : FileFixture::tree(backup.path()))
        outcome << QStringLiteral("backup: ") + entry;
    backend.waitForRequests(QStringLiteral("updatepicpath"), 2);
    for (const BackendServer::Request &r : backend->requests(QStringLiteral("updatepicpath"))) {
        QString folders = r.form.value("orderpicpath") + QLatin1Char(' ') + r.form.value("orderbakpicpath");
        folders.replace(serverRoot, QStringLiteral("@")).replace(backupRoot, QStringLiteral("@"));
        outcome << QStringLiteral("report %1 %2/%3: %4")
                       .arg(r.form.value("importype"), r.form.value("picnumber"), r.form.value("picbacknumber"), folders);
    }
    return outcome;
}

} // namespace

class TstImportPaths : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ImportFixture::initTestCase(); }
    void init() { AppMessageBox::clearCalls(); }
    void cleanup() { ImportFixture::cleanup(); }

    // Order A carries the hostile value, order B is ordinary. Both sentinels
    // beside the roots ("serverX" for the prefix trick, "x" above) keep
    // everything; A is refused and named with its reason, or its photos stay
    // below the server root under a cleaned name.
    void hostileOrders_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<ImportKind>("type");
        QTest::addColumn<QString>("unfinished");   // A's line in the end message; empty: imported
        const QString date = QStringLiteral("A1-1（拍摄日期“%1”不是有效日期）");
        for (const char *d : {"2023-05-../../serverX", "2023-05-..\\..\\serverX", "2023-05-21/../../../serverX",
                              "2023-05-21 ../../serverX", "C:-05-21", "/2023-05-21", "", "2023-02-30"}) {
            QTest::newRow(qPrintable(QStringLiteral("shooting date ") + d))
                << "shotdate" << d << ImportKind::Photos << date.arg(QString::fromUtf8(d));
        }
        QTest::newRow("shooting date, finished photos") << "shotdate" << "2023-05-../../serverX" << ImportKind::Finished
                                                        << date.arg("2023-05-../../serverX");
        const QString folder = QStringLiteral("A1-1（订单路径不可用：%1（%2））");
        QTest::newRow("order folder folds up, slash")
            << "orderpath" << "@/server/../serverX/" << ImportKind::Photos << folder.arg("@/server/../serverX/", "路径含有“.”或“..”");
        QTest::newRow("order folder folds up, backslash")
            << "orderpath" << "@\\server\\..\\serverX\\" << ImportKind::Photos
            << folder.arg("@\\server\\..\\serverX\\", "路径含有“.”或“..”");
        QTest::newRow("order folder relative") << "orderpath" << "serverX/" << ImportKind::Photos
                                               << folder.arg("serverX/", "路径不是完整路径");
        QTest::newRow("order folder is a server") << "orderpath" << "//server/" << ImportKind::Photos
                                                  << folder.arg("//server/", "路径只有服务器名，没有共享文件夹");
        QTest::newRow("backup folder folds up") << "orderbakpicpath" << "@/backup/../serverX/" << ImportKind::Photos
                                                << folder.arg("@/backup/../serverX/", "路径含有“.”或“..”");
        // Cleaned names stay one level below the day folder.
        QTest::newRow("booking number climbs") << "orderpayforkey" << "../../serverX/x" << ImportKind::Photos << "";
        QTest::newRow("booking number with backslashes") << "orderpayforkey" << "..\\..\\serverX" << ImportKind::Photos << "";
        QTest::newRow("booking number is a drive path") << "orderpayforkey" << "C:\\serverX" << ImportKind::Photos << "";
        QTest::newRow("booking number is dotdot") << "orderpayforkey" << ".." << ImportKind::Photos << "";
    }
    void hostileOrders()
    {
        QFETCH(QString, key);
        QFETCH(QString, value);
        const ImportKind type = ImportFixture::fetchType();
        QFETCH(QString, unfinished);
        BackendFixture backend;
        backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
        ImportFixture::Roots roots;
        Sentinel serverX(roots.dir.filePath("serverX"));
        Sentinel above(roots.dir.filePath("x"));
        const QString previousCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(roots.dir.path()));
        value = expand(value, roots);
        unfinished = expand(unfinished, roots);
        std::unique_ptr<ImportOrderModel> a(makeOrder(roots, "A1", {{key, value}}));
        std::unique_ptr<ImportOrderModel> b(makeOrder(roots, "B2", {}));
        a->setFileListOfType(type, roots.photos("a", 2));
        b->setFileListOfType(type, roots.photos("b", 1));

        ImportRun run(TestContext::shop(), TestContext::session());
        QSignalSpy done(&run, &Job::ended);
        QSignalSpy stopped(&run, &ImportRun::folderNameRefused);
        const ImportRun::StartAnswer check = ImportFixture::start(run, {a.get(), b.get()}, type);
        QCOMPARE(check.refusal, ImportRun::Refusal::None);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 30000);
        QDir::setCurrent(previousCwd);

        QVERIFY2(serverX.changes().isEmpty(), qPrintable(serverX.changes()));
        QVERIFY2(above.changes().isEmpty(), qPrintable(above.changes()));
        QCOMPARE(stopped.count(), 0);
        QCOMPARE(done.count(), 1);
        QVERIFY(b->isImportedOfType(type));
        const QStringList stored = filesBelow(roots.server);
        if (unfinished.isEmpty()) {
            QCOMPARE(run.result().finished, 2);
            QVERIFY(a->isImportedOfType(type));
            QVERIFY2(a->getCurOrderPath().startsWith(roots.server + "2023-05/21/"), qPrintable(a->getCurOrderPath()));
            QCOMPARE(QDir(roots.server + "2023-05/21").entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden).size(),
                     2);
            return;
        }
        QCOMPARE(run.result().finished, 1);
        QCOMPARE(ImportRunWords::unfinished(run.result()), QStringList{unfinished});
        QVERIFY(!a->isImportedOfType(type));
        // Nothing was written for A: B's folder is the only order folder.
        for (const QString &file : stored)
            QVERIFY2(file.startsWith("2023-05/21/B2-1/"), qPrintable(file));
        QCOMPARE(filesBelow(roots.backup).filter("A1").size(), 0);
        // A's start was never reported: the back end hears of B only.
        QVERIFY(backend.waitForRequests(QStringLiteral("updatepicpath"), 2));
        for (const BackendServer::Request &r : backend->requests(QStringLiteral("updatepicpath")))
            QCOMPARE(r.form.value("order_photo_id"), QStringLiteral("id-B2"));
    }

    // A shop whose roots are share roots, as Windows studios give them
    // ("\\nas\照片\"), imports an order exactly as with the same folders
    // spelt plainly: the same tree, photos, thumbnails and backup copies,
    // the same folders and counts reported. Blanks around a root, server
    // or backup alike, are no part of it.
    void shareRoots_data()
    {
        QTest::addColumn<QString>("form");
        QTest::addColumn<ImportKind>("type");
        QTest::addColumn<QString>("serverBlanks");
        QTest::addColumn<QString>("backupBlanks");
        QTest::newRow("share root, photos") << "share" << ImportKind::Photos << "" << "";
        QTest::newRow("share root, backslashes, photos") << "share, backslashes" << ImportKind::Photos << "" << "";
        QTest::newRow("share root, finished photos") << "share" << ImportKind::Finished << "" << "";
        QTest::newRow("blanks around the backup root, photos") << "plain" << ImportKind::Photos << "" << "  ";
        QTest::newRow("blanks around the server root, photos") << "plain" << ImportKind::Photos << " " << "";
        QTest::newRow("share root, backslashes, blanks around both, photos") << "share, backslashes" << ImportKind::Photos << " "
                                                                             << " ";
        QTest::newRow("blanks around both roots, finished photos") << "plain" << ImportKind::Finished << "  " << " ";
    }
    void shareRoots()
    {
        QFETCH(QString, form);
        const ImportKind type = ImportFixture::fetchType();
        QFETCH(QString, serverBlanks);
        QFETCH(QString, backupBlanks);
        const QStringList plain = importWithRoots(QStringLiteral("plain"), type);
        QVERIFY2(plain.filter(QStringLiteral("IMG_0003.jpg")).size() >= 4, qPrintable(plain.join('\n')));
        QVERIFY2(plain.contains(QStringLiteral("imported: 1")), qPrintable(plain.join('\n')));
        QCOMPARE(importWithRoots(form, type, serverBlanks, backupBlanks), plain);
    }

    // Each report goes over a connection of its own and the back end keeps
    // the one it hears last: an order's finish report leaves only once its
    // start report is answered, even when that answer is slow, so the run
    // ends with both answered and heard in that order.
    void finishReportFollowsTheStartReport()
    {
        BackendFixture backend;
        backend->setHandler([](const BackendServer::Request &r) -> std::optional<BackendServer::Reply> {
            if (r.a != QLatin1String("updatepicpath"))
                return std::nullopt;
            BackendServer::Reply reply = BackendServer::Reply::json({{"code", "1"}});
            if (r.form.value("importype") == QLatin1String("0"))
                reply.withDelay(1500);
            return reply;
        });
        ImportFixture::Roots roots;
        std::unique_ptr<ImportOrderModel> a(makeOrder(roots, "A1", {}));
        a->setFileListOfType(ImportKind::Finished, roots.photos("a", 3));
        ImportRun run(TestContext::shop(), TestContext::session());
        QCOMPARE(ImportFixture::start(run, {a.get()}, ImportKind::Finished).refusal, ImportRun::Refusal::None);
        QVERIFY(QTest::qWaitFor([&run] { return !run.isActive(); }, 30000));
        QCOMPARE(HttpRequest::inFlight(), 0);
        QStringList heard;
        for (const BackendServer::Request &r : backend->requests(QStringLiteral("updatepicpath")))
            heard << r.form.value("importype") + QLatin1Char(' ') + r.form.value("picnumber");
        QCOMPARE(heard, (QStringList{"0 0", "1 3"}));
        QVERIFY(a->isImportedOfType(ImportKind::Finished));
    }

    // A run closed with its window reports what the order in work holds so
    // far; that report, too, leaves only once the order's start report is
    // answered, or the back end would keep the start it heard last.
    void closingReportFollowsTheStartReport()
    {
        constexpr int kStartAnswerMs = 1500;
        QElapsedTimer clock;
        clock.start();
        std::atomic<qint64> startHeardAt{-1};
        std::atomic<qint64> closingHeardAfter{-1};
        BackendFixture backend;
        backend->setHandler([&](const BackendServer::Request &r) -> std::optional<BackendServer::Reply> {
            if (r.a != QLatin1String("updatepicpath"))
                return std::nullopt;
            BackendServer::Reply reply = BackendServer::Reply::json({{"code", "1"}});
            if (r.form.value("importype") == QLatin1String("0")) {
                startHeardAt = clock.elapsed();
                reply.withDelay(kStartAnswerMs);
            } else {
                closingHeardAfter = clock.elapsed() - startHeardAt;
            }
            return reply;
        });
        ImportFixture::Roots roots;
        std::unique_ptr<ImportOrderModel> a(makeOrder(roots, "A1", {}));
        a->setFileListOfType(ImportKind::Finished, roots.photos("a", 40));
        // Each call on the share takes a while: the order is still in work
        // when the window closes.
        SimulatedShare::Scope share(roots.dir.path(), 3000);
        ImportRun run(TestContext::shop(), TestContext::session());
        QSignalSpy ended(&run, &Job::ended);
        QCOMPARE(ImportFixture::start(run, {a.get()}, ImportKind::Finished).refusal, ImportRun::Refusal::None);
        QVERIFY(QTest::qWaitFor([&run] { return run.storedInWork() > 0; }, 30000));
        run.stop();
        QVERIFY(ended.wait(30000));
        QCOMPARE(ImportRunWords::unrecorded(run.result()), QStringList());
        QVERIFY(closingHeardAfter >= kStartAnswerMs);
        QStringList heard;
        for (const BackendServer::Request &r : backend->requests(QStringLiteral("updatepicpath")))
            heard << r.form.value("importype");
        QCOMPARE(heard, (QStringList{"0", "1"}));
    }

    // The imported-photo view deletes a photo with its thumbnails by the
    // names it lists: only plain names below a usable order folder are
    // taken, so neither a name nor the folder can reach the sentinel.
    void importedPhotoDeletion_data()
    {
        QTest::addColumn<QString>("folder");   // "@" stands for the folder that holds the roots
        QTest::addColumn<QString>("name");
        QTest::newRow("name climbs, slash") << "@/server/A1-1" << "../../../x/keep.jpg";
        QTest::newRow("name climbs, backslash") << "@/server/A1-1" << "..\\..\\..\\x\\keep.jpg";
        QTest::newRow("absolute name") << "@/server/A1-1" << "@/x/keep.jpg";
        QTest::newRow("drive name") << "@/server/A1-1" << "C:keep.jpg";
        QTest::newRow("dotdot") << "@/server/A1-1" << "..";
        QTest::newRow("empty name") << "@/server/A1-1" << "";
        QTest::newRow("folder folds up") << "@/server/../x" << "keep.jpg";
        QTest::newRow("relative folder") << "x" << "keep.jpg";
    }
    void importedPhotoDeletion()
    {
        QFETCH(QString, folder);
        QFETCH(QString, name);
        ImportFixture::Roots roots;
        folder = expand(folder, roots);
        name = expand(name, roots);
        // The sentinels hold the kind's folders and thumbnail folders too.
        Sentinel above(roots.dir.filePath("x"));
        QVERIFY(FileFixture::write(roots.dir.filePath("x/thumbnail/keep.jpg"), "t"));
        QVERIFY(FileFixture::write(roots.dir.filePath("x/thumbnail100/keep.jpg"), "t"));
        const Sentinel::Snapshot aboveBefore = Sentinel::snapshot(above.path());
        Sentinel serverX(roots.dir.filePath("serverX"));
        const QString order = roots.server + "A1-1/";
        QVERIFY(FileFixture::write(order + "照片/1.jpg", "own photo"));
        const QString previousCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(roots.dir.path()));
        ImportedPhotos::remove(folder, ImportKind::Photos, {name});
        const bool listed = !ImportedPhotos::list(folder, ImportKind::Photos).paths.isEmpty();
        QDir::setCurrent(previousCwd);
        QCOMPARE(Sentinel::difference(aboveBefore, Sentinel::snapshot(above.path())), QString());
        QVERIFY2(serverX.changes().isEmpty(), qPrintable(serverX.changes()));
        // The order's own photo is listed from its own folder only.
        QCOMPARE(listed, folder == roots.server + "A1-1");
        QCOMPARE(FileFixture::read(order + "照片/1.jpg"), QByteArray("own photo"));
    }

    // The N8 directory of an order goes below "<N8 share>\选版服务器": a
    // share path that folds up, or none at all, is refused and named.
    void hostileN8Roots_data()
    {
        QTest::addColumn<QString>("share");
        QTest::addColumn<QString>("reason");
        QTest::newRow("folds up, slash") << "@/n8/../serverX" << "路径含有“.”或“..”";
        QTest::newRow("folds up, backslash") << "@\\n8\\..\\serverX" << "路径含有“.”或“..”";
        QTest::newRow("none") << "" << "路径是根目录";
        QTest::newRow("relative") << "serverX" << "路径不是完整路径";
    }
    void hostileN8Roots()
    {
        QFETCH(QString, share);
        QFETCH(QString, reason);
        BackendFixture backend;
        backend->setReply(QStringLiteral("saven8path"), BackendServer::Reply::json({{"code", "1"}}));
        ImportFixture::Roots roots;
        Sentinel serverX(roots.dir.filePath("serverX"));
        const QString previousCwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(roots.dir.path()));
        share = expand(share, roots);
        const QString picked = roots.card + "n8pick";
        roots.photos("n8pick", 1);
        std::unique_ptr<ImportOrderModel> a(makeOrder(
            roots, "A1",
            {{"picpathnew", QJsonObject{{"picpath", roots.server}, {"bakpicpath", roots.backup}, {"n8path", share}}}}));
        a->setN8Str1(picked);
        a->setN8Str2(roots.card);

        ImportRun run(TestContext::shop(), TestContext::session());
        QSignalSpy failed(&run, &ImportRun::n8TargetFailed);
        QSignalSpy done(&run, &Job::ended);
        QCOMPARE(ImportFixture::start(run, {a.get()}, ImportKind::N8Dir).refusal, ImportRun::Refusal::None);
        QTRY_VERIFY_WITH_TIMEOUT(!run.isActive(), 30000);
        QDir::setCurrent(previousCwd);

        QVERIFY2(serverX.changes().isEmpty(), qPrintable(serverX.changes()));
        QCOMPARE(failed.count(), 1);
        QCOMPARE(done.count(), 1);
        const QString root = share + QStringLiteral("\\选版服务器");
        const QString line = ImportRunWords::unfinished(run.result()).value(0);
        QVERIFY2(line.startsWith(QStringLiteral("A1-1（N8路径不可用：%1（").arg(root)), qPrintable(line));
        QVERIFY2(line.endsWith(reason + QStringLiteral("））")), qPrintable(line));
        QVERIFY(!a->isImportedOfType(ImportKind::N8Dir));
        QCOMPARE(backend->requests(QStringLiteral("saven8path")).size(), 0);
    }
};

QTEST_MAIN(TstImportPaths)
#include "tst_importpaths.moc"
