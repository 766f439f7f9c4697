#ifndef IMPORTVIDEOLISTOFFER_H
#define IMPORTVIDEOLISTOFFER_H

#include "importkind.h"
#include "importwindowreports.h"
#include "session.h"
#include "shopcontext.h"

#include <QObject>

class ImportOrderRows;
class WindowWork;
class QPushButton;
class QWidget;

// The batch import window's update of the selection system's video lists:
// for the trial and retouched video types a button lists the clicked
// order's videos of the type (on the window's share work), asks whether
// the selection system is to list them (or none) and sends the list. Its
// own class because it is a flow of its own beside the import, shown only
// for the two video types.
class ImportVideoListOffer : public QObject
{
    Q_OBJECT

public:
    // Boxes have `window` as parent (also this one's parent).
    ImportVideoListOffer(QPushButton *button, const ImportOrderRows *rows, WindowWork *work, const ShopContext &shop,
                         const Session &session, QWidget *window);

    // The button is shown, with its caption, for the video types only.
    void showFor(ImportKind type);

private:
    void listVideos();
    void offer(const ImportWindowReports::VideoListing &listing);
    void send(const QString &videofiles, const QString &videopaths);

    QPushButton *const m_button;
    const ImportOrderRows *const m_rows;
    WindowWork *const m_work;
    const ShopContext m_shop;
    const Session m_session;
    QWidget *const m_window;
};

#endif // IMPORTVIDEOLISTOFFER_H
