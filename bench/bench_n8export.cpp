// Times the N8 export of one order's selection result (many small
// layouts and a few large ones) against `cp -r` of the same folder in the same
// run, the same export again into the same folder (every file already there
// and compared), and how long a stop takes to end an export that is copying a
// large file.
//
//     bench_n8export [small files] [large files] [--runs R]

#include "benchcommon.h"
#include "filefixture.h"
#include "n8selectionexport.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Counts the export's steps as its window would word them.
struct Owner
{
    std::atomic<int> messages{0};
};

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}

OrderInfo order(const QString &root)
{
    OrderInfo o;
    o.checked = true;
    o.orderPayForKey = QStringLiteral("B1");
    o.serviceTimes = QStringLiteral("1");
    o.customerName = QStringLiteral("客人");
    o.orderPath = root + QStringLiteral("/orders/B1/");
    o.n8SelectedPath = root + QStringLiteral("/N8\\选版服务器\\[已选]B1");
    o.n8RelativePath = QStringLiteral("B1");
    return o;
}

// Exports into `out` on a thread of its own, as on the run's pool; the time
// from start to the end of the export. With `stopAtLargeCopy`, stops it 20 ms
// into the first large layout and gives the time from the stop to its end.
qint64 exportOnce(const QString &root, const QString &out, Owner &owner, bool stopAtLargeCopy, qint64 *stopWait)
{
    N8SelectionExport::Request request;
    request.folder = out;
    request.orders = {order(root)};
    StopToken stop;
    QSemaphore largeCopy;
    std::unique_ptr<QThread> exporting(QThread::create([&] {
        N8SelectionExport::run(request, stop, nullptr, [&](const N8SelectionExport::Step &step) {
            ++owner.messages;
            if (step.kind == N8SelectionExport::Step::Kind::File && step.file.endsWith(QStringLiteral(".psd")))
                largeCopy.release();
        });
    }));
    QElapsedTimer stopClock;
    QElapsedTimer clock;
    clock.start();
    exporting->start();
    if (stopAtLargeCopy && largeCopy.tryAcquire(1, 600000)) {
        // In the middle of its copy.
        QThread::msleep(20);
        if (exporting->isRunning()) {
            stopClock.start();
            stop.stop();
        }
    }
    exporting->wait();
    const qint64 ns = clock.nsecsElapsed();
    if (stopWait)
        *stopWait = stopClock.isValid() ? stopClock.nsecsElapsed() : -1;
    return ns;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    silenceDebugOutput();
    QStringList args = app.arguments().mid(1);
    int runs = 3;
    const int runsAt = args.indexOf(QStringLiteral("--runs"));
    if (runsAt >= 0 && runsAt + 1 < args.size()) {
        runs = qMax(1, args.at(runsAt + 1).toInt());
        args.erase(args.begin() + runsAt, args.begin() + runsAt + 2);
    }
    const int small = args.value(0, QStringLiteral("2000")).toInt();
    const int large = args.value(1, QStringLiteral("4")).toInt();

    QTemporaryDir dir;
    const QString root = dir.path();
    const QString result = root + QStringLiteral("/N8/选版服务器/[已选]B1/选版结果/");
    QByteArray smallBytes(256 * 1024, 'n');
    QByteArray largeBytes(256 * 1024 * 1024, 'p');
    FileFixture::write(result + QStringLiteral("选版.ok"), "ok");
    for (int i = 0; i < small; ++i)
        FileFixture::write(result + QStringLiteral("版面/P%1.jpg").arg(i, 5, 10, QLatin1Char('0')), smallBytes);
    for (int i = 0; i < large; ++i)
        FileFixture::write(result + QStringLiteral("L%1.psd").arg(i), largeBytes);
    largeBytes.clear();

    const qint64 totalBytes = qint64(small) * smallBytes.size() + qint64(large) * 256 * 1024 * 1024;
    std::printf("selection: %d files of 256 KB, %d of 256 MB (%.1f GB)\n", small, large, totalBytes / 1e9);

    QList<qint64> exportNs, againNs, cpNs;
    int messages = 0;
    for (int run = 0; run < runs; ++run) {
        const QString out = root + QStringLiteral("/out%1").arg(run);
        QDir().mkpath(out);
        Owner owner;
        exportNs << exportOnce(root, out, owner, false, nullptr);
        messages = owner.messages;
        Owner again;
        againNs << exportOnce(root, out, again, false, nullptr);

        const QString peer = root + QStringLiteral("/cp%1").arg(run);
        QElapsedTimer clock;
        clock.start();
        QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-r"), result, peer});
        cpNs << clock.nsecsElapsed();
        QDir(out).removeRecursively();
        QDir(peer).removeRecursively();
    }
    const double files = small + large;
    std::printf("export: %.3f ms per file, %.0f MB/s, %d steps told to the window\n",
                median(exportNs) / 1e6 / files, totalBytes / (median(exportNs) / 1e9) / 1e6, messages);
    std::printf("again:  %.3f ms per file, every file compared with the one exported before\n",
                median(againNs) / 1e6 / files);
    std::printf("cp -r:  %.3f ms per file\n", median(cpNs) / 1e6 / files);
    std::printf("ratio export / cp: %.2f\n", double(median(exportNs)) / double(median(cpNs)));

    // A stop while a large layout is copied: how long until the export has ended.
    QList<qint64> stopNs;
    for (int run = 0; run < runs; ++run) {
        const QString out = root + QStringLiteral("/stop%1").arg(run);
        QDir().mkpath(out);
        Owner owner;
        qint64 wait = -1;
        exportOnce(root, out, owner, true, &wait);
        if (wait >= 0)
            stopNs << wait;
        QDir(out).removeRecursively();
    }
    std::printf("stop to end: %.1f ms (median of %d)\n", median(stopNs) / 1e6, int(stopNs.size()));
    return 0;
}

