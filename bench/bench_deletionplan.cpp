// Checking the ticked orders before a batch deletion starts: every order's
// folder is resolved on disk and compared with the others (same folder, one
// inside another, one already being deleted). This runs before the window
// answers again, so it must grow with the number of orders, not its square.
// Prints the time for n, 2n and 4n order folders and the ratio 4n / n
// (about 4 when linear, about 16 when every pair is compared).
#include "orderphotodeleter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const int n = argc > 1 ? QString(argv[1]).toInt() : 1000;
    QTemporaryDir dir;
    const QString root = dir.filePath(QStringLiteral("photos"));
    QList<OrderInfo> orders;
    for (int i = 0; i < 4 * n; ++i) {
        OrderInfo o;
        o.checked = true;
        o.orderPhotoId = QString::number(i);
        o.orderPath = root + QStringLiteral("/2026-05/%1/YY%2-1").arg(i % 30 + 1).arg(i);
        QDir().mkpath(o.orderPath);
        orders << o;
    }
    // Another run already deletes some folders.
    QSet<QString> inWork;
    for (int i = 0; i < n; ++i)
        inWork.insert(QDir(root).canonicalPath() + QStringLiteral("/2026-04/%1/ZZ%2-1").arg(i % 30 + 1).arg(i));

    double first = 0;
    double last = 0;
    for (int size : {n, 2 * n, 4 * n}) {
        QElapsedTimer timer;
        timer.start();
        const OrderPhotoDeleter::Plan plan = OrderPhotoDeleter::plan(orders.mid(0, size), {root}, inWork);
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        if (size == n)
            first = ms;
        last = ms;
        out << size << " orders: " << plan.toDelete.size() << " to delete in " << ms << " ms\n";
    }
    out << "ratio 4n / n: " << (first > 0 ? last / first : 0.0) << "\n";
    return 0;
}
