#ifndef IMPORTWRITEPROBE_H
#define IMPORTWRITEPROBE_H

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The write test of a photo root before a batch import: a folder of this
// program's own naming is made in the root and removed again. A share may
// stop answering between the two calls, or the program end while the
// removal waits, and the folder stays; such a folder is removed by a later
// test of the root, so no root fills up with them.
//
// Another computer may be testing the same root right now, with a folder of
// the same naming: a folder's name carries the time it was made (seconds
// since 1970 UTC), as the photo store's temporaries do, and only one made
// over an hour ago counts as left over, since a test takes seconds. A
// folder's own times are the share's clock and go only for the folders of
// earlier versions, whose names carry no time. Only empty folders go.
// Calls on the share: for a worker.
namespace ImportWriteProbe {

// How long a probe folder may be in use before it counts as left over.
constexpr qint64 leftoverAgeSecs = 3600;

struct Outcome
{
    bool written = false;  // the folder could be made in the root
    QString left;          // made, but it could not be removed: its path
};

// Removes the left-over probe folders of `root` (those made at least
// `minAgeSecs` ago), then makes a new one and removes it.
Outcome run(const QString &root, qint64 minAgeSecs = leftoverAgeSecs);

// Removes the probe folders in `root` made at least `minAgeSecs` ago;
// returns those that could not be removed.
QStringList removeLeftovers(const QString &root, qint64 minAgeSecs = leftoverAgeSecs);

// A new probe folder's name: "Vantor-write-test-", the time made, "-" and a
// fresh id.
QString newName();
// Whether a name is a probe folder's, of this version or an earlier one.
bool isProbeName(const QString &name);
// When the probe folder was made as its name records it; -1 for a name of
// an earlier version, which records no time.
qint64 madeAt(const QString &name);

} // namespace ImportWriteProbe

#endif // IMPORTWRITEPROBE_H
