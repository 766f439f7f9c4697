#ifndef THUMBNAILTHREAD1_H
#define THUMBNAILTHREAD1_H

#include "photostore.h"
#include "windowrelay.h"

#include <QPixmap>
#include <QRunnable>
#include <QString>

#include <atomic>
#include <memory>

// What the workers of the single-order import report to their window, on the
// window's thread. Each mode of ThumbnailThread1 has its report; a receiver
// takes those of the workers it starts.
class SingleImportWorkerReceiver
{
public:
    virtual ~SingleImportWorkerReceiver() = default;
    // Import: the photo's shooting-time record ("" for none).
    virtual void onFinishImportImage(QString /*imageTime*/) {}
    // Import, for a window that learns what became of the photo: stored under
    // storedName (an empty failure) or why not, and whether the order held
    // its bytes already (under storedName), in which case nothing was stored.
    // A window that does not take it gets onFinishImportImage.
    virtual void onImportOutcome(QString imageTime, QString /*source*/, QString /*storedName*/,
                                 QString /*failure*/, bool /*alreadyThere*/)
    {
        onFinishImportImage(imageTime);
    }
    // Icon: the square icon of row `index`.
    virtual void updateThumbIcon(int /*index*/, QPixmap /*pic*/) {}
    // Folder check: whether the folder exists.
    virtual void onIsPathExist(bool /*exist*/) {}
};

// The pool worker of the single-order import window. One worker does one
// small job off the window's thread and reports by calling one of the
// window's SingleImportWorkerReceiver methods, queued:
//  - import: one photo of a run goes into the order folder through the
//    photo store (upright on the server with its three thumbnails, as shot
//    on the backup for photos; never in place of a different photo the user
//    did not agree to replace, and not at all when the kind's folder holds
//    its bytes already), and its shooting time becomes an "ImageTime.txt"
//    record -> onImportOutcome;
//  - icon: one picture becomes a square icon -> updateThumbIcon;
//  - folder check: whether a folder exists -> onIsPathExist.
// A worker reports through the relay its window holds (WindowRelay::of,
// taken when the worker is made), so only while that relay is not cut. The
// pool deletes the worker after run().
class ThumbnailThread1 : public QRunnable
{
public:
    enum Mode { Import = 1, Icon = 2, Check = 3 };

    // Import mode (`size` is not read).
    ThumbnailThread1(QString srcPath, QString newName, QString orderPath, QString orderBakPath,
                     RelayTo<SingleImportWorkerReceiver> window, int size);
    // Icon mode: the picture at `iconPath` for row `index`, `size` pixels square.
    ThumbnailThread1(QString iconPath, int index, RelayTo<SingleImportWorkerReceiver> window, int size);
    // Folder-check mode.
    ThumbnailThread1(QString checkPath, RelayTo<SingleImportWorkerReceiver> window);
    ~ThumbnailThread1() override;

    void run() override;

    // The import's shooting-time scan (see ShotTimeScan::importScan).
    static bool getPicShotTime(QString path, QString &time);

    // What a window adds to the plain constructors.
    // The kind of its run (photos unless set).
    void setKind(ImportKind kind) { m_kind = kind; }
    // The store of its run, shared by the run's workers (else one of its own).
    void setStore(std::shared_ptr<PhotoStore> store) { m_store = std::move(store); }
    // How the single-order import stores: each photo once, and no earlier
    // file of a name is replaced but those the user agreed to.
    static PhotoStore::Options storeOptions(const QString &orderPath, const QString &orderBakPath, ImportKind kind);
    // Set once the run is stopped: an import worker that has not started
    // stores nothing and reports its photo as not stored.
    void setStopped(std::shared_ptr<const std::atomic_bool> stopped) { m_stopped = std::move(stopped); }
    // A smaller picture of the same photo to read the icon from when it can.
    void setSmallIconPath(QString path) { m_smallIconPath = std::move(path); }

    QString iconPath;
    int index = -1;
    QString orderPath;
    QString orderBakPath;
    QString newName;
    QString srcPath;
    RelayTo<SingleImportWorkerReceiver> window;  // not owned; reached only through its relay
    int size = 0;
    int mode = 0;
    QString checkPath;

private:
    void importImage();
    void loadThumbIcon();
    void checkPathExist();
    bool mayReport() const;

    ImportKind m_kind = ImportKind::Photos;
    std::shared_ptr<PhotoStore> m_store;
    std::shared_ptr<const std::atomic_bool> m_stopped;
    QString m_smallIconPath;
};

#endif // THUMBNAILTHREAD1_H
