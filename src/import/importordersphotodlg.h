#ifndef IMPORTORDERSPHOTODLG_H
#define IMPORTORDERSPHOTODLG_H

#include <QDialog>
#include <QList>
#include <QPointer>

#include "importrun.h"
#include "importkind.h"
#include "session.h"
#include "shopcontext.h"

class ImportedPhotosPanel;
class ImportFileChoice;
class ImportOrderModel;
class ImportOrderPanel;
class ImportOrderRows;
class ImportPickPanel;
class ImportRunView;
class ImportSearchWindows;
class WindowJobs;
class WindowWork;
class ImportVideoListOffer;
class ImportWindowClose;
class QButtonGroup;
class QCloseEvent;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The batch import window: a list of orders handed over by the order search
// window, the files picked per order and import type, and the run over all
// listed orders. The window builds its layout, wires its parts and words
// what they report; each part does one job:
//   ImportOrderRows       the orders and their table (hand-over, removal,
//                         counts, what each row says)
//   ImportFileChoice      choosing an order's files (back-end check, dialogs)
//   ImportOrderPanel      the clicked order's record and folders
//   ImportPickPanel       the clicked order's name suffixes and chosen names
//   ImportedPhotosPanel   the photos the order has on the server
//   ImportRunView         the run (ImportRun, a job) started and shown
//   ImportWindowClose     the questions before the window closes
//   ImportSearchWindows   the order search windows it opened
//   ImportVideoListOffer  the video lists of the selection system
//   ImportWindowReports   the reports it sends itself (a reset, a video list)
// The window holds its run and its own calls on the shares (WindowWork)
// in one WindowJobs: as it closes (agreed during a run) it stops the run and
// lets it go; the run then ends by itself, its reports answered, and the
// program waits for it.
class importOrdersPhotoDlg : public QDialog
{
    Q_OBJECT

public:
    // The import types 0 to 5, shared with the import thread and the order model.
    using ImportKind = ::ImportKind;

    // Works for `shop` and the user of `session`, whatever the launcher
    // switches to later.
    importOrdersPhotoDlg(QWidget *parent, const ShopContext &shop, const Session &session);
    ~importOrdersPhotoDlg() override;

    // Read-only views for the tool's callers and tests.
    QList<ImportOrderModel *> orders() const;
    ImportKind importType() const;
    bool isRunning() const;
    // The window's run; null once the window let it go (it closed).
    ImportRun *run() const;
    // An answer from the shares is awaited (orders handed over being
    // checked, counts, a listing, a removal, the run's checks before it
    // starts); the window goes on answering meanwhile.
    bool isWaitingOnShare() const;

private slots:
    // Orders put in (as a search window hands them over); they stay the caller's.
    void getNewOrderSlot(QList<ImportOrderModel *> orderLst);
    // Shows the order of `row` in the panels.
    void ordersTableWgtClickedSlot(int row);
    // Removes the imported photos chosen in the view, asked first.
    void deleteImportedImgSlot();

public slots:
    // Escape closes the window as its close button does (asking first during a run).
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void initUI();
    void initOrderListPanel(QVBoxLayout *layout);
    void initRightPanel(QVBoxLayout *layout);
    void wireParts();

    void chooseType(int id);
    void removeTickedOrders();
    void reImport();
    void showCurrentAgain();
    void clearOrderInfo();
    // Asks, and as the window closes stops and lets go of its run.
    bool mayClose();

    const ShopContext m_shop;
    const Session m_session;
    // The job goes to the program's tracker when the window lets it go,
    // and may be deleted before the window is.
    QPointer<ImportRun> m_run;
    // The window's one holder: its run and its own calls on the shares.
    WindowJobs *m_jobs = nullptr;
    WindowWork *m_shareWork = nullptr;

    ImportOrderRows *m_rows = nullptr;
    ImportFileChoice *m_fileChoice = nullptr;
    ImportOrderPanel *m_orderPanel = nullptr;
    ImportPickPanel *m_pickPanel = nullptr;
    ImportedPhotosPanel *m_imported = nullptr;
    ImportRunView *m_runView = nullptr;
    ImportWindowClose *m_close = nullptr;
    ImportSearchWindows *m_searchWindows = nullptr;
    ImportVideoListOffer *m_videoOffer = nullptr;

    QButtonGroup *m_typeGroup = nullptr;
    QLabel *m_rightTitle = nullptr;
    QLabel *m_stallLabel = nullptr;
    QPushButton *m_addNewOrderBtn = nullptr;
    QPushButton *m_importAllOrdersBtn = nullptr;
    QPushButton *m_upDataVideoUrlsBtn = nullptr;
    QPushButton *m_selectAllBtn = nullptr;
    QPushButton *m_cancelAllBtn = nullptr;
    QPushButton *m_delAllOrdersBtn = nullptr;
};

#endif // IMPORTORDERSPHOTODLG_H
