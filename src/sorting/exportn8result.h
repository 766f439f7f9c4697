#ifndef EXPORTN8RESULT_H
#define EXPORTN8RESULT_H

#include "n8selectionexport.h"
#include "sortingwindow.h"

#include <QPointer>

class N8Export;
class SortingExport;

// The N8 export window (launcher tool 7, mode "N8分件"): search orders as the
// sorting windows do, each row with its paths on the N8 server, tick them,
// choose a folder, and the start button copies the ticked orders' selection
// results into a dated tree there (N8SelectionExport); its steps show in
// the progress box and its report in a box at the end, in the words of
// N8ExportWords.
//
// The search, the table, the deletion mode and the run the window carries
// are the sorting windows' common part with the N8 variant; the run's work
// is the export (N8Export, a SortingExport) instead of the sorting chain.
// The export is a piece of the run, a job: closing the window stops it, it
// ends at its next file or piece of one, and the program waits for it.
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

    // The run's export; null once the run has gone.
    SortingExport *exportWork() const;
    // What the export was handed last (the orders, the folder, the shop's
    // settings); empty before the first.
    N8SelectionExport::Request lastExport() const;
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
