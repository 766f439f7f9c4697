#ifndef IMPORTCOUNTS_H
#define IMPORTCOUNTS_H

#include "importkind.h"

#include <QString>

// What a batch import counts in an order's folders: the files of a type in
// the server and backup folders (what the reports to the back end carry) and
// the count an order keeps of its type, each as a count of the order reads
// the folder (CountedFolder: a store's file in the making, or the empty file
// a placement cut short leaves under a name, is none). A folder that cannot
// be read (a listing that fails at its start or partway, a share not
// connected) gives no count: it is unknown, never 0. Plain functions of the
// folders; the folders are on the studio's shares, so a window has them
// counted on a worker and takes the answer.
namespace ImportCounts {

// The files of one folder, or the folder that could not be read.
struct Count
{
    int files = 0;
    QString unreadable;
    bool isKnown() const { return unreadable.isEmpty(); }
};

struct Counts
{
    int server = 0;
    int backup = 0;
    // The order's count of the type's files in its server folder, or -1
    // where the order keeps none (no folder yet, a video folder missing) or
    // it cannot be read.
    int selected = -1;
    // A folder that could not be read: `server` and `backup` say nothing.
    QString unreadable;
    bool isKnown() const { return unreadable.isEmpty(); }
};

Count jpgFiles(const QString &dir);
Count videoFiles(const QString &dir);

// The server and backup counts of `type` in an order's folders (each with or
// without its closing separator, empty for none), and its kept count.
Count server(const QString &serverFolder, ImportKind type);
Count backup(const QString &backupFolder, ImportKind type);
int selected(const QString &serverFolder, ImportKind type);
Counts of(const QString &serverFolder, const QString &backupFolder, ImportKind type);

} // namespace ImportCounts

#endif // IMPORTCOUNTS_H
