#ifndef SAMECONTENTINDEX_H
#define SAMECONTENTINDEX_H

#include <QMultiHash>
#include <QMutex>
#include <QString>

#include <functional>

// Finds a file of one folder that holds the same bytes as a given file,
// without reading the folder's files: they are known by their size, and only
// a file of the same size is compared byte by byte. A folder of 2,000 photos
// is listed once, when first asked, and a photo of a size no file there has
// costs nothing more. On a share each size is a round trip: a file whose
// size an index of the process read in the last minutes, still there under
// its name, keeps that size; each size is trusted from the time it was
// read, however often the folder is listed since. Files its owner places later are
// added to it, each with the file it was made from (the picked photo, which
// differs from the placed one when that was turned upright), so either is
// recognised. An empty file is none (what a placement cut short leaves under
// a name): it neither is found nor finds one.
//
// Thread-safe; the comparisons run outside its lock.
class SameContentIndex
{
public:
    // `skip`: names of the folder that are no file of it (files in the making).
    SameContentIndex(QString folder, std::function<bool(const QString &)> skip);

    // The file of the folder, or one added, whose bytes equal `file`'s; empty
    // when there is none. A comparison stops, as found different, once
    // `keepGoing` says no.
    QString find(const QString &file, const std::function<bool()> &keepGoing = {});
    // The same among the files added only.
    QString findAdded(const QString &file);
    // `placed` is in the folder now, made from `madeFrom` (which may be itself).
    void add(const QString &placed, const QString &madeFrom);
    // `placed` is in the folder now, an unchanged copy of `copiedFrom`: it is
    // compared through that file alone, so a folder on a share is not read
    // for it.
    void addCopy(const QString &placed, const QString &copiedFrom);

    // The clock the sizes' ages are told by, in milliseconds: a steady clock
    // unless one is set (an empty one sets it back). For tests, which do not
    // wait ten minutes.
    static void setClock(std::function<qint64()> msNow);

private:
    struct Entry
    {
        QString compareWith;  // a file with the bytes
        QString stored;       // the folder's file it stands for
    };
    QString lookUp(const QString &file, bool addedOnly, const std::function<bool()> &keepGoing = {});
    void listOnce();

    const QString m_folder;
    const std::function<bool(const QString &)> m_skip;
    QMutex m_mutex;
    bool m_listed = false;
    QMultiHash<qint64, Entry> m_listedFiles;
    QMultiHash<qint64, Entry> m_added;
};

#endif // SAMECONTENTINDEX_H
