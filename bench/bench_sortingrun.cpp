// Times the design sorting run of one order through SortingRun against the
// stand-in back end: N finished 24-megapixel photos (about 8 MB each), two
// products that each name every photo, so each photo lands in three folders
// (the finished-photo folder and the two product folders), plus barcode,
// picture info, the work-sheet thumbnails, order details and both sheets.
//
// The order comes three ways: as the import leaves it, with the 1000-pixel
// thumbnails of "成品缩略图/"; with that folder empty, so the run reads the
// work-sheet thumbnails from the 8 MB files and writes the missing 1000-pixel
// ones (timed until they are written too); and with bare finished photos and
// no such folder, nothing to write.
//
// The peer, measured in the same run on the same files, is `cp` of the N
// photos into three fresh folders: the bytes the run must write at least.
// The ratio run / cp is what the run costs beyond copying. The last column
// is the processor time the run's process used per photo (all its threads),
// which other programs on a busy machine move far less than the clock.
//
//   bench_sortingrun [N ...] [--runs R]      (default 40 160, 3 runs each)

#include "backendfixture.h"
#include "benchcommon.h"
#include "sortingfixture.h"
#include "sortingrun.h"
#include "testcontext.h"
#include "thumbnailpreload.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>
#include <cstdio>

namespace {

// One JPEG of 6000 x 4000 pixels near 8 MB, and its 1000-pixel thumbnail.
QByteArray bigPhoto(QByteArray *thumbnail)
{
    const QImage image = naturalPhoto(QSize(6000, 4000), 7);
    QBuffer thumb(thumbnail);
    thumb.open(QIODevice::WriteOnly);
    image.scaled(1000, 1000, Qt::KeepAspectRatio, Qt::SmoothTransformation).save(&thumb, "JPG");
    return cameraJpeg(image);
}

// Both sides start with nothing waiting to be written back: a side timed
// while the other's gigabyte is still being written would pay for it.
void settle()
{
    ::sync();
}

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

// cp of every photo of `source` into `targets` fresh folders below `root`.
double copyPeer(const QString &source, const QStringList &names, const QString &root, int targets)
{
    QDir(root).removeRecursively();
    settle();
    QStringList files;
    for (const QString &n : names)
        files << source + n;
    QElapsedTimer timer;
    timer.start();
    for (int t = 0; t < targets; ++t) {
        const QString target = root + QStringLiteral("/t%1/").arg(t);
        QDir().mkpath(target);
        QProcess cp;
        cp.start(QStringLiteral("cp"), QStringList(files) << target);
        cp.waitForFinished(-1);
    }
    return timer.nsecsElapsed() / 1e9;
}

// Processor seconds this process has used, all its threads together: unlike
// the wall clock, hardly moved by other programs on a busy machine.
double processorSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// One sorting run of the order for `shop` into a fresh save folder; seconds,
// or -1 when it failed or left out a photo. `processor` receives the
// processor seconds.
double sortingRun(const QList<OrderInfo> &orders, const ShopContext &shop, const QString &save, int expectedPhotos,
                  double *processor)
{
    QDir(save).removeRecursively();
    QDir().mkpath(save);
    settle();
    SortingRun run(SortingVariant::design(), shop, TestContext::session());
    run.setSaveFolderText(save);
    QEventLoop loop;
    bool failed = false;
    QObject::connect(&run, &Job::ended, &loop, [&] {
        failed = run.result().end != JobEnd::Done || run.result().failedOrders > 0;
        loop.quit();
    });
    QTimer::singleShot(600000, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    timer.start();
    const double processorStart = processorSeconds();
    if (!run.start(orders).started())
        return -1;
    loop.exec();
    ThumbnailPreload::waitForCacheWrites();
    const double seconds = timer.nsecsElapsed() / 1e9;
    *processor = processorSeconds() - processorStart;
    // Every photo in its three folders, and its work-sheet thumbnail.
    int photos = 0;
    QDirIterator it(save, {QStringLiteral("IMG_*")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        ++photos;
    }
    return failed || run.isSeparating() || photos != 4 * expectedPhotos ? -1 : seconds;
}

} // namespace

int main(int argc, char **argv)
{
    offscreenUnlessSet();
    QApplication app(argc, argv);
    silenceDebugOutput();
    QList<int> sizes;
    int runs = 3;
    const QStringList args = app.arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--runs") && i + 1 < args.size())
            runs = qMax(1, args.at(++i).toInt());
        else if (args.at(i).toInt() > 0)
            sizes << args.at(i).toInt();
    }
    if (sizes.isEmpty())
        sizes = {40, 160};

    QTemporaryDir dir;
    // The run keeps its state file (the last save folder) in the working folder.
    QDir::setCurrent(dir.path());
    QByteArray thumbnail;
    const QByteArray photo = bigPhoto(&thumbnail);
    std::printf("photo: 6000 x 4000 JPEG, %.1f MB; %d runs each, medians\n", photo.size() / 1048576.0, runs);
    std::printf("%8s %-18s %14s %14s %8s %14s\n", "photos", "order", "run ms/photo", "cp ms/photo", "run/cp",
                "run CPU ms/ph");

    const ShopContext shop = SortingFixture::shop(QStringLiteral("成品"), QStringLiteral("标注"),
                                                  QStringLiteral("0"), QStringLiteral("0"), QStringLiteral("0"));
    for (int n : qAsConst(sizes)) {
        const QString order = dir.filePath(QStringLiteral("order%1/").arg(n));
        QStringList names;
        for (int i = 0; i < n; ++i) {
            const QString name = QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
            names << name;
            for (const auto &file : {qMakePair(QStringLiteral("成品/"), &photo),
                                     qMakePair(QStringLiteral("成品缩略图/"), static_cast<const QByteArray *>(&thumbnail))}) {
                QDir().mkpath(order + file.first);
                QFile f(order + file.first + name);
                if (!f.open(QIODevice::WriteOnly) || f.write(*file.second) != file.second->size()) {
                    std::fprintf(stderr, "cannot write %s\n", qPrintable(f.fileName()));
                    return 1;
                }
            }
        }
        const QString picPath = names.join(QLatin1Char('|'));
        const QJsonObject goods{
            {"code", "1"},
            {"order",
             QJsonObject{{"ordergoods0",
                          QJsonArray{QJsonObject{{"id", "1"}, {"goodname", "相册"}, {"goodtypename", "相册"},
                                                 {"goodamount", "1"}, {"ishomemade", "1"}, {"parentid", "0"},
                                                 {"factoryname", "本店"}, {"picpath", picPath}},
                                     QJsonObject{{"id", "2"}, {"goodname", "摆台"}, {"goodtypename", "台"},
                                                 {"goodamount", "1"}, {"ishomemade", "0"}, {"parentid", "0"},
                                                 {"factoryname", "外厂"}, {"picpath", picPath}}}}}}};
        BackendFixture backend;
        SortingFixture::serveSortingActions(backend.server(), {{QStringLiteral("P1"), goods}});
        const QList<OrderInfo> orders{SortingFixture::order(QStringLiteral("P1"), QStringLiteral("K1"), order)};

        enum Thumbnails { Imported, Missing, NoFolder };
        for (const Thumbnails thumbnails : {Imported, Missing, NoFolder}) {
            const QString cache = order + QStringLiteral("成品缩略图");
            QVector<double> runTimes, copyTimes, processorTimes;
            for (int r = 0; r < runs; ++r) {
                if (thumbnails != Imported)
                    QDir(cache).removeRecursively();
                if (thumbnails == Missing)
                    QDir().mkpath(cache);
                copyTimes << copyPeer(order + QStringLiteral("成品/"), names, dir.filePath(QStringLiteral("cp")), 3);
                double processor = 0;
                const double s = sortingRun(orders, shop, dir.filePath(QStringLiteral("out")), n, &processor);
                if (s < 0) {
                    std::fprintf(stderr, "the sorting run failed\n");
                    return 1;
                }
                runTimes << s;
                processorTimes << processor;
            }
            const double run = median(runTimes), cp = median(copyTimes);
            const char *const kinds[] = {"imported", "thumbnails made", "bare finished"};
            std::printf("%8d %-18s %14.1f %14.1f %8.2f %14.1f\n", n, kinds[thumbnails], run * 1000 / n,
                        cp * 1000 / n, run / cp, median(processorTimes) * 1000 / n);
            std::fflush(stdout);
        }
        QDir(order).removeRecursively();
    }
    QDir(dir.filePath(QStringLiteral("out"))).removeRecursively();
    QDir(dir.filePath(QStringLiteral("cp"))).removeRecursively();
    return 0;
}
