#ifndef SORTINGWINDOW_H
#define SORTINGWINDOW_H

#include "orderinfo.h"
#include "shopcontext.h"
#include "sortingrun.h"
#include "sortingrunview.h"
#include "sortingvariant.h"

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QVector>

#include <functional>
#include <memory>

class DeletionProgressView;
class MultiSelectComboBox;
class OrderPhotoDeleter;
class OrderResultTable;
class OrderSearchView;
class QCalendarWidget;
class QComboBox;
class QGroupBox;
class QJsonArray;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class SortingMarks;
class WindowJobs;
class WindowWork;

// What the sorting windows (design sorting, after-sample sorting, N8 export)
// have in common: the order search by search type and ticked stores (the
// search view with its result table, ticks, context menu and column widths,
// given the body with the stores and the rows of the run's variant), the
// save folder, the start button with its deletion mode, the run's progress
// and report, and closing. Each window is a subclass with a form of its own whose
// widgets carry the same object names; its tool's SortingVariant says how its
// rows and its run differ. The form's slots connect by name to the slots
// below.
//
// The run is a job (SortingRun) the window shows while it is open
// (WindowJobs): from its phase, step and progress (SortingRunView), and it
// puts its end in words; closing the window stops the run and lets it go:
// the run ends by itself once its work under way has returned. A start hands
// the run the result list's rows as values; the window marks its rows from
// what the run tells of each order (SortingMarks), also after a new search
// made while the run goes. The window's own check of the save folder is a
// job too (WindowWork), let go with the window.
class SortingWindow : public QDialog
{
    Q_OBJECT
public:
    ~SortingWindow() override;

    // "批量删除" turns the start button into the order-photo deletion; any
    // other mode changes nothing.
    void setMode(const QString &mode);
    void refreshTableView();
    bool hasCheckedOrder() const;
    static QString removeSpecialChars(QString text);
    void readSeparatePath();
    // The order's work sheet composed locally from the values of the run.
    QString getHTMLString();

    // Widths of the 15 result columns for a table `tableWidth` pixels wide.
    static QVector<int> columnWidths(int tableWidth);

    QList<OrderInfo> &orderList() { return m_orderList; }
    // The window's run; null once the window has closed and let it go.
    SortingRun *run() const { return m_run; }
    // Where the window checks the save folder of "选择路径" (its own work,
    // not the run's).
    WindowWork *folderChecks() const { return m_folderChecks; }
    // The shop the window was opened for: its searches, runs and deletions
    // and the windows it opens work for this shop until it closes.
    const ShopContext &shop() const { return m_shop; }
    // The session its requests go out with.
    const Session &session() const { return m_session; }
    // The latest run of the deletion mode while it lasts.
    OrderPhotoDeleter *deleter() const;

signals:
    // "单个订单导入" on a row whose order a run of this window has sorted:
    // whoever opened the window opens the single-order import for `order`,
    // for the window's shop and session.
    void singleOrderImportAsked(const OrderInfo &order);

protected:
    // The widgets of a sorting window's form, by their object names.
    struct Widgets {
        QComboBox *comboBox;
        QLineEdit *orderNumber;
        QCalendarWidget *calendar;
        MultiSelectComboBox *cb_shops;
        QPushButton *searchButton;
        QPushButton *cancelButton;
        QTableView *tableView;
        QPushButton *pushButton_selectAll;
        QPushButton *pushButton_selectOpposite;
        QPushButton *selectPathButton;
        QLineEdit *pathLineEdit;
        QPushButton *pushButton_separate;
        QGroupBox *groupBox;
        QProgressBar *progressBar;
        QLabel *label;
        QLabel *label_finishOrdersNum;
    };
    template <class Form>
    static Widgets widgetsOf(Form *ui)
    {
        return {ui->comboBox,      ui->orderNumber,          ui->calendar,
                ui->cb_shops,      ui->searchButton,         ui->cancelButton,
                ui->tableView,     ui->pushButton_selectAll, ui->pushButton_selectOpposite,
                ui->selectPathButton, ui->pathLineEdit,      ui->pushButton_separate,
                ui->groupBox,      ui->progressBar,          ui->label,
                ui->label_finishOrdersNum};
    }

    SortingWindow(const SortingVariant &variant, const ShopContext &shop, const Session &session, QWidget *parent);
    // Called by the subclass once its form is on the window.
    void wire(const Widgets &widgets);
    // The start button in sorting mode; the N8 export window exports instead.
    virtual void startSorting();
    // The box of a refused start (none for Refusal::None).
    void showRefusal(SortingRun::Refusal refusal);
    const Widgets &widgets() const { return m_w; }
    // What the window shows of its run now, before a share that does not
    // answer is named.
    virtual SortingRunView runView() const;
    void updateRunView();

    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_selectPathButton_clicked();
    void on_pushButton_separate_clicked();
    void startDel();
    // The run's end: its report, or why it was refused; nothing once stopped.
    void showRunEnd();
    // The run's question, in the window's words.
    void askSaveFolder();
    void openSingleImport(const OrderInfo &order);

protected:
    // The run's end report (the N8 export words its own).
    virtual void showRunReport(const SortingOutcome &outcome);

private:
    // Asks for a save folder, starting at the one the field shows; `chosen`
    // gets the answer (empty: cancelled).
    void chooseSaveFolder(std::function<void(const QString &)> chosen);
    void setSearchTypes(const QStringList &types);
    bool showFound(const QJsonArray &rows);

    const ShopContext m_shop;
    const Session m_session;
    Widgets m_w{};
    OrderResultTable *m_table = nullptr;
    QList<OrderInfo> m_orderList;
    SortingMarks *m_marks = nullptr;   // of m_orderList, from the run's results
    OrderSearchView *m_search = nullptr;
    QPointer<SortingRun> m_run;
    // Shows the run; closing the window stops it and lets it go.
    WindowJobs *m_jobs = nullptr;
    WindowWork *m_folderChecks = nullptr;
    DeletionProgressView *m_deletion = nullptr;
    QLabel *m_stallLine = nullptr;   // the run's call on a share that does not answer (WindowJobs)
    bool m_checkingSaveFolder = false;   // "选择路径" waits for the save folder's check
};

// A sorting window with its own form `Form` (a Designer class whose widgets
// carry the names of SortingWindow::Widgets): each tool's window is one of
// these with its variant.
template <class Form>
class SortingForm : public SortingWindow
{
public:
    SortingForm(const SortingVariant &variant, const ShopContext &shop, const Session &session, QWidget *parent)
        : SortingWindow(variant, shop, session, parent), ui(new Form)
    {
        ui->setupUi(this);
        wire(widgetsOf(ui));
    }
    ~SortingForm() override { delete ui; }

protected:
    Form *ui;
};

#endif // SORTINGWINDOW_H
