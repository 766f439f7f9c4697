// Times the placing of photos into one order on a share that answers each
// file-system call slowly (the simulated share, default 20 ms per call): the
// batch import's order thread with a worker per core, and the single-order
// import's store (each photo stored once) on a pool of as many workers. The
// peer, measured in the same run on the same photos, is the same work with
// one worker: on a slow share the workers spend their time waiting on calls,
// so with nothing that makes one photo wait for another's calls the run with
// W workers takes about 1/W of the one-worker time.
//
// Per case: the calls on the share per photo, the photos placed per second
// and the ratio of the W-worker rate to the one-worker rate. Each import keeps
// the record of what it owes the back end, as the program does. The photos
// are small (640 x 480) and distinct, so the calls and not the encodes make
// the time.
//
//   bench_storeplacing [photos] [ms per call] [workers]   (default 48 20 8)

#include "benchcommon.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importorderthread.h"
#include "importowedreport.h"
#include "jpegfixture.h"
#include "owedreport.h"
#include "photostore.h"
#include "placedphotos.h"
#include "simulatedshare.h"
#include "singleimportphotoworker.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QThreadPool>

#include <atomic>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

struct Measured
{
    double seconds = 0;
    int placed = 0;
    quint64 calls = 0;
};

Measured measure(const std::function<int()> &work)
{
    SimulatedShare::resetCounts();
    QElapsedTimer timer;
    timer.start();
    Measured m;
    m.placed = work();
    m.seconds = timer.nsecsElapsed() / 1e9;
    m.calls = SimulatedShare::otherThreadCalls() + SimulatedShare::windowThreadCalls();
    return m;
}

void freshRoots(const QString &share)
{
    QDir(share).removeRecursively();
    QDir().mkpath(share + QStringLiteral("/server/"));
    QDir().mkpath(share + QStringLiteral("/backup/"));
}

// The batch import of the photos as one order, through its order's work.
int batchImport(const QString &share, const QStringList &photos, int workers)
{
    ImportJob::Targets targets;
    targets.picRoot = share + QStringLiteral("/server/");
    targets.bakPicRoot = share + QStringLiteral("/backup/");
    ImportOrderModel model(QJsonObject{{"orderpayforkey", "P1"}, {"servicetimes", "1"},
                                       {"shotdate", "2024-03-09"}, {"order_photo_id", "7"}});
    model.setFileListOfType(ImportKind::Photos, photos);
    ImportJob job = ImportJob::prepare(model, ImportKind::Photos, targets, nullptr);
    job.owed = std::make_shared<OwedReport>(ImportOwedReport::header(model, ImportKind::Photos, ShopContext()));
    ImportOrderThread thread(job);
    std::atomic<int> stored{0};
    QObject::connect(&thread, &ImportOrderThread::hasImportedImgCount, &thread, [&] { ++stored; },
                     Qt::DirectConnection);
    ImportFixture::runToEnd(thread, workers);
    job.owed->drop();
    return stored;
}

// The single-order import's store: each photo stored once, on a pool.
int singleImport(const QString &share, const QStringList &photos, int workers)
{
    const QString order = share + QStringLiteral("/server/o/");
    const QString backup = share + QStringLiteral("/backup/o/");
    for (const char *sub : {"照片", "thumbnail", "thumbnail100", "thumbnail2250"})
        QDir().mkpath(order + QString::fromUtf8(sub));
    QDir().mkpath(backup + QStringLiteral("照片"));
    OwedReport::Header header;
    header.tool = QStringLiteral("bench");
    header.orderId = header.label = QStringLiteral("P1");
    auto owed = std::make_shared<OwedReport>(header);
    PhotoStore::Options options = SingleImportPhotoWorker::storeOptions(order, backup, ImportKind::Photos);
    options.claiming = PlacedPhotos::recordInto(owed);
    auto store = std::make_shared<PhotoStore>(options);
    std::atomic<int> stored{0};
    QThreadPool pool;
    pool.setMaxThreadCount(workers);
    for (int i = 0; i < photos.size(); ++i) {
        const QString photo = photos.at(i);
        const QString name = QStringLiteral("P1-%1.jpg").arg(i + 1, 3, 10, QLatin1Char('0'));
        pool.start([store, photo, name, &stored] {
            if (store->store(photo, name).stored())
                ++stored;
        });
    }
    pool.waitForDone();
    owed->drop();
    return stored;
}

} // namespace

int main(int argc, char **argv)
{
    SimulatedShare::preloadOrReexec(argc, argv);
    QCoreApplication app(argc, argv);
    silenceDebugOutput();
    const int count = argc > 1 ? qMax(2, atoi(argv[1])) : 48;
    const int msPerCall = argc > 2 ? qMax(0, atoi(argv[2])) : 20;
    const int workers = argc > 3 ? qMax(2, atoi(argv[3])) : 8;
    if (!SimulatedShare::available()) {
        std::fprintf(stderr, "the simulated share is not preloaded\n");
        return 1;
    }
    QTemporaryDir dir;
    QDir::setCurrent(dir.path());  // the records go to the bench's own state folder
    const QString camera = dir.path() + QStringLiteral("/camera/");
    const QString share = dir.path() + QStringLiteral("/share");
    QDir().mkpath(camera);
    QStringList photos;
    for (int i = 0; i < count; ++i) {
        photos << camera + QStringLiteral("IMG_%1.JPG").arg(i + 1, 4, 10, QLatin1Char('0'));
        QFile f(photos.last());
        const QByteArray bytes = JpegFixture::encode(naturalPhoto(QSize(640, 480), quint32(i + 1)), {}, 90);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(photos.last()));
    }

    std::printf("%d photos of 640 x 480 placed on a share answering each call in %d ms\n", count, msPerCall);
    std::printf("%-22s %8s %10s %14s %14s %10s\n", "import", "workers", "seconds", "calls/photo", "photos/s",
                "speed-up");
    using Import = int (*)(const QString &, const QStringList &, int);
    const QList<QPair<const char *, Import>> imports{{"batch (order thread)", &batchImport},
                                                     {"single order (store)", &singleImport}};
    for (const auto &import : imports) {
        Measured one, many;
        for (const int w : {1, workers}) {
            freshRoots(share);
            SimulatedShare::Scope onShare(share, msPerCall * 1000);
            const Measured m = measure([&] { return import.second(share, photos, w); });
            (w == 1 ? one : many) = m;
            if (m.placed != count)
                std::fprintf(stderr, "placed %d of %d\n", m.placed, count);
            const double rate = m.placed / m.seconds;
            std::printf("%-22s %8d %10.2f %14.1f %14.2f %10s\n", import.first, w, m.seconds,
                        double(m.calls) / qMax(1, m.placed), rate,
                        w == 1 ? "1.00" : qPrintable(QString::number(rate / (one.placed / one.seconds), 'f', 2)));
            std::fflush(stdout);
        }
    }
    std::printf("\ntarget: speed-up near the number of workers (the placing holds no photo behind another)\n");
    return 0;
}
