// Times the photo step of the import (copies, rotation, three thumbnails) on
// generated 24-megapixel JPEGs against, in the same run, the naive way (full
// decode, three chained smooth scalings, sequential encodes) and vipsthumbnail
// making the same three sizes. Prints per-photo medians and the ratios.
//
//   bench_importphoto [runs]        (default 7 runs per case)

#include "imageoperation.h"
#include "jpegfixture.h"
#include "photostore.h"
#include "benchcommon.h"
#include "fileoperation.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

double median(QVector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

void resetTree(const QString &order, const QString &backup)
{
    QDir(order).removeRecursively();
    QDir(backup).removeRecursively();
    for (const char *sub : {"照片", "thumbnail", "thumbnail100", "thumbnail2250"})
        QDir().mkpath(order + QString::fromUtf8(sub));
    QDir().mkpath(backup + QStringLiteral("照片"));
}

// The photo step as first written: full decode, each thumbnail scaled from the one before.
void naiveStep(const QString &src, const QString &order, const QString &backup, const QString &name)
{
    FileOperation::copyFile(src, backup + QStringLiteral("照片/") + name, false);
    const int direction = ImageOperation::getDirection(src);
    QImage image;
    const QString target = order + QStringLiteral("照片/") + name;
    if (direction == 1) {
        FileOperation::copyFile(src, target, true);
        QFile f(src);
        f.open(QIODevice::ReadOnly);
        image.loadFromData(f.readAll());
    } else {
        ImageOperation::saveRotatedOriginal(src, {target}, direction, &image);
    }
    image = image.scaled(2250, 2250, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.save(order + QStringLiteral("thumbnail2250/") + name, "JPG", 100);
    image = image.scaled(1000, 1000, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.save(order + QStringLiteral("thumbnail/") + name, "JPG", 100);
    image = image.scaled(200, 200, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    image.save(order + QStringLiteral("thumbnail100/") + name, "JPG", 100);
}

bool vipsStep(const QString &vips, const QString &src, const QString &outDir)
{
    for (int size : {2250, 1000, 200}) {
        const QString out = QStringLiteral("%1/v%2.jpg[Q=100]").arg(outDir).arg(size);
        if (QProcess::execute(vips, {src, QStringLiteral("--size"), QString::number(size), QStringLiteral("-o"), out}) != 0)
            return false;
    }
    return true;
}

double timeIt(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    silenceDebugOutput();
    const int runs = argc > 1 ? qMax(1, atoi(argv[1])) : 7;
    QTemporaryDir dir;
    const QString order = dir.path() + QStringLiteral("/server/order/");
    const QString backup = dir.path() + QStringLiteral("/backup/order/");
    const QString vipsOut = dir.path() + QStringLiteral("/vips");
    QDir().mkpath(vipsOut);
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));

    std::printf("generating 6000 x 4000 photos...\n");
    const QImage picture = naturalPhoto(QSize(6000, 4000));
    struct Case { const char *label; int orientation; QString path; };
    QList<Case> cases{{"upright", 1, dir.path() + QStringLiteral("/upright.jpg")},
                      {"orientation 6", 6, dir.path() + QStringLiteral("/turned.jpg")}};
    for (const Case &c : cases) {
        JpegFixture::Exif exif;
        exif.orientation = c.orientation;
        if (!JpegFixture::writeImage(c.path, picture, exif, 92))
            return 1;
        std::printf("  %s: %.1f MB\n", c.label, QFileInfo(c.path).size() / 1e6);
    }
    std::printf("jpegtran: %s; vipsthumbnail: %s\n",
                qPrintable(ImageOperation::findJpegtran().isEmpty() ? QStringLiteral("not found") : ImageOperation::findJpegtran()),
                qPrintable(vips.isEmpty() ? QStringLiteral("not found (apt-get install libvips-tools)") : vips));

    // The import's store as it takes one photo at a time: its three encodes
    // in parallel, the photo weighed against the server root's free space.
    PhotoStore::Options options;
    options.tree = OrderFolderTree(order, backup);
    options.kind = ImportKind::Photos;
    options.freeSpaceRoot = dir.path() + QStringLiteral("/server/");
    options.parallelEncodes = true;

    std::printf("\nper-photo medians over %d runs (ms)\n", runs);
    std::printf("%-14s %10s %10s %10s %12s %12s\n", "photo", "step", "naive", "vips x3", "step/naive", "step/vips");
    for (const Case &c : cases) {
        // Each way runs on its own, one warm-up then the timed runs, as an
        // import does photo after photo.
        QVector<double> step, naive, viz;
        for (int r = 0; r <= runs; ++r) {
            resetTree(order, backup);
            const double ms = timeIt([&] { PhotoStore(options).store(c.path, QStringLiteral("p.jpg")); });
            if (r > 0)
                step << ms;
        }
        for (int r = 0; r <= runs; ++r) {
            resetTree(order, backup);
            const double ms = timeIt([&] { naiveStep(c.path, order, backup, QStringLiteral("p.jpg")); });
            if (r > 0)
                naive << ms;
        }
        for (int r = 0; !vips.isEmpty() && r <= runs; ++r) {
            const double ms = timeIt([&] { vipsStep(vips, c.path, vipsOut); });
            if (r > 0)
                viz << ms;
        }
        const double s = median(step), n = median(naive), v = median(viz);
        std::printf("%-14s %10.1f %10.1f %10.1f %12.2f %12s\n", c.label, s, n, v, s / n,
                    v > 0 ? qPrintable(QString::number(s / v, 'f', 2)) : "-");
    }
    std::printf("\ntarget: upright step/naive <= 0.35 and step/vips < 1\n");
    return 0;
}
