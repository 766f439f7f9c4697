#ifndef IMPORTWINDOWCLOSE_H
#define IMPORTWINDOWCLOSE_H

#include "importclosequestions.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ImportOrderRows;
class ImportRun;
class QWidget;

// Whether the batch import window may close. Its questions are
// ImportCloseQuestions'; this is when they are asked: during a run (the run
// then stops), or with picks not yet imported or imports the back end did
// not record (they go with the window). Its own class because the question
// during a run races the run: the run may end while the user reads it, and
// its end is then shown only once the question is answered, and only when
// the window stays.
class ImportWindowClose : public QObject
{
    Q_OBJECT

public:
    // Questions have `window` as parent (also this one's parent).
    ImportWindowClose(QWidget *window, const ImportRun *run, const ImportOrderRows *rows);

    // Whether the window may close now; asks first. Agreed during a run, the
    // window stops its run as it closes.
    bool confirm();
    // The question is open.
    bool isAsking() const { return m_asking; }

signals:
    // The run ended while the question was open and the window stays: its
    // end is to be shown now.
    void runEndedWhileAsked();

private:
    bool confirmDroppingPicks();
    // The lines of a close question that name what the window would lose.
    QStringList losses(ImportCloseQuestions::Picks picks) const;

    QWidget *const m_window;
    const ImportRun *const m_run;
    const ImportOrderRows *const m_rows;
    bool m_asking = false;
};

#endif // IMPORTWINDOWCLOSE_H
