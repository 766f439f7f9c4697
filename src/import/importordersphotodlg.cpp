#include "importordersphotodlg.h"

#include "appmessagebox.h"
#include "importedphotospanel.h"
#include "importfilechoice.h"
#include "importordermodel.h"
#include "importorderpanel.h"
#include "importorderrows.h"
#include "importpickpanel.h"
#include "importrun.h"
#include "importrunview.h"
#include "importsearchwindows.h"
#include "windowwork.h"
#include "importvideolistoffer.h"
#include "importwindowclose.h"
#include "importwindowreports.h"
#include "windowjobs.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QString kWarning = QStringLiteral("警告");

} // namespace

importOrdersPhotoDlg::importOrdersPhotoDlg(QWidget *parent, const ShopContext &shop, const Session &session)
    : QDialog(parent)
    , m_shop(shop)
    , m_session(session)
    // Not a child of the window: closing the window aborts the replies of
    // every network manager below it, and the run's reports must go on.
    , m_run(new ImportRun(m_shop, m_session))
    // Closed, the window takes no more answers: its listings' and its
    // checks' answers are dropped unread. Closed (agreed during a run), it
    // stops its run and lets it go: the run ends once the order in work is
    // reported, and the program waits for it.
    , m_jobs(WindowJobs::of(this))
    , m_shareWork(m_jobs->work(QStringLiteral("导片工具")))
{
    initUI();
    setWindowTitle(QStringLiteral("导片工具"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("QLabel#rightTitle{font-size:16px;font-weight:bold;}"
                                 "QLabel[info=\"true\"]{font-size:14px;font-weight:bold;}"
                                 "QLabel[titleS=\"true\"]{font-size:14px;color:gray;}"));
    wireParts();
}

// Deleted without being closed, the run stops as on a close, as the window
// goes (its holder lets go of it); a call on a share that does not answer
// is not waited for.
importOrdersPhotoDlg::~importOrdersPhotoDlg()
{
    m_searchWindows->closeAll();
}

// The parts report here; what they report is worded here or handed to the
// part that shows it.
void importOrdersPhotoDlg::wireParts()
{
    m_fileChoice = new ImportFileChoice(m_rows, m_run, m_shop, m_session, this);
    QList<QAbstractButton *> locked = m_typeGroup->buttons();
    locked << m_addNewOrderBtn << m_selectAllBtn << m_cancelAllBtn << m_delAllOrdersBtn
           << m_orderPanel->reImportButton();
    m_close = new ImportWindowClose(this, m_run, m_rows);
    m_runView =
        new ImportRunView(m_run, m_rows, {m_importAllOrdersBtn, locked, m_stallLabel}, m_close, m_jobs, this);
    m_searchWindows = new ImportSearchWindows(m_shop, m_session, this);
    m_videoOffer = new ImportVideoListOffer(m_upDataVideoUrlsBtn, m_rows, m_shareWork, m_shop, m_session, this);

    connect(m_typeGroup, &QButtonGroup::idClicked, this, &importOrdersPhotoDlg::chooseType);
    connect(m_selectAllBtn, &QPushButton::clicked, m_rows, [this] { m_rows->tickAll(true); });
    connect(m_cancelAllBtn, &QPushButton::clicked, m_rows, [this] { m_rows->tickAll(false); });
    connect(m_delAllOrdersBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::removeTickedOrders);

    // Orders handed over by a search window are the window's from then on.
    connect(m_addNewOrderBtn, &QPushButton::clicked, m_searchWindows, &ImportSearchWindows::open);
    connect(m_searchWindows, &ImportSearchWindows::ordersHanded, this,
            [this](const QList<ImportOrderModel *> &orders) {
                m_rows->handOver(orders, ImportOrderRows::Handed::Owned);
            });
    connect(m_rows, &ImportOrderRows::checkingHanded, this, [this](bool checking) {
        m_addNewOrderBtn->setText(checking ? QStringLiteral("正在检查订单路径...") : QStringLiteral("添加订单"));
    });
    connect(m_rows, &ImportOrderRows::duplicatesRefused, this, [this](const QStringList &names) {
        AppMessageBox::information(this, QStringLiteral("订单已存在"),
                                   QStringLiteral("已经添加过订单：\n") + names.join(QLatin1Char(',')),
                                   QMessageBox::Ok, QMessageBox::Ok);
    });
    connect(m_rows, &ImportOrderRows::rootsMissing, this, [this](const QStringList &lines) {
        AppMessageBox::warning(this, QStringLiteral("订单导片路径不存在"),
                               QStringLiteral("以下订单导片根目录不存在：\n") + lines.join(QLatin1Char(',')),
                               QMessageBox::Ok, QMessageBox::Ok);
    });

    connect(m_rows->table(), &QTableWidget::cellClicked, this, &importOrdersPhotoDlg::ordersTableWgtClickedSlot);
    connect(m_rows, &ImportOrderRows::pickPressed, m_fileChoice, &ImportFileChoice::choose);
    connect(m_orderPanel, &ImportOrderPanel::reImportPressed, this, &importOrdersPhotoDlg::reImport);
    connect(m_imported, &ImportedPhotosPanel::removed, m_rows, &ImportOrderRows::takeRemoval);

    connect(m_runView, &ImportRunView::currentChanged, this, &importOrdersPhotoDlg::showCurrentAgain);
    connect(m_runView, &ImportRunView::ended, this, [this] {
        if (m_run->result().end != ImportRun::Outcome::End::Refused) {
            showCurrentAgain();
            m_pickPanel->setFolderSuffixEditable(false);
        }
    });
    connect(m_close, &ImportWindowClose::runEndedWhileAsked, m_runView, &ImportRunView::showOutcome);
}

bool importOrdersPhotoDlg::mayClose()
{
    // Agreed already (QDialog's close rejects the dialog once more).
    if (!run())
        return true;
    if (!m_close->confirm())
        return false;
    m_jobs->letGo();
    m_searchWindows->closeAll();
    return true;
}

ImportRun *importOrdersPhotoDlg::run() const
{
    return m_jobs->jobs().contains(m_run) ? m_run.data() : nullptr;
}

void importOrdersPhotoDlg::closeEvent(QCloseEvent *event)
{
    if (!mayClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void importOrdersPhotoDlg::reject()
{
    if (mayClose())
        QDialog::reject();
}

QList<ImportOrderModel *> importOrdersPhotoDlg::orders() const
{
    return m_rows->orders();
}

importOrdersPhotoDlg::ImportKind importOrdersPhotoDlg::importType() const
{
    return m_rows->type();
}

bool importOrdersPhotoDlg::isRunning() const
{
    return run() && run()->isActive();
}

bool importOrdersPhotoDlg::isWaitingOnShare() const
{
    return m_shareWork->isWaiting() || (run() && run()->isChecking());
}

void importOrdersPhotoDlg::getNewOrderSlot(QList<ImportOrderModel *> orderLst)
{
    m_rows->handOver(orderLst, ImportOrderRows::Handed::Lent);
}

void importOrdersPhotoDlg::chooseType(int id)
{
    static const char *const captions[] = {"导片模式：原片", "导片模式：成品", "导片模式：设计",
                                           "导片模式：试拍视频", "导片模式：精修视频", "导片模式：N8"};
    ImportKind type = m_rows->type();
    // The button group's id is the kind's number.
    if (const std::optional<ImportKind> chosen = ImportKinds::ofTypeId(id)) {
        type = *chosen;
        m_rightTitle->setText(QString::fromUtf8(captions[id]));
        m_pickPanel->setImageSuffixEditable(type == ImportKind::Photos);
    }
    m_videoOffer->showFor(type);
    m_rows->setType(type);
    // The panel follows the type, as a click on the order's row does: the
    // order's picks and photos of the new type, or nothing, never those of
    // the type before beside a row that reads "未选".
    showCurrentAgain();
}

// --- The clicked order ------------------------------------------------------------

void importOrdersPhotoDlg::ordersTableWgtClickedSlot(int row)
{
    if (!m_rows->validRow(row))
        return;
    ImportOrderModel *order = m_rows->orders().at(row);
    m_rows->setCurrent(order);
    m_orderPanel->show(order);
    m_pickPanel->show(order);
    m_imported->load(order->getCurOrderPath(), m_rows->type());

    const bool hasFolder = !order->getCurOrderPath().isEmpty();
    m_pickPanel->setFolderSuffixEditable(!hasFolder);
    m_orderPanel->setReImportEnabled(!isRunning() && (hasFolder || !order->getCurOrderBakPath().isEmpty()));
}

void importOrdersPhotoDlg::showCurrentAgain()
{
    const int row = m_rows->currentRow();
    if (m_rows->validRow(row))
        ordersTableWgtClickedSlot(row);
}

void importOrdersPhotoDlg::clearOrderInfo()
{
    m_orderPanel->clear();
    m_pickPanel->clear();
    m_imported->clear();
}

// The clicked order is forgotten when its row goes; the panels show the
// row the table moved to, or nothing.
void importOrdersPhotoDlg::removeTickedOrders()
{
    if (!m_rows->removeTicked()) {
        AppMessageBox::warning(this, kWarning, QStringLiteral("您还没有选择订单"), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    const int currentRow = m_rows->table()->currentRow();
    if (m_rows->validRow(currentRow))
        ordersTableWgtClickedSlot(currentRow);
    else if (!m_rows->current())
        clearOrderInfo();
    if (m_rows->orders().isEmpty()) {
        clearOrderInfo();
        m_pickPanel->setFolderSuffixEditable(true);
    }
}

void importOrdersPhotoDlg::deleteImportedImgSlot()
{
    m_imported->deleteChosen();
}

// The reset tells the back end at once that the order's import of the type
// starts over: the counts go as 0, the folders as the back end itself has
// them, while the files stay in the folders. The order forgets its folders:
// the next import makes them by the shooting date and the folder suffix,
// and its report gives the back end that folder. Asked first, "否" the
// default, as a deletion is; the question says what becomes of both.
void importOrdersPhotoDlg::reImport()
{
    if (!m_rows->current() || isRunning())
        return;
    QString text = QStringLiteral("订单 %1 将重新导片：后台的导入数量归零，后台记录的订单路径暂时不变；"
                                  "下次导片时订单放进按拍摄日期和文件夹后缀建立的文件夹，后台记录的订单路径随之改为这个文件夹")
                       .arg(m_rows->current()->getOrderFolderName());
    if (ImportKinds::isPicture(m_rows->type()))
        text += QStringLiteral("，已选择的照片需要重新选择");
    text += QStringLiteral("。\n已经导入的文件仍留在原来的文件夹，不会删除。\n\n确定要重新导片吗？");
    if (AppMessageBox::question(this, kWarning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (!m_rows->current() || isRunning())
        return;  // changed while the question was open
    m_pickPanel->clearChosen();
    m_imported->clear();
    ImportWindowReports::reset(m_rows->current(), m_rows->type(), m_shop, m_session, this, m_stallLabel);
    m_orderPanel->clearFolders();
    m_pickPanel->setFolderSuffixEditable(true);
    m_rows->showReset(m_rows->currentRow());
}
