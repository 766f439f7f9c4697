#ifndef THUMBNAILPRELOAD_H
#define THUMBNAILPRELOAD_H

#include <QImage>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVector>

#include <atomic>

// The work-sheet thumbnails of an order's finished photos, without their
// marks, read in the background from the moment the photos are known: every
// photo is decoded scaled down (or its cached 1000-pixel thumbnail read) on
// threads of its own while the run copies. The marks come later, with the
// picture info; the thumbnail job then only draws them. Reading one
// 24-megapixel photo, even scaled, costs far more than copying it.
//
// A finished photo whose 1000-pixel thumbnail is missing from the order's
// "成品缩略图/" folder gets it, as the thumbnail service would make it: read
// at that size, and written by a writer of its own that nobody waits for.
class ThumbnailPreload
{
public:
    // Starts reading `names` of the order folder `orderPath`'s "成品/", each
    // shrunk to fit `size` pixels. `cached`, when given, lists the order's
    // 1000-pixel thumbnail folder: a photo's cached thumbnail is then looked
    // for there only when listed, instead of asking the share for each.
    struct CacheListing {
        bool listed = false;         // not listed: each photo asks the share
        bool folderExists = false;   // when listed: whether the folder is there
        QSet<QString> files;
    };
    ThumbnailPreload(const QString &orderPath, const QStringList &names, int size, CacheListing cached);
    ThumbnailPreload(const QString &orderPath, const QStringList &names, int size);
    // Drops what has not started and waits for the rest.
    ~ThumbnailPreload();

    void cancel();
    // The names it reads, as listed when it was made.
    const QStringList &names() const { return m_names; }
    // Waits for the reads, then gives the shrunk picture of `name` and the
    // size of the picture it was shrunk from. False for a name not read
    // (also one that is no plain file name: it is never opened), or a photo
    // that could not be.
    bool take(const QString &name, QImage *scaled, QSize *sourceSize);

    // Waits until every missing 1000-pixel thumbnail found so far, by any
    // preload, is written.
    static void waitForCacheWrites();

private:
    struct Entry {
        QImage scaled;
        QSize source;
    };
    void read(int index);

    const QString m_orderPath;
    const QStringList m_names;
    const int m_size;
    const CacheListing m_cached;
    QVector<Entry> m_entries;
    std::atomic_bool m_cancelled{false};
    QThreadPool m_pool;
};

#endif // THUMBNAILPRELOAD_H
