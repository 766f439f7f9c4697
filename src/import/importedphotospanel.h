#ifndef IMPORTEDPHOTOSPANEL_H
#define IMPORTEDPHOTOSPANEL_H

#include "importedphotos.h"
#include "importkind.h"

#include <QObject>
#include <QString>

class ImportedPhotoLoader;
class ImportOrderModel;
class ImportOrderRows;
class WindowWork;
class QHBoxLayout;
class QListWidget;
class QMenu;
class QWidget;

// The batch import window's view of the photos the clicked order already
// has on the server: listed and read by a loader off the window's thread,
// with a menu that opens the order's photo folder or deletes the chosen
// photos (asked first, removed on the share pool). Its own class because it
// is the one part of the window that reads and removes files in the
// orders' folders; it shows the rows' current order and tells what a
// removal left.
class ImportedPhotosPanel : public QObject
{
    Q_OBJECT

public:
    // Builds the view as the last column of `filesRow`, its widgets in
    // `owner`; boxes and folders open with `window` as parent.
    ImportedPhotosPanel(QHBoxLayout *filesRow, QWidget *owner, const ImportOrderRows *rows, WindowWork *work,
                        QWidget *window);

    // Lists `orderFolder`'s photos of `type`. Another order (or type)
    // empties the view at once; the same one keeps what it shows until the
    // new listing is in.
    void load(const QString &orderFolder, ImportKind type);
    // Nothing shown, nothing more read of what was.
    void clear();
    // Removes the chosen photos of the current order, asked first.
    void deleteChosen();

signals:
    // Photos of `type` were removed from `order`'s folder, which holds
    // `count` of the type now (-1: not counted); `any`: names were given.
    void removed(ImportOrderModel *order, ImportKind type, bool any, int count);

private:
    void show(const ImportedPhotos::Listing &listing);
    void openFolder();
    void remove(const QStringList &names);

    const ImportOrderRows *const m_rows;
    WindowWork *const m_work;
    QWidget *const m_window;
    QListWidget *m_view = nullptr;
    QMenu *m_menu = nullptr;
    // The view's files and pictures, read off the window's thread; the
    // folder and type last asked for, and the listing the view shows.
    ImportedPhotoLoader *m_loader = nullptr;
    QString m_source;
    // The type the view was filled for: a deletion takes the photos it shows.
    ImportKind m_type = ImportKind::Finished;
    ImportedPhotos::Listing m_listing;
};

#endif // IMPORTEDPHOTOSPANEL_H
