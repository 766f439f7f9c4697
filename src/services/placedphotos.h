#ifndef PLACEDPHOTOS_H
#define PLACEDPHOTOS_H

#include "countedfolder.h"
#include "photostore.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class OwedReport;

// The photos an import run placed, as the record of what it owes the back
// end keeps them (OwedReport), and which of them an order folder still
// holds when the report goes after the run: the counts the back end adds up
// are those of files a run added, never of one it found there already or
// replaced.
//
// A photo goes into the record right before its copies take their names
// (PhotoStore::Options::claiming), so a program that ends at any instant
// leaves every copy it placed in the record; the record names each copy with
// the file it is on its volume (Platform::FileId), its size and the times it
// was made and last changed. A name the record holds counts only where the
// folder holds that very file, also once it was written over in place (a
// retoucher saves over it): a copy that never took its name, a name that
// holds nothing (or an empty file a cut placement left) and a file another
// run placed there since (the same photo again included: it is another
// file) count nothing, and neither does a name the record never held.
//
// What cannot be read is unknown, never none (CountedFolder): a listing that
// fails at its start or partway, a root that is missing or not the share it
// was (its identity kept in the record's header, keepRoots), a folder at or
// above the root. Only a folder that is gone while its root is that share
// holds none.
namespace PlacedPhotos {

// What the record keeps of a stored photo: its name in the kind's folder
// where it took a name no file had there, and its backup copy's where that
// did; empty when it added no file. (The form of earlier versions, which
// wrote the photo after it was placed; still read.)
QStringList of(const PhotoStore::Result &result);

// The record's line for a photo's copies about to take their names.
QStringList line(const PhotoStore::Claiming &claiming);
// The store's hook (PhotoStore::Options::claiming) that puts each photo into
// `record` before its copies take their names.
std::function<void(const PhotoStore::Claiming &)> recordInto(std::shared_ptr<OwedReport> record);

// Keeps the roots of the order folders the run places into in `record`'s
// header, as they are now: before its first photo. Calls on the share: for
// a worker.
void keepRoots(OwedReport &record, const QString &serverOrderFolder, const QString &backupOrderFolder);

struct StillThere
{
    int server = 0;
    int backup = 0;
    QStringList serverNames;  // in the order they were placed
    // A folder that cannot be read now (its share not connected or not
    // answering): nothing is known of the photos, the counts say nothing.
    QString unreadable;
};
// Those of `photos` (the record's lines) that `serverFolder` and
// `backupFolder` (the kind's folders of the order) still hold, each folder
// listed once as an order counts its photos, names matched in any letter
// case as the file servers match them and counted once each. A record read
// back is untrusted: only a plain file name of the folder counts (no
// separator, no "..", no device name). `roots`: the server's and the
// backup's root as the record keeps them (none: each folder's own, as it
// stands). An empty folder holds none, and neither does one that is gone
// while its root is the share it was (the order's folder removed); one that
// cannot be listed, at its start or partway, or that is not there with
// nothing above it inside its root (a share not connected, its root renamed
// away), or whose root is not the share it was, is unreadable. Calls on the
// share: for a worker.
StillThere stillThere(const QList<QStringList> &photos, const QString &serverFolder, const QString &backupFolder,
                      const QList<ShareRoot> &roots = {});
// The same for the photos of `record`, with the roots it keeps.
StillThere stillThere(const OwedReport &record, const QString &serverFolder, const QString &backupFolder);

// The lines of `photos` without the copies whose names (in lower case)
// `server` and `backup` hold: a line left naming no copy goes. `changed`
// is set when any copy went.
QList<QStringList> without(const QList<QStringList> &photos, const QSet<QString> &server, const QSet<QString> &backup,
                           bool *changed);
// The names (in lower case) of the copies the lines name, added to `server`
// (the kind's folder) and `backup`.
void namesIn(const QList<QStringList> &photos, QSet<QString> *server, QSet<QString> *backup);

// Every file of `filters` that `serverFolder` and `backupFolder` hold, as
// the record's lines that name each as it is now (a line a copy), listed as
// stillThere() lists them; or the folder that cannot be read. Calls on the
// share: for a worker.
struct Listed
{
    QList<QStringList> photos;
    QString unreadable;
};
Listed listing(const QString &serverFolder, const QString &backupFolder, const QStringList &filters,
               const QList<ShareRoot> &roots = {});

} // namespace PlacedPhotos

#endif // PLACEDPHOTOS_H
