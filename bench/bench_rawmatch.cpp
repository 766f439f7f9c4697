// Naming an order's RAW files after its photos: for every RAW file the photo
// shot at the same second. The download reads each photo's time once per
// download and looks the RAW files' times up (time -> first name); the peer,
// measured in the same run, is the way of scanning the photo folder again for
// every RAW file until a photo of its time turns up, and of walking the
// records again for every RAW file. Prints both times and the ratio, without
// and with the order's "ImageTime.txt" records.
//
//     bench_rawmatch [photos = 2000]
#include "benchcommon.h"
#include "cr2downloadrunnable.h"
#include "samplejpeg.h"
#include "shottimescan.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <random>

namespace {

QDateTime shotAt(int i)
{
    return QDateTime({2026, 5, 7}, {9, 0}).addSecs(i * 3);
}

bool write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The per-file way: the RAW file's time, then the first record of that
// time, else every photo of the folder scanned in listing order until one
// of that time.
QString perFileMatch(const QString &scanDir, const QString &rawPath, const QString &fallback,
                     const QList<ImageTimeFile::Pair> &pairs)
{
    QString time;
    if (!ShotTimeScan::rawScan(rawPath, time))
        return fallback;
    for (const ImageTimeFile::Pair &pair : pairs) {
        if (pair.time == time)
            return pair.name;
    }
    for (const QFileInfo &entry : QDir(scanDir).entryInfoList(QDir::AllEntries, QDir::Unsorted)) {
        if (entry.fileName() == QLatin1String(".") || entry.fileName() == QLatin1String("..") || entry.isDir())
            continue;
        QString photoTime;
        if (ShotTimeScan::rawScan(entry.absoluteFilePath(), photoTime) && photoTime == time)
            return entry.baseName();
    }
    return fallback;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    silenceDebugOutput();
    QTextStream out(stdout);
    const int n = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 2000;
    QTemporaryDir dir;
    const QString photos = dir.filePath(QStringLiteral("照片/"));
    const QString raws = photos + QStringLiteral("新建文件夹/");
    QDir().mkpath(raws);

    // Photos as cameras write them (EXIF time at the start, then the JPEG
    // tables), RAW files shot at the same seconds, stored in another order.
    const QImage picture = naturalPhoto(QSize(64, 48));
    QString records;
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
        order[size_t(i)] = i;
        const QString name = QStringLiteral("507K1023-%1").arg(i + 1, 4, 10, QLatin1Char('0'));
        write(photos + name + QStringLiteral(".jpg"), SampleJpeg::encode(picture, 1, shotAt(i)));
        records += name + QLatin1Char('>') + shotAt(i).toString(QStringLiteral("yy:MM:dd HH:mm:ss")) + QLatin1Char('|');
    }
    std::shuffle(order.begin(), order.end(), std::mt19937(7));
    QStringList rawFiles;
    for (int i = 0; i < n; ++i) {
        rawFiles << raws + QStringLiteral("IMG_%1.CR2").arg(i + 1, 4, 10, QLatin1Char('0'));
        write(rawFiles.last(), SampleJpeg::rawFile(shotAt(order[size_t(i)]), QByteArray(4096, 'r')));
    }
    out << "RAW files named after their photos: " << n << " photos, " << n << " RAW files\n";

    for (const bool withRecords : {false, true}) {
        const QString pairText = withRecords ? records : QString();
        QStringList lookupNames;
        QElapsedTimer timer;
        timer.start();
        CR2DownloadRunnable download({}, photos, dir.filePath(QStringLiteral("local")), pairText);
        for (const QString &raw : qAsConst(rawFiles))
            lookupNames << download.matchByShotTime(photos, raw, QFileInfo(raw).completeBaseName());
        const qint64 lookupMs = std::max<qint64>(1, timer.elapsed());

        const QList<ImageTimeFile::Pair> pairs = ImageTimeFile::parse(pairText);
        QStringList peerNames;
        timer.restart();
        for (const QString &raw : qAsConst(rawFiles))
            peerNames << perFileMatch(photos, raw, QFileInfo(raw).completeBaseName(), pairs);
        const qint64 peerMs = std::max<qint64>(1, timer.elapsed());

        out << (withRecords ? "with ImageTime.txt records:   " : "photo times read from files: ") << "lookup "
            << lookupMs << " ms, per-file scan " << peerMs << " ms, ratio " << QString::number(double(peerMs) / lookupMs, 'f', 1)
            << (lookupNames == peerNames ? "" : "  (NAMES DIFFER)") << "\n";
        out.flush();
    }
    return 0;
}
