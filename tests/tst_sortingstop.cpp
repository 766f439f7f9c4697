// A sorting run that stops, whose window closes or whose program ends before
// an order is done leaves nothing that looks done: no file half written
// under its name, no product folder that looks sorted and is not. Each run is
// a real one against the stand-in back end; the share is simulated where it
// must not answer or must refuse a write.

#include "backendfixture.h"
#include "filefixture.h"
#include "orderfolderclaims.h"
#include "poolhold.h"
#include "separateoutputtree.h"
#include "simulatedshare.h"
#include "sortingends.h"
#include "sortingfixture.h"
#include "sortingrun.h"
#include "sortingruntest.h"
#include "testcontext.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QImage>
#include <QJsonArray>
#include <QProcess>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <sys/resource.h>

Q_DECLARE_METATYPE(BackendServer::Reply)

namespace {

const QString kDetails = QStringLiteral("张三 2023-06-01取 设计丁 【快递】");
const char kEndArgument[] = "--end-during-marked-copy";
const int kRunEnded = 4;   // the program to end reached the run's end
// No file of the program to end grows past this: its marked photo's copy does.
const rlim_t kFileLimit = 512 << 10;
const QDate kRunDay(2026, 3, 14);

using Refusal = SortingRun::Refusal;

QJsonObject goods(const QJsonArray &records)
{
    return QJsonObject{{"code", "1"}, {"order", QJsonObject{{"ordergoods0", records}}}};
}

// Order S: one finished photo in a table frame of the outside factory; a
// frame of that factory and an album of the shop's own without photos.
QJsonObject goodsOfS()
{
    return goods(QJsonArray{
            QJsonObject{{"id", "51"}, {"goodname", "摆台"}, {"goodtypename", "台"}, {"goodamount", "1"},
                        {"isems", "1"}, {"parentid", "0"}, {"ishomemade", "0"}, {"factoryname", "外厂"},
                        {"picpath", "s.jpg"}},
            QJsonObject{{"id", "52"}, {"goodname", "框"}, {"goodtypename", "框类"}, {"goodamount", "1"},
                        {"isems", "0"}, {"parentid", "0"}, {"ishomemade", "0"}, {"factoryname", "外厂"},
                        {"picpath", ""}},
            QJsonObject{{"id", "53"}, {"goodname", "相册"}, {"goodtypename", "相册类"}, {"goodamount", "1"},
                        {"isems", "1"}, {"parentid", "0"}, {"ishomemade", "1"}, {"factoryname", "本店"},
                        {"picpath", ""}}});
}

// Order M: one small finished photo and a marked photo of about 6 MB (camera
// noise, which a JPEG does not shrink), in `ordersRoot`/M/.
bool writeOrderM(const QString &ordersRoot)
{
    QImage noise(2400, 1800, QImage::Format_RGB32);
    QRandomGenerator random(48);
    for (int y = 0; y < noise.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return SortingFixture::writePhoto(ordersRoot + "/M/成品/m.jpg")
           && QDir().mkpath(ordersRoot + "/M/marks") && noise.save(ordersRoot + "/M/marks/a.jpg", "JPG", 95);
}

QJsonObject goodsOfM()
{
    return goods(QJsonArray{QJsonObject{{"id", "61"}, {"goodname", "摆台"}, {"goodtypename", "台"},
                                        {"goodamount", "1"}, {"isems", "1"}, {"parentid", "0"},
                                        {"ishomemade", "0"}, {"factoryname", "外厂"}, {"picpath", "m.jpg"}}});
}

// The folder of the marked photos' copies of the order folder's destination.
QString markedCopies(const QString &destination)
{
    return destination + SeparateOutputTree::workSheetThumbs + SeparateOutputTree::markedCopies;
}

// The program to end (its second argument the test's folder, with "orders/M"
// and "out"): an after-sample run of order M, whose only large write is the
// copy of the marked photo. No file of the program may grow past 512 KB, and
// the system ends the program when one tries: in the middle of that copy's
// bytes, as a program ends that is killed or loses its power.
int endDuringMarkedCopy(int argc, char **argv)
{
    QApplication app(argc, argv);
    TestEnv::init();
    const QString folder = QString::fromLocal8Bit(argv[2]);
    BackendFixture backend;
    SortingFixture::serveSortingActions(backend.server(), {{"PM", goodsOfM()}});
    const auto orders = SortingFixture::rows({SortingFixture::order("PM", "KM", folder + "/orders/M/")});
    SortingRun run(SortingVariant::afterSample(), SortingFixture::ordinaryShop(), TestContext::session());
    run.setSaveFolderText(folder + "/out");
    run.setClock([] { return kRunDay; });
    SortingEnds ends(&run);
    QObject::connect(&ends, &SortingEnds::finished, &app, [] { std::_Exit(kRunEnded); });
    rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::signal(SIGXFSZ, SIG_DFL);
    rlimit files{};
    getrlimit(RLIMIT_FSIZE, &files);
    files.rlim_cur = kFileLimit;
    setrlimit(RLIMIT_FSIZE, &files);
    if (!run.start(*orders).started())
        return 1;
    return app.exec();
}

} // namespace

class TstSortingStop : public SortingRunTest
{
    Q_OBJECT

    // The folders below `orderFolder` outside `destination`, relative,
    // sorted: the product folders.
    static QStringList productFolders(const QString &orderFolder, const QString &destination)
    {
        QStringList folders;
        QDirIterator all(orderFolder, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
        while (all.hasNext()) {
            const QString path = all.next() + '/';
            if (!path.startsWith(destination))
                folders << path.mid(orderFolder.size());
        }
        folders.sort();
        return folders;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(writeOrders());
        QVERIFY(SortingFixture::writePhoto(m_orders + "/S/成品/s.jpg"));
        m_goods.insert("PS", goodsOfS());
    }

    void init() { QVERIFY(freshSaveFolder()); }

    // An order stopped after its product folders were made: those it made
    // and that are still empty go once its last job has ended (a write still
    // under way holds the order until then); the one that holds its photo,
    // the level above it, and a folder that was there before stay.
    void emptyProductFoldersOfAStoppedOrderGo_data()
    {
        QTest::addColumn<bool>("closed");   // else stopped by a refused order detail
        QTest::newRow("stopped by a failure") << false;
        QTest::newRow("window closed") << true;
    }
    void emptyProductFoldersOfAStoppedOrderGo()
    {
        QFETCH(bool, closed);
        const QString orderS = todaysTree().orderFolder("KS-服务1 张三 快递");
        const QString destination = SeparateOutputTree::destination(orderS, true);
        QVERIFY(QDir().mkpath(orderS + "本店"));
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        if (!closed)
            backend->setReply("orderdetail", BackendServer::Reply::json({{"code", "0"}}));
        const auto orders = SortingFixture::rows({SortingFixture::order("PS", "KS", m_orders + "/S/")});
        SortingRun run(SortingVariant::design(), m_shop, TestContext::session());
        run.setSaveFolderText(m_out);
        SortingEnds ends(&run);
        QSignalSpy finished(&ends, &SortingEnds::finished);
        // The order's writes wait: it cannot end meanwhile.
        PoolHold hold(run.writer(), SortingRun::kWriterThreads);
        const QString photo = orderS + "外厂 KS " + kDetails + "/摆台 台 1/s.jpg";
        QVERIFY(run.start(*orders).started());
        if (closed) {
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(photo), 10000);
            run.stop();
        } else {
            // Ended by the refused order detail, the run waits for its work.
            QTRY_VERIFY_WITH_TIMEOUT(run.phase() == SortingRun::Phase::Finishing, 30000);
            // A write of the order is still to come: nothing is cleared yet.
            QVERIFY(QDir(orderS + "本店/相册 KS " + kDetails).exists());
        }
        QSignalSpy ended(&run, &Job::ended);
        hold.release();
        // The run ends once the clean-up is done too.
        QVERIFY(ended.wait(10000));
        QVERIFY(!OrderFolderClaim::isClaimed(orderS));
        QCOMPARE(finished.size(), closed ? 0 : 1);
        if (!closed)
            QCOMPARE(finished.first().at(3).toInt(), 1);

        const QStringList expected{"外厂 KS " + kDetails + "/", "外厂 KS " + kDetails + "/摆台 台 1/", "本店/"};
        QCOMPARE(productFolders(orderS, destination), expected);
        QVERIFY(QFile::exists(photo));
        // The order's own folders stay as they are.
        QVERIFY(QFile::exists(SeparateOutputTree::shopFolder(destination, "精修") + "s.jpg"));
    }

    // The window closes while the copy of a marked photo is under way (held
    // by a share that does not answer), and the share then refuses the
    // copy's close: the copy of an earlier sorting stays whole under the
    // name, and nothing of the new one is left beside it.
    void windowClosedDuringAMarkedCopy_data() { SortingFixture::addToolRows(); }
    void windowClosedDuringAMarkedCopy()
    {
        QFETCH(int, tool);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString orderA = todaysTree().orderFolder("KA-服务1 张三 快递");
        const QString copies = markedCopies(SeparateOutputTree::destination(orderA, variantOf(tool).otherLevel));
        QVERIFY(FileFixture::write(copies + "a.jpg", "the copy of an earlier sorting"));
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/")});
        SortingRun run(variantOf(tool), m_shop, TestContext::session());
        run.setSaveFolderText(m_out);
        {
            // Only the marked photos' copies reach into that folder.
            SimulatedShare::Scope share(copies);
            SimulatedShare::hold();
            QVERIFY(run.start(*orders).started());
            QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 30000);
            run.stop();
            SimulatedShare::failClose(copies);
            SimulatedShare::release();
            QTRY_VERIFY_WITH_TIMEOUT(!OrderFolderClaim::isClaimed(orderA), 10000);
        }
        QCOMPARE(FileFixture::read(copies + "a.jpg"), QByteArray("the copy of an earlier sorting"));
        QCOMPARE(QDir(copies).entryList(QDir::Files | QDir::Hidden), QStringList{"a.jpg"});
    }

    // The window closes while the work-sheet thumbnails are written (the
    // share holds the first): the job stops after the thumbnail in work and
    // writes none of the order's other photos for a run that has stopped.
    void windowClosedDuringTheWorkSheetThumbnails()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString orderA = todaysTree().orderFolder("KA-服务1 张三 快递");
        const SortingVariant variant = SortingVariant::design();
        const QString thumbs = SeparateOutputTree::destination(orderA, variant.otherLevel)
                               + SeparateOutputTree::workSheetThumbs;
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), m_goods);
        const auto orders = SortingFixture::rows({SortingFixture::order("PA", "KA", m_orders + "/A/")});
        SortingRun run(variant, m_shop, TestContext::session());
        run.setSaveFolderText(m_out);
        QSignalSpy ended(&run, &Job::ended);
        {
            SimulatedShare::Scope share(thumbs);
            SimulatedShare::hold();
            QVERIFY(run.start(*orders).started());
            QTRY_VERIFY_WITH_TIMEOUT(SimulatedShare::heldCalls() > 0, 30000);
            run.stop();
            SimulatedShare::release();
            QVERIFY(ended.wait(10000));
        }
        // The order has three finished photos.
        const QStringList written = QDir(thumbs).entryList(QDir::Files | QDir::Hidden);
        QVERIFY2(written.size() <= 1, qPrintable(written.join(' ')));
    }

    // The program ends in the middle of the bytes of a marked photo's copy:
    // the copy of an earlier sorting stays whole under the name.
    void programEndedDuringAMarkedCopy()
    {
        const QString folder = m_out + "/program";
        QVERIFY(writeOrderM(folder + "/orders"));
        const QString orderM = SeparateOutputTree(folder + "/out", kRunDay).orderFolder("KM-服务1 张三 快递");
        const QString copies = markedCopies(SeparateOutputTree::destination(orderM, false));
        QVERIFY(FileFixture::write(copies + "a.jpg", "the copy of an earlier sorting"));
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(QCoreApplication::applicationFilePath(), {QLatin1String(kEndArgument), folder});
        QVERIFY(program.waitForStarted());
        QVERIFY(program.waitForFinished(120000));
        QVERIFY2(program.exitStatus() == QProcess::CrashExit,
                 qPrintable(QStringLiteral("the program ended by itself with %1").arg(program.exitCode())));
        // It ended in that copy: a file there holds the bytes it had written.
        bool cut = false;
        for (const QFileInfo &file : QDir(copies).entryInfoList(QDir::Files | QDir::Hidden))
            cut = cut || file.size() == qint64(kFileLimit);
        QVERIFY(cut);
        QCOMPARE(FileFixture::read(copies + "a.jpg"), QByteArray("the copy of an earlier sorting"));
    }
};

int main(int argc, char **argv)
{
    if (argc >= 3 && qstrcmp(argv[1], kEndArgument) == 0)
        return endDuringMarkedCopy(argc, argv);
    QApplication app(argc, argv);
    TstSortingStop test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_sortingstop.moc"
