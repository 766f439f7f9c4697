#ifndef IMPORTRUNVIEW_H
#define IMPORTRUNVIEW_H

#include "importrun.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

class ImportOrderRows;
class QAbstractButton;
class QPushButton;
class QWidget;

// The batch import run as its window shows it: "批量导片" starts the run,
// the run's reports reach the rows (progress, import state, the orders that
// waited) and the window's controls (locked while it runs, the button
// saying what it does), and its refusals, faults and end are worded in
// boxes. Its own class because it is the only place that reads the run's
// signals: a new report of the run is shown here, and nothing else of the
// window needs reading for it.
class ImportRunView : public QObject
{
    Q_OBJECT

public:
    // The run's button and the controls a run locks.
    struct Controls
    {
        QPushButton *importAll = nullptr;
        QList<QAbstractButton *> locked;
    };

    // Boxes have `window` as parent (also this one's parent).
    ImportRunView(ImportRun *run, ImportOrderRows *rows, const Controls &controls, QWidget *window);

    // The controls locked, the run's button saying `caption`.
    void showBusy(const QString &caption);
    // The controls and the run's button free again.
    void showIdle();
    // While the user is asked whether to close, the box that ends the run
    // waits; released, it is shown (`show`) or dropped.
    void holdEndBox() { m_holding = true; }
    void releaseEndBox(bool show);
    // The window closes: the run's reports show nothing more.
    void silence() { m_silent = true; }

signals:
    // The rows' current order changed on the server (imported, or the run
    // ended): the window shows it again.
    void currentChanged();
    // The run ended and its controls are free.
    void ended();

private:
    void start();
    void wire();
    void showRefusal(ImportRun::Refusal refusal, const QStringList &orders);
    void showEnd(const QString &text);
    void setControlsEnabled(bool enabled);
    void warn(const QString &text);
    void inform(const QString &text);

    ImportRun *const m_run;
    ImportOrderRows *const m_rows;
    const Controls m_controls;
    QWidget *const m_window;
    bool m_silent = false;
    bool m_holding = false;
    QString m_heldEnd;
};

#endif // IMPORTRUNVIEW_H
