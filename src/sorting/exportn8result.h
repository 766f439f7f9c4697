#ifndef EXPORTN8RESULT_H
#define EXPORTN8RESULT_H

#include "sortingwindow.h"

#include <QJsonObject>

class N8thread;

// The N8 export window (launcher tool 7, mode "N8分件"): search orders as the
// sorting windows do, each row with its paths on the N8 server, tick them,
// choose a folder, and the start button has the window's N8 worker copy the
// ticked orders' selection results into a dated tree there; its progress
// texts show in the progress box and its report in a box at the end.
//
// The search, the table, the deletion mode and the sorting chain the window
// carries are the sorting windows' common part with the N8 variant; the
// start button exports instead of starting that chain. The one worker lives
// as long as the window and reports through the window's relay, which closing
// cuts, so nothing it still sends reaches a closed window.
namespace Ui {
class ExportN8Result;
}

class ExportN8Result : public SortingForm<Ui::ExportN8Result>
{
    Q_OBJECT
public slots:
    // The worker's messages: "update_msg" (a progress text) and "all_finish"
    // (the HTML report, at the end).
    void slt_exportN8Result(QJsonObject msgObjc);

public:
    // Works for `shop` and the user of `session`, whatever the launcher
    // switches to later.
    ExportN8Result(QWidget *parent, const ShopContext &shop, const Session &session);
    ~ExportN8Result() override;

    N8thread *n8Thread() const { return m_n8Thread; }
    // An export or a sorting run is under way.
    bool isSeparating() const;

protected:
    void startSorting() override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The export folder was checked: the export starts, or is refused.
    void exportInto(const QString &folder, bool exists);

    N8thread *m_n8Thread = nullptr;
    bool m_exporting = false;
};

#endif // EXPORTN8RESULT_H
