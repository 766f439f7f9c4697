#ifndef THUMBNAILTHREAD1_H
#define THUMBNAILTHREAD1_H

#include "photostore.h"

#include <QObject>
#include <QRunnable>
#include <QString>

#include <memory>

class WindowRelay;

// The pool worker of the single-order import window. One worker does one
// small job off the window's thread and reports by calling one of the
// window's slots by name, queued:
//  - import: one photo of a run goes into the order folder through the
//    photo store (upright on the server with its three thumbnails, as shot
//    on the backup for photos; never in place of a different photo the user
//    did not agree to replace, and not at all when the kind's folder holds
//    its bytes already), and its
//    shooting time becomes an "ImageTime.txt" record -> "onFinishImportImage(QString)",
//    or, where the window has it, "onImportOutcome(QString record, QString
//    source, QString storedName, QString failure, bool alreadyThere)", which
//    also says whether the photo was stored (an empty failure) or why not,
//    and whether the order held its bytes already (under storedName), in
//    which case nothing was stored;
//  - icon: one picture becomes a square icon -> "updateThumbIcon(int, QPixmap)";
//  - folder check: whether a folder exists -> "onIsPathExist(bool)".
// A worker reports through the relay its window holds (WindowRelay::of,
// taken when the worker is made), so only while that relay is not cut. The
// pool deletes the worker after run().
class ThumbnailThread1 : public QRunnable
{
public:
    enum Mode { Import = 1, Icon = 2, Check = 3 };

    // Import mode (`size` is not read).
    ThumbnailThread1(QString srcPath, QString newName, QString orderPath, QString orderBakPath, QObject *window,
                     int size);
    // Icon mode: the picture at `iconPath` for row `index`, `size` pixels square.
    ThumbnailThread1(QString iconPath, int index, QObject *window, int size);
    // Folder-check mode.
    ThumbnailThread1(QString checkPath, QObject *window);
    ~ThumbnailThread1() override;

    void run() override;

    // The import's shooting-time scan (see ShotTimeScan::importScan).
    static bool getPicShotTime(QString path, QString &time);

    // What a window adds to the plain constructors.
    // The kind of its run (photos unless set).
    void setKind(int kind) { m_kind = kind; }
    // The store of its run, shared by the run's workers (else one of its own).
    void setStore(std::shared_ptr<PhotoStore> store) { m_store = std::move(store); }
    // How the single-order import stores: each photo once, and no earlier
    // file of a name is replaced but those the user agreed to.
    static PhotoStore::Options storeOptions(const QString &orderPath, const QString &orderBakPath, int kind);
    // A smaller picture of the same photo to read the icon from when it can.
    void setSmallIconPath(QString path) { m_smallIconPath = std::move(path); }

    QString iconPath;
    int index = -1;
    QString orderPath;
    QString orderBakPath;
    QString newName;
    QString srcPath;
    QObject *window = nullptr;  // not owned; reached only through its relay
    int size = 0;
    int mode = 0;
    QString checkPath;

private:
    void importImage();
    void loadThumbIcon();
    void checkPathExist();
    bool mayReport() const;
    void takeRelay();

    std::shared_ptr<WindowRelay> m_relay;
    bool m_takesOutcome = false;  // the window has onImportOutcome
    int m_kind = 0;
    std::shared_ptr<PhotoStore> m_store;
    QString m_smallIconPath;
};

#endif // THUMBNAILTHREAD1_H
