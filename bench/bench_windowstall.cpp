// Measures how long the window's thread stops answering while the import
// windows fill their photo views: a precise 5 ms timer runs on the GUI thread
// and the largest gap between two of its ticks is the longest the window was
// frozen. The windows are the real ones, offscreen, against the stand-in back
// end:
//  - a batch import of P generated 640 x 480 photos into one order through
//    the batch import window, from the press of "批量导片" until the run has
//    ended and the imported-photo view shows every picture; one photo in
//    four is stored sideways (EXIF orientation 6), so that the import's
//    workers and its jpegtran processes take every core, as with a card
//    from a camera;
//  - the single-order import window looking up an order folder of N photos,
//    from the lookup its construction posts until the last icon of its list
//    has come;
//  - the single-order import window importing M generated 640 x 480 photos,
//    each with its shooting time, into an order whose photo folder holds N
//    photos on the server and the backup and whose "ImageTime.txt" holds
//    their N records, from the press of "导入" until its end box: the run's
//    start and end count both folders, and its end appends the records;
//  - the design sorting window sorting one order of S generated 6000 x 4000
//    finished photos (about 8 MB each, without thumbnail folders, so the run
//    reads the work-sheet thumbnails from the photos) whose album names
//    every photo, from the press of "开始分件" until the run's report has
//    come: the finished-photo and album copies, the barcode, the work-sheet
//    thumbnails and both sheets.
// The peer, measured in the same run, is the same timer's largest gap while
// the GUI thread has nothing to do; the ratio is stall / idle. Beside the gap
// it prints the most processor time the GUI thread used between two ticks:
// on a busy machine the gap also holds the time the thread waited for a
// processor, the processor time only the window's own work. For the batch
// import and the sorting run it also prints their own time per photo (from
// the press until the run has ended), which must not grow for the window's
// sake. It
// also times reading the order's P icons one after the other on one
// thread, which is what the batch view once did on the window's thread,
// twice, at the run's end.
//
// Then each job runs once more with the photo roots (the server and backup
// roots of the orders and the sorting's save folder; not the camera cards,
// not the program's own folder) behind a simulated share, once at 0 ms and
// once at D ms per file-system call on them, and prints per job the
// largest gap, the time from the press to the job's end, the calls on the
// share per photo and how many of them came from the window's thread. The
// share is a library preloaded into the program: run by hand, the bench
// starts itself again with it.
//
//   bench_windowstall [P] [N] [S] [M] [--runs R] [--share-ms D | --no-share]
//                                  (default 600 2000 200 100, 3 runs each, D 2)

#include "appmessagebox.h"
#include "filedialogs.h"
#include "backendfixture.h"
#include "benchcommon.h"
#include "globals.h"
#include "importedphotos.h"
#include "importordermodel.h"
#include "importordersphotodlg.h"
#include "importphototoserver.h"
#include "testcontext.h"
#include "samplejpeg.h"
#include "searchorder.h"
#include "simulatedshare.h"
#include "sortingfixture.h"
#include "testenv.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QTransform>

#include <algorithm>
#include <time.h>
#include <unistd.h>
#include <cstdio>
#include <functional>

namespace {

// The largest gap between the ticks of a precise 5 ms timer on the GUI
// thread, and the most processor time that thread used between two ticks:
// on a busy machine the gap also holds the time the thread waited for a
// processor, the processor time only its own work. With them, the time from
// start to stop and the calls on the simulated share meanwhile (none while
// it is not set up).
class StallProbe
{
public:
    struct Result
    {
        double gapMs = 0;
        double busyMs = 0;
        double wallMs = 0;
        quint64 windowCalls = 0;
        quint64 otherCalls = 0;
    };
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { tick(); });
    }
    void start()
    {
        SimulatedShare::resetCounts();
        m_largest = m_busiest = 0;
        m_clock.start();
        m_last = 0;
        m_lastCpu = threadCpu();
        m_timer.start();
    }
    // A stall still going on when it stops counts too.
    Result stop()
    {
        tick();
        m_timer.stop();
        return {m_largest / 1e6, m_busiest / 1e6, m_clock.nsecsElapsed() / 1e6, SimulatedShare::windowThreadCalls(),
                SimulatedShare::otherThreadCalls()};
    }

private:
    static qint64 threadCpu()
    {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
    }
    void tick()
    {
        const qint64 now = m_clock.nsecsElapsed();
        const qint64 cpu = threadCpu();
        m_largest = std::max(m_largest, now - m_last);
        m_busiest = std::max(m_busiest, cpu - m_lastCpu);
        m_last = now;
        m_lastCpu = cpu;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastCpu = 0;
    qint64 m_largest = 0;
    qint64 m_busiest = 0;
};

// What a job reports that did not come to its end.
const StallProbe::Result kDidNotEnd{-1, -1, 0, 0, 0};

// Runs the event loop until `done` holds (asked every 20 ms); false after `seconds`.
bool waitUntil(const std::function<bool()> &done, int seconds)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (done() || clock.elapsed() > seconds * 1000)
            loop.quit();
    });
    poll.start(20);
    loop.exec();
    return done();
}

bool allIcons(const QListWidget *list, int expected)
{
    if (!list || list->count() != expected)
        return false;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->icon().isNull())
            return false;
    }
    return true;
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

QByteArray jpeg(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 90);
    return bytes;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

StallProbe::Result idle(int ms)
{
    StallProbe probe;
    probe.start();
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return probe.stop();
}

ImportOrderModel *makeOrder(const QString &server, const QString &backup)
{
    const QJsonObject picpathnew{{"picpath", server}, {"bakpicpath", backup}, {"homepicpath", QString()},
                                 {"n8path", QString()}};
    const QJsonObject order{{"order_photo_id", "id-A1"},   {"orderpayforkey", "A1"},
                            {"servicetimes", "1"},         {"wname", QStringLiteral("李")},
                            {"storesname", QStringLiteral("一店")}, {"phototype", QStringLiteral("写真")},
                            {"shotdate", "2023-05-21"},    {"orderpath", QString()},
                            {"orderbakpicpath", QString()}, {"picpathnew", picpathnew}};
    return new ImportOrderModel(order);
}

// The shop "P1" (super "S1", staff "E1") and the user "U1" of the windows
// measured, signed in at the stand-in back end.
ShopContext benchShop()
{
    return TestContext::shop(QStringLiteral("P1"), QStringLiteral("S1"), QStringLiteral("E1"));
}

Session benchSession()
{
    return TestContext::session(QStringLiteral("U1"));
}

// One batch import of `photos` into a fresh order; a gap of -1 when the run
// failed. `orderFolder` receives the order's server folder, `importMs` the
// time from the press until the run has ended.
StallProbe::Result batchImport(const QString &base, const QStringList &photos, QString *orderFolder,
                               double *importMs)
{
    const QString server = base + QStringLiteral("/server/"), backup = base + QStringLiteral("/backup/");
    QDir(server).removeRecursively();
    QDir(backup).removeRecursively();
    QDir().mkpath(server);
    QDir().mkpath(backup);
    ImportOrderModel *order = makeOrder(server, backup);
    QPointer<importOrdersPhotoDlg> dlg(new importOrdersPhotoDlg(nullptr, benchShop(), benchSession()));
    dlg->setAttribute(Qt::WA_DeleteOnClose, false);
    dlg->resize(1400, 900);
    dlg->show();
    dlg->findChild<QAbstractButton *>(QStringLiteral("typeRadio0"))->click();
    QMetaObject::invokeMethod(dlg, "getNewOrderSlot", Q_ARG(QList<ImportOrderModel *>, {order}));
    // The order's root is checked on a worker before it joins the list.
    waitUntil([&] { return !dlg->isWaitingOnShare(); }, 60);
    order->setFileListOfType(ImportKind::Photos, photos);
    emit dlg->findChild<QTableWidget *>(QStringLiteral("ordersTableWgt"))->cellClicked(0, 0);
    auto *list = dlg->findChild<QListWidget *>(QStringLiteral("importedImgLstWgt"));
    waitUntil([] { return false; }, 0);  // the window is laid out and painted

    StallProbe probe;
    probe.start();
    QElapsedTimer run;
    run.start();
    *importMs = -1;
    dlg->findChild<QPushButton *>(QStringLiteral("importAllOrdersBtn"))->click();
    const bool done = waitUntil(
            [&] {
                if (*importMs < 0 && !dlg->isRunning())
                    *importMs = run.nsecsElapsed() / 1e6;
                return !dlg->isRunning() && allIcons(list, photos.size());
            },
            600);
    const StallProbe::Result stall = probe.stop();
    *orderFolder = order->getCurOrderPath();
    delete dlg;
    delete order;
    return done ? stall : kDidNotEnd;
}

// A single-order import window on the order K1023, whose folders the
// stand-in back end gives as `server` and `backup`; shown, its lookup posted.
ImportPhotoToServer *singleImportWindow(BackendFixture &backend, const QString &server, const QString &backup)
{
    backend->setReply(QStringLiteral("get_order_path"),
                      BackendServer::Reply::json(
                              {{"code", "1"}, {"data", QJsonObject{{"orderpath", server}, {"orderbakpicpath", backup}}}}));
    OrderInfo order;
    order.orderPhotoId = QStringLiteral("880001");
    order.orderPayForKey = QStringLiteral("K1023");
    order.serviceTimes = QStringLiteral("2");
    order.shotDate = QStringLiteral("2023-05-07");
    auto *window = new ImportPhotoToServer(nullptr, benchShop(), benchSession(), order);
    window->show();
    return window;
}

// The single-order import window on the order folder `server` of `count`
// finished photos; a gap of -1 when the list did not fill.
StallProbe::Result singleImport(BackendFixture &backend, const QString &server, const QString &backup, int count)
{
    // The window posts its lookup as it is made; the answer is handled once
    // the probe runs.
    ImportPhotoToServer *window = singleImportWindow(backend, server, backup);
    StallProbe probe;
    probe.start();
    const bool done = waitUntil(
            [&] { return !window->loadingLabel->isVisible() && allIcons(window->photoList, count); }, 600);
    const StallProbe::Result stall = probe.stop();
    delete window;
    return done ? stall : kDidNotEnd;
}

// The order of the single-order import's run, made anew: `held` photos in
// the photo folders of `server` and `backup`, and their records in
// "ImageTime.txt"; false when a file cannot be written.
bool runOrder(const QString &server, const QString &backup, int held)
{
    QDir(server).removeRecursively();
    QDir(backup).removeRecursively();
    const QByteArray small = jpeg(naturalPhoto(QSize(200, 133), 3));
    QByteArray records;
    for (int n = 0; n < held; ++n) {
        const QString name = QStringLiteral("507K1023-%1").arg(n + 1, 3, 10, QLatin1Char('0'));
        records += name.toLatin1() + ">23:05:07 09:00:00|";
        for (const QString &folder : {server, backup}) {
            if (!writeFile(folder + QStringLiteral("照片/") + name + QStringLiteral(".jpg"), small))
                return false;
        }
    }
    return writeFile(server + QStringLiteral("ImageTime.txt"), records);
}

// The single-order import window importing `picked` into the order whose
// folders are `server` and `backup`, from the press of "导入" until its end
// box; a gap of -1 when the run did not end.
StallProbe::Result singleImportRun(BackendFixture &backend, const QString &server, const QString &backup,
                                   const QStringList &picked)
{
    ImportPhotoToServer *window = singleImportWindow(backend, server, backup);
    const auto button = [window](const char *name) { return window->findChild<QPushButton *>(QLatin1String(name)); };
    const auto lookedUp = [window] { return !window->loadingLabel->isVisible(); };
    bool ready = waitUntil(lookedUp, 60);
    button("importPic1")->click();
    ready = ready && waitUntil(lookedUp, 60);
    FileDialogs::setResponder([picked](const FileDialogs::Call &) { return picked; });
    button("selectButton")->click();
    FileDialogs::setResponder(nullptr);
    ready = ready && waitUntil([window] { return !window->isReadingPick(); }, 60) && button("importButton")->isEnabled();
    waitUntil([] { return false; }, 0);  // the window is laid out and painted
    AppMessageBox::clearCalls();

    StallProbe probe;
    probe.start();
    if (ready)
        button("importButton")->click();
    const bool done = ready && waitUntil([] { return !AppMessageBox::calls().isEmpty(); }, 600);
    const StallProbe::Result stall = probe.stop();
    const bool stored = done && AppMessageBox::calls().first().title == QStringLiteral("导片成功!");

    delete window;
    return stored ? stall : kDidNotEnd;
}

// The order "P1" of the design sorting: `count` finished photos in
// `orderFolder` + "成品/" and no thumbnail folder; its album names them all.
// Its goods are served by the stand-in; false when a photo cannot be written.
bool sortingOrder(BackendFixture &backend, const QString &orderFolder, int count)
{
    const QByteArray photo = cameraJpeg(naturalPhoto(QSize(6000, 4000), 7));
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        if (!writeFile(orderFolder + QStringLiteral("成品/") + names.last(), photo))
            return false;
    }
    const QJsonObject album{{"id", "1"}, {"goodname", QStringLiteral("相册")}, {"goodtypename", QStringLiteral("相册")},
                            {"goodamount", "1"}, {"ishomemade", "1"}, {"parentid", "0"},
                            {"factoryname", QStringLiteral("本店")}, {"picpath", names.join(QLatin1Char('|'))}};
    const QJsonObject goods{{"code", "1"}, {"order", QJsonObject{{"ordergoods0", QJsonArray{album}}}}};
    SortingFixture::serveSortingActions(backend.server(), {{QStringLiteral("P1"), goods}});
    return true;
}

// The design sorting window sorting the order into a fresh save folder below
// `base`; a gap of -1 when the run failed or left a file out. `runMs`
// receives the time from the press until the report has come.
StallProbe::Result designSorting(const QString &base, const QString &orderFolder, double *runMs)
{
    const QString save = base + QStringLiteral("/sorted");
    QDir(save).removeRecursively();
    QDir().mkpath(save);
    // The run starts with nothing waiting to be written back: the copies
    // its flushes wait behind are its own.
    ::sync();
    const ShopContext shop = SortingFixture::shop(QStringLiteral("成品"), QStringLiteral("标注"), QStringLiteral("0"),
                                                  QStringLiteral("0"), QStringLiteral("0"));
    auto *window = new SearchOrder(nullptr, shop, benchSession());
    window->resize(1400, 900);
    window->show();
    window->orderList() << SortingFixture::order(QStringLiteral("P1"), QStringLiteral("K1"), orderFolder);
    window->refreshTableView();
    window->findChild<QLineEdit *>(QStringLiteral("pathLineEdit"))->setText(save);
    int failed = -1;
    SortingRun *sorting = window->run();
    QObject::connect(sorting, &Job::ended, window, [&failed, sorting] {
        failed = sorting->result().end == JobEnd::Done ? sorting->result().failedOrders : 1;
    });
    waitUntil([] { return false; }, 0);  // the window is laid out and painted

    StallProbe probe;
    probe.start();
    QElapsedTimer run;
    run.start();
    window->findChild<QPushButton *>(QStringLiteral("pushButton_separate"))->click();
    const bool done = waitUntil([&] { return failed >= 0; }, 1200);
    *runMs = run.nsecsElapsed() / 1e6;
    const StallProbe::Result stall = probe.stop();
    delete window;  // with its report window
    QDir(save).removeRecursively();
    return done && failed == 0 ? stall : kDidNotEnd;
}

// The jobs again with the photo roots behind the simulated share, at 0 ms
// and at `slowMs` per call: one row per job and delay.
void printShareRows(const QString cases[], const int perPhoto[], int count,
                    const std::function<StallProbe::Result(int job, int delayMicroseconds)> &runJob, int slowMs)
{
    std::printf("\nthe photo roots behind a simulated share, each file-system call on them delayed; one run each\n");
    std::printf("%-44s %6s %10s %10s %12s %14s\n", "job", "delay", "gap ms", "wall ms", "calls/photo",
                "window calls");
    for (int c = 1; c < count; ++c) {
        for (int delayMs : {0, slowMs}) {
            const StallProbe::Result r = runJob(c, delayMs * 1000);
            if (r.gapMs < 0) {
                std::printf("%-44s %3d ms %10s\n", qPrintable(cases[c]), delayMs, "did not end");
                continue;
            }
            std::printf("%-44s %3d ms %10.1f %10.0f %12.1f %14llu\n", qPrintable(cases[c]), delayMs, r.gapMs, r.wallMs,
                        double(r.windowCalls + r.otherCalls) / perPhoto[c], (unsigned long long)r.windowCalls);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    SimulatedShare::preloadOrReexec(argc, argv);
    offscreenUnlessSet();
    QApplication app(argc, argv);
    silenceDebugOutput();
    TestEnv::init();
    int photos = 600, icons = 2000, sorted = 200, picked = 100, runs = 3, shareMs = 2;
    QList<int> counts;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--share-ms") && i + 1 < args.size())
            shareMs = qMax(0, args.at(++i).toInt());
        else if (args.at(i) == QLatin1String("--no-share"))
            shareMs = -1;
        else if (args.at(i).toInt() > 0)
            counts << args.at(i).toInt();
    }
    if (counts.size() > 0)
        photos = counts.at(0);
    if (counts.size() > 1)
        icons = counts.at(1);
    if (counts.size() > 2)
        sorted = counts.at(2);
    if (counts.size() > 3)
        picked = counts.at(3);

    QTemporaryDir dir;
    QDir::setCurrent(dir.path());
    // The photo roots, all below one folder: the share when one is simulated.
    const QString roots = dir.filePath(QStringLiteral("roots"));
    BackendFixture backend;
    const BackendServer::Reply accepted = BackendServer::Reply::json({{"code", "1"}, {"message", ""}});
    backend->setReply(QStringLiteral("updatepicpath"), accepted);
    backend->setReply(QStringLiteral("updatepicpath2"), accepted);

    // The camera card: a few distinct pictures, each photo a copy of one,
    // every fourth one stored sideways.
    QVector<QByteArray> pictures, sideways;
    for (quint32 seed = 1; seed <= 8; ++seed) {
        const QImage picture = naturalPhoto(QSize(640, 480), seed);
        pictures << jpeg(picture);
        sideways << SampleJpeg::encode(picture.transformed(QTransform().rotate(-90)), 6, QDateTime(), 90);
    }
    QStringList card;
    for (int i = 0; i < photos; ++i) {
        card << dir.filePath(QStringLiteral("card/IMG_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')));
        if (!writeFile(card.last(), (i % 4 == 3 ? sideways : pictures).at(i % pictures.size()))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(card.last()));
            return 1;
        }
    }

    // The single-order import's order: finished photos with their 1000- and
    // 200-pixel thumbnails (the small one is what its icons are read from).
    const QString single = roots + QStringLiteral("/single/");
    const QByteArray small = jpeg(naturalPhoto(QSize(200, 133), 3));
    for (int n = 0; n < icons; ++n) {
        const QString name = QStringLiteral("507K1023-%1.jpg").arg(n + 1, 3, 10, QLatin1Char('0'));
        for (const char *folder : {"成品/", "成品缩略图/", "成品缩略图100/"}) {
            if (!writeFile(single + QString::fromUtf8(folder) + name, small))
                return 1;
        }
    }

    // The order of the single-order import's run (made anew for each run)
    // and the M photos of its camera card, each shot a second after the one
    // before.
    const QString runServer = roots + QStringLiteral("/run/"), runBackup = roots + QStringLiteral("/runbak/");
    QStringList shot;
    for (int i = 0; i < picked; ++i) {
        shot << dir.filePath(QStringLiteral("shot/IMG_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0')));
        const QImage picture = naturalPhoto(QSize(640, 480), quint32(i % 8 + 1));
        const QDateTime when = QDateTime({2023, 5, 7}, {10, 0}).addSecs(i);
        if (!writeFile(shot.last(), SampleJpeg::encode(picture, 1, when, 90)))
            return 1;
    }

    const QString sortingFolder = roots + QStringLiteral("/sorting/");
    if (!sortingOrder(backend, sortingFolder, sorted)) {
        std::fprintf(stderr, "cannot write the sorting order's photos\n");
        return 1;
    }

    std::printf("the GUI thread under a precise 5 ms timer: largest gap between two ticks, and the most\n"
                "processor time the thread used between two ticks; medians of %d runs\n", runs);
    std::printf("%-44s %10s %8s %10s\n", "while", "gap ms", "/ idle", "busy ms");
    constexpr int kCases = 5;
    QVector<double> gaps[kCases], busy[kCases], sync, perPhoto, perSorted;
    QString orderFolder;
    double importMs = -1, sortingMs = -1;
    const std::function<StallProbe::Result()> jobs[kCases] = {
        [] { return idle(1000); },
        [&] { return batchImport(roots, card, &orderFolder, &importMs); },
        [&] { return singleImport(backend, single, roots + QStringLiteral("/bak/"), icons); },
        [&] { return singleImportRun(backend, runServer, runBackup, shot); },
        [&] { return designSorting(roots, sortingFolder, &sortingMs); }};
    for (int r = 0; r < runs; ++r) {
        if (!runOrder(runServer, runBackup, icons)) {
            std::fprintf(stderr, "cannot write the single-order import's order\n");
            return 1;
        }
        StallProbe::Result results[kCases];
        for (int c = 0; c < kCases; ++c)
            results[c] = jobs[c]();
        perPhoto << importMs / photos;
        perSorted << sortingMs / sorted;
        for (int c = 0; c < kCases; ++c) {
            if (results[c].gapMs < 0) {
                const char *const what[] = {"", "the batch import", "the single-order listing",
                                            "the single-order import run", "the sorting run"};
                std::fprintf(stderr, "%s did not end\n", what[c]);
                return 1;
            }
            gaps[c] << results[c].gapMs;
            busy[c] << results[c].busyMs;
        }
        QElapsedTimer clock;
        clock.start();
        for (const QString &path : ImportedPhotos::thumbnails(orderFolder, ImportKind::Photos))
            ImportedPhotos::icon(path);
        sync << clock.nsecsElapsed() / 1e6;
    }
    const QString cases[] = {QStringLiteral("idle (the peer)"),
                             QStringLiteral("batch import of %1 photos into one order").arg(photos),
                             QStringLiteral("single-order import listing %1 photos").arg(icons),
                             QStringLiteral("single-order import of %1 photos, to its end").arg(picked),
                             QStringLiteral("design sorting of %1 photos, one order").arg(sorted)};
    const double idleGap = median(gaps[0]);
    for (int c = 0; c < kCases; ++c)
        std::printf("%-44s %10.1f %8.2f %10.1f\n", qPrintable(cases[c]), median(gaps[c]), median(gaps[c]) / idleGap,
                    median(busy[c]));
    std::printf("the batch import's own time per photo: %.2f ms\n", median(perPhoto));
    std::printf("the sorting run's own time per photo: %.2f ms\n", median(perSorted));
    std::printf("reading the order's %d icons one after the other on one thread: %.1f ms\n", photos, median(sync));

    if (shareMs < 0)
        return 0;
    if (!SimulatedShare::available()) {
        std::printf("\nno simulated share: its library could not be preloaded\n");
        return 0;
    }
    const int perJob[kCases] = {1, photos, icons, picked, sorted};
    printShareRows(cases, perJob, kCases, [&](int job, int delay) {
        if (job == 3 && !runOrder(runServer, runBackup, icons))
            return kDidNotEnd;
        SimulatedShare::Scope share(roots, delay);
        return jobs[job]();
    }, shareMs);
    return 0;
}
