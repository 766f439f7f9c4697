#include "importphototoserver.h"
#include "ui_importphototoserver.h"

#include "cr2downloadwindow.h"
#include "filedialogs.h"
#include "fileoperation.h"
#include "globals.h"
#include "iconbatch.h"
#include "imagetimefile.h"
#include "pathutil.h"
#include "photostore.h"
#include "platform.h"
#include "retiredpools.h"
#include "singleimportlog.h"
#include "singleimportnames.h"
#include "thumbnailthread1.h"
#include "windowrelay.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QShortcut>
#include <QStandardItemModel>
#include <QStyle>

namespace {
const int kIconSize = 100;
} // namespace

ImportPhotoToServer::ImportPhotoToServer(QWidget *parent, const ShopContext &shop, const Session &session,
                                         const OrderInfo &order)
    : QMainWindow(parent)
    , m_shop(shop)
    , m_session(session)
    , ui(new Ui::ImportPhotoToServer)
    , m_order(order)
    , m_pool(new QThreadPool)
    , m_folderWork(new QThreadPool)
{
    ui->setupUi(this);
    WindowRelay::cutOnClose(this);
    // Escape closes the window as it closes the dialogs around it; where no
    // window manager draws a close button, it is the way out.
    connect(new QShortcut(QKeySequence(Qt::Key_Escape), this), &QShortcut::activated, this, &QWidget::close);
    m_pool->setMaxThreadCount(Platform::usableCores());
    m_folderWork->setMaxThreadCount(1);

    ui->lineEdit_dresser->setText(m_order.role2);
    ui->lineEdit_cameraman->setText(m_order.role1);
    ui->pushButton_photodate->setText(m_order.shotDate);
    ui->lineEdit_otherdate->setText(m_order.serviceTimes);
    ui->label_id->setText(m_order.orderPayForKey);
    ui->label_name->setText(m_order.customerName);
    ui->refreshPushButton->hide();

    // "Loading" over the middle of the screen while the order folder is looked up.
    loadingLabel = new QLabel;
    loadingLabel->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    loadingLabel->setText(QStringLiteral("正在加载..."));
    QFont font = loadingLabel->font();
    font.setPointSize(20);
    loadingLabel->setFont(font);
    loadingLabel->setAttribute(Qt::WA_TranslucentBackground);
    loadingLabel->show();
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect desk = screen->geometry();
        loadingLabel->move((desk.width() - loadingLabel->width()) / 2, (desk.height() - loadingLabel->height()) / 2);
    }

    connect(ui->importButton, &QPushButton::clicked, this, &ImportPhotoToServer::clickImportPhoto);
    connect(ui->selectButton, &QPushButton::clicked, this, &ImportPhotoToServer::clickSelectPhoto);

    ui->tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this, &ImportPhotoToServer::tableShowMouseRightButton);
    openSelfDirAction = new QAction(QStringLiteral("打开照片目录"), this);
    connect(openSelfDirAction, &QAction::triggered, this, &ImportPhotoToServer::openSelfPhotoDir);
    tableMenu = new QMenu(ui->tableView);
    tableMenu->addAction(openSelfDirAction);

    ui->reimportButton->hide();
    ui->selectButton->hide();
    newNames = new QStringList;
    ui->progressBar->hide();

    initPhotoList();
    initPhotoTable();
    initImportTypeButtons();
    ui->importButton->setEnabled(false);

    QPalette red = ui->reimportButton->palette();
    red.setColor(QPalette::ButtonText, QColor(255, 0, 0));
    ui->reimportButton->setPalette(red);

    ui->lineEdit_orderPRName->setReadOnly(true);
    qCDebug(lcSingleImport) << "sepratePhotoName" << m_order.shotDate.split(QLatin1Char('-'));
    ui->lineEdit_orderPRName->setText(SingleImportNames::orderPrefix(m_order.shotDate));
}

ImportPhotoToServer::~ImportPhotoToServer()
{
    // No worker may call the window once it is gone; the window waits for
    // none of them (they may wait on the share): a run goes on without it,
    // reads and icons stop early, and the pools go when their work has.
    WindowRelay::of(this)->cut();
    dropRead(m_pickRead);
    dropRead(m_replacingCheck);
    if (m_iconBatch)
        m_iconBatch->retire();
    if (m_running || m_runEnding)
        handOverRun();
    delete m_runTail;
    // The photos of a run handed over report, stored or not: none is dropped.
    if (!m_closing)
        m_pool->clear();
    RetiredPools::retire(m_pool);
    RetiredPools::retire(m_folderWork);
    delete ui;
    delete newNames;
    delete loadingLabel;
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
    connect(ui->tableView, &QAbstractItemView::doubleClicked, this, &ImportPhotoToServer::selectRow);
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
    // A name wider than its item (see fillPhotoList) keeps its start, the
    // order's prefix, and its end, where photos of one order differ; the
    // whole name is the item's tooltip.
    photoList->setTextElideMode(Qt::ElideMiddle);
    // Icons arrive one by one; the rows keep their places meanwhile.
    photoList->setUniformItemSizes(true);
    connect(photoList, &QListWidget::itemDoubleClicked, this, &ImportPhotoToServer::selectItem);
    ui->verticalLayout->addWidget(photoList);
    photoList->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(photoList, &QWidget::customContextMenuRequested, this, &ImportPhotoToServer::listShowMouseRightButton);

    listMenu = new QMenu(photoList);
    openOrderDirAction = new QAction(QStringLiteral("打开照片目录"), this);
    connect(openOrderDirAction, &QAction::triggered, this, &ImportPhotoToServer::openOrderPhotoDir);
    deletePhotosAction = new QAction(QStringLiteral("删除选中照片"), this);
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
                importBtnAction();
        });
        // The kind already chosen, chosen again after its lookup failed, looks again.
        connect(button, &QPushButton::clicked, this, [this, button] {
            if (m_lookupFailed && button->isChecked())
                importBtnAction();
        });
    }
    ui->importPic2->setChecked(true);
}

// --- Icon list ----------------------------------------------------------------------

// Every item is as wide as the widest name, so the names are read whole
// under their icons, up to three icons' width (a name with its append name
// fits); a longer name is cut in its middle.
void ImportPhotoToServer::fillPhotoList(QStringList files)
{
    photoList->clear();
    QStringList names;
    int widest = 0;
    for (const QString &file : qAsConst(files)) {
        names << FileOperation::getFileName(file);
        widest = qMax(widest, photoList->fontMetrics().horizontalAdvance(names.last()));
    }
    // The text keeps a focus-frame margin and a pixel on each side.
    const int margins = 2 * (photoList->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, photoList) + 1);
    const int width = qBound(kIconSize, widest + margins, 3 * kIconSize);
    for (const QString &name : qAsConst(names)) {
        auto *item = new QListWidgetItem(name);
        item->setToolTip(item->text());
        item->setSizeHint(QSize(width, 120));
        item->setTextAlignment(Qt::AlignBottom);
        photoList->addItem(item);
    }
}

void ImportPhotoToServer::loadThumbnails(QStringList files)
{
    fillPhotoList(files);
    startIconWorkers(files);
}

// One worker per icon on the window's pool, reading the photo's 200-pixel
// thumbnail where there is one: a big order fills in while the window goes on.
void ImportPhotoToServer::startIconWorkers(const QStringList &files)
{
    if (m_iconBatch)
        m_iconBatch->retire();
    m_iconBatch = new IconBatch([this](int index, const QPixmap &pic) { updateThumbIcon(index, pic); }, this);
    const QString smallFolder = m_kind.folders().thumb200;
    for (int i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        const QString iconFolder = file.left(file.lastIndexOf(QLatin1Char('/')));
        const QString orderFolder = iconFolder.left(iconFolder.lastIndexOf(QLatin1Char('/')) + 1);
        auto *worker = new ThumbnailThread1(file, i, m_iconBatch.data(), kIconSize);
        if (!smallFolder.isEmpty())
            worker->setSmallIconPath(orderFolder + smallFolder + FileOperation::getFileName(file));
        m_pool->start(worker, 0);
    }
}

void ImportPhotoToServer::updateThumbIcon(int index, QPixmap pic)
{
    if (QListWidgetItem *item = photoList->item(index))
        item->setIcon(QIcon(pic));
}

void ImportPhotoToServer::selectItem(QListWidgetItem *item)
{
    // A double click opens nothing: the icons are there to be picked and deleted.
    Q_UNUSED(item)
}

// --- Menus and folders ------------------------------------------------------------------

void ImportPhotoToServer::selectRow(QModelIndex index)
{
    if (index.row() >= 0 && index.row() < selectedFiles.size())
        FileOperation::openFileDir(selectedFiles.at(index.row()));
}

void ImportPhotoToServer::tableShowMouseRightButton(QPoint)
{
    tableMenu->popup(QCursor::pos());
}

void ImportPhotoToServer::listShowMouseRightButton(QPoint)
{
    rawDownloadAction->setEnabled(!orderPath.isEmpty());
    listMenu->popup(QCursor::pos());
}

void ImportPhotoToServer::openSelfPhotoDir()
{
    QString dir = selectDir;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    FileOperation::openFileDir(dir);
}

void ImportPhotoToServer::openOrderPhotoDir()
{
    if (!m_kind.isValid() || orderPath.isEmpty())
        return;
    FileOperation::openFileDir(PathUtil::withSeparator(orderPath) + m_kind.folder);
}

void ImportPhotoToServer::on_refreshPushButton_clicked()
{
    refreshOrderPhotos(orderPath);
}

// The RAW files of the order's photo folder, named after their photos, into
// a local folder the user picks.
void ImportPhotoToServer::openRawDownload()
{
    if (orderPath.isEmpty())
        return;
    const QString localDir = FileDialogs::getExistingDirectory(this, QStringLiteral("选择原片下载目录"));
    if (localDir.isEmpty())
        return;
    auto *download = new CR2DownLoadWindow(this);
    download->setAttribute(Qt::WA_DeleteOnClose);
    // Over the middle of this window, where the user is looking.
    download->move(frameGeometry().center() - download->rect().center());
    download->show();
    download->startDownload(ImageTimeFile::pathIn(orderPath), PathUtil::join(orderPath, OrderFolderTree::photos),
                            localDir, m_pool);
}

// --- Append names -------------------------------------------------------------------------

void ImportPhotoToServer::on_lineEdit_folderAppendName_textChanged(QString text)
{
    if (!picAppendNameEdited)
        ui->lineEdit_picAppendName->setText(text);
}

void ImportPhotoToServer::on_lineEdit_folderAppendName_editingFinished()
{
    ui->lineEdit_folderAppendName->setText(SingleImportNames::withoutDashes(ui->lineEdit_folderAppendName->text()));
}

void ImportPhotoToServer::on_lineEdit_picAppendName_editingFinished()
{
    picAppendNameEdited = true;
    ui->lineEdit_picAppendName->setText(SingleImportNames::withoutDashes(ui->lineEdit_picAppendName->text()));
}

// --- Kind buttons and window ------------------------------------------------------------

// The kind buttons back to idle. The window never waits for its icons here:
// they come in while the user goes on.
void ImportPhotoToServer::refreshBtn(bool wait)
{
    Q_UNUSED(wait)
    const QList<QAbstractButton *> buttons{ui->importPic1, ui->importPic2, ui->importPic3};
    for (int i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setText(SingleImportKind::of(i).buttonText);
        buttons.at(i)->setEnabled(true);
    }
}

QString ImportPhotoToServer::currentTimeText()
{
    return SingleImportNames::timeText(QTime::currentTime());
}

int ImportPhotoToServer::photoNumber(QFileInfo file)
{
    return SingleImportNames::photoNumber(file);
}

int ImportPhotoToServer::countJpgFiles(QString dir)
{
    return SingleImportNames::countJpgFiles(dir);
}

void ImportPhotoToServer::paintEvent(QPaintEvent *event)
{
    ui->tableView->setColumnWidth(0, ui->tableView->width());
    QMainWindow::paintEvent(event);
}

void ImportPhotoToServer::closeEvent(QCloseEvent *event)
{
    if (m_askingToClose || (m_running && !m_closing && !confirmCloseDuringRun())) {
        event->ignore();
        return;
    }
    emit showSearch();
    // A pick or a run's check still being read is not wanted any more.
    if (dropRead(m_pickRead))
        clickClearPhoto();
    if (dropRead(m_replacingCheck))
        restoreRunControls();
    // Photos already being stored finish and report, without the window:
    // their shooting times must reach "ImageTime.txt", or their RAW files
    // could not be named after them, and the back end learns what the order
    // gained. The window waits for none of it.
    if (m_running || m_runEnding)
        handOverRun();
    else
        m_pool->clear();
    WindowRelay::of(this)->cut();
    if (m_iconBatch)
        m_iconBatch->retire();
    loadingLabel->hide();
    event->accept();
}
