#ifndef IMPORTVIDEOLISTOFFER_H
#define IMPORTVIDEOLISTOFFER_H

#include "importrun.h"
#include "importkind.h"

#include <QObject>

class ImportOrderRows;
class ImportShareWork;
class QPushButton;
class QWidget;

// The batch import window's update of the selection system's video lists:
// for the trial and retouched video types a button lists the clicked
// order's videos of the type (on the share pool), asks whether the
// selection system is to list them (or none) and has the run send the
// list. Its own class because it is a flow of its own beside the import,
// shown only for the two video types.
class ImportVideoListOffer : public QObject
{
    Q_OBJECT

public:
    // Boxes have `window` as parent (also this one's parent).
    ImportVideoListOffer(QPushButton *button, ImportRun *run, const ImportOrderRows *rows, ImportShareWork *work,
                         QWidget *window);

    // The button is shown, with its caption, for the video types only.
    void showFor(ImportKind type);

private:
    void listVideos();
    void offer(const ImportRun::VideoListing &listing);

    QPushButton *const m_button;
    ImportRun *const m_run;
    const ImportOrderRows *const m_rows;
    ImportShareWork *const m_work;
    QWidget *const m_window;
};

#endif // IMPORTVIDEOLISTOFFER_H
