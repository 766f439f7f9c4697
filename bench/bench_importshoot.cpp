// Times the import of a whole shoot: one order, photos as shot (type 0), on
// generated camera-like 24-megapixel JPEGs (6000 x 4000, distinct content per
// photo, about 8 MB each, one in four stored sideways with orientation 6).
//
// Measured in the same run, on the same files, for each number of cores:
//  - import: ImportOrderThread storing the order (server copy upright, backup
//    copy, three thumbnails, the record of the count owed to the back end),
//    in a process of its own on those cores;
//  - floor:  the plain copies of the same files to the two full-size
//            targets, one photo after the other (cp), and the same copies
//            spread over the cores (`xargs -P <cores>`, "floor -P");
//  - peer:   per photo the two copies and vipsthumbnail to the three sizes,
//            `xargs -P <cores>`.
// Per-photo wall times (and the import's processor time per photo, which a
// busy machine does not change), the ratios, the time 1,000 such photos would take and
// the peak memory of the import (its process and its jpegtran processes,
// sampled) are printed with the machine's load. Everything written goes to a
// temporary folder that is removed at the end.
//
//   bench_importshoot [photos] [cores,...] [folder]     (default 96 8,4,2 $TMPDIR)

#include "benchcommon.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importorderthread.h"
#include "importowedreport.h"
#include "jpegfixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <sys/resource.h>
#include <cstdio>
#include <thread>

namespace {

const QSize kPhotoSize(6000, 4000);

// A camera-like picture: smooth light and shapes that differ per photo, with
// sensor-like grain, so that it compresses to about 8 MB at quality 93.
QImage cameraPhoto(quint32 seed)
{
    QImage image(kPhotoSize, QImage::Format_RGB32);
    const int w = kPhotoSize.width();
    const int h = kPhotoSize.height();
    const double phase = seed * 0.37;
    QVector<int> colR(w), colG(w), colB(w), rowR(h), rowG(h), rowB(h);
    for (int x = 0; x < w; ++x) {
        colR[x] = int(60 * qSin(x / (240.0 + seed % 50) + phase));
        colG[x] = int(50 * qSin(x / 410.0 - phase));
        colB[x] = int(45 * qCos(x / (90.0 + seed % 30) + phase));
    }
    for (int y = 0; y < h; ++y) {
        rowR[y] = int(127 + 50 * qCos(y / 170.0 + phase));
        rowG[y] = int(127 + 40 * qSin(y / (300.0 + seed % 70)));
        rowB[y] = int(127 + 35 * qSin(y / 260.0 - phase));
    }
    quint32 state = 2463534242u ^ (seed * 2654435761u);
    for (int y = 0; y < h; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            state ^= state << 13;
            state ^= state >> 17;
            state ^= state << 5;
            const int grain = int(state % 25) - 12;
            line[x] = qRgb(qBound(0, rowR[y] + colR[x] + grain, 255),
                           qBound(0, rowG[y] + colG[x] + grain / 2 + int((state >> 8) & 15) - 8, 255),
                           qBound(0, rowB[y] + colB[x] + int((state >> 16) & 15) - 8, 255));
        }
    }
    return image;
}

QStringList generate(const QString &folder, int count)
{
    QDir().mkpath(folder);
    QStringList paths;
    for (int i = 0; i < count; ++i)
        paths << folder + QStringLiteral("DSC_%1.JPG").arg(i + 1, 5, 10, QLatin1Char('0'));
    std::atomic<int> next{0};
    QThreadPool pool;
    for (int t = 0; t < QThread::idealThreadCount(); ++t) {
        pool.start([&] {
            for (int i = next++; i < count; i = next++) {
                JpegFixture::Exif exif;
                exif.orientation = i % 4 == 3 ? 6 : 1;
                if (!JpegFixture::writeImage(paths.at(i), cameraPhoto(quint32(i + 1)), exif, 93))
                    qFatal("cannot write %s", qPrintable(paths.at(i)));
            }
        });
    }
    pool.waitForDone();
    return paths;
}

QString loadText()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(QLatin1Char(' '), 0, 2)
                                       : QStringLiteral("?");
}

// Resident memory of a process and all its descendants, in kB.
qint64 treeRssKb(qint64 root)
{
    QHash<qint64, qint64> parent;
    QHash<qint64, qint64> rss;
    for (const QString &entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        bool ok = false;
        const qint64 pid = entry.toLongLong(&ok);
        if (!ok)
            continue;
        QFile status(QStringLiteral("/proc/%1/status").arg(pid));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("PPid:"))
                parent[pid] = line.mid(5).trimmed().toLongLong();
            else if (line.startsWith("VmRSS:"))
                rss[pid] = line.mid(6).trimmed().split(' ').first().toLongLong();
        }
    }
    qint64 total = 0;
    for (auto it = rss.cbegin(); it != rss.cend(); ++it) {
        for (qint64 p = it.key(); p > 1; p = parent.value(p, 0)) {
            if (p == root) {
                total += it.value();
                break;
            }
        }
    }
    return total;
}

struct Timed
{
    double seconds = 0;
    qint64 peakKb = 0;
    QByteArray output;
};

// Runs a program to its end on the first `cores` cores, sampling the memory
// of its process tree.
Timed runOnCores(int cores, const QString &program, const QStringList &arguments, const QByteArray &input = {})
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(QStringLiteral("taskset"),
                  QStringList{QStringLiteral("-c"), QStringLiteral("0-%1").arg(cores - 1), program} + arguments);
    if (!process.waitForStarted())
        qFatal("cannot start %s", qPrintable(program));
    process.write(input);
    process.closeWriteChannel();
    Timed timed;
    while (!process.waitForFinished(50))
        timed.peakKb = qMax(timed.peakKb, treeRssKb(process.processId()));
    timed.seconds = timer.nsecsElapsed() / 1e9;
    timed.output = process.readAllStandardOutput();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qFatal("%s failed", qPrintable(program));
    return timed;
}

void clearFolder(const QString &folder)
{
    QDir(folder).removeRecursively();
    QProcess::execute(QStringLiteral("sync"), {});
}

// The child: imports the listed photos as one order and prints its own wall time.
int importChild(const QString &list, const QString &root)
{
    QFile f(list);
    if (!f.open(QIODevice::ReadOnly))
        return 2;
    const QStringList photos = QString::fromUtf8(f.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ImportJob::Targets targets;
    targets.picRoot = root + QStringLiteral("/server/");
    targets.bakPicRoot = root + QStringLiteral("/backup/");
    QDir().mkpath(targets.picRoot);
    QDir().mkpath(targets.bakPicRoot);
    ImportOrderModel model(QJsonObject{{"orderpayforkey", "S1"}, {"servicetimes", "1"}, {"shotdate", "2024-03-09"},
                                       {"order_photo_id", "1"}});
    model.setFileListOfType(ImportKind::Photos, photos);
    ImportJob job = ImportJob::prepare(model, ImportKind::Photos, targets, nullptr);
    // As the program imports: with the record of what the run owes the back
    // end, kept in the state folder (here, the bench's own).
    QDir::setCurrent(root);
    job.owed = std::make_shared<OwedReport>(ImportOwedReport::header(model, ImportKind::Photos, ShopContext()));
    ImportOrderThread thread(job);
    int stored = 0;
    QObject::connect(&thread, &ImportOrderThread::hasImportedImgCount, &thread, [&] { ++stored; },
                     Qt::DirectConnection);
    QElapsedTimer timer;
    timer.start();
    ImportFixture::runToEnd(thread);
    // Processor time of the import and its jpegtran processes.
    struct rusage self, children;
    getrusage(RUSAGE_SELF, &self);
    getrusage(RUSAGE_CHILDREN, &children);
    auto seconds = [](const timeval &t) { return t.tv_sec + t.tv_usec / 1e6; };
    const double cpu = seconds(self.ru_utime) + seconds(self.ru_stime) + seconds(children.ru_utime)
                       + seconds(children.ru_stime);
    std::printf("%d %.3f %.3f\n", stored, timer.nsecsElapsed() / 1e9, cpu);
    return stored == photos.size() ? 0 : 1;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    silenceDebugOutput();
    const QStringList args = app.arguments();
    if (args.size() == 4 && args.at(1) == QLatin1String("--import-child"))
        return importChild(args.at(2), args.at(3));

    const int count = args.size() > 1 ? qMax(4, args.at(1).toInt()) : 96;
    QList<int> coreCounts;
    for (const QString &c : (args.size() > 2 ? args.at(2) : QStringLiteral("8,4,2")).split(QLatin1Char(',')))
        coreCounts << qBound(1, c.toInt(), QThread::idealThreadCount());
    QTemporaryDir dir(args.size() > 3 ? args.at(3) + QStringLiteral("/shoot-XXXXXX") : QString());
    if (!dir.isValid())
        qFatal("no temporary folder");
    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    if (vips.isEmpty())
        qFatal("vipsthumbnail missing (apt-get install libvips-tools)");

    std::printf("generating %d photos of 6000 x 4000 (one in four with orientation 6)...\n", count);
    std::fflush(stdout);
    const QStringList photos = generate(dir.path() + QStringLiteral("/camera/"), count);
    qint64 bytes = 0;
    for (const QString &p : photos)
        bytes += QFileInfo(p).size();
    std::printf("average photo %.1f MB, %.1f GB in all\n", bytes / 1e6 / count, bytes / 1e9);

    const QString list = dir.path() + QStringLiteral("/photos.txt");
    {
        QFile f(list);
        f.open(QIODevice::WriteOnly);
        f.write(photos.join(QLatin1Char('\n')).toUtf8() + '\n');
    }
    const QString out = dir.path() + QStringLiteral("/out");
    // The peers run a shell line per photo: $1 the output folder, $2 the photo.
    const QString copies = QStringLiteral("cp \"$2\" \"$1/server/\" && cp \"$2\" \"$1/backup/\"");
    const QString thumbs = QStringLiteral(" && for s in 2250 1000 200; do \"%1\" \"$2\" --size $s"
                                          " -o \"$1/t$s/%s.jpg[Q=100]\" || exit 1; done")
                               .arg(vips);
    auto xargsPeer = [&](int cores, const QString &script, const QStringList &folders) {
        clearFolder(out);
        for (const QString &f : folders)
            QDir().mkpath(out + QLatin1Char('/') + f);
        return runOnCores(cores, QStringLiteral("xargs"),
                          {QStringLiteral("-P"), QString::number(cores), QStringLiteral("-n"), QStringLiteral("1"),
                           QStringLiteral("sh"), QStringLiteral("-c"), script, QStringLiteral("peer"), out},
                          photos.join(QLatin1Char('\n')).toUtf8() + '\n');
    };

    std::printf("\nper-photo wall time (ms), %d photos; the load average before each row\n", count);
    std::printf("%5s %9s %9s %9s %9s %9s %10s %10s %12s %9s  %s\n", "cores", "import", "cpu", "floor", "floor -P",
                "peer", "imp/floor", "imp/peer", "1000 photos", "peak MB", "load");
    for (int cores : coreCounts) {
        const QString load = loadText();
        const Timed floor = xargsPeer(1, copies, {QStringLiteral("server"), QStringLiteral("backup")});
        const Timed floorP = xargsPeer(cores, copies, {QStringLiteral("server"), QStringLiteral("backup")});
        const Timed peer = xargsPeer(cores, copies + thumbs,
                                     {QStringLiteral("server"), QStringLiteral("backup"), QStringLiteral("t2250"),
                                      QStringLiteral("t1000"), QStringLiteral("t200")});
        clearFolder(out);
        const Timed import =
            runOnCores(cores, app.applicationFilePath(), {QStringLiteral("--import-child"), list, out});
        const QList<QByteArray> reported = import.output.trimmed().split(' ');
        const double importSeconds = reported.value(1).toDouble();
        const double cpuPerPhoto = reported.value(2).toDouble() * 1000 / count;
        clearFolder(out);
        const double perImport = importSeconds * 1000 / count;
        const double perFloor = floor.seconds * 1000 / count;
        const double perFloorP = floorP.seconds * 1000 / count;
        const double perPeer = peer.seconds * 1000 / count;
        // Per-photo milliseconds times 1,000 photos are seconds.
        std::printf("%5d %9.1f %9.1f %9.1f %9.1f %9.1f %10.2f %10.2f %10.1f s %9.0f  %s\n", cores, perImport,
                    cpuPerPhoto, perFloor, perFloorP, perPeer, perImport / perFloor, perImport / perPeer, perImport,
                    import.peakKb / 1024.0, qPrintable(load));
        std::fflush(stdout);
    }
    std::printf("\ntarget on 8 cores: import <= 4 x floor, import < peer, 1000 photos <= 60 s, peak <= 2048 MB\n");
    return 0;
}
