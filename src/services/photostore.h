#ifndef PHOTOSTORE_H
#define PHOTOSTORE_H

#include "orderfoldertree.h"
#include "platform.h"

#include <QDateTime>
#include <QList>
#include <QMutex>
#include <QWaitCondition>
#include <QPair>
#include <QSet>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class SameContentIndex;
class StoreFolderNames;

// Stores picked files into one order folder tree: the one place where a
// photo, finished photo, design image or video enters an order folder.
//
// For a photo kind it writes the server copy turned upright (losslessly
// through jpegtran where possible, in memory otherwise, the photo as shot
// when turning fails), the photos' unchanged backup copy, and the three
// thumbnails; for a video kind a plain copy. Every file is written under a
// temporary name in its own folder and renamed into place only when it is
// whole, so a full disk, a stop or a crash leaves the old file or nothing,
// never a part of a photo under its final name.
//
// Names follow one rule per kind (data in kindRule()):
//  - photos: a different photo already stored under the name, in any of its
//    folders and whatever the letter case, is never replaced; the new one
//    takes the next free "name(n).ext". The same photo again (a re-import)
//    is left as it is and counts as stored. The backup copy follows the same
//    rule in the backup "照片/" (the same bytes as the unchanged photo are
//    that photo again, a different photo there stays), so a re-import adds
//    nothing anywhere.
//  - finished photos and design images: a file stored before replaces the
//    old one of its name (the user has agreed to overwrite them), unless the
//    store keeps earlier files (Options::keepsEarlierFiles): then a different
//    file of the name stays unless the user agreed that it goes
//    (Options::mayReplace), and the new one is not stored (KeptEarlier). They
//    are never stored under a numbered name: the product's "picpath" names
//    the file by its own name.
//  - videos: a different clip of the name is never replaced, and the new one
//    is not stored; the same clip again counts as stored.
// A store that keeps each photo once (Options::storedOnce) stores no file
// whose bytes are in the kind's folder already, under whatever name, nor one
// whose bytes it has stored itself: it names the file that holds them.
// Within one store two different picked files never end under one name: the
// second takes a numbered name (or, where earlier files are kept, is not
// stored). Names are reserved atomically across all stores and threads of
// the process.
//
// A listing is old news: the names are chosen from the folders as the store
// listed them and compared what it found, but another computer, a retoucher
// or another program may write into them at any time. Every copy a commit
// places (the photo, the finished copy, the backup and the thumbnails) goes
// by what the store compared under its name: a file there that it did not
// compare (none was listed, or the one listed has another size or time now:
// another file of its size may have taken its place) is compared when it is
// met, and counts as the copy only with the same bytes. Any other file
// stays, and the file is placed as for any different file of the name: a
// photo and its copies take the next free name (what the commit had placed
// under the old one goes), a finished photo, design image or video is not
// stored. Nothing replaces a file the store did not compare, and every copy
// that takes a name without replacing one is placed before any copy
// replaces a file.
//
// An empty file under a name is none (what a placement cut short between
// its claim and its rename left, EmptyLeftovers): the name counts as free,
// and the copy placed there takes it, removing it only while it is still
// empty at that step (Platform::removeEmptyFile). A picked file that is
// empty is no photo, clip or design and is not stored.
//
// One store serves one order folder tree and one kind; several threads may
// store through it at once. Params in, result out:
//
//     PhotoStore store({tree, ImportKind::Photos, alsoFinished, serverRoot});
//     const PhotoStore::Result r = store.store(pickedPath, name);
//     if (r.stored()) ... r.name, r.serverPath ...
//
// A caller that must be able to drop a photo until the last moment (a run
// that is being stopped) uses stage() and then commit() or discard().
class PhotoStore
{
    // What a folder holds under a name (whatever its letter case), against
    // the file that would be written there. An empty file is no file of
    // anybody's: what a placement cut short left (EmptyLeftovers).
    enum class Held { Nothing, Empty, Same, Other };
    // What the store compared under a copy's chosen name: the placing goes
    // by it, never by the listing as it is by then.
    struct Compared
    {
        Held held = Held::Nothing;
        qint64 size = -1;    // the size of the file compared
        QDateTime modified;  // and its last change, as read when compared
        QString name;        // its name, in its own spelling
    };

public:
    // A copy of a photo as it stands under its name once placed: what tells
    // it from another file that takes the name later (the same photo placed
    // again by another run is another file, made at another moment).
    struct Mark
    {
        qint64 size = -1;
        qint64 bornMs = -1;      // when the file was made (ms since 1970 UTC); -1 where no such time is kept
        qint64 modifiedMs = -1;  // its last change
        // The file on its volume (Platform::FileId::text()), which its name
        // takes along and a write over it in place keeps; empty where the
        // file system numbers no files.
        QString id;
    };
    // The copies of a photo about to take names no file had
    // (Options::claiming): the kind's copy and the photo's backup copy.
    struct Claiming
    {
        QString name;        // the kind's copy's name; empty where it takes none now
        Mark mark;
        QString backupName;  // the backup copy's name; empty where it takes none now
        Mark backupMark;
    };

    struct Options
    {
        OrderFolderTree tree;
        ImportKind kind = ImportKind::Photos;
        // Photos also go, as the same upright file, to "成品/" (a shop option).
        bool alsoFinished = false;
        // The volume of this path must hold each photo before any of its bytes
        // are written; empty: no check (videos are never checked).
        QString freeSpaceRoot;
        // Encode a photo's three thumbnails at once on helper threads: for a
        // caller storing one photo at a time. Callers that keep every core
        // busy with photos of their own leave it off.
        bool parallelEncodes = true;
        // A picked file whose bytes equal a file of the kind's folder (the
        // picked file or, for a photo, its upright copy), or a file this
        // store has placed, is not stored again: AlreadyStored. Files are
        // compared by size first and byte for byte only when sizes match.
        bool storedOnce = false;
        // Finished photos and design images: a different file already under
        // the name stays, and the new one is not stored (KeptEarlier), unless
        // its name is in mayReplace. For a caller that asks its user which
        // earlier files may go.
        bool keepsEarlierFiles = false;
        // keepsEarlierFiles: the names (lower case) whose earlier file the
        // user agreed to replace. A file this store placed itself stays.
        QSet<QString> mayReplace;
        // Told on the placing thread right before a copy takes a name no
        // file had (the kind's copy, the backup copy: the copies an order's
        // counts add), with the copies of the photo still to take their
        // names under the names chosen, so that a record of what a run
        // added has each copy from the moment it is there, whatever instant
        // the program ends at. It returns once the record holds them. A name
        // chosen anew (one taken meanwhile) is told again; a copy that then
        // does not take its name leaves the record naming a name that holds
        // no file, or another file, which counts nothing (PlacedPhotos). A
        // copy found there already, or one that replaces a file, is not told.
        std::function<void(const Claiming &)> claiming;
    };

    enum class Status {
        Stored,    // stored, or found already there (the same file again)
        DiskFull,  // too little free space: nothing written
        Failed,    // not stored (see error); nothing under a final name
        Dropped,   // discarded by the caller before it was placed
        AlreadyStored, // storedOnce: the same bytes are in the kind's folder
                       // (name, serverPath); nothing written
        KeptEarlier    // a finished photo or design image: a different file
                       // holds the name (name) and stays, as keepsEarlierFiles
                       // keeps it, or as one the store met only when placing;
                       // nothing written
    };

    struct Result
    {
        Status status = Status::Failed;
        QString name;        // the name it is stored under (numbered when its own was taken)
        QString serverPath;  // the stored file in the kind's folder (local path)
        QString backupPath;  // the photo's backup copy; empty for other kinds
        bool decoded = false;  // thumbnails made from the picture (else copies of the file)
        // The copy took a name no file had: its folder holds one file more
        // (not so for the same file found there, or a file it replaced).
        bool serverAdded = false;
        bool backupAdded = false;
        QString error;
        bool stored() const { return status == Status::Stored; }
    };

    // A file written under temporary names whose final name is reserved but
    // not taken yet. Move-only; one that is neither committed nor discarded
    // is discarded when it goes.
    class Staged
    {
    public:
        Staged() = default;
        Staged(Staged &&other) noexcept;
        Staged &operator=(Staged &&other) noexcept;
        Staged(const Staged &) = delete;
        Staged &operator=(const Staged &) = delete;
        ~Staged();

        QString source() const { return m_source; }
        // DiskFull, Failed, AlreadyStored or KeptEarlier before anything
        // was reserved; Stored while open.
        Status status() const { return m_result.status; }

    private:
        friend class PhotoStore;
        PhotoStore *m_store = nullptr;
        QString m_source;
        Result m_result;
        QString m_serverTemp;     // the kind folder's file (upright for photos)
        QString m_finishedTemp;   // the same in "成品/" (photos with alsoFinished)
        QString m_backupTemp;     // the unchanged photo in the backup "照片/"
        QStringList m_thumbTemps; // 2250, 1000, 200 (the last may be empty)
        QString m_wanted;         // the name asked for
        std::function<void()> m_moved; // told as the work in the order's folders moves on (stage())
        int m_number = 0;         // the chosen name's number, 0 for the name asked for
        QString m_reserved;       // the reservation key of the chosen name
        Compared m_serverFound;   // under the chosen name in the kind's folder
        Compared m_finishedFound; // and in "成品/"
        bool m_asPicked = false;  // the kind's copy holds the picked file's bytes (not turned)
        QString m_backupName;     // the backup copy's name (the photo's, or numbered)
        int m_backupNumber = 0;   // its number, 0 for the photo's own name
        Compared m_backupFound;   // under that name in the backup
        qint64 m_bytes = 0;       // counted against the free space until placed
        Mark m_serverMark;        // the kind's copy as it will stand (Options::claiming)
        Mark m_backupMark;        // and the backup copy
        QSet<QString> m_told;     // the names told to Options::claiming ("s:"/"b:" and the name, lower case)
    };

    explicit PhotoStore(Options options);
    ~PhotoStore();
    PhotoStore(const PhotoStore &) = delete;
    PhotoStore &operator=(const PhotoStore &) = delete;

    const Options &options() const { return m_options; }

    // Whether a file name is one of the store's files in the making (found in
    // an order's folders only while a file is being stored, or after a crash).
    static bool isTemporaryName(const QString &fileName);

    // Removes the temporary files a store cut short (a killed program, a
    // crash) left in the order's folders, those of every kind (an import of
    // one kind killed, the next one of another): never one a store
    // of this process is writing. One made by a process of this computer
    // that has ended goes at once; any other only once made over
    // `minAgeSecs` ago, since another computer (or another program here)
    // may be storing into the same order folder right now. Their owner and
    // age are what this program recorded in their names (StoreTemporaries),
    // not the files' own times, which a copy carries over from its source on
    // Windows; only temporaries of earlier versions, with no time in their
    // names, go by the time they were last written. For a run that stores
    // into the folders, before it or beside it. Returns how many went.
    static constexpr qint64 leftoverAgeSecs = 3600;
    int removeLeftovers(qint64 minAgeSecs = leftoverAgeSecs) const;

    // Writes the thumbnails the photos of the kind's folder lack: a run
    // stopped, or a share that failed, between a photo and its thumbnails,
    // or a photo put there by hand. Each is made from the photo as stored
    // and placed only where no thumbnail of its name is (none is replaced),
    // in the thumbnail folders the tree has (an older one lacks some); a
    // photo that changes while it is read is left for the next time.
    // `keepGoing` is asked before each photo. Returns the photos whose
    // thumbnails could not all be written (nor made: a picture that cannot
    // be decoded, which this process does not read again while it is
    // unchanged). None for the kinds without thumbnails.
    QStringList writeMissingThumbnails(const std::function<bool()> &keepGoing = {});

    // stage() + commit().
    Result store(const QString &source, const QString &name, const Platform::CopySteps &steps = {});

    // Writes everything under temporary names and reserves the final name.
    // `steps` are told on the calling thread each time the work moves on,
    // with the side it waits on next: before each piece (1 MB) of a copy or
    // of a comparison, as a photo is read, turned, its thumbnails written,
    // its name chosen. The picked file is the source; the order's folders
    // (the kind's, the backup's and the thumbnails') are the target; a
    // comparison of the picked file with the order's files and a photo
    // turned by a tool that reads and writes at once are both. A caller that
    // names a share call that does not answer (a video of gigabytes takes
    // minutes on a slow share) says there that its call moved, and names the
    // side it waits on (ShareWatch::Call::copying). They are told, not
    // asked: the file is staged to its end. They come with each file (the
    // store is shared by workers, each with a call of its own) and are told
    // until the file is committed or discarded.
    Staged stage(const QString &source, const QString &name, const Platform::CopySteps &steps = {});
    // Renames the staged files into place.
    Result commit(Staged &staged);
    // Removes the temporary files and frees the name.
    void discard(Staged &staged);

private:
    struct Rule;
    static const Rule &kindRule(ImportKind kind);

    // Chooses the name from its number `from` on.
    bool chooseName(Staged &staged, int from);
    bool chooseOwnName(Staged &staged);
    bool chooseBackupName(Staged &staged, int from);
    // The name placed was found taken: the next free one, for all copies.
    bool chooseAgain(Staged &staged);
    bool syncReplacements(const Staged &staged) const;
    // Looks the name up in its folder and compares what is there with the
    // file that would be written.
    // `moved` is told of each piece compared.
    Compared compare(const QString &written, const QString &folder, const QString &name,
                     const std::function<void()> &moved) const;

    // How placing one copy ended.
    enum class Placing {
        Placed,  // the copy is in its place
        Found,   // the same bytes are there already: they are the copy
        Taken,   // a different file holds the name, and stays
        Failed   // the file system refused
    };
    // A copy placed where nothing was, as its folder, its name there and the
    // temporary it came from (kept until the commit ends): what a commit
    // takes back when it does not end stored.
    struct PlacedFile
    {
        QString folder;
        QString name;
        QString *temp;
    };
    using PlacedFiles = QList<PlacedFile>;
    Placing placeAll(Staged &staged, PlacedFiles *placed);
    // `taking` is told the name right before the copy takes a name no file had.
    using Taking = std::function<void(const QString &name)>;
    Placing place(QString &temp, const QString &folder, const QString &name, const Compared &compared,
                  QString *at, PlacedFiles *placed, const Taking &taking = {});
    // Places a copy under a name it takes as free; a file met there is
    // compared (first, with `meetFirst`).
    Placing claim(QString &temp, const QString &folder, const QString &name, const QString &path, QString *at,
                  PlacedFiles *placed, bool meetFirst, const Taking &taking);
    // Tells Options::claiming of the copies about to take `name` and
    // `backupName` (either may be empty), those not told before.
    void tellClaiming(Staged &staged, const QString &name, const QString &backupName);
    // Removes the empty file under `name` in `folder` while it is empty.
    bool removeEmpty(const QString &folder, const QString &name) const;
    Placing placeBackup(Staged &staged, PlacedFiles *placed);
    void takeBack(PlacedFiles &placed);
    void release(Staged &staged);
    void removeTemps(Staged &staged);
    // Removes one temporary file unless placed, and gives its name free.
    static void dropTemp(QString &temp);
    // A placed temporary: its name is free again, there is nothing to remove.
    static void releaseTemp(QString &temp);
    QString tempIn(const QString &folder) const;
    // The folders a store of any kind writes temporary files into.
    QStringList temporaryFolders() const;
    // storedOnce: `file` holds the bytes of a file of the kind's folder (or
    // of one placed by this store alone): the result says which.
    bool alreadyStored(Staged &staged, const QString &file, bool placedOnly);
    // The kind's thumbnail folders on the server, 2250, 1000 and 200 pixels
    // (the order of Staged::m_thumbTemps); none for videos.
    QStringList thumbFolders() const;
    // The missing thumbnails of the stored photo `name`, one temporary per
    // thumbnail folder (empty where it has its thumbnail): made and placed.
    bool completeThumbnails(const QString &name, QStringList &temps);

    Options m_options;
    OrderFolderTree::KindFolders m_folders;
    QMutex m_mutex;
    QSet<QString> m_taken;  // names (lower case) this store has placed
    std::atomic<qint64> m_inflightBytes{0};
    // storedOnce: a commit's turn to place a photo (takeTurn(), endTurn()).
    bool takeTurn(Staged &staged, const QString &picked);
    void endTurn(const Staged &staged);

    // storedOnce: what the kind's folder holds, and what this store placed;
    // the check and the turn taken are one step under m_placeMutex.
    std::unique_ptr<SameContentIndex> m_content;
    // The names of the folders it writes into, listed once and kept.
    std::unique_ptr<StoreFolderNames> m_names;
    QMutex m_placeMutex;
    // A commit placing now, by its bytes: the picked file and, for a photo
    // turned upright, the upright copy's size (-1 for none).
    struct InPlacing
    {
        const Staged *staged;
        QString picked;
        qint64 pickedSize;
        qint64 uprightSize;
        // The two may hold the same bytes.
        bool mayBeSameAs(const InPlacing &other) const;
    };
    QList<InPlacing> m_inPlacing;
    QWaitCondition m_placingEnded;
};

#endif // PHOTOSTORE_H
