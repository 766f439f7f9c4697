#ifndef SINGLEIMPORTORDERPANEL_H
#define SINGLEIMPORTORDERPANEL_H

#include "singleimportkind.h"
#include "singleimportlisting.h"
#include "stoptoken.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QListWidget;
class WindowWork;

// The panel of what the order holds, in the single-order import window: the
// icons of the chosen kind's photos in the order folder, how many there
// are, and the removal of some of them. The folder lies on the server: it
// is read and photos are removed on the window's folder pool, one piece
// after the other, and the icons are read on its pool, each by a worker of
// its own, so that a big order fills in while the window goes on.
//
// Answers come as those of the window's own work (WindowWork: none once
// the window closed); only the latest listing's reach listed(), and icons of
// a listing before it are dropped. The window words the heading over the icons.
class SingleImportOrderPanel : public QObject
{
    Q_OBJECT
public:
    // Fills `list` (the window's); icons are read by `icons`, folders by
    // `folderWork`, whose window takes the answers.
    SingleImportOrderPanel(QListWidget *list, QObject *parent, WindowWork *icons, WindowWork *folderWork);

    // The photos of the kind's folder as last listed, or counted after a run.
    int photoCount() const { return m_photoCount; }
    void setPhotoCount(int count) { m_photoCount = count; }

    // Reads `orderFolder` for `kind` by the folder work (see
    // SingleImportListing::read, `askExists`), then fills the icons;
    // listed() follows with `lookup`, the lookup the listing belongs to.
    // Until then the list shows what it showed.
    void list(const QString &orderFolder, const SingleImportKind &kind, bool askExists, int lookup);
    // A listing still on its way shows nothing.
    void forgetListings() { ++m_listing; }
    // No icons, and nothing of the icons still being read.
    void clear();
    // The icons of the photos `files`, read from the thumbnails of `kind`
    // where there are some, one per row.
    void showIcons(const QStringList &files, const SingleImportKind &kind);
    // Icons still being read are no longer wanted (the window closes).
    void retireIcons();

    // The names of the photos selected in the list.
    QStringList selectedNames() const;
    // Removes the photos `names` of `kind`, each with its three thumbnails,
    // from `orderFolder` by the folder work; removed() follows.
    void remove(const QString &orderFolder, ImportKind kind, const QStringList &names);

signals:
    // The latest listing: `askExists` as asked, `lookup` as handed to list().
    void listed(const SingleImportListing::Listing &found, bool askExists, int lookup);
    void removed();

private:
    void fill(const QStringList &files);

    QListWidget *const m_list;
    WindowWork *const m_icons;
    WindowWork *const m_folderWork;
    // The listings asked: each new one makes the answers of the earlier ones stale.
    int m_listing = 0;
    int m_photoCount = 0;
    // The stop of the icons of the latest listing; retired by the next: its
    // readers not begun read nothing, and icons still on their way are
    // dropped instead of landing on the new list's rows.
    StopToken m_iconBatch;
};

#endif // SINGLEIMPORTORDERPANEL_H
