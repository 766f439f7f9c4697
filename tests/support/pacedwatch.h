#ifndef PACEDWATCH_H
#define PACEDWATCH_H

#include "sharewatch.h"

#include <QMutex>
#include <QString>

#include <memory>

// A share watch on a slow share whose time passes with the bytes written
// below a folder, and with nothing else: each megabyte written there takes
// `msPerMegabyte`. Each time the watch reads its clock it is also looked at,
// as a job's timer looks at it between two pieces of a copy, and the longest
// wait of a call seen so is kept. So a test sees deterministically how long
// a call waited without moving while a copy went on.
//
//     PacedWatch paced(orderFolder);
//     job.watch = paced.watch();
//     ... store a file of several megabytes ...
//     QVERIFY(paced.longestWait() <= PacedWatch::kPieceMs);
class PacedWatch
{
public:
    // The time of one piece a store copies (1 MB).
    static constexpr qint64 kPieceMs = 10000;

    explicit PacedWatch(const QString &folder);
    PacedWatch(const PacedWatch &) = delete;
    PacedWatch &operator=(const PacedWatch &) = delete;

    std::shared_ptr<ShareWatch> watch() const { return m_watch; }
    // The longest time a call waited without moving, as seen so far.
    qint64 longestWait() const;

private:
    qint64 now();

    const QString m_folder;
    std::shared_ptr<ShareWatch> m_watch;
    mutable QMutex m_mutex;
    qint64 m_longest = 0;
};

#endif // PACEDWATCH_H
