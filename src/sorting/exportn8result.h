#ifndef EXPORTN8RESULT_H
#define EXPORTN8RESULT_H

#include "sortingwindow.h"

#include <QPointer>

class N8thread;
class N8WorkerReceiver;
class N8Export;

// The N8 export window (launcher tool 7, mode "N8分件"): search orders as the
// sorting windows do, each row with its paths on the N8 server, tick them,
// choose a folder, and the start button has the N8 tool's worker copy the
// ticked orders' selection results into a dated tree there; its progress
// texts show in the progress box and its report in a box at the end.
//
// The search, the table, the deletion mode and the run the window carries
// are the sorting windows' common part with the N8 variant; the run's work
// is the export (N8Export, a SortingExport) instead of the sorting chain.
// The worker belongs to the run, a job: closing the window stops the export,
// which ends at its next file or piece of one, and the program waits for it.
namespace Ui {
class ExportN8Result;
}

class ExportN8Result : public SortingForm<Ui::ExportN8Result>
{
    Q_OBJECT
public:
    // Works for `shop` and the user of `session`, whatever the launcher
    // switches to later.
    ExportN8Result(QWidget *parent, const ShopContext &shop, const Session &session);
    ~ExportN8Result() override;

    // The run's N8 worker, and where it reports (as the worker does); null
    // once the run has gone.
    N8thread *n8Thread() const;
    N8WorkerReceiver *n8Reports() const;
    // The export is under way.
    bool isSeparating() const;

protected:
    void startSorting() override;
    SortingRunView runView() const override;
    void showRunReport(const SortingOutcome &outcome) override;

private:
    QPointer<N8Export> m_export;
    // The export's last progress text; empty before its first.
    QString m_progressText;
};

#endif // EXPORTN8RESULT_H
