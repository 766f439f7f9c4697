#include "importphototoserver.h"
#include "ui_importphototoserver.h"

#include "appmessagebox.h"
#include "folderopener.h"
#include "platform.h"
#include "singleimportclosing.h"
#include "singleimportlog.h"
#include "singleimportnames.h"
#include "singleimportorderpanel.h"
#include "singleimportselection.h"
#include "stallline.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QNetworkReply>
#include <QNetworkAccessManager>
#include <QShortcut>
#include <QStandardItemModel>

ImportPhotoToServer::ImportPhotoToServer(QWidget *parent, const ShopContext &shop, const Session &session,
                                         const OrderInfo &order)
    : QMainWindow(parent)
    , manager(new QNetworkAccessManager(this))
    , m_shop(shop)
    , m_session(session)
    , ui(new Ui::ImportPhotoToServer)
    , m_order(order)
{
    ui->setupUi(this);
    m_jobs = WindowJobs::of(this);
    // Escape closes the window as it closes the dialogs around it; where no
    // window manager draws a close button, it is the way out.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);

    ui->lineEdit_dresser->setText(m_order.role2);
    ui->lineEdit_cameraman->setText(m_order.role1);
    ui->pushButton_photodate->setText(m_order.shotDate);
    ui->lineEdit_otherdate->setText(m_order.serviceTimes);
    ui->label_id->setText(m_order.orderPayForKey);
    ui->label_name->setText(m_order.customerName);
    ui->refreshPushButton->hide();

    // "Loading" beside the heading of the order's photos while the order
    // folder is looked up: part of the window, never above other windows,
    // and it takes no keyboard.
    loadingLabel = new QLabel(QStringLiteral("正在加载..."), this);
    loadingLabel->setObjectName(QStringLiteral("loadingLabel"));
    QFont font = loadingLabel->font();
    font.setBold(true);
    loadingLabel->setFont(font);
    ui->horizontalLayout_photos->insertWidget(ui->horizontalLayout_photos->indexOf(ui->label_4) + 1, loadingLabel);

    m_lookup = new SingleImportLookup(manager, m_shop, m_session, m_order.orderPhotoId, this);
    connect(m_lookup, &SingleImportLookup::answered, this, &ImportPhotoToServer::onLookup);
    stallLabel = ui->stallLabel;
    StallLine::setUp(stallLabel);
    // The jobs have no parent: the window shows them until it closes, then
    // stops them and lets them go (SingleImportClosing). The run comes first
    // in the ending window's list, and its call on the share that does not
    // return before the reset's under the progress bar.
    m_run = new SingleImportRun(m_shop, m_session, m_order.orderPhotoId, m_order.orderPayForKey);
    WindowJobs::View runView;
    runView.ended = [this] { onRunEnded(); };
    runView.stallLine = stallLabel;
    m_jobs->show(m_run, WindowJobs::OnClose::Stop, runView);
    connect(m_run, &SingleImportRun::started, this, &ImportPhotoToServer::onRunStarted);
    connect(m_run, &SingleImportRun::progressed, this, &ImportPhotoToServer::onRunProgress);
    connect(m_run, &SingleImportRun::recordsRefused, this, &ImportPhotoToServer::onRecordsRefused);
    connect(m_run, &SingleImportRun::countNotKept, this, &ImportPhotoToServer::onCountNotKept);
    connect(m_run, &SingleImportRun::counted, this, &ImportPhotoToServer::onRunCounted);
    m_reset = new SingleImportReset(m_order.orderPayForKey);
    WindowJobs::View resetView;
    resetView.ended = [this] { onResetEnded(); };
    resetView.stallLine = stallLabel;
    m_jobs->show(m_reset, WindowJobs::OnClose::Stop, resetView);
    // The window's own work on the order's folders (the listing of a lookup
    // and of a kind, the icons) names the folder it waits on on the same
    // line, after the run's and the reset's.
    m_reading = m_jobs->work(m_run->title(), Platform::usableCores(), stallLabel);
    m_folderWork = m_jobs->work(m_run->title(), 1, stallLabel);
    // The icons and the listings, on those two pools: each superseded by
    // the next.
    m_icons = m_jobs->work(m_run->title(), 1, stallLabel);
    m_listings = m_jobs->work(m_run->title(), 1, stallLabel);
    m_selection = new SingleImportSelection(m_reading, this);
    connect(m_selection, &SingleImportSelection::read, this, &ImportPhotoToServer::onPickRead);
    connect(m_selection, &SingleImportSelection::replacingRead, this, &ImportPhotoToServer::onReplacingRead);

    connect(ui->importButton, &QPushButton::clicked, this, &ImportPhotoToServer::clickImportPhoto);
    connect(ui->selectButton, &QPushButton::clicked, this, &ImportPhotoToServer::clickSelectPhoto);

    ui->tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this, [this] { tableMenu->popup(QCursor::pos()); });
    auto *openSelfDirAction = new QAction(QStringLiteral("打开照片目录"), this);
    connect(openSelfDirAction, &QAction::triggered, this, &ImportPhotoToServer::openSelfPhotoDir);
    tableMenu = new QMenu(ui->tableView);
    tableMenu->addAction(openSelfDirAction);

    ui->reimportButton->hide();
    ui->selectButton->hide();
    ui->progressBar->hide();

    initPhotoList();
    initPhotoTable();
    m_closing = std::make_unique<SingleImportClosing>(m_run, m_jobs, m_selection, m_panel, m_reading);
    initImportTypeButtons();
    ui->importButton->setEnabled(false);

    QPalette red = ui->reimportButton->palette();
    red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    ui->reimportButton->setPalette(red);

    ui->lineEdit_orderPRName->setReadOnly(true);
    qCDebug(lcSingleImport) << "sepratePhotoName" << m_order.shotDate.split(QLatin1Char('-'));
    ui->lineEdit_orderPRName->setText(SingleImportNames::orderPrefix(m_order.shotDate));
}

QThreadPool *ImportPhotoToServer::pool()
{
    return m_reading->pool();
}

// The window waits for none of its work (it may wait on the share): its
// holder lets go of its jobs and work as it goes, and the selection stops
// the reading of a pick as it goes.
ImportPhotoToServer::~ImportPhotoToServer()
{
    delete ui;
}

void ImportPhotoToServer::initPhotoTable()
{
    photoModel = new QStandardItemModel(this);
    photoModel->setHorizontalHeaderItem(0, new QStandardItem(tr("照片")));
    ui->tableView->setModel(photoModel);
    ui->tableView->setColumnWidth(0, ui->tableView->width());
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ui->tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    ui->tableView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A double click opens the folder of the picked photo.
    connect(ui->tableView, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (index.row() >= 0 && index.row() < m_selection->files().size())
            FolderOpener::open(this, m_selection->files().at(index.row()));
    });
}

void ImportPhotoToServer::initPhotoList()
{
    photoList = new QListWidget(this);
    photoList->setIconSize(QSize(1000, 1000));
    photoList->setResizeMode(QListView::Adjust);
    photoList->setViewMode(QListView::IconMode);
    photoList->setMovement(QListView::Static);
    photoList->setDragEnabled(false);
    photoList->setSpacing(10);
    photoList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // A name wider than its item keeps its start, the order's prefix, and
    // its end, where photos of one order differ; the whole name is the
    // item's tooltip. A double click opens nothing: the icons are there to
    // be picked and deleted.
    photoList->setTextElideMode(Qt::ElideMiddle);
    // Icons arrive one by one; the rows keep their places meanwhile.
    photoList->setUniformItemSizes(true);
    ui->verticalLayout->addWidget(photoList);
    photoList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(photoList, &QWidget::customContextMenuRequested, this, [this] {
        rawDownloadAction->setEnabled(!orderPath.isEmpty());
        listMenu->popup(QCursor::pos());
    });
    m_panel = new SingleImportOrderPanel(photoList, this, {m_icons, m_listings, m_reading, m_folderWork});
    connect(m_panel, &SingleImportOrderPanel::listed, this, &ImportPhotoToServer::showListing);
    connect(m_panel, &SingleImportOrderPanel::removed, this, &ImportPhotoToServer::queryOrderPath);

    listMenu = new QMenu(photoList);
    auto *openOrderDirAction = new QAction(QStringLiteral("打开照片目录"), this);
    connect(openOrderDirAction, &QAction::triggered, this, &ImportPhotoToServer::openOrderPhotoDir);
    auto *deletePhotosAction = new QAction(QStringLiteral("删除选中照片"), this);
    connect(deletePhotosAction, &QAction::triggered, this, &ImportPhotoToServer::delListPhotoAction);
    rawDownloadAction = new QAction(QStringLiteral("下载原片"), this);
    connect(rawDownloadAction, &QAction::triggered, this, &ImportPhotoToServer::openRawDownload);
    listMenu->addAction(openOrderDirAction);
    listMenu->addSeparator();
    listMenu->addAction(deletePhotosAction);
    listMenu->addSeparator();
    listMenu->addAction(rawDownloadAction);
}

void ImportPhotoToServer::initImportTypeButtons()
{
    kindGroup = new QButtonGroup(this);
    kindGroup->setExclusive(true);
    const QList<QPushButton *> buttons{ui->importPic1, ui->importPic2, ui->importPic3};
    for (int i = 0; i < buttons.size(); ++i) {
        QPushButton *button = buttons.at(i);
        button->setCheckable(true);
        button->setFlat(true);
        kindGroup->addButton(button, i + 1);
        // A change of kind unchecks one button and checks another: one lookup
        // for the one that is checked.
        connect(button, &QPushButton::toggled, this, [this](bool checked) {
            if (checked)
                chooseKind();
        });
        // The kind already chosen, chosen again after its lookup failed, looks again.
        connect(button, &QPushButton::clicked, this, [this, button] {
            if (m_lookup->hasFailed() && button->isChecked())
                chooseKind();
        });
    }
    ui->importPic2->setChecked(true);
}

void ImportPhotoToServer::paintEvent(QPaintEvent *event)
{
    ui->tableView->setColumnWidth(0, ui->tableView->width());
    QMainWindow::paintEvent(event);
}

void ImportPhotoToServer::closeEvent(QCloseEvent *event)
{
    if (!m_closing->mayClose([this] { return confirmCloseDuringRun(); })) {
        event->ignore();
        return;
    }
    emit showSearch();
    // A pick or a run's check still being read is not wanted any more; the
    // jobs go on without the window, which waits for none of it.
    const SingleImportClosing::Dropped dropped = m_closing->close();
    if (dropped.pick)
        clickClearPhoto();
    if (dropped.check)
        restoreRunControls();
    loadingLabel->hide();
    event->accept();
}

bool ImportPhotoToServer::confirmCloseDuringRun()
{
    const QString text = QStringLiteral("正在导片，关闭窗口将停止导片。\n订单 %1 已经导入的照片会保留，导入的数量会提交到后台，"
                                        "没有导完的照片可以稍后再导。\n\n确定关闭吗？")
                             .arg(m_order.orderPayForKey);
    const auto answer =
        AppMessageBox::question(this, QStringLiteral("警告"), text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    return answer == QMessageBox::Yes;
}
