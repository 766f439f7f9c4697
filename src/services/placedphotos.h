#ifndef PLACEDPHOTOS_H
#define PLACEDPHOTOS_H

#include "photostore.h"

#include <QList>
#include <QString>
#include <QStringList>

// The photos an import run placed, as the record of what it owes the back
// end keeps them (OwedReport), and which of them an order folder still
// holds when the report goes after the run: the counts the back end adds up
// are those of files a run added, never of one it found there already or
// replaced.
namespace PlacedPhotos {

// What the record keeps of a stored photo: its name in the kind's folder
// where it took a name no file had there, and its backup copy's where that
// did; empty when it added no file.
QStringList of(const PhotoStore::Result &result);

struct StillThere
{
    int server = 0;
    int backup = 0;
    QStringList serverNames;  // in the order they were placed
    // A folder that cannot be read now (its share not connected or not
    // answering): nothing is known of the photos, the counts say nothing.
    QString unreadable;
};
// Those of `photos` (as of() gave them) that `serverFolder` and
// `backupFolder` still hold, each folder listed once as an order counts
// its photos, names matched in any letter case as the file servers match
// them. An empty folder holds none, and neither does one that is not there
// while a folder above it is (the order's folder removed); one that cannot
// be listed, or that is not there with nothing above it (a share not
// connected), is unreadable. Calls on the share: for a worker.
StillThere stillThere(const QList<QStringList> &photos, const QString &serverFolder, const QString &backupFolder);

} // namespace PlacedPhotos

#endif // PLACEDPHOTOS_H
