#include "searchorder.h"
#include "ui_searchorder.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "deletionprogressview.h"
#include "filedialogs.h"
#include "fileoperation.h"
#include "formbody.h"
#include "globals.h"
#include "imagedata.h"
#include "messageboxdialog.h"
#include "messagedialog.h"
#include "ordersearch.h"
#include "orderresulttable.h"
#include "pathsettings.h"
#include "sortingnames.h"
#include "worksheethtml.h"

#include <QCloseEvent>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>

namespace {
const QString kDeleteMode = QStringLiteral("批量删除");
} // namespace

SearchOrder::SearchOrder(QWidget *parent)
    : QDialog(parent), ui(new Ui::SearchOrder)
{
    m_run = new SortingRun(m_orderList, SortingRun::Options(), this);
    ui->setupUi(this);
    ui->orderNumber->setFocus();
    setWindowFlags(Qt::WindowFlags());

    setSearchTypes(OrderSearch::sortingLabels());

    m_table = new OrderResultTable(ui->tableView, m_orderList, OrderResultTable::orderHeaders(true),
                                   [](const OrderInfo &o) { return OrderResultTable::orderTexts(o, true); }, this);

    connect(ui->searchButton, &QPushButton::clicked, this, &SearchOrder::clickSearch);
    connect(ui->cancelButton, &QPushButton::clicked, this, &SearchOrder::clickCancel);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this, &SearchOrder::showMouseRightButton);

    ui->label_finishOrdersNum->hide();
    m_deletion = new DeletionProgressView(ui->groupBox, ui->progressBar, ui->label, this);

    ui->cb_shops->addItems(g_storeNames);
    ui->cb_shops->setHintText(QStringLiteral("点击选择店铺"));
    ui->cb_shops->toggleAllItems();

    readSeparatePath();

    m_run->setDialogParent(this);
    m_run->setSaveFolderText(ui->pathLineEdit->text());
    connect(ui->pathLineEdit, &QLineEdit::textChanged, m_run, &SortingRun::setSaveFolderText);
    connect(m_run, &SortingRun::viewChanged, this, &SearchOrder::updateRunView);
    connect(m_run, &SortingRun::runFinished, this, &SearchOrder::showRunReport);
}

SearchOrder::~SearchOrder()
{
    // The run's jobs report to the run, which goes first with its pool.
    delete m_run;
    m_run = nullptr;
    delete ui;
}

void SearchOrder::setSearchTypes(const QStringList &types)
{
    ui->comboBox->clear();
    ui->comboBox->addItems(types);
}

void SearchOrder::setMode(const QString &mode)
{
    if (mode != kDeleteMode)
        return;
    setSearchTypes(OrderSearch::deletionLabels());
    ui->selectPathButton->hide();
    ui->pathLineEdit->hide();
    ui->pushButton_separate->setText(kDeleteMode);
}

void SearchOrder::readSeparatePath()
{
    const QStringList saved = FileOperation::readStrings(QStringLiteral("path_separatePhotos.dat"), 1);
    if (!saved.isEmpty())
        ui->pathLineEdit->setText(saved.first());
}

QString SearchOrder::removeSpecialChars(QString text)
{
    return SortingNames::removeSpecialChars(std::move(text));
}

bool SearchOrder::hasCheckedOrder() const
{
    return m_run->hasCheckedOrder();
}

// --- Search ---------------------------------------------------------------------

void SearchOrder::clickSearch()
{
    const QString date = ui->calendar->selectedDate().toString(QStringLiteral("yyyy-MM-dd"));
    const int type = OrderSearch::typeForLabel(ui->comboBox->currentText());
    if (type == 0)
        return;
    const auto searchType = OrderSearchType(type);
    QString keyword = date;
    if (OrderSearch::isTextSearch(searchType)) {
        keyword = ui->orderNumber->text();
        if (keyword.isEmpty()) {
            AppMessageBox::information(nullptr, QStringLiteral("警告"), OrderSearch::emptyKeywordWarning(searchType));
            return;
        }
    }
    QByteArray body = OrderSearch::body(searchType, keyword, QString());
    // The builder appends the store field; the window owns the store box.
    body.chop(QByteArrayLiteral("&storesids=").size());
    postDataFunc(body);
    ui->searchButton->setEnabled(false);
    ui->searchButton->setText(QStringLiteral("检索中..."));
}

void SearchOrder::postDataFunc(QByteArray &body)
{
    body += FormBody::field(QStringLiteral("storesids"),
                            OrderSearch::storeIds(ui->cb_shops->getSelectedIndexes(), g_storeIds));
    if (!m_manager)
        m_manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = BackendRequest::post(m_manager, g_url_order_list, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { queryCallBack(reply); });
    qDebug() << "Query OrderID Url:" << g_url_order_list;
    qDebug() << "Query OrderID Paras:" << body;
}

void SearchOrder::queryCallBack(QNetworkReply *reply)
{
    QList<OrderInfo> rows;
    if (OrderSearch::applyReply(reply, rows, OrderInfo::Source::Sorting)) {
        if (m_run->isSeparating()) {
            // The running run walks this list; a new result waits for its end.
            AppMessageBox::information(nullptr, QStringLiteral("通知"), QStringLiteral("正在分件，请稍后"));
        } else {
            m_orderList = rows;
            refreshTableView();
            if (rows.isEmpty())
                AppMessageBox::information(nullptr, QStringLiteral("提示"), QStringLiteral("没有查询到任何订单"));
        }
    }
    ui->searchButton->setEnabled(true);
    ui->searchButton->setText(QStringLiteral("检索"));
    reply->deleteLater();
}

// --- Result table ---------------------------------------------------------------

void SearchOrder::refreshTableView()
{
    m_table->refresh();
}

void SearchOrder::on_tableView_clicked(QModelIndex index)
{
    m_table->toggle(index);
}

void SearchOrder::on_pushButton_selectAll_clicked()
{
    m_table->selectAll();
}

void SearchOrder::on_pushButton_selectOpposite_clicked()
{
    m_table->selectOpposite();
}

void SearchOrder::on_tableView_doubleClicked(QModelIndex) {}

void SearchOrder::on_comboBox_currentIndexChanged(int) {}

void SearchOrder::showMouseRightButton(QPoint)
{
    m_table->showContextMenu();
}

void SearchOrder::openOrderDir()
{
    m_table->openCurrentOrderDir();
}

void SearchOrder::on_selectPathButton_clicked()
{
    const QString dir = FileDialogs::getExistingDirectory(this, QStringLiteral("选择分件保存路径"));
    if (!dir.isEmpty())
        ui->pathLineEdit->setText(dir);
}

void SearchOrder::clickCancel()
{
    close();
}

void SearchOrder::showWidget()
{
    show();
}

// --- Run --------------------------------------------------------------------------

void SearchOrder::on_pushButton_separate_clicked()
{
    if (ui->pushButton_separate->text() == kDeleteMode) {
        if (!hasCheckedOrder()) {
            AppMessageBox::information(nullptr, QString(), QStringLiteral("请选择订单"));
            return;
        }
        auto *verification = new MessageDialog(nullptr);
        verification->setAttribute(Qt::WA_DeleteOnClose);
        connect(verification, &MessageDialog::deleteorderfile, this, &SearchOrder::startDel);
        verification->show();
        return;
    }
    m_run->setSaveFolderText(ui->pathLineEdit->text());
    m_run->start();
}

void SearchOrder::startDel()
{
    m_deletion->startDel(m_orderList);
}

OrderPhotoDeleter *SearchOrder::deleter() const
{
    return m_deletion->deleter();
}

void SearchOrder::updateRunView()
{
    const SortingRun::View &v = m_run->view();
    ui->groupBox->setVisible(v.groupVisible);
    ui->label->setVisible(v.queryLabelVisible);
    ui->progressBar->setMaximum(v.progressMaximum);
    ui->progressBar->setValue(v.progressValue);
    ui->progressBar->setVisible(v.progressVisible);
    ui->label_finishOrdersNum->setText(v.finishedText.isEmpty() ? QStringLiteral("已完成订单个数：") : v.finishedText);
    ui->label_finishOrdersNum->setVisible(v.finishedVisible);
}

void SearchOrder::showRunReport(const QString &report, const QString &fileName)
{
    auto *box = new MessageBoxDialog(nullptr);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setMessage(report, fileName);
    box->setModal(true);
    box->show();
}

QString SearchOrder::getHTMLString()
{
    WorkSheetHtml::Input in;
    in.detail = m_run->detail();
    in.barPath = m_run->barcodePath();
    in.goods = g_orderGoodsList;
    in.fineImages = ImageData::instance()->getFineImages();
    in.thumbDir = PathSettings::getWorkSheetThumbDir();
    in.marksPath = PathSettings::getMarksPath();
    in.workSheetStyle = g_workSheetStyle;
    return WorkSheetHtml::build(in);
}

// --- Window -------------------------------------------------------------------------

QVector<int> SearchOrder::columnWidths(int w)
{
    return OrderResultTable::columnWidths(w, 15);
}

void SearchOrder::paintEvent(QPaintEvent *event)
{
    m_table->setColumnWidths(columnWidths(ui->tableView->width()));
    QDialog::paintEvent(event);
}

void SearchOrder::closeEvent(QCloseEvent *event)
{
    m_run->shutdown();
    event->accept();
}
