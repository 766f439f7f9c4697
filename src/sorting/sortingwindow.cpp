#include "sortingwindow.h"

#include "appmessagebox.h"
#include "deletionprogressview.h"
#include "filedialogs.h"
#include "fileoperation.h"
#include "messageboxdialog.h"
#include "messagedialog.h"
#include "multiselectcombobox.h"
#include "orderresulttable.h"
#include "ordersearchview.h"
#include "sortinglog.h"
#include "sortingmarks.h"
#include "sortingnames.h"
#include "stallline.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableView>

#include <algorithm>

namespace {
const QString kDeleteMode = QStringLiteral("批量删除");
} // namespace

SortingWindow::SortingWindow(const SortingVariant &variant, const ShopContext &shop, const Session &session,
                             QWidget *parent)
    : QDialog(parent)
    , m_shop(shop)
    , m_session(session)
{
    // Not a child of the window: closing the window aborts the replies of
    // every network manager below it, and the run's must go on.
    m_run = new SortingRun(variant, m_shop, m_session);
    m_marks = new SortingMarks(m_orderList, this);
    m_marks->follow(m_run);
    m_jobs = WindowJobs::of(this);
}

// A window deleted without being closed stops its run too, as it goes (its
// holder lets go of it).
SortingWindow::~SortingWindow() = default;

void SortingWindow::wire(const Widgets &widgets)
{
    m_w = widgets;
    // Plain top-level window. Setting the flags makes the window anew and
    // drops its focus, so the search text gets it afterwards: the window
    // opens ready to type in, and Return there presses "检索".
    setWindowFlags(Qt::WindowFlags());
    m_w.orderNumber->setFocus();
    // The forms share one title; the window names its tool as the launcher does.
    setWindowTitle(m_run->variant().tool);

    setSearchTypes(OrderSearch::sortingLabels());

    // The search text keeps the focus while a search is out, so Return
    // there searches again.
    OrderSearchView::Widgets search;
    search.types = m_w.comboBox;
    search.text = m_w.orderNumber;
    search.calendar = m_w.calendar;
    search.searchButton = m_w.searchButton;
    search.focusKeeper = m_w.orderNumber;
    search.cancelButton = m_w.cancelButton;
    search.table = m_w.tableView;
    search.selectAll = m_w.pushButton_selectAll;
    search.selectOpposite = m_w.pushButton_selectOpposite;
    m_search = new OrderSearchView(this, m_session, &BackendActions::order_list, search);
    m_search->panel()->setRefusalPrefix(QStringLiteral("检索错误："));
    m_search->setBody([this](const OrderSearchView::Criteria &c) {
        const QString stores = OrderSearch::storeIds(m_w.cb_shops->getSelectedIndexes(), m_shop.storeIds);
        return OrderSearch::body(m_session, m_shop, c.type, c.keyword, stores);
    });
    m_search->setFound([this](const OrderSearchView::Criteria &, const QJsonArray &rows, const QJsonObject &) {
        return showFound(rows);
    });
    m_table = new OrderResultTable(m_w.tableView, m_orderList, OrderResultTable::orderHeaders(true),
                                   [](const OrderInfo &o) { return OrderResultTable::orderTexts(o, true); }, this);
    m_search->setRows(m_table->rows());
    if (m_run->variant().offersSingleImport) {
        m_search->addRowAction(
            QStringLiteral("单个订单导入"),
            [this](int row) { return m_marks->hasSorted(m_orderList.at(row).orderPhotoId); },
            [this](int row) { openSingleImport(m_orderList.at(row)); });
    }

    m_w.label_finishOrdersNum->hide();
    // Below the table, which keeps its place when a share stops answering:
    // the rows stay under the pointer.
    m_stallLine = StallLine::below(m_w.tableView);
    m_stallLine->setAlignment(Qt::AlignCenter);
    // A check on a share that does not answer is not waited for: the line
    // names the folder it waits on.
    m_folderChecks = m_jobs->work(m_run->variant().tool, 1, m_stallLine);
    m_deletion = new DeletionProgressView(m_w.groupBox, m_w.progressBar, m_w.label, m_stallLine, this);
    connect(m_deletion, &DeletionProgressView::foldersRemoved, m_table, &OrderResultTable::markDeleted);

    m_w.cb_shops->addItems(m_shop.storeNames);
    m_w.cb_shops->setHintText(QStringLiteral("点击选择店铺"));
    m_w.cb_shops->toggleAllItems();

    readSeparatePath();

    m_run->setSaveFolderText(m_w.pathLineEdit->text());
    connect(m_w.pathLineEdit, &QLineEdit::textChanged, m_run, &SortingRun::setSaveFolderText);
    WindowJobs::View view;
    view.changed = [this] { updateRunView(); };
    view.ended = [this] { showRunEnd(); };
    view.stallLine = m_stallLine;
    m_jobs->show(m_run, WindowJobs::OnClose::Stop, view);
    connect(m_run, &SortingRun::progressed, this, &SortingWindow::updateRunView);
    connect(m_run, &SortingRun::saveFolderNeeded, this, &SortingWindow::askSaveFolder);
}

void SortingWindow::setSearchTypes(const QStringList &types)
{
    m_w.comboBox->clear();
    m_w.comboBox->addItems(types);
}

void SortingWindow::setMode(const QString &mode)
{
    if (mode != kDeleteMode)
        return;
    setSearchTypes(OrderSearch::deletionLabels());
    setWindowTitle(kDeleteMode);
    m_w.selectPathButton->hide();
    m_w.pathLineEdit->hide();
    m_w.pushButton_separate->setText(kDeleteMode);
}

void SortingWindow::readSeparatePath()
{
    const QStringList saved = FileOperation::readStrings(QStringLiteral("path_separatePhotos.dat"), 1);
    if (!saved.isEmpty())
        m_w.pathLineEdit->setText(saved.first());
}

QString SortingWindow::removeSpecialChars(QString text)
{
    return SortingNames::removeSpecialChars(std::move(text));
}

bool SortingWindow::hasCheckedOrder() const
{
    return std::any_of(m_orderList.cbegin(), m_orderList.cend(), [](const OrderInfo &o) { return o.checked; });
}

// --- Search ---------------------------------------------------------------------

// A reply without orders empties the list, and the table with it. A run
// going works on the rows it was handed; the new rows of its orders are
// marked as its results come (SortingMarks).
bool SortingWindow::showFound(const QJsonArray &rows)
{
    m_table->setOrders(OrderInfo::fromOrderItems(rows, m_run->variant().rows));
    return true;
}

// --- Result table ---------------------------------------------------------------

void SortingWindow::refreshTableView()
{
    m_table->refresh();
}

// Both questions for a save folder ("选择路径" and a run's question when the
// field is empty) open at the save folder the field shows, at the user's home
// while there is none: never at the folder some dialog showed last (a camera
// card that a hasty "选择" would make the save folder). The save folder is on
// a share: whether it is there is asked on the window's own pool, and the
// dialog opens with the answer; the window answers meanwhile, and a press
// while the answer is out opens no second dialog.
void SortingWindow::chooseSaveFolder(std::function<void(const QString &)> chosen)
{
    const auto open = [this, chosen](const QString &start) {
        chosen(FileDialogs::getExistingDirectory(this, QStringLiteral("选择分件保存路径"), start));
    };
    const QString current = m_w.pathLineEdit->text();
    if (current.isEmpty()) {
        open(QDir::homePath());
        return;
    }
    if (m_checkingSaveFolder)
        return;
    m_checkingSaveFolder = true;
    m_folderChecks->run(
            QStringLiteral("检查分件保存路径"), current, [current] { return FileOperation::isDirExist(current); },
            [this, open, current](bool exists) {
                m_checkingSaveFolder = false;
                open(exists ? current : QDir::homePath());
            });
}

void SortingWindow::on_selectPathButton_clicked()
{
    chooseSaveFolder([this](const QString &dir) {
        if (!dir.isEmpty())
            m_w.pathLineEdit->setText(dir);
    });
}

// --- Run --------------------------------------------------------------------------

void SortingWindow::on_pushButton_separate_clicked()
{
    if (m_w.pushButton_separate->text() != kDeleteMode) {
        startSorting();
        return;
    }
    if (!hasCheckedOrder()) {
        showRefusal(SortingRun::Refusal::NothingTicked);
        return;
    }
    auto *verification = new MessageDialog(this, m_shop, m_session);
    verification->setAttribute(Qt::WA_DeleteOnClose);
    connect(verification, &MessageDialog::deleteorderfile, this, &SortingWindow::startDel);
    verification->show();
}

void SortingWindow::startSorting()
{
    m_run->setSaveFolderText(m_w.pathLineEdit->text());
    const SortingRun::StartAnswer answer = m_run->start(m_orderList);
    if (answer.running())
        AppMessageBox::information(this, QStringLiteral("通知"), QStringLiteral("正在分件，请稍后"));
    else
        showRefusal(answer.refusal);
}

void SortingWindow::showRefusal(SortingRun::Refusal refusal)
{
    switch (refusal) {
    case SortingRun::Refusal::None:
        break;
    case SortingRun::Refusal::NothingTicked:
        AppMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请选择订单"));
        break;
    case SortingRun::Refusal::NoSaveFolder:
        AppMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("分件路径不存在"));
        break;
    case SortingRun::Refusal::AllSorted:
        AppMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("所选订单都已分件，没有要分件的订单"));
        break;
    }
}

// The save folder field is empty: the order in work goes where the user
// says, and nowhere when the question is cancelled. The answer is not put
// into the field, so each order asks again.
void SortingWindow::askSaveFolder()
{
    const QPointer<SortingRun> run = m_run;
    chooseSaveFolder([run](const QString &dir) {
        if (run)
            run->useSaveFolder(dir);
    });
}

void SortingWindow::startDel()
{
    m_deletion->startDel(m_orderList, m_shop, m_session);
}

OrderPhotoDeleter *SortingWindow::deleter() const
{
    return m_deletion->deleter();
}

SortingRunView SortingWindow::runView() const
{
    return SortingRunView::of(*m_run);
}

void SortingWindow::updateRunView()
{
    const SortingRunView v = runView();
    m_w.groupBox->setVisible(v.groupVisible);
    if (!v.queryText.isEmpty())
        m_w.label->setText(v.queryText);
    m_w.label->setVisible(v.queryLabelVisible);
    m_w.progressBar->setMaximum(v.progressMaximum);
    m_w.progressBar->setValue(v.progressValue);
    m_w.progressBar->setVisible(v.progressVisible);
    m_w.label_finishOrdersNum->setText(v.finishedText);
    m_w.label_finishOrdersNum->setVisible(v.finishedVisible);
}

void SortingWindow::showRunEnd()
{
    const SortingOutcome &outcome = m_run->result();
    if (outcome.end == JobEnd::Refused)
        showRefusal(outcome.refusal);
    else if (outcome.end != JobEnd::Stopped)
        showRunReport(outcome);
}

void SortingWindow::showRunReport(const SortingOutcome &outcome)
{
    auto *box = new MessageBoxDialog(this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setMessage(outcome.report, outcome.fileName);
    box->setOrderCounts(outcome.sortedOrders, outcome.failedOrders);
    box->setModal(true);
    box->show();
}

// The single-order import for an order a run of this window has sorted:
// it works on that row of the result list, for the window's shop.
void SortingWindow::openSingleImport(const OrderInfo &order)
{
    if (!m_marks->hasSorted(order.orderPhotoId))
        return;
    emit singleOrderImportAsked(order);
}

QString SortingWindow::getHTMLString()
{
    return m_run->workSheetPage();
}

// --- Window -------------------------------------------------------------------------

QVector<int> SortingWindow::columnWidths(int w)
{
    return OrderResultTable::columnWidths(w, 15);
}

void SortingWindow::closeEvent(QCloseEvent *event)
{
    if (m_run && !m_run->variant().closeLogLine.isEmpty())
        qCDebug(lcSorting) << m_run->variant().closeLogLine;
    // Closed, the window stops its run and lets it go at once, also when it
    // was never shown (no hide follows then).
    m_jobs->letGo();
    event->accept();
}
