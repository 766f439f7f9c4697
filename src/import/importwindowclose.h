#ifndef IMPORTWINDOWCLOSE_H
#define IMPORTWINDOWCLOSE_H

#include "importclosequestions.h"

#include <QObject>
#include <QString>
#include <QStringList>

class ImportOrderRows;
class ImportRun;
class ImportRunView;
class QDialog;

// How the batch import window closes. Its questions are
// ImportCloseQuestions'; this is their timing: asked during a run, the
// run's end box waits for the answer; agreed, the run stops for good and
// the window waits (answering, a few seconds at most) for the report of
// the stopped order, then closes, or stays with the order marked when the
// back end did not record it. Its own class because the close is a small
// state machine of its own (asked, stopping, reporting, closing) with its
// own timers, which nothing else of the window needs to follow.
class ImportWindowClose : public QObject
{
    Q_OBJECT

public:
    // `window` is closed again once the wait is over (also the parent).
    ImportWindowClose(QDialog *window, ImportRun *run, ImportOrderRows *rows, ImportRunView *runView);

    // Whether the window may close now; asks first, and may start the wait
    // (then false: the window closes by itself later).
    bool confirm();

signals:
    // The window goes: its parts fall silent, the search windows close.
    void closing();
    // The stopped order was not recorded: the window stays, its rows
    // rebuilt, and shows its current order again.
    void stayed();

private:
    bool confirmDroppingPicks();
    // The lines of a close question that name what the window would lose.
    QStringList losses(ImportCloseQuestions::Picks picks) const;
    void stopped();
    void reported(bool recorded, const QString &order, const QString &reason);
    void finish();

    QDialog *const m_window;
    ImportRun *const m_run;
    ImportOrderRows *const m_rows;
    ImportRunView *const m_runView;
    bool m_closing = false;
    // A closing run's report (stopForClose) is awaited, a few seconds at
    // most: first its thread's end, then the back end's answer.
    bool m_waiting = false;
    bool m_reporting = false;
};

#endif // IMPORTWINDOWCLOSE_H
