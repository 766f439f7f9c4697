// Times whole order imports through ImportOrderThread (a job for the photos,
// type 0, then one for the finished photos, type 1, of one order) for three
// order sizes, to show costs that grow faster than the number of photos.
// Most photos are small (640 x 480) so that decoding does not hide the file
// work; one in about seventeen is a generated 6000 x 4000 JPEG.
//
// The peer, measured in the same run on the same files, is a plain QFile::copy
// of every photo to as many fresh targets as the import writes (five for a
// photo: backup, store and three thumbnails; four for a finished photo).
// With work that is linear in the number of photos both per-photo times stay
// flat, so the 1000/250 ratios of the two columns should match. Then the
// smallest and the largest order once more with the record of what the run
// owes the back end (OwedReport, a line as each photo is placed), against
// the import without it.
//
//   bench_importorder [largest N] [big photos at largest N] [files]   (default 1000 60)
//   ("files": only the copies into one folder)

#include "fileoperation.h"
#include "pathutil.h"
#include "importordermodel.h"
#include "importorderthread.h"
#include "importfixture.h"
#include "importowedreport.h"
#include "jpegfixture.h"
#include "benchcommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

QJsonObject order()
{
    return QJsonObject{{"orderpayforkey", "B1"}, {"servicetimes", "1"}, {"shotdate", "2024-03-09"},
                       {"wname", "Li"}, {"mname", "Wang"}, {"order_photo_id", "9"}};
}

// The first n camera files: small ones with every seventeenth a big one.
QStringList pickFiles(const QStringList &small, const QStringList &big, int n)
{
    QStringList files;
    int b = 0;
    for (int i = 0; i < n; ++i) {
        if (i % 17 == 16 && b < big.size())
            files << big.at(b++);
        else
            files << small.at(i);
    }
    return files;
}

double secondsOf(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return timer.nsecsElapsed() / 1e9;
}

// One order import of both photo types into fresh roots under `root`, with
// the record of the count owed to the back end when `owed`.
double importRun(const QString &root, const QStringList &photos, const QStringList &finished, bool owed = false)
{
    QDir(root).removeRecursively();
    ImportJob::Targets targets;
    targets.picRoot = root + QStringLiteral("/server/");
    targets.bakPicRoot = root + QStringLiteral("/backup/");
    QDir().mkpath(targets.picRoot);
    QDir().mkpath(targets.bakPicRoot);
    ImportOrderModel model(order());
    model.setFileListOfType(ImportKind::Photos, photos);
    model.setFileListOfType(ImportKind::Finished, finished);
    int stored = 0;
    const double s = secondsOf([&] {
        for (ImportKind type : {ImportKind::Photos, ImportKind::Finished}) {
            ImportJob job = ImportJob::prepare(model, type, targets, nullptr);
            if (owed)
                job.owed = std::make_shared<OwedReport>(ImportOwedReport::header(model, type, ShopContext()));
            ImportOrderThread thread(job);
            QObject::connect(&thread, &ImportOrderThread::hasImportedImgCount, &thread, [&] { ++stored; },
                             Qt::DirectConnection);
            ImportFixture::runToEnd(thread);
        }
    });
    if (stored != photos.size() + finished.size())
        std::fprintf(stderr, "stored %d of %d\n", stored, int(photos.size() + finished.size()));
    return s;
}

double copyRun(const QString &root, const QStringList &photos, const QStringList &finished)
{
    QDir(root).removeRecursively();
    auto folders = [&](const QStringList &names) {
        QStringList out;
        for (const QString &n : names) {
            out << root + QLatin1Char('/') + n + QLatin1Char('/');
            QDir().mkpath(out.last());
        }
        return out;
    };
    const QStringList photoFolders = folders({"b", "p", "t2250", "t1000", "t200"});
    const QStringList fineFolders = folders({"f", "f2250", "f1000", "f200"});
    return secondsOf([&] {
        for (const QString &src : photos) {
            const QString name = src.mid(src.lastIndexOf(QLatin1Char('/')) + 1);
            for (const QString &folder : photoFolders)
                QFile::copy(src, folder + name);
        }
        for (const QString &src : finished) {
            const QString name = src.mid(src.lastIndexOf(QLatin1Char('/')) + 1);
            for (const QString &folder : fineFolders)
                QFile::copy(src, folder + name);
        }
    });
}

// The copy service the import stores every file with, N files into one
// folder, against QFile::copy of the same files to the same names.
double serviceRun(const QString &root, const QStringList &files, bool service)
{
    QDir(root).removeRecursively();
    QDir().mkpath(root);
    return secondsOf([&] {
        for (const QString &src : files) {
            const QString target = root + src.mid(src.lastIndexOf(QLatin1Char('/')) + 1);
            if (service)
                FileOperation::copyFile(src, target, true);
            else
                QFile::copy(src, target);
        }
    });
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    silenceDebugOutput();
    const int largest = argc > 1 ? qMax(4, atoi(argv[1])) : 1000;
    const int bigCount = argc > 2 ? qMax(0, atoi(argv[2])) : 60;
    const bool filesOnly = argc > 3 && qstrcmp(argv[3], "files") == 0;

    QTemporaryDir dir;
    const QString camera = dir.path() + QStringLiteral("/camera/");
    QDir().mkpath(camera);
    std::printf("generating %d photos of 640 x 480 and %d of 6000 x 4000...\n", largest, bigCount);
    // `count` files "<prefix>00001.JPG"... holding `bytes`.
    auto writeFiles = [](const QString &folder, const QString &prefix, const QByteArray &bytes, int count) {
        QStringList files;
        QDir().mkpath(folder);
        for (int i = 0; i < count; ++i) {
            files << folder + prefix + QStringLiteral("%1.JPG").arg(i + 1, 5, 10, QLatin1Char('0'));
            QFile f(files.last());
            if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
                qFatal("cannot write %s", qPrintable(files.last()));
        }
        return files;
    };
    const QByteArray smallJpeg = JpegFixture::encode(naturalPhoto(QSize(640, 480), 1), JpegFixture::Exif(), 92);
    const QStringList small = writeFiles(camera, QStringLiteral("IMG_"), smallJpeg, largest);
    const QStringList big = bigCount <= 0 ? QStringList()
        : writeFiles(camera, QStringLiteral("DSC_"),
                     JpegFixture::encode(naturalPhoto(QSize(6000, 4000), 2), JpegFixture::Exif(), 92), bigCount);

    const QList<int> sizes = filesOnly ? QList<int>() : QList<int>{largest / 4, largest / 2, largest};
    std::printf("\nwhole order (photos + finished photos), per-photo ms\n");
    std::printf("%6s %6s %10s %10s %10s\n", "N", "big", "import", "copy", "import/copy");
    QList<double> perImport, perCopy;
    for (int n : sizes) {
        // Big photos in proportion to the order size, spread through it.
        const int bigHere = int(qint64(bigCount) * n / largest);
        const QStringList photos = pickFiles(small, big.mid(0, bigHere), n);
        const int bigUsed = int(std::count_if(photos.begin(), photos.end(),
                                              [](const QString &p) { return p.contains(QLatin1String("DSC_")); }));
        // The finished photos are the photos again under their own folders.
        const QStringList &finished = photos;
        const double copy = copyRun(dir.path() + QStringLiteral("/copy"), photos, finished);
        const double import = importRun(dir.path() + QStringLiteral("/import"), photos, finished);
        const double total = 2.0 * n;
        perImport << import * 1000 / total;
        perCopy << copy * 1000 / total;
        std::printf("%6d %6d %10.3f %10.3f %10.1f\n", n, bigUsed, perImport.last(), perCopy.last(),
                    perImport.last() / perCopy.last());
    }
    // The big photos are a fixed share of each order, so the work per photo
    // is the same at every size when nothing grows faster than linearly.
    if (!sizes.isEmpty())
        std::printf("\nper-photo time at N=%d over N=%d: import %.2f, plain copies %.2f\n", sizes.last(),
                    sizes.first(), perImport.last() / perImport.first(), perCopy.last() / perCopy.first());

    if (!sizes.isEmpty()) {
        // The records go to the working folder's state folder: here, the
        // bench's own. Its cost per photo stays flat when a photo's record
        // does not grow with the order.
        QDir::setCurrent(dir.path());
        std::printf("\nthe record of the count owed, per-photo ms\n");
        std::printf("%6s %10s %10s %10s\n", "N", "with", "without", "with/without");
        for (int n : {sizes.first(), sizes.last()}) {
            const QStringList photos = pickFiles(small, big.mid(0, int(qint64(bigCount) * n / largest)), n);
            const double without = importRun(dir.path() + QStringLiteral("/import"), photos, photos);
            const double with = importRun(dir.path() + QStringLiteral("/import"), photos, photos, true);
            std::printf("%6d %10.3f %10.3f %10.2f\n", n, with * 1000 / (2.0 * n), without * 1000 / (2.0 * n),
                        with / without);
        }
    }

    // The file work alone: N small files (2 KB, so that writing the bytes
    // does not hide the name work) copied into one folder, median of 3 runs.
    const QList<int> many{largest, 2 * largest, 4 * largest};
    const QStringList tinyFiles =
        writeFiles(dir.path() + QStringLiteral("/tiny/"), QStringLiteral("IMG_"), smallJpeg.left(2048), many.last());
    auto median3 = [&](const QStringList &files, bool service) {
        QList<double> t;
        for (int r = 0; r < 3; ++r)
            t << serviceRun(dir.path() + QStringLiteral("/one/"), files, service);
        std::sort(t.begin(), t.end());
        return t.at(1);
    };
    std::printf("\ncopies of 2 KB files into one folder, per-file us\n");
    std::printf("%6s %14s %12s %10s\n", "N", "copyFile", "QFile::copy", "ratio");
    QList<double> perService, perPlain;
    for (int n : many) {
        const QStringList files = tinyFiles.mid(0, n);
        perPlain << median3(files, false) * 1e6 / n;
        perService << median3(files, true) * 1e6 / n;
        std::printf("%6d %14.1f %12.1f %10.2f\n", n, perService.last(), perPlain.last(),
                    perService.last() / perPlain.last());
    }
    std::printf("\nper-file time at N=%d over N=%d: copyFile %.2f, QFile::copy %.2f\n", many.last(), many.first(),
                perService.last() / perService.first(), perPlain.last() / perPlain.first());

    // The lookup the copies make before each new name: a name that is not
    // there yet, in a folder of N entries, ignoring case.
    std::printf("\nlookups of a missing name in a folder of N entries, per-lookup us\n");
    QList<double> perLookup;
    for (int n : many) {
        const QString folder = dir.path() + QStringLiteral("/lookup%1/").arg(n);
        writeFiles(folder, QStringLiteral("IMG_"), QByteArray(), n);
        const int lookups = 2000;
        int found = 0;
        const double s = secondsOf([&] {
            for (int i = 0; i < lookups; ++i)
                found += !PathUtil::findExisting(folder + QStringLiteral("img_%1(1).jpg").arg(i)).isEmpty();
        });
        perLookup << s * 1e6 / lookups;
        std::printf("%6d %10.2f%s\n", n, perLookup.last(), found ? "  (found some!)" : "");
    }
    std::printf("\nper-lookup time at N=%d over N=%d: %.2f\n", many.last(), many.first(),
                perLookup.last() / perLookup.first());
    return 0;
}
