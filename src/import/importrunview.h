#ifndef IMPORTRUNVIEW_H
#define IMPORTRUNVIEW_H

#include "importrun.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ImportOrderRows;
class ImportWindowClose;
class WindowJobs;
class QAbstractButton;
class QLabel;
class QPushButton;
class QWidget;

// The batch import run as its window shows it: "批量导片" starts the run,
// the run's reports reach the rows (progress, import state, the orders that
// waited) and the window's controls (locked while it runs, the button
// saying what it does), a call on a share that does not answer is named
// below the button, and its refusals, faults and end are worded in boxes.
// Its own class because it is the only place that reads the run's signals:
// a new report of the run is shown here, and nothing else of the window
// needs reading for it. The window shows the run as it shows every job
// (WindowJobs), and lets it go as it closes: a closed window shows nothing
// more.
class ImportRunView : public QObject
{
    Q_OBJECT

public:
    // The run's button, the controls a run locks, and the line that names a
    // share that does not answer.
    struct Controls
    {
        QPushButton *importAll = nullptr;
        QList<QAbstractButton *> locked;
        QLabel *stall = nullptr;
    };

    // Boxes have `window` as parent (also this one's parent); `jobs` shows
    // the run in it. The box at a run's end waits while `close` asks whether
    // to close the window.
    ImportRunView(ImportRun *run, ImportOrderRows *rows, const Controls &controls, const ImportWindowClose *close,
                  WindowJobs *jobs, QWidget *window);

    // The controls locked, the run's button saying `caption`.
    void showBusy(const QString &caption);
    // The controls and the run's button free again.
    void showIdle();
    // How the last run ended (its result): a refusal, or the box at its end.
    void showOutcome();

signals:
    // The rows' current order changed on the server (imported, or the run
    // ended): the window shows it again.
    void currentChanged();
    // The run ended (its outcome shown) and its controls are free.
    void ended();

private:
    void start();
    void wire(WindowJobs *jobs);
    void showEnd();
    void showRefusal(ImportRun::Refusal refusal, const QStringList &orders);
    void setControlsEnabled(bool enabled);
    void warn(const QString &text);

    ImportRun *const m_run;
    ImportOrderRows *const m_rows;
    const Controls m_controls;
    const ImportWindowClose *const m_close;
    QWidget *const m_window;
};

#endif // IMPORTRUNVIEW_H
