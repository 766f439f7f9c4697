// A copy on the shares names the folder it waits on: its source's while it
// reads, its target's while it writes, both where the system copies from one
// to the other. Every way the tools copy (a sorting's or an export's plain
// copy, a copy that keeps what is there, a photo stored into an order) is
// held once on its source's share and once on its target's.

#include "fileoperation.h"
#include "heldshare.h"
#include "importfiles.h"
#include "jpegfixture.h"
#include "orderfoldertree.h"
#include "photostore.h"
#include "platform.h"
#include "sharewatch.h"
#include "simulatedshare.h"
#include "testenv.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

namespace {

enum class Copier { Plain, Platform, KeepingExisting, PhotoStore };

// A worker's thread that is joined however the test ends (after the share
// that holds it has answered again).
struct Worker
{
    std::thread thread;
    ~Worker()
    {
        if (thread.joinable())
            thread.join();
    }
};

} // namespace

Q_DECLARE_METATYPE(Copier)

class TstWatchedCopies : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { TestEnv::init(); }

    void aHeldCopyNamesTheSideItWaitsOn_data()
    {
        QTest::addColumn<Copier>("copier");
        QTest::addColumn<bool>("sourceHeld");
        const struct {
            const char *name;
            Copier copier;
        } copiers[] = {{"plain copy", Copier::Plain},
                       {"system copy", Copier::Platform},
                       {"copy keeping what is there", Copier::KeepingExisting},
                       {"photo stored", Copier::PhotoStore}};
        for (const auto &c : copiers) {
            QTest::addRow("%s, source held", c.name) << c.copier << true;
            QTest::addRow("%s, target held", c.name) << c.copier << false;
        }
    }
    void aHeldCopyNamesTheSideItWaitsOn()
    {
        QFETCH(Copier, copier);
        QFETCH(bool, sourceHeld);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir dir;
        // Two shares: the server the photos come from, the folder they go to.
        const QString server = dir.filePath(QStringLiteral("server"));
        const QString save = dir.filePath(QStringLiteral("save"));
        const QString sourceFolder = server + QStringLiteral("/A1001-1/成品");
        const QString source = sourceFolder + QStringLiteral("/IMG_1.jpg");
        QVERIFY(QDir().mkpath(sourceFolder));
        QVERIFY(JpegFixture::write(source, QSize(64, 48)));
        QVERIFY(QDir().mkpath(save) && QDir().mkpath(dir.filePath(QStringLiteral("backup"))));
        const OrderFolderTree tree = OrderFolderTree::create(save + QStringLiteral("/"),
                                                             dir.filePath(QStringLiteral("backup/")),
                                                             QStringLiteral("2023-05/21/A1-1"));
        const QString targetFolder =
                copier == Copier::PhotoStore ? tree.serverFolder() : save + QStringLiteral("/其它/设计");
        QVERIFY(QDir().mkpath(targetFolder));
        const QString target = targetFolder + QStringLiteral("/IMG_1.jpg");
        PhotoStore::Options options;
        options.tree = tree;
        options.kind = ImportKind::Photos;
        PhotoStore store(options);

        ShareWatch watch;
        bool copied = false;
        {
            Worker worker;
            HeldShare held(sourceHeld ? server : save);
            worker.thread = std::thread([&] {
                ShareWatch::Call call(&watch, QStringLiteral("opened"));
                const Platform::CopySteps steps = call.copying(sourceFolder, targetFolder);
                switch (copier) {
                case Copier::Plain:
                    copied = FileOperation::copyFile(source, target, false, nullptr, steps);
                    break;
                case Copier::Platform:
                    copied = Platform::copyFile(source, target, steps);
                    break;
                case Copier::KeepingExisting:
                    copied = ImportFiles::copyKeepingExisting(source, target, steps);
                    break;
                case Copier::PhotoStore:
                    copied = store.store(source, QStringLiteral("IMG_1.jpg"), steps).stored();
                    break;
                }
            });
            QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 10000);
            const std::optional<ShareWatch::Waiting> waiting = watch.longestWaiting();
            QVERIFY(waiting);
            QCOMPARE(waiting->folder, QDir::toNativeSeparators(sourceHeld ? sourceFolder : targetFolder));
            QVERIFY(held.stillHeld());
        }
        QVERIFY(copied);
        QCOMPARE(watch.callsUnderWay(), 0);
    }

    // Where the system moves the data itself (Windows' copy call, the
    // kernel's copy), either share may hold it up: the call names both.
    void theSystemsCopyNamesBothFolders()
    {
        qint64 now = 0;
        ShareWatch watch([&now] { return now; });
        ShareWatch::Call call(&watch, QStringLiteral("/server/A1001-1"));
        bool goOn = true;
        const Platform::CopySteps steps =
                call.copying(QStringLiteral("/server/A1001-1/成品"), QStringLiteral("/save/其它/设计"), [&goOn] {
                    return goOn;
                });
        now = 3000;
        QVERIFY(steps(Platform::CopySide::Both));
        QCOMPARE(watch.longestWaiting()->folder,
                 QDir::toNativeSeparators(QStringLiteral("从/server/A1001-1/成品复制到/save/其它/设计")));
        // Each step moves the call on.
        QCOMPARE(watch.longestWaiting()->waitedMs, 0);
        goOn = false;
        QVERIFY(!steps(Platform::CopySide::Target));
        QCOMPARE(watch.longestWaiting()->folder, QDir::toNativeSeparators(QStringLiteral("/save/其它/设计")));
    }
};

QTEST_MAIN(TstWatchedCopies)
#include "tst_watchedcopies.moc"
