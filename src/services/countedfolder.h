#ifndef COUNTEDFOLDER_H
#define COUNTEDFOLDER_H

#include <QDir>
#include <QFileInfoList>
#include <QJsonValue>
#include <QString>
#include <QStringList>

// The root of the shop's photo tree that an order's folders lie in
// (OrderFolderTree::rootOf), as a record of what an import placed keeps it:
// its path, and what identified it on its share when the record was begun
// (Platform::FileId). A share that is not connected (its empty mount point
// stands in its place), or a root renamed away and another made under its
// name, is not the share it was: what its folders hold then is unknown.
struct ShareRoot
{
    QString path;  // cleaned, without its closing separator
    QString id;    // Platform::FileId::text(); empty where not known (records of earlier versions)

    bool isEmpty() const { return path.isEmpty(); }
    // The root of `orderFolder` as it stands now (empty where its path has
    // no root): a call on the share, for a worker.
    static ShareRoot of(const QString &orderFolder);
    // Whether the root is the share it was: the same identity, where it was
    // known; else a root that can be listed and holds something (an empty
    // mount point holds nothing). Calls on the share.
    bool isTheShare() const;
    QJsonValue toJson() const;
    static ShareRoot fromJson(const QJsonValue &value);
    bool operator==(const ShareRoot &other) const { return path == other.path && id == other.id; }
};

// A folder of an order listed as its counts read it: once, whole or not at
// all (OrderFolderTree::countedListing). What cannot be read is unknown,
// never empty and never short: a folder whose listing fails at its start or
// partway, one on a root that is not the share it was, one that is not there
// with nothing above it inside the root (a share not connected, a root
// renamed away), and anything at or above a root kept. A folder that is not
// there holds nothing only where the order's folder was removed: a folder
// above it, inside its root, can be listed, and the root is the share it
// was.
namespace CountedFolder {

struct Listing
{
    QFileInfoList entries;
    // The folder that could not be read: nothing is known of what it holds.
    QString unreadable;
    bool isKnown() const { return unreadable.isEmpty(); }
};

// `folder`, a kind's folder of an order ("<order folder>/照片/"), listed
// with `nameFilters` and `shown` as OrderFolderTree::countedEntries lists;
// `root` is the root it lies in, as kept (empty: the root of the order
// folder above it, as it stands now). An empty `folder` holds nothing.
// Calls on the share: for a worker.
Listing list(const QString &folder, const QStringList &nameFilters, QDir::Filters shown = {},
             const ShareRoot &root = ShareRoot());

} // namespace CountedFolder

#endif // COUNTEDFOLDER_H
