#ifndef SINGLEIMPORTORDERPANEL_H
#define SINGLEIMPORTORDERPANEL_H

#include "singleimportkind.h"
#include "singleimportlisting.h"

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
// after the other, and the icons are read on their pool, each by a worker
// of its own, so that a big order fills in while the window goes on.
//
// Answers come as those of the window's own work (WindowWork: none once
// the window closed). A listing supersedes the listings before it, and
// icons asked supersede the icons before them (WindowWork::supersede): only
// the latest listing reaches listed(), and the icons of a list shown before
// are dropped, those not begun not read. The window words the heading over
// the icons.
class SingleImportOrderPanel : public QObject
{
    Q_OBJECT
public:
    // The window's work the panel's work is: its icons and its listings,
    // each its own (superseded on its own), run on the pools of the window's
    // reading and of its folder work, which removes photos.
    struct Works
    {
        WindowWork *icons = nullptr;
        WindowWork *listings = nullptr;
        WindowWork *reading = nullptr;
        WindowWork *folders = nullptr;
    };
    // Fills `list` (the window's); the window takes the answers.
    SingleImportOrderPanel(QListWidget *list, QObject *parent, Works works);

    // The photos of the kind's folder as last listed, or counted after a run.
    int photoCount() const { return m_photoCount; }
    void setPhotoCount(int count) { m_photoCount = count; }

    // Reads `orderFolder` for `kind` on the folder pool (see
    // SingleImportListing::read, `askExists`); listed() follows, unless
    // another listing is asked or the listings are forgotten first. Until
    // then the list shows what it showed.
    void list(const QString &orderFolder, const SingleImportKind &kind, bool askExists);
    // A listing still on its way shows nothing.
    void forgetListings();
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
    // The latest listing, `askExists` as asked.
    void listed(const SingleImportListing::Listing &found, bool askExists);
    void removed();

private:
    void fill(const QStringList &files);

    QListWidget *const m_list;
    const Works m_work;
    int m_photoCount = 0;
};

#endif // SINGLEIMPORTORDERPANEL_H
