// The parts of the single-order import window driven without it: what the
// back end's lookup answer says of the order's folders, the panel of what
// the order holds (its listings, icons and removals), and the reading of a
// pick.

#include "backendreply.h"
#include "filefixture.h"
#include "singleimportfixture.h"
#include "singleimportkind.h"
#include "singleimportlookup.h"
#include "singleimportorderpanel.h"
#include "singleimportselection.h"
#include "testenv.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

class TstSingleImportParts : public QObject
{
    Q_OBJECT

private slots:
    // A folder keeps the separator the back end wrote, once; a folder that
    // is no usable root leaves the order without folders.
    void lookupAnswer_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("backup");
        using A = SingleImportLookup::Answer;
        QTest::newRow("found") << QByteArray(R"({"code":"1","data":{"orderpath":" \\\\srv\\p\\A1\\\\ ","orderbakpicpath":"/bak/A1"}})")
                               << int(A::Found) << QStringLiteral("\\\\srv\\p\\A1\\") << QStringLiteral("/bak/A1/");
        QTest::newRow("no folders yet") << QByteArray(R"({"code":"1","data":{}})") << int(A::Found) << QString() << QString();
        QTest::newRow("refused") << QByteArray(R"({"code":"0","message":"x"})") << int(A::Refused) << QString() << QString();
        QTest::newRow("no object") << QByteArray("[1]") << int(A::NotObject) << QString() << QString();
        QTest::newRow("relative backup") << QByteArray(R"({"code":"1","data":{"orderpath":"/srv/A1","orderbakpicpath":"bak/A1"}})")
                                          << int(A::UnusableFolder) << QString() << QString();
    }
    void lookupAnswer()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, outcome);
        const QJsonDocument json = QJsonDocument::fromJson(body);
        const SingleImportLookup::Answer answer =
                SingleImportLookup::read(json.isObject() ? BackendReply::fromObject(json.object()) : BackendReply());
        QCOMPARE(int(answer.outcome), outcome);
        QTEST(answer.server, "server");
        QTEST(answer.backup, "backup");
        if (outcome == SingleImportLookup::Answer::UnusableFolder)
            QVERIFY(answer.refusedFolder == "bak/A1/" && !answer.why.isEmpty());
    }

    // Only the latest listing reaches listed(), and its icons fill the
    // list; a listing forgotten reaches nothing; a removal takes the photo
    // with its thumbnails.
    void orderPanel()
    {
        QTemporaryDir dir;
        const QString server = dir.path() + "/s/K1023/";
        QVERIFY(SingleImportFixture::makeOrder(server, dir.path() + "/b/K1023/", 3));
        QWidget window;
        QListWidget list(&window);
        WindowJobs *holder = WindowJobs::of(&window);
        WindowWork &icons = *holder->work(QStringLiteral("单个订单导入"), 4);
        WindowWork &folderWork = *holder->work(QStringLiteral("单个订单导入"));
        auto *panel = new SingleImportOrderPanel(
                &list, &window,
                {holder->work(QStringLiteral("单个订单导入")), holder->work(QStringLiteral("单个订单导入")), &icons,
                 &folderWork});
        // Each listing answered, by the folder it listed.
        QStringList answered;
        SingleImportListing::Listing last;
        connect(panel, &SingleImportOrderPanel::listed, this, [&](const SingleImportListing::Listing &found, bool) {
            answered << (found.exists ? QStringLiteral("server") : QStringLiteral("none"));
            last = found;
        });
        const SingleImportKind photos = SingleImportKind::of(ImportKind::Photos);

        panel->list(dir.path() + "/none/", photos, true);
        panel->list(server, photos, true);
        QTRY_COMPARE(answered, QStringList{"server"});
        QVERIFY(last.exists);
        QCOMPARE(last.photos.jpgCount, 3);
        panel->showIcons(last.icons, photos);
        QCOMPARE(list.count(), 3);
        QCOMPARE(list.item(0)->text(), QStringLiteral("507K1023-hs-001.jpg"));
        for (int i = 0; i < list.count(); ++i)
            QTRY_VERIFY(!list.item(i)->icon().isNull());

        panel->list(server, photos, false);
        panel->forgetListings();
        QVERIFY(TestEnv::workersDone(folderWork.pool()));
        QCoreApplication::processEvents();
        QCOMPARE(answered, QStringList{"server"});

        QSignalSpy removed(panel, &SingleImportOrderPanel::removed);
        panel->remove(server, ImportKind::Photos, {QStringLiteral("507K1023-hs-001.jpg")});
        QVERIFY(removed.wait());
        QVERIFY(!QFileInfo::exists(server + "照片/507K1023-hs-001.jpg"));
        QVERIFY(!QFileInfo::exists(server + "thumbnail/507K1023-hs-001.jpg"));
        QVERIFY(QFileInfo::exists(server + "照片/507K1023-hs-002.jpg"));
        QVERIFY(TestEnv::workersDone(icons.pool()));
    }

    // A new pick takes the place of one still being read: only the latest
    // reading reaches read(), and "导入" waits for it.
    void aNewPickTakesThePlaceOfOneBeingRead()
    {
        QTemporaryDir dir;
        const QStringList first{dir.filePath("a.jpg")};
        const QStringList second{dir.filePath("b.jpg"), dir.filePath("c.jpg")};
        for (const QString &file : first + second)
            QVERIFY(FileFixture::write(file, file.toUtf8()));
        QWidget window;
        WindowWork &reading = *WindowJobs::of(&window)->work(QStringLiteral("单个订单导入"));
        auto *selection = new SingleImportSelection(&reading, &window);
        QSignalSpy read(selection, &SingleImportSelection::read);
        QSemaphore gate;
        reading.pool()->start([&gate] { gate.acquire(); });  // holds its one thread
        const SingleImportSelection::Naming naming{SingleImportKind::of(ImportKind::Finished), QString(), QString(),
                                                   QString(), QStringLiteral("K1023"), QString()};

        selection->pick(first, naming);
        selection->pick(second, naming);
        QVERIFY(selection->isReading());
        gate.release();
        QVERIFY(read.wait());
        QVERIFY(TestEnv::workersDone(reading.pool()));
        QCoreApplication::processEvents();
        QCOMPARE(read.size(), 1);
        QVERIFY(!selection->isReading());
        QCOMPARE(selection->files(), second);
        QCOMPARE(selection->names(), (QStringList{"b.jpg", "c.jpg"}));
    }
};

QTEST_MAIN(TstSingleImportParts)
#include "tst_singleimportparts.moc"
