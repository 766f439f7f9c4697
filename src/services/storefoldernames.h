#ifndef STOREFOLDERNAMES_H
#define STOREFOLDERNAMES_H

#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

// The names in the folders one photo store writes into, each folder listed
// once, when first asked, and kept up to date with what the store itself
// places there. On a share every look-up of a name is a round trip; a store
// placing hundreds of photos asks this instead. A name another computer took
// after the listing is learnt from the no-replace rename that fails on it
// (the store then add()s it).
//
// The stores of this process that write into one folder at once (two
// windows importing into one order) share its listing, so each knows what
// the others placed; the listing goes with the last of them.
//
// An empty file a placement cut short left under a name (EmptyLeftovers) is
// not listed: the name is free for the store, and a copy placed there meets
// the file and takes it.
//
// Names compare ignoring letter case, as the file servers do: an exact match
// wins, else the smallest of the names that match, as PathUtil::findExisting
// answers. Thread-safe.
class StoreFolderNames
{
public:
    StoreFolderNames() = default;
    ~StoreFolderNames();
    StoreFolderNames(const StoreFolderNames &) = delete;
    StoreFolderNames &operator=(const StoreFolderNames &) = delete;

    // The entry of `folder` (ending with its separator) named `name`
    // whatever its letter case, in its own spelling; empty when there is none.
    QString find(const QString &folder, const QString &name);
    // Whether `folder` was there when it was listed (or has had a name
    // added since): an older order tree lacks some thumbnail folders.
    bool isThere(const QString &folder);
    // `name` is in `folder` now (placed by the store, or found taken).
    void add(const QString &folder, const QString &name);
    // `name` left `folder` (a file of the store that was removed again).
    void remove(const QString &folder, const QString &name);

    struct Folder;

private:
    Folder &listed(const QString &folder);

    QMutex m_mutex;
    QHash<QString, std::shared_ptr<Folder>> m_folders;
};

#endif // STOREFOLDERNAMES_H
