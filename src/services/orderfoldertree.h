#ifndef ORDERFOLDERTREE_H
#define ORDERFOLDERTREE_H

#include "importkind.h"
#include "platform.h"

#include <QDir>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

// The folder layout of one order on the studio's file servers, kept in one
// place: every tool that names a sub-folder of an order folder takes it from
// here.
//
// Below a server root an order folder is "<yyyy-MM>/<dd>/<booking>-<service
// count>[-<suffix>]/" with sixteen fixed sub-folders, nine of them hidden
// thumbnail folders; the same folder on the backup root holds only "照片/".
// Photos, finished photos and design images each have a folder and three
// thumbnail folders (2250, 1000 and 200 pixels, the last one named "…100");
// trial and retouched videos only a folder.
//
// A value: the order's server folder and backup folder as texts, each ending
// with a separator (either one: the back end writes backslashes).
class OrderFolderTree
{
public:
    // Fixed sub-folders, each ending in "/".
    static const QString photos;       // "照片/": photos as shot
    static const QString raw;          // "照片/新建文件夹/": the camera's RAW files
    static const QString finished;     // "成品/"
    static const QString rejected;     // "汰片/"
    static const QString design;       // "设计/"
    static const QString trialVideos;  // "试拍视频/"
    static const QString fineVideos;   // "精修视频/"

    // The folders one kind writes; the thumbnail folders are empty for videos.
    struct KindFolders
    {
        QString store;
        QString thumb2250;
        QString thumb1000;
        QString thumb200;
        bool hasThumbnails() const { return !thumb1000.isEmpty(); }
        // The folder and its thumbnail folders, in the order a deletion of a
        // photo goes through them.
        QStringList all() const;
    };
    // An N8 directory has no folders of its own here: it writes like
    // retouched videos.
    static KindFolders foldersOf(ImportKind kind);
    // The names (wildcards, any letter case) of the photos in a photo,
    // finished-photo or design folder: what an order counts of a kind and
    // shows as its imported photos, and what has thumbnails.
    static QStringList photoNameFilters();
    // The entries of `folder` that match `nameFilters` (all where there are
    // none) as an order counts and shows them, sorted by name in any letter
    // case, in one listing:
    // without a photo store's files in the making (their leading dot hides
    // nothing on Windows, and jpegtran's output beside one ends in ".jpg"),
    // nor the empty file a placement cut short leaves under a name
    // (EmptyLeftovers). `shown` adds to what the listing shows (QDir::Hidden
    // lists a dotted name as Windows does) or keeps it to files
    // (QDir::Files without QDir::Dirs: told by the listing, not by a look at
    // each entry, a round trip on a share).
    // Listed through Platform::listFolder: whole, or not at all. `look`
    // says which; `entries` holds something only when the listing was
    // whole (Listable).
    struct Counted
    {
        Platform::FolderLook look = Platform::FolderLook::Unreadable;
        QFileInfoList entries;
        bool isWhole() const { return look == Platform::FolderLook::Listable; }
    };
    static Counted countedListing(const QString &folder, const QStringList &nameFilters, QDir::Filters shown = {});
    // The entries of a whole listing; none where the folder could not be
    // listed to its end or is not there. What shows an order's photos, never
    // what counts them for the back end (CountedFolder).
    static QFileInfoList countedEntries(const QString &folder, const QStringList &nameFilters,
                                        QDir::Filters shown = {});

    // The root of the shop's photo tree that the order folder `orderFolder`
    // lies in: three levels above it ("<root>/<yyyy-MM>/<dd>/<order>/"),
    // cleaned, without its closing separator; empty where the path has no
    // such levels.
    static QString rootOf(const QString &orderFolder);

    // Every sub-folder of a server order folder, in the order they are made,
    // and the hidden ones among them.
    static QStringList serverSubFolders();
    static QStringList hiddenSubFolders();
    // The smaller tree the single-order import makes for an order the back
    // end has no folder for: the photo, finished, rejected and design
    // folders, then the nine thumbnail folders (no RAW or video folders).
    static QStringList singleOrderSubFolders();

    OrderFolderTree() = default;
    OrderFolderTree(const QString &serverFolder, const QString &backupFolder);

    // The order folder below a root, "<yyyy-MM>/<dd>/<order name>[-<suffix>]":
    // month and day are the shooting date's "-"-separated sections 0 to 1 and
    // 2 (a time part stays in the day), the names are cleaned for the file
    // system. The date and the name come from the back end and become folder
    // levels, so the date must be a real "yyyy-MM-dd" date (optionally with a
    // " hh:mm[:ss]" time) and the name must not clean to nothing; otherwise
    // the result is empty and `refusal` says why.
    static QString relativePath(const QString &shotDate, const QString &orderFolderName,
                                const QString &folderSuffix, QString *refusal = nullptr);

    // True when `relative`, a path below a photo root with "/" between its
    // levels, is a month folder ("2023-05") or a day folder ("2023-05/07",
    // "2023-05/21 10:00:00") of the tree: folders that hold many orders'.
    static bool isDateFolder(const QString &relative);

    // Why make() made no tree.
    enum class Failure {
        None,
        ServerRoot,  // the server root cannot hold order folders, or cannot be made
        BackupRoot,  // the same for the backup root
        NotMade      // the server order folder does not exist after making it
    };
    // An order's tree to make below its two roots.
    struct Making
    {
        // Each root ends with its separator: the folders are root + relative.
        QString serverRoot;
        QString backupRoot;
        // relativePath() or the caller's own naming; empty: the roots only.
        QString relative;
        QStringList subFolders = serverSubFolders();
        // A missing server root is made with its missing parents; otherwise
        // (and always for the backup root) as one level in an existing folder.
        bool serverRootWithParents = false;
    };
    // Which root cannot hold order folders at all (the root check of
    // SafePath), the server root first; nothing is made. A root from the
    // back end or a share is checked before its order's names are: the
    // order's tree is not wanted there whatever it is called.
    static Failure unusableRoot(const QString &serverRoot, const QString &backupRoot);
    // The one builder of an order's tree: the two roots are checked and made
    // where missing, the server root first, before anything else is made;
    // then the tree of `relative` (create()). The result is empty when a
    // root fails or the server order folder does not exist afterwards, and
    // when only the roots were asked for; `failure` says which.
    static OrderFolderTree make(const Making &making, Failure *failure = nullptr);

    // Makes the tree of `relative` below both roots, one level at a time, and
    // hides the thumbnail folders; single levels that cannot be made are not
    // looked at. The roots must exist. The folders are named root + relative
    // + "/" (plain concatenation: a root is expected to end with its
    // separator); the result is empty when the server order folder does not
    // exist afterwards.
    static OrderFolderTree create(const QString &serverRoot, const QString &backupRoot, const QString &relative,
                                  const QStringList &subFolders = serverSubFolders());
    // The two halves of create(): the server tree with `subFolders` (false
    // when the server order folder does not exist afterwards), and the backup
    // tree, whose order folder holds "照片/" only.
    static bool createServer(const QString &serverRoot, const QString &relative, const QStringList &subFolders);
    static void createBackup(const QString &backupRoot, const QString &relative);

    bool isEmpty() const { return m_server.isEmpty() || m_backup.isEmpty(); }
    QString serverFolder() const { return m_server; }
    QString backupFolder() const { return m_backup; }

    // Local paths of a sub-folder (or file) below the two order folders;
    // folders written with backslashes are real sub-folders here.
    QString serverPath(const QString &sub) const;
    QString backupPath(const QString &sub) const;

private:
    QString m_server;
    QString m_backup;
};

#endif // ORDERFOLDERTREE_H
