#include "importordersphotodlg.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "fileoperation.h"
#include "filedialogs.h"
#include "formbody.h"
#include "globals.h"
#include "httprequest.h"
#include "imageoperation.h"
#include "importordermodel.h"
#include "importorderthread.h"
#include "importreport.h"
#include "n8importthread.h"
#include "pathutil.h"
#include "searchorderwindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QDateTime>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QImage>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QTableWidget>
#include <QUrl>
#include <QUuid>
#include <QVBoxLayout>

#include <utility>

namespace {

const QString kWarning = QStringLiteral("警告");

// A folder path with exactly one trailing separator, so sub-folder names can
// be appended directly. An empty path stays empty.
QString withSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

// Folders of the current type: the file folder and its three thumbnail
// folders, in the order a deletion removes from them.
QStringList typeFolders(int type)
{
    switch (type) {
    case ImportPhoto:
        return {QStringLiteral("照片/"), QStringLiteral("thumbnail/"), QStringLiteral("thumbnail100/"),
                QStringLiteral("thumbnail2250/")};
    case ImportFine:
        return {QStringLiteral("成品/"), QStringLiteral("成品缩略图/"), QStringLiteral("成品缩略图100/"),
                QStringLiteral("成品缩略图2250/")};
    case ImportDesign:
        return {QStringLiteral("设计/"), QStringLiteral("设计缩略图/"), QStringLiteral("设计缩略图100/"),
                QStringLiteral("设计缩略图2250/")};
    default:
        return {};
    }
}

const QStringList kVideoFilters = {QStringLiteral("*.mp4"), QStringLiteral("*.avi"), QStringLiteral("*.m4v"),
                                   QStringLiteral("*.wmv")};

int countEntries(const QString &dir, const QStringList &filters)
{
    QDir folder(PathUtil::normalize(dir));
    if (!folder.exists())
        return 0;
    return folder.entryList(filters, QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Unsorted).size();
}

// The widgets of a row's frame in column 4 or 5.
template<typename T>
QList<T *> cellWidgets(QTableWidget *table, int row, int column)
{
    QWidget *frame = table->cellWidget(row, column);
    return frame ? frame->findChildren<T *>() : QList<T *>();
}

} // namespace

importOrdersPhotoDlg::importOrdersPhotoDlg(QWidget *parent)
    : QDialog(parent)
{
    qRegisterMetaType<QList<N8FileInfo>>("QList<N8FileInfo>");
    qRegisterMetaType<N8FileInfo>("N8FileInfo");

    initUI();
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("QLabel#rightTitle{font-size:16px;font-weight:bold;}"
                                 "QLabel[info=\"true\"]{font-size:14px;font-weight:bold;}"
                                 "QLabel[titleS=\"true\"]{font-size:14px;color:gray;}"));
    m_importType = ImportFine;
    m_prefieImageEdit->setEnabled(false);
    m_reImportBtn->setEnabled(false);
    m_lastSelectDir = QStringLiteral(".");

    connect(m_typeGroup, &QButtonGroup::idClicked, this, &importOrdersPhotoDlg::importTypeSlot);
    connect(m_addNewOrderBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::addNewOrderBtnSlot);
    connect(m_importAllOrdersBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::importAllOrdersBtnSlot);
    connect(m_upDataVideoUrlsBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::upDataVideoUrlsBtnSlot);
    connect(m_selectAllBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::selectAllSlot);
    connect(m_cancelAllBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::cancelAllSlot);
    connect(m_delAllOrdersBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::delAllOrdersSlot);
    connect(m_reImportBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::reImportBtnSlot);
    connect(m_openOrderPhotoPathBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::openOrderPhotoPathBtnSlot);
    connect(m_openOrderOriginPathBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::openOrderOriginPathBtnSlot);
    connect(m_ordersTableWgt, &QTableWidget::cellClicked, this, &importOrdersPhotoDlg::ordersTableWgtClickedSlot);
    connect(m_ordersTableWgt, &QWidget::customContextMenuRequested, this,
            &importOrdersPhotoDlg::showTableMouseRightButton);
    connect(m_importedImgLstWgt, &QWidget::customContextMenuRequested, this,
            &importOrdersPhotoDlg::showLstWgtContextMenuSlot);
    connect(m_openOrderPathAction, &QAction::triggered, this, &importOrdersPhotoDlg::tbOpenOrderPathAction);
    connect(m_prefieOrderEdit, &QLineEdit::textChanged, this, &importOrdersPhotoDlg::prefieOrderChangedSlot);
    connect(m_prefieFolderEdit, &QLineEdit::textChanged, this, &importOrdersPhotoDlg::prefieFolderChangedSlot);
    connect(m_prefieImageEdit, &QLineEdit::textChanged, this, &importOrdersPhotoDlg::prefieImageChangedSlot);
}

importOrdersPhotoDlg::~importOrdersPhotoDlg()
{
    stopRunAndWait();
    // The order-prefix caption and field are in no layout and have no parent.
    delete m_prefieOrderTitle;
    delete m_prefieOrderEdit;
}

void importOrdersPhotoDlg::closeEvent(QCloseEvent *event)
{
    stopRunAndWait();
    QDialog::closeEvent(event);
}

// Ends a run for good when the window goes: the import thread stops before its
// following file and is waited for, queued N8 copies are dropped and running
// ones waited for; nothing reports into the window afterwards.
void importOrdersPhotoDlg::stopRunAndWait()
{
    m_closing = true;
    if (m_importThread) {
        ImportOrderThread *thread = m_importThread;
        disconnect(thread, nullptr, this, nullptr);
        if (thread->isRunning()) {
            // Only this window's thread: another import window may be running.
            thread->requestInterruption();
            thread->wait();
        }
    }
    m_n8Pool.clear();
    m_n8Pool.waitForDone();
    m_running = false;
    m_stage = OrderStage::None;
}

// --- Widget tree -------------------------------------------------------------

void importOrdersPhotoDlg::initUI()
{
    m_mainLayout = new QHBoxLayout(this);
    m_mainSpliter = new QSplitter(Qt::Horizontal, this);
    m_mainSpliter->setObjectName(QStringLiteral("mainSpliter"));
    m_mainLayout->addWidget(m_mainSpliter);

    auto *leftFrame = new QFrame(m_mainSpliter);
    leftFrame->setObjectName(QStringLiteral("leftFrame"));
    auto *rightFrame = new QFrame(m_mainSpliter);
    rightFrame->setObjectName(QStringLiteral("rightFrame"));
    m_mainSpliter->addWidget(leftFrame);
    m_mainSpliter->addWidget(rightFrame);
    m_mainSpliter->setStretchFactor(0, 4);
    m_mainSpliter->setStretchFactor(1, 2);

    // Left: import types, order list, tick buttons.
    auto *leftLayout = new QVBoxLayout(leftFrame);
    auto *typeBox = new QGroupBox(leftFrame);
    auto *typeLayout = new QHBoxLayout(typeBox);
    m_typeGroup = new QButtonGroup(this);
    const QStringList typeTexts = {QStringLiteral("导入原片"), QStringLiteral("导入成品/精修"),
                                   QStringLiteral("导入设计"), QStringLiteral("试拍视频"),
                                   QStringLiteral("精修视频"), QStringLiteral("导入N8")};
    for (int id = 0; id < typeTexts.size(); ++id) {
        auto *radio = new QRadioButton(typeTexts.at(id), typeBox);
        radio->setObjectName(QStringLiteral("typeRadio%1").arg(id));
        m_typeGroup->addButton(radio, id);
        typeLayout->addWidget(radio);
    }
    m_typeGroup->button(ImportFine)->setChecked(true);
    leftLayout->addWidget(typeBox);
    leftLayout->addSpacing(20);
    initOrderListPanel(leftLayout);

    auto *tickRow = new QHBoxLayout;
    m_selectAllBtn = new QPushButton(QStringLiteral("全选"), leftFrame);
    m_selectAllBtn->setObjectName(QStringLiteral("selectAllBtn"));
    m_cancelAllBtn = new QPushButton(QStringLiteral("取消选中"), leftFrame);
    m_cancelAllBtn->setObjectName(QStringLiteral("cancelAllBtn"));
    m_delAllOrdersBtn = new QPushButton(QStringLiteral("删除选中"), leftFrame);
    m_delAllOrdersBtn->setObjectName(QStringLiteral("delAllOrdersBtn"));
    for (QPushButton *button : {m_selectAllBtn, m_cancelAllBtn, m_delAllOrdersBtn}) {
        button->setFocusPolicy(Qt::NoFocus);
        tickRow->addWidget(button);
    }
    tickRow->addStretch();
    leftLayout->addLayout(tickRow);

    // Right: mode caption, order info, name fields, chosen and imported files.
    auto *rightLayout = new QVBoxLayout(rightFrame);
    m_rightTitle = new QLabel(QStringLiteral("导片模式：成品"), rightFrame);
    m_rightTitle->setObjectName(QStringLiteral("rightTitle"));
    rightLayout->addWidget(m_rightTitle);
    rightLayout->addSpacing(20);
    initOrderInfoPanel(rightLayout);
    rightLayout->addSpacing(20);
    initSelectImgPanel(rightLayout);
}

void importOrdersPhotoDlg::initOrderListPanel(QVBoxLayout *layout)
{
    QWidget *owner = layout->parentWidget();
    auto *headRow = new QHBoxLayout;
    headRow->addWidget(new QLabel(QStringLiteral("订单列表："), owner));
    headRow->addStretch();
    m_upDataVideoUrlsBtn = new QPushButton(owner);
    m_upDataVideoUrlsBtn->setObjectName(QStringLiteral("upDataVideoUrlsBtn"));
    m_upDataVideoUrlsBtn->setText(QStringLiteral("更新视频到选片系统"));
    m_upDataVideoUrlsBtn->setFocusPolicy(Qt::NoFocus);
    m_upDataVideoUrlsBtn->hide();
    headRow->addWidget(m_upDataVideoUrlsBtn);
    headRow->addSpacing(20);
    m_addNewOrderBtn = new QPushButton(QStringLiteral("添加订单"), owner);
    m_addNewOrderBtn->setObjectName(QStringLiteral("addNewOrderBtn"));
    m_addNewOrderBtn->setFocusPolicy(Qt::NoFocus);
    headRow->addWidget(m_addNewOrderBtn);
    headRow->addSpacing(20);
    m_importAllOrdersBtn = new QPushButton(QStringLiteral("批量导片"), owner);
    m_importAllOrdersBtn->setObjectName(QStringLiteral("importAllOrdersBtn"));
    m_importAllOrdersBtn->setFocusPolicy(Qt::NoFocus);
    headRow->addWidget(m_importAllOrdersBtn);
    layout->addLayout(headRow);

    m_ordersTableWgt = new QTableWidget(owner);
    m_ordersTableWgt->setObjectName(QStringLiteral("ordersTableWgt"));
    m_ordersTableWgt->setColumnCount(6);
    m_ordersTableWgt->setHorizontalHeaderLabels({QStringLiteral("订单号"), QStringLiteral("所属门店"),
                                                 QStringLiteral("客户姓名"), QStringLiteral("导片状态"),
                                                 QStringLiteral("操作区"), QStringLiteral("导片进度")});
    const int widths[] = {200, 150, 150, 80, 200, 180};
    for (int c = 0; c < 6; ++c)
        m_ordersTableWgt->setColumnWidth(c, widths[c]);
    m_ordersTableWgt->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_ordersTableWgt->setSelectionMode(QAbstractItemView::SingleSelection);
    m_ordersTableWgt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_ordersTableWgt->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_ordersTableWgt);

    m_openOrderPathAction = new QAction(QStringLiteral("查看照片"), this);
    m_ordersTableMenu = new QMenu(m_ordersTableWgt);
    m_ordersTableMenu->addAction(m_openOrderPathAction);
}

void importOrdersPhotoDlg::initOrderInfoPanel(QVBoxLayout *layout)
{
    QWidget *owner = layout->parentWidget();
    auto *grid = new QGridLayout;
    auto title = [owner](const QString &text) {
        auto *label = new QLabel(text, owner);
        label->setProperty("titleS", true);
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return label;
    };
    auto value = [owner](const char *name) {
        auto *label = new QLabel(owner);
        label->setObjectName(QLatin1String(name));
        label->setProperty("info", true);
        return label;
    };
    m_orderNumberLbl = value("orderNumberLbl");
    m_photoTypeLbl = value("photoTypeLbl");
    m_serviceTimesLbl = value("serviceTimesLbl");
    m_babyNameLbl = value("babyNameLbl");
    m_womanNameLbl = value("womanNameLbl");
    m_manNameLbl = value("manNameLbl");
    m_comboNameLbl = value("comboNameLbl");
    m_bookShopLbl = value("bookShopLbl");
    m_bookTimeLbl = value("bookTimeLbl");
    m_photographerLbl = value("photographerLbl");
    m_makeupLbl = value("makeupLbl");
    m_childHandlerLbl = value("childHandlerLbl");
    m_babyNameTitle = title(QStringLiteral("宝宝姓名："));
    m_babyNameTitle->setObjectName(QStringLiteral("babyNameTitle"));

    struct Cell { QLabel *title; QLabel *value; };
    const Cell cells[4][3] = {
        {{title(QStringLiteral("订单号：")), m_orderNumberLbl},
         {title(QStringLiteral("拍照类型：")), m_photoTypeLbl},
         {title(QStringLiteral("服务次数：")), m_serviceTimesLbl}},
        {{title(QStringLiteral("女士姓名：")), m_womanNameLbl},
         {title(QStringLiteral("男士姓名：")), m_manNameLbl},
         {m_babyNameTitle, m_babyNameLbl}},
        {{title(QStringLiteral("套系名：")), m_comboNameLbl},
         {title(QStringLiteral("预约门店：")), m_bookShopLbl},
         {title(QStringLiteral("成交日期：")), m_bookTimeLbl}},
        {{title(QStringLiteral("摄影师：")), m_photographerLbl},
         {title(QStringLiteral("化妆师：")), m_makeupLbl},
         {title(QStringLiteral("引逗师：")), m_childHandlerLbl}},
    };
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            grid->addWidget(cells[r][c].title, r, 2 * c);
            grid->addWidget(cells[r][c].value, r, 2 * c + 1);
        }
    }

    m_orderPathLbl = value("orderPathLbl");
    m_bakPathLbl = value("bakPathLbl");
    m_n8PathLbl = value("n8PathLbl");
    // Folder paths are long: they wrap rather than widen the window past a
    // small screen.
    for (QLabel *path : {m_orderPathLbl, m_bakPathLbl, m_n8PathLbl})
        path->setWordWrap(true);
    m_reImportBtn = new QPushButton(QStringLiteral("重新导片"), owner);
    m_reImportBtn->setObjectName(QStringLiteral("reImportBtn"));
    m_reImportBtn->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(title(QStringLiteral("订单路径：")), 4, 0);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_orderPathLbl, 1);
    pathRow->addSpacing(40);
    pathRow->addWidget(m_reImportBtn);
    pathRow->addStretch();
    grid->addLayout(pathRow, 4, 1, 1, 5);
    grid->addWidget(title(QStringLiteral("订单备份路径：")), 5, 0);
    grid->addWidget(m_bakPathLbl, 5, 1, 1, 5);
    grid->addWidget(title(QStringLiteral("订单N8路径：")), 6, 0);
    grid->addWidget(m_n8PathLbl, 6, 1);

    auto *openRow = new QHBoxLayout;
    openRow->setContentsMargins(10, 10, 0, 0);
    m_openOrderPhotoPathBtn = new QPushButton(QStringLiteral("打开路径"), owner);
    m_openOrderPhotoPathBtn->setObjectName(QStringLiteral("openOrderPhotoPathBtn"));
    m_openOrderOriginPathBtn = new QPushButton(QStringLiteral("打开原始档路径"), owner);
    m_openOrderOriginPathBtn->setObjectName(QStringLiteral("openOrderOriginPathBtn"));
    openRow->addWidget(m_openOrderPhotoPathBtn);
    openRow->addSpacing(20);
    openRow->addWidget(m_openOrderOriginPathBtn);
    openRow->addStretch();
    grid->addLayout(openRow, 7, 0, 1, 5);
    layout->addLayout(grid);
}

void importOrdersPhotoDlg::initSelectImgPanel(QVBoxLayout *layout)
{
    QWidget *owner = layout->parentWidget();
    auto *nameBox = new QGroupBox(owner);
    auto *nameGrid = new QGridLayout(nameBox);
    auto *folderTitle = new QLabel(QStringLiteral("文件夹后缀:"), nameBox);
    folderTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_prefieFolderEdit = new QLineEdit(nameBox);
    m_prefieFolderEdit->setObjectName(QStringLiteral("prefieFolderEdit"));
    auto *imageTitle = new QLabel(QStringLiteral("照片后缀:"), nameBox);
    imageTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_prefieImageEdit = new QLineEdit(nameBox);
    m_prefieImageEdit->setObjectName(QStringLiteral("prefieImageEdit"));
    nameGrid->addWidget(folderTitle, 0, 0);
    nameGrid->addWidget(m_prefieFolderEdit, 0, 1, Qt::AlignLeft);
    nameGrid->addWidget(imageTitle, 0, 2);
    nameGrid->addWidget(m_prefieImageEdit, 0, 3, Qt::AlignLeft);
    layout->addWidget(nameBox);

    // Kept out of every layout and without a parent: the field is never shown,
    // yet it still receives the order's folder name on each row click.
    m_prefieOrderTitle = new QLabel(QStringLiteral("订单前缀:"));
    m_prefieOrderEdit = new QLineEdit;
    m_prefieOrderEdit->setObjectName(QStringLiteral("prefieOrderEdit"));

    auto *filesRow = new QHBoxLayout;
    auto *selectColumn = new QVBoxLayout;
    m_selectImgTitle = new QLabel(QStringLiteral("选择的照片："), owner);
    selectColumn->addWidget(m_selectImgTitle);
    m_selectImgTableWgt = new QTableWidget(owner);
    m_selectImgTableWgt->setObjectName(QStringLiteral("selectImgTableWgt"));
    m_selectImgTableWgt->setColumnCount(1);
    m_selectImgTableWgt->setHorizontalHeaderLabels({QStringLiteral("照片名")});
    m_selectImgTableWgt->setSelectionMode(QAbstractItemView::NoSelection);
    m_selectImgTableWgt->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_selectImgTableWgt->horizontalHeader()->setStretchLastSection(true);
    selectColumn->addWidget(m_selectImgTableWgt);
    filesRow->addLayout(selectColumn, 1);
    initImportedImgPanel(filesRow);
    layout->addLayout(filesRow);
}

void importOrdersPhotoDlg::initImportedImgPanel(QHBoxLayout *layout)
{
    QWidget *owner = m_selectImgTableWgt->parentWidget();
    auto *column = new QVBoxLayout;
    m_importedImgTitle = new QLabel(QStringLiteral("已经导入的照片："), owner);
    column->addWidget(m_importedImgTitle);
    m_importedImgLstWgt = new QListWidget(owner);
    m_importedImgLstWgt->setObjectName(QStringLiteral("importedImgLstWgt"));
    m_importedImgLstWgt->setViewMode(QListView::IconMode);
    m_importedImgLstWgt->setIconSize(QSize(1000, 1000));
    m_importedImgLstWgt->setResizeMode(QListView::Adjust);
    m_importedImgLstWgt->setMovement(QListView::Static);
    m_importedImgLstWgt->setDragEnabled(false);
    m_importedImgLstWgt->setSpacing(10);
    m_importedImgLstWgt->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_importedImgLstWgt->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(m_importedImgLstWgt);
    layout->addLayout(column, 3);

    m_importedImgMenu = new QMenu(m_importedImgLstWgt);
    auto *openAction = new QAction(QStringLiteral("打开照片目录"), this);
    auto *deleteAction = new QAction(QStringLiteral("删除选中照片"), this);
    m_importedImgMenu->addAction(openAction);
    m_importedImgMenu->addSeparator();
    m_importedImgMenu->addAction(deleteAction);
    connect(openAction, &QAction::triggered, this, &importOrdersPhotoDlg::openImportedImgSlot);
    connect(deleteAction, &QAction::triggered, this, &importOrdersPhotoDlg::deleteImportedImgSlot);
}

// --- Per-type values of an order ---------------------------------------------

bool importOrdersPhotoDlg::isImportedOf(ImportOrderModel *order, int type) const
{
    switch (type) {
    case 0: return order->getIsImported0();
    case 1: return order->getIsImported1();
    case 2: return order->getIsImported2();
    case 3: return order->getIsImported3();
    case 4: return order->getIsImported4();
    case 5: return order->getIsImported5();
    default: return false;
    }
}

void importOrdersPhotoDlg::setImportedOf(ImportOrderModel *order, int type, bool imported)
{
    switch (type) {
    case 0: order->setIsImported0(imported); break;
    case 1: order->setIsImported1(imported); break;
    case 2: order->setIsImported2(imported); break;
    case 3: order->setIsImported3(imported); break;
    case 4: order->setIsImported4(imported); break;
    case 5: order->setIsImported5(imported); break;
    default: break;
    }
}

quint16 importOrdersPhotoDlg::selectedCountOf(ImportOrderModel *order, int type) const
{
    switch (type) {
    case 0: return order->getSelectedCount0();
    case 1: return order->getSelectedCount1();
    case 2: return order->getSelectedCount2();
    case 3: return order->getSelectedCount3();
    case 4: return order->getSelectedCount4();
    default: return 0;
    }
}

void importOrdersPhotoDlg::setSelectedCountOf(ImportOrderModel *order, int type, quint16 count)
{
    switch (type) {
    case 0: order->setSelectedCount0(count); break;
    case 1: order->setSelectedCount1(count); break;
    case 2: order->setSelectedCount2(count); break;
    case 3: order->setSelectedCount3(count); break;
    case 4: order->setSelectedCount4(count); break;
    default: break;
    }
}

void importOrdersPhotoDlg::setFileListOf(ImportOrderModel *order, int type, const QStringList &files)
{
    switch (type) {
    case 0: order->setFileList0(files); break;
    case 1: order->setFileList1(files); break;
    case 2: order->setFileList2(files); break;
    case 3: order->setFileList3(files); break;
    case 4: order->setFileList4(files); break;
    default: break;
    }
}

quint16 importOrdersPhotoDlg::importedCountOf(ImportOrderModel *order, int type) const
{
    switch (type) {
    case 0: return order->getImportedCount0();
    case 1: return order->getImportedCount1();
    case 2: return order->getImportedCount2();
    case 3: return order->getImportedCount3();
    case 4: return order->getImportedCount4();
    default: return 0;
    }
}

void importOrdersPhotoDlg::setImportedCountOf(ImportOrderModel *order, int type, quint16 count)
{
    switch (type) {
    case 0: order->setImportedCount0(count); break;
    case 1: order->setImportedCount1(count); break;
    case 2: order->setImportedCount2(count); break;
    case 3: order->setImportedCount3(count); break;
    case 4: order->setImportedCount4(count); break;
    default: break;
    }
}

void importOrdersPhotoDlg::setRowProgress(int row, int value, int minimum, int maximum, const QString &text)
{
    for (QProgressBar *bar : cellWidgets<QProgressBar>(m_ordersTableWgt, row, 5)) {
        if (minimum >= 0)
            bar->setRange(minimum, maximum);
        bar->setValue(value);
    }
    for (QLabel *label : cellWidgets<QLabel>(m_ordersTableWgt, row, 5))
        label->setText(text);
}

void importOrdersPhotoDlg::setRowPickLabel(int row, const QString &text)
{
    for (QLabel *label : cellWidgets<QLabel>(m_ordersTableWgt, row, 4))
        label->setText(text);
}

void importOrdersPhotoDlg::setRowStatus(int row, const QString &text)
{
    if (QTableWidgetItem *item = m_ordersTableWgt->item(row, 3))
        item->setText(text);
}

int importOrdersPhotoDlg::rowOfSender() const
{
    QObject *source = sender();
    if (!source)
        return -1;
    bool ok = false;
    const int row = source->property("row").toInt(&ok);
    return ok ? row : -1;
}

// --- Import type and order table -----------------------------------------------

void importOrdersPhotoDlg::importTypeSlot(int id)
{
    m_upDataVideoUrlsBtn->hide();
    static const char *const captions[] = {"导片模式：原片", "导片模式：成品", "导片模式：设计",
                                           "导片模式：试拍视频", "导片模式：精修视频", "导片模式：N8"};
    if (id >= 0 && id <= 5) {
        m_importType = id;
        m_rightTitle->setText(QString::fromUtf8(captions[id]));
        m_prefieImageEdit->setEnabled(id == ImportPhoto);
        if (id == ImportTrialVideo || id == ImportFineVideo) {
            m_upDataVideoUrlsBtn->setText(id == ImportTrialVideo ? QStringLiteral("更新试拍视频到选片系统")
                                                                 : QStringLiteral("更新精修视频到选片系统"));
            m_upDataVideoUrlsBtn->show();
        }
    }
    rebuildOrderTable();
}

void importOrdersPhotoDlg::rebuildOrderTable()
{
    const int type = m_importType;
    m_ordersTableWgt->setRowCount(m_orderList.size());
    QString pickText;
    if (type <= ImportDesign)
        pickText = QStringLiteral("选择照片");
    else if (type <= ImportFineVideo)
        pickText = QStringLiteral("选择视频");
    else
        pickText = QStringLiteral("选择N8路径");

    for (int r = 0; r < m_orderList.size(); ++r) {
        ImportOrderModel *order = m_orderList.at(r);
        auto *nameItem = new QTableWidgetItem(order->getOrderFolderName());
        nameItem->setCheckState(Qt::Unchecked);
        m_ordersTableWgt->setItem(r, 0, nameItem);
        auto *storeItem = new QTableWidgetItem(order->getStoresName());
        storeItem->setTextAlignment(Qt::AlignCenter);
        m_ordersTableWgt->setItem(r, 1, storeItem);
        auto *customerItem = new QTableWidgetItem(order->getCustomerName());
        customerItem->setTextAlignment(Qt::AlignCenter);
        m_ordersTableWgt->setItem(r, 2, customerItem);

        countServerImages(order);
        countServerVideos(order);

        int count = 0;
        if (type <= ImportDesign)
            count = selectedCountOf(order, type);
        else if (type <= ImportFineVideo)
            count = order->fileListOfType(type).size();
        const int imported = type <= ImportFineVideo ? importedCountOf(order, type) : 0;
        const bool flag = isImportedOf(order, type);
        const QString progressText = type == ImportN8Dir ? QString() : QStringLiteral("%1/%1").arg(imported);

        auto *statusItem = new QTableWidgetItem(count == 0 ? QStringLiteral("未导入")
                                                           : QStringLiteral("已导入(%1)").arg(count));
        statusItem->setTextAlignment(Qt::AlignCenter);
        m_ordersTableWgt->setItem(r, 3, statusItem);

        auto *pickFrame = new QFrame;
        pickFrame->setObjectName(QStringLiteral("tableFrame"));
        auto *pickLayout = new QHBoxLayout(pickFrame);
        pickLayout->setContentsMargins(0, 0, 0, 0);
        pickLayout->addSpacing(10);
        auto *pickButton = new QPushButton(pickText, pickFrame);
        pickButton->setProperty("row", r);
        connect(pickButton, &QPushButton::clicked, this, &importOrdersPhotoDlg::selectImgBtnSlot);
        pickLayout->addWidget(pickButton);
        pickLayout->addSpacing(10);
        auto *pickLabel = new QLabel(QStringLiteral("未选"), pickFrame);
        pickLayout->addWidget(pickLabel);
        pickLayout->addSpacing(10);
        m_ordersTableWgt->setCellWidget(r, 4, pickFrame);

        auto *progressFrame = new QFrame;
        progressFrame->setObjectName(QStringLiteral("tableFrame"));
        auto *progressLayout = new QHBoxLayout(progressFrame);
        progressLayout->setContentsMargins(0, 0, 0, 0);
        progressLayout->addSpacing(10);
        auto *bar = new QProgressBar(progressFrame);
        bar->setFixedWidth(110);
        bar->setAlignment(Qt::AlignCenter);
        progressLayout->addWidget(bar);
        auto *progressLabel = new QLabel(progressText, progressFrame);
        progressLayout->addWidget(progressLabel);
        progressLayout->addSpacing(10);
        m_ordersTableWgt->setCellWidget(r, 5, progressFrame);

        if (flag) {
            bar->setRange(0, imported);
            bar->setValue(imported);
            pickLabel->setText(QStringLiteral("已选(%1)").arg(imported));
        }
    }
}

void importOrdersPhotoDlg::countServerImages(ImportOrderModel *order)
{
    const QString path = withSeparator(order->getCurOrderPath());
    if (path.isEmpty())
        return;
    QString thumbFolder = QStringLiteral("thumbnail");
    QString fileFolder = QStringLiteral("照片");
    if (m_importType == ImportFine) {
        thumbFolder = QStringLiteral("成品缩略图");
        fileFolder = QStringLiteral("成品");
    } else if (m_importType == ImportDesign) {
        thumbFolder = QStringLiteral("设计缩略图");
        fileFolder = QStringLiteral("设计");
    }
    if (!QDir(PathUtil::normalize(path + thumbFolder)).exists())
        return;
    const int count = countEntries(path + fileFolder,
                                   {QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.jpeg")});
    if (m_importType <= ImportDesign)
        setSelectedCountOf(order, m_importType, quint16(count));
}

void importOrdersPhotoDlg::countServerVideos(ImportOrderModel *order)
{
    const QString path = withSeparator(order->getCurOrderPath());
    if (path.isEmpty())
        return;
    const QString folder = path + (m_importType == ImportFineVideo ? QStringLiteral("精修视频")
                                                                       : QStringLiteral("试拍视频"));
    if (!QDir(PathUtil::normalize(folder)).exists())
        return;
    if (m_importType == ImportTrialVideo || m_importType == ImportFineVideo)
        setSelectedCountOf(order, m_importType, quint16(countEntries(folder, kVideoFilters)));
}

void importOrdersPhotoDlg::addNewOrderBtnSlot()
{
    auto *window = new SearchOrderWindow(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &SearchOrderWindow::addSelectOrderSigl, this, &importOrdersPhotoDlg::getNewOrderSlot);
    window->show();
}

void importOrdersPhotoDlg::getNewOrderSlot(QList<ImportOrderModel *> orderLst)
{
    if (m_running) {
        m_pendingOrders += orderLst; // the list must not change under a running import
        return;
    }
    QStringList known;
    for (ImportOrderModel *order : qAsConst(m_orderList))
        known << order->getOrderFolderName();

    QStringList duplicates;
    QStringList missingRoots;
    for (ImportOrderModel *order : qAsConst(orderLst)) {
        if (!order)
            continue;
        const QString name = order->getOrderFolderName();
        if (known.contains(name)) {
            duplicates << name;
            continue;
        }
        const QString root = FileOperation::getRootPath(order->getCurOrderPath());
        if (root.endsWith(QLatin1Char('/')) && !FileOperation::isDirExist(root)) {
            missingRoots << name + QLatin1Char(':') + root;
            continue;
        }
        countServerImages(order);
        m_orderList.append(order);
    }
    if (!duplicates.isEmpty())
        AppMessageBox::information(this, QStringLiteral("订单已存在"),
                                   QStringLiteral("已经添加过订单：\n") + duplicates.join(QLatin1Char(',')),
                                   QMessageBox::Ok, QMessageBox::Ok);
    if (!missingRoots.isEmpty())
        AppMessageBox::information(this, QStringLiteral("订单导片路径不存在"),
                                   QStringLiteral("以下订单导片根目录不存在：\n") + missingRoots.join(QLatin1Char(',')),
                                   QMessageBox::Ok, QMessageBox::Ok);
    rebuildOrderTable();
}

// Removes the ticked rows. Rows, not names, decide what goes, so the table and
// the order list stay in step even when two orders share a folder name; the
// clicked and the picking order are forgotten when their order goes.
void importOrdersPhotoDlg::delAllOrdersSlot()
{
    QList<int> rows;
    for (int r = 0; r < m_ordersTableWgt->rowCount(); ++r) {
        QTableWidgetItem *item = m_ordersTableWgt->item(r, 0);
        if (item && item->checkState() == Qt::Checked)
            rows << r;
    }
    if (rows.isEmpty()) {
        AppMessageBox::warning(this, kWarning, QStringLiteral("您还没有选择订单"), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    ImportOrderModel *current = m_curOrder;
    for (int i = rows.size() - 1; i >= 0; --i) {
        const int r = rows.at(i);
        ImportOrderModel *order = m_orderList.takeAt(r);
        m_ordersTableWgt->removeRow(r);
        if (order == current)
            m_curOrder = nullptr;
    }
    for (int r = 0; r < m_ordersTableWgt->rowCount(); ++r) {
        for (QPushButton *button : cellWidgets<QPushButton>(m_ordersTableWgt, r, 4))
            button->setProperty("row", r);
    }

    const int currentRow = m_ordersTableWgt->currentRow();
    if (validRow(currentRow))
        ordersTableWgtClickedSlot(currentRow);
    else if (!m_curOrder)
        clearOrderInfo();
    if (m_orderList.isEmpty()) {
        clearOrderInfo();
        m_prefieFolderEdit->setEnabled(true);
    }
}

void importOrdersPhotoDlg::selectAllSlot()
{
    for (int r = 0; r < m_ordersTableWgt->rowCount(); ++r) {
        if (QTableWidgetItem *item = m_ordersTableWgt->item(r, 0))
            item->setCheckState(Qt::Checked);
    }
}

void importOrdersPhotoDlg::cancelAllSlot()
{
    for (int r = 0; r < m_ordersTableWgt->rowCount(); ++r) {
        if (QTableWidgetItem *item = m_ordersTableWgt->item(r, 0))
            item->setCheckState(Qt::Unchecked);
    }
}

void importOrdersPhotoDlg::showTableMouseRightButton(QPoint pos)
{
    Q_UNUSED(pos)
    const int row = m_ordersTableWgt->currentRow();
    if (!validRow(row))
        return; // nothing to show the photos of
    m_ordersTableMenu->setEnabled(!m_orderList.at(row)->getCurOrderPath().isEmpty());
    m_ordersTableMenu->popup(QCursor::pos());
}

void importOrdersPhotoDlg::tbOpenOrderPathAction()
{
    const int row = m_ordersTableWgt->currentRow();
    if (!validRow(row))
        return;
    const QString path = m_orderList.at(row)->getCurOrderPath() + QStringLiteral("成品");
    qDebug() << "orderpath" << path;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void importOrdersPhotoDlg::showLstWgtContextMenuSlot(QPoint pos)
{
    Q_UNUSED(pos)
    if (m_importedImgLstWgt->selectedItems().isEmpty())
        return;
    m_importedImgMenu->popup(QCursor::pos());
}

// --- Order info panel and name fields ------------------------------------------

void importOrdersPhotoDlg::ordersTableWgtClickedSlot(int row)
{
    if (!validRow(row))
        return;
    m_curOrder = m_orderList.at(row);
    ImportOrderModel *order = m_curOrder;

    m_orderNumberLbl->setText(order->getOrderPayForKey());
    m_photoTypeLbl->setText(order->getPhotoType());
    m_serviceTimesLbl->setText(order->getServiceTimes());
    m_womanNameLbl->setText(order->getWName());
    m_manNameLbl->setText(order->getMName());
    m_babyNameLbl->setText(order->getBName());
    m_comboNameLbl->setText(order->getComboName());
    m_bookShopLbl->setText(order->getOrderPayForKey2());
    m_bookTimeLbl->setText(order->getBookTime());
    m_photographerLbl->setText(order->getRole1());
    m_makeupLbl->setText(order->getRole2());
    m_childHandlerLbl->setText(order->getYinDouEr());

    const bool baby = order->getPhotoType2() == QStringLiteral("宝宝照");
    m_babyNameTitle->setVisible(baby);
    m_babyNameLbl->setVisible(baby);

    m_orderPathLbl->setText(order->getCurOrderPath());
    m_bakPathLbl->setText(order->getCurOrderBakPath());
    m_n8PathLbl->setText(order->getN8PathTop());

    QStringList files;
    if (m_importType <= ImportDesign) {
        m_prefieOrderEdit->setText(order->getOrderFolderName());
        QString folderSuffix;
        QString imageSuffix;
        switch (m_importType) {
        case ImportPhoto:
            folderSuffix = order->getFolderSuffix0();
            imageSuffix = order->getImageSuffix0();
            break;
        case ImportFine:
            folderSuffix = order->getFolderSuffix1();
            imageSuffix = order->getImageSuffix1();
            break;
        default:
            folderSuffix = order->getFolderSuffix2();
            imageSuffix = order->getImageSuffix2();
            break;
        }
        m_prefieFolderEdit->setText(folderSuffix);
        m_prefieImageEdit->setText(imageSuffix);
        files = order->fileListOfType(m_importType);
    }

    const QStringList names =
        order->getImportImgNames(files, static_cast<ImportTypeEnum>(m_importType));
    m_selectImgTableWgt->setRowCount(names.size());
    for (int i = 0; i < names.size(); ++i)
        m_selectImgTableWgt->setItem(i, 0, new QTableWidgetItem(names.at(i)));

    loadImportedImgs(order->getCurOrderPath());

    if (!order->getCurOrderPath().isEmpty()) {
        m_prefieFolderEdit->setEnabled(false);
        m_reImportBtn->setEnabled(!m_running);
    } else {
        m_prefieFolderEdit->setEnabled(true);
        m_reImportBtn->setEnabled(!m_running && !order->getCurOrderBakPath().isEmpty());
    }
}

void importOrdersPhotoDlg::clearOrderInfo()
{
    for (QLabel *label : {m_orderNumberLbl, m_photoTypeLbl, m_serviceTimesLbl, m_babyNameLbl, m_womanNameLbl,
                          m_manNameLbl, m_comboNameLbl, m_bookShopLbl, m_bookTimeLbl, m_photographerLbl,
                          m_makeupLbl, m_childHandlerLbl, m_orderPathLbl, m_bakPathLbl})
        label->clear();
    m_reImportBtn->setEnabled(false);
    m_prefieFolderEdit->setEnabled(true);
    m_prefieFolderEdit->clear();
    m_prefieImageEdit->setEnabled(false);
    m_importedImgLstWgt->clear();
    m_selectImgTableWgt->setRowCount(0);
    m_selectImgTableWgt->clear();
}

void importOrdersPhotoDlg::prefieOrderChangedSlot(QString text)
{
    if (!m_curOrder)
        return;
    const QString prefix = text.trimmed();
    switch (m_importType) {
    case ImportPhoto: m_curOrder->setOrderPrefix0(prefix); break;
    case ImportFine: m_curOrder->setOrderPrefix1(prefix); break;
    case ImportDesign: m_curOrder->setOrderPrefix2(prefix); break;
    default: break;
    }
}

void importOrdersPhotoDlg::prefieFolderChangedSlot(QString text)
{
    const QString clean = cleanFileName(text.trimmed());
    m_prefieFolderEdit->setText(clean);
    if (!m_curOrder)
        return;
    switch (m_importType) {
    case ImportPhoto: m_curOrder->setFolderSuffix0(clean); break;
    case ImportFine: m_curOrder->setFolderSuffix1(clean); break;
    case ImportDesign: m_curOrder->setFolderSuffix2(clean); break;
    default: return;
    }
    qDebug() << "修改后的路径是：" << clean;
}

void importOrdersPhotoDlg::prefieImageChangedSlot(QString text)
{
    qDebug() << "修改前的路径是：" << text;
    const QString clean = cleanFileName(text.trimmed());
    m_prefieImageEdit->setText(clean);
    if (!m_curOrder)
        return;
    switch (m_importType) {
    case ImportPhoto: m_curOrder->setImageSuffix0(clean); break;
    case ImportFine: m_curOrder->setImageSuffix1(clean); break;
    case ImportDesign: m_curOrder->setImageSuffix2(clean); break;
    default: break;
    }
}

void importOrdersPhotoDlg::openOrderPhotoPathBtnSlot()
{
    const QString path = m_orderPathLbl->text();
    qDebug() << "open order path:" << path;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void importOrdersPhotoDlg::openOrderOriginPathBtnSlot()
{
    const QString path = m_orderPathLbl->text() + QStringLiteral("照片/新建文件夹");
    qDebug() << "open origin path:" << path;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// --- Choosing files ------------------------------------------------------------

void importOrdersPhotoDlg::selectImgBtnSlot()
{
    QObject *button = sender();
    if (!button)
        return;
    const int row = button->property("row").toInt();
    if (!validRow(row))
        return;
    ImportOrderModel *model = m_orderList.at(row);
    if (m_running && model == m_orderInWork)
        return; // no check and no question for a pick that cannot be taken now
    if (m_importType == ImportFine)
        requestIsRole12Finish(row, model);
    else
        selImg(row, model);
}

void importOrdersPhotoDlg::requestIsRole12Finish(int row, ImportOrderModel *model)
{
    Q_UNUSED(row)
    const QByteArray body = FormBody()
                                .add(QStringLiteral("token"), g_token)
                                .add(QStringLiteral("shopid"), g_shopId)
                                .add(QStringLiteral("superid"), g_superId)
                                .add(QStringLiteral("order_photo_id"), model->getOrderPhotoId())
                                .add(QStringLiteral("eid"), g_eid)
                                .add(QStringLiteral("personid"), g_eid)
                                .add(QStringLiteral("uid"), g_uid);
    m_selImgManager = new QNetworkAccessManager(this);
    connect(m_selImgManager, &QNetworkAccessManager::finished, this, &importOrdersPhotoDlg::isCanSelImgSlot);
    QNetworkReply *reply = BackendRequest::post(m_selImgManager, g_url_order_isrole12finish, body);
    m_selChecks.insert(reply, model);
}

void importOrdersPhotoDlg::isCanSelImgSlot(QNetworkReply *reply)
{
    // The reply answers for the order whose button sent the check, wherever that
    // order's row is now; an order removed meanwhile gets nothing.
    ImportOrderModel *asking = m_selChecks.take(reply);
    const BackendReply answer = BackendReply::read(reply);
    reply->deleteLater();
    if (m_closing)
        return;
    if (answer.showNetworkError())
        return;
    qDebug() << "query order Json:" << answer.body;
    if (!answer.isObject) {
        AppMessageBox::information(nullptr, kWarning, QStringLiteral("请求失败"));
        return;
    }
    if (answer.code != QLatin1String("1")) {
        AppMessageBox::information(nullptr, kWarning, QStringLiteral("请求失败：") + answer.code);
        return;
    }
    if (answer.object.value(QStringLiteral("isrole12finish")).toInt() != 0) {
        const auto button = AppMessageBox::information(
            this, QStringLiteral("温馨提示"),
            QStringLiteral("该订单已选片完成，继续导片会覆盖之前的选片结果，确定要继续导片吗？"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (button != QMessageBox::Yes)
            return;
    }
    const int row = m_orderList.indexOf(asking);
    if (!asking || row < 0)
        return;
    selImg(row, asking);
}

void importOrdersPhotoDlg::selImg(int row, ImportOrderModel *model)
{
    if (!validRow(row) || m_orderList.at(row) != model)
        return;
    // The order in work keeps its pick until its import ends: the import
    // thread reads it, and a pick made now would be marked imported with it.
    if (m_running && model == m_orderInWork)
        return;
    int chosen = 0;
    QString pickLabel;
    if (m_importType == ImportN8Dir) {
        const QString folder =
            FileDialogs::getExistingDirectory(this, QStringLiteral("请选择文件路径..."), m_lastSelectDir);
        if (folder.isEmpty()) {
            AppMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请重新选择路径"),
                                       QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
        const QString parentAbsolute = QDir::cleanPath(QDir(folder).absoluteFilePath(QStringLiteral("..")));
        QString parent = parentAbsolute;
        if (parent.endsWith(QLatin1Char('\\')) || parent.endsWith(QLatin1Char('/'))) {
            qDebug() << "最后一位是目录的符号";
            parent.chop(1);
        }
        qDebug() << "fatherPath=" << parent;
        model->setN8Str1(folder);
        model->setN8Str2(parent);
        model->setIsImported5(false);
        m_lastSelectDir = parentAbsolute;
        pickLabel = QStringLiteral("已选(%1)").arg(folder);
    } else {
        const bool video = m_importType == ImportTrialVideo || m_importType == ImportFineVideo;
        const QStringList files = FileDialogs::getOpenFileNames(
            this, video ? QStringLiteral("选择视频") : QStringLiteral("选择照片"), m_lastSelectDir,
            video ? QStringLiteral("Video File(*.mp4 *.avi)") : QStringLiteral("Image File(*.jpg *.jpeg *.png)"));
        if (files.isEmpty()) {
            AppMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("没有选择任何照片"),
                                       QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
        setFileListOf(model, m_importType, files);
        setImportedOf(model, m_importType, false);
        const QString folder = QFileInfo(files.first()).absolutePath();
        m_lastSelectDir = video ? folder : QFileInfo(folder).absolutePath();
        chosen = files.size();
        pickLabel = QStringLiteral("已选(%1)").arg(chosen);
    }

    emit m_ordersTableWgt->cellClicked(row, 0);
    emit m_ordersTableWgt->cellActivated(row, 0);
    setRowProgress(row, 0, 0, chosen, QStringLiteral("0/%1").arg(chosen));
    setRowPickLabel(row, pickLabel);
}

// --- Imported photos view --------------------------------------------------------

void importOrdersPhotoDlg::loadImportedImgs(QString orderPath)
{
    if (orderPath.isEmpty()) {
        m_importedImgLstWgt->clear();
        return; // no order folder: nothing has been imported
    }
    const QString path = withSeparator(orderPath);
    QString listed = QStringLiteral("thumbnail100");
    if (m_importType == ImportFine)
        listed = QStringLiteral("成品缩略图100");
    else if (m_importType == ImportDesign)
        listed = QStringLiteral("设计缩略图100");
    const QString folder = PathUtil::normalize(path + listed);
    QDir dir(folder);
    if (!dir.exists()) {
        m_importedImgLstWgt->clear();
        return;
    }
    QStringList paths;
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            continue;
        const QString filePath = folder + QLatin1Char('/') + entry.fileName();
        if (FileOperation::isFileExist(filePath))
            paths << filePath;
    }
    setImportedImgItems(paths);
}

void importOrdersPhotoDlg::setImportedImgItems(const QStringList &paths)
{
    m_importedImgLstWgt->clear();
    for (const QString &path : paths) {
        auto *item = new QListWidgetItem(FileOperation::getFileName(path));
        item->setSizeHint(QSize(100, 120));
        item->setTextAlignment(Qt::AlignBottom);
        m_importedImgLstWgt->addItem(item);
    }
    setImportedImgIcons(paths);
}

void importOrdersPhotoDlg::setImportedImgIcons(const QStringList &paths)
{
    for (int i = 0; i < paths.size() && i < m_importedImgLstWgt->count(); ++i) {
        QFile file(paths.at(i));
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        QImage image;
        image.loadFromData(bytes);
        if (image.isNull())
            continue;
        image = ImageOperation::getSquareImage(
            image.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_importedImgLstWgt->item(i)->setIcon(QIcon(QPixmap::fromImage(image)));
    }
}

void importOrdersPhotoDlg::openImportedImgSlot()
{
    if (!m_curOrder)
        return;
    const QString path = withSeparator(m_curOrder->getCurOrderPath());
    qDebug() << "open orderPath:" << path;
    const QStringList folders = typeFolders(m_importType);
    if (folders.isEmpty() || path.isEmpty())
        return;
    QString folder = folders.first();
    folder.chop(1);
    FileOperation::openFileDir(path + folder);
}

void importOrdersPhotoDlg::deleteImportedImgSlot()
{
    QStringList names;
    for (QListWidgetItem *item : m_importedImgLstWgt->selectedItems())
        names << item->text();
    delListFiles(&names);
}

// Removes the named photos with their three smaller copies from the order's
// server folder. Only plain file names inside the order folder are touched:
// video and N8 types have no photo folders, so nothing is removed for them.
void importOrdersPhotoDlg::delListFiles(const QStringList *names)
{
    if (!m_curOrder || !names)
        return;
    const QString path = m_curOrder->getCurOrderPath();
    const QStringList folders = typeFolders(m_importType);
    if (path.isEmpty() || folders.isEmpty())
        return;
    const QString base = withSeparator(path);
    for (const QString &name : *names) {
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
            || name == QLatin1String("..") || name == QLatin1String("."))
            continue;
        for (const QString &folder : folders)
            FileOperation::removeFile(base + folder + name);
    }
    loadImportedImgs(path);
}

// --- The run ---------------------------------------------------------------------

int importOrdersPhotoDlg::countJpgFiles(QString dir)
{
    return countEntries(dir, {QStringLiteral("*.jpg"), QStringLiteral("*.JPG")});
}

int importOrdersPhotoDlg::countVideoFiles(QString dir)
{
    return countEntries(dir, kVideoFilters);
}

void importOrdersPhotoDlg::setImportCtrlsEnabled(bool enabled)
{
    for (QAbstractButton *button : m_typeGroup->buttons())
        button->setEnabled(enabled);
    m_addNewOrderBtn->setEnabled(enabled);
    m_selectAllBtn->setEnabled(enabled);
    m_cancelAllBtn->setEnabled(enabled);
    m_delAllOrdersBtn->setEnabled(enabled);
    m_reImportBtn->setEnabled(enabled);
}

// Proves that a folder can be written below the server root. The test folder
// has a name no one else uses, is made as one level and is removed only when
// this test made it, so nothing that was there before is ever touched.
bool importOrdersPhotoDlg::writeTestRoot(const QString &root)
{
    const QString path = PathUtil::normalize(withSeparator(root)) + QStringLiteral("Vantor-write-test-")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces);
    qDebug() << "delPath==" << path;
    if (QFileInfo::exists(path))
        return true; // cannot happen with a fresh id; never touch what exists
    if (!QDir().mkdir(path))
        return false;
    QDir().rmdir(path);
    return true;
}

void importOrdersPhotoDlg::importAllOrdersBtnSlot()
{
    if (m_running)
        return;
    auto warn = [this](const QString &text) {
        AppMessageBox::warning(this, kWarning, text, QMessageBox::Ok, QMessageBox::Ok);
    };
    if (m_orderList.isEmpty()) {
        warn(QStringLiteral("没有需要导入的订单"));
        return;
    }
    m_ordersToImport = 0;
    for (ImportOrderModel *order : qAsConst(m_orderList)) {
        const QString root = order->getPicRoot();
        if (!root.isEmpty() && QDir(PathUtil::normalize(root)).exists() && !writeTestRoot(root)) {
            warn(QStringLiteral("您没有服务器写入权限"));
            return;
        }
        if (m_importType == ImportTrialVideo || m_importType == ImportFineVideo) {
            if (order->fileListOfType(m_importType).isEmpty()) {
                warn(QStringLiteral("有订单没有选择视频"));
                return;
            }
        } else if (m_importType == ImportN8Dir) {
            if (order->getN8Str1().isEmpty()) {
                warn(QStringLiteral("有订单没有选择N8路径"));
                return;
            }
        } else if (order->fileListOfType(m_importType).isEmpty()) {
            warn(QStringLiteral("有订单没有选择照片"));
            return;
        }
        qDebug() << "orderMdl is:" << order->getOrderFolderName();
        qDebug() << "orderMdl isImported:" << isImportedOf(order, m_importType);
        if (!isImportedOf(order, m_importType))
            ++m_ordersToImport;
    }
    if (m_ordersToImport == 0) {
        warn(QStringLiteral("没有需要导入的订单"));
        return;
    }
    if (m_importType != ImportN8Dir) {
        QString text;
        for (ImportOrderModel *order : qAsConst(m_orderList)) {
            const QString path = order->getCurOrderPath();
            if (!path.isEmpty() && !FileOperation::isDirExist(withSeparator(path) + QStringLiteral("成品/")))
                text += QStringLiteral("订单号:") + order->getOrderFolderName() + QLatin1Char('\n');
        }
        if (!text.isEmpty()) {
            warn(text + QStringLiteral("路径不存在"));
            return;
        }
    }

    m_running = true;
    m_unfinishedOrders.clear();
    setImportCtrlsEnabled(false);
    m_finishedOrderCount = 0;
    m_importAllOrdersBtn->setText(QStringLiteral("导片中..."));
    m_importAllOrdersBtn->setEnabled(false);
    startNextOrder(0);
}

// Starts the first order from `fromRow` on whose import of the current type is
// still open. Returns false when there is none.
bool importOrdersPhotoDlg::startNextOrder(int fromRow)
{
    for (int r = qMax(0, fromRow); r < m_orderList.size(); ++r) {
        if (!isImportedOf(m_orderList.at(r), m_importType)) {
            startOrder(r);
            return true;
        }
    }
    return false;
}

void importOrdersPhotoDlg::startOrder(int row)
{
    ImportOrderModel *order = m_orderList.at(row);
    const QString folder = withSeparator(order->getCurOrderPath());
    const QString bakFolder = withSeparator(order->getCurOrderBakPath());
    m_picCountBefore = 0;
    m_bakPicCountBefore = 0;
    switch (m_importType) {
    case ImportPhoto:
        m_picCountBefore = countJpgFiles(folder + QStringLiteral("照片/"));
        m_bakPicCountBefore = countJpgFiles(bakFolder + QStringLiteral("照片/"));
        break;
    case ImportFine:
        m_picCountBefore = countJpgFiles(folder + QStringLiteral("成品/"));
        m_bakPicCountBefore = countJpgFiles(bakFolder + QStringLiteral("成品/"));
        break;
    case ImportDesign:
        m_picCountBefore = countJpgFiles(folder + QStringLiteral("设计/"));
        break;
    case ImportTrialVideo:
        m_picCountBefore = countVideoFiles(folder + QStringLiteral("试拍视频/"));
        break;
    case ImportFineVideo:
        m_picCountBefore = countVideoFiles(folder + QStringLiteral("精修视频/"));
        break;
    default:
        break;
    }
    if (folder.isEmpty()) {
        m_picCountBefore = 0;
        m_bakPicCountBefore = 0;
    }

    // The order folder is composed as root + month folder, so a root without
    // its trailing separator would put the tree beside the root.
    g_picPath = withSeparator(order->getPicRoot());
    g_bakPicPath = withSeparator(order->getBakPicRoot());
    g_homePicPath = order->getHomePicRoot();
    g_n8Path = order->getN8ServerPath();

    m_orderInWork = order;
    m_stage = OrderStage::Importing;
    m_failedFiles = 0;
    m_n8FailedCount = 0;
    auto *thread = new ImportOrderThread(order, static_cast<ImportTypeEnum>(m_importType), nullptr);
    thread->setObjectName(order->getOrderFolderName());
    thread->setProperty("row", row);

    // What the folder builders report on this thread decides whether the order
    // can start at all; it is read right here, not left to a later signal.
    int builderError = 0;
    bool folderMissing = false;
    bool n8DirFailed = false;
    {
        QMetaObject::Connection errorConnection = connect(
            thread, &ImportOrderThread::importImageThreadError, this,
            [&builderError](uchar code) { builderError = code; }, Qt::DirectConnection);
        QMetaObject::Connection folderConnection = connect(
            thread, &ImportOrderThread::checkOrderPicPathSigl, this, [&folderMissing]() { folderMissing = true; },
            Qt::DirectConnection);
        QMetaObject::Connection n8Connection = connect(
            thread, &ImportOrderThread::importDirN8ThreadError, this, [&n8DirFailed]() { n8DirFailed = true; },
            Qt::DirectConnection);
        if (m_importType == ImportN8Dir) {
            thread->createN8Dir(g_n8Path);
        } else {
            thread->createOrderDir(g_picPath, g_bakPicPath);
            if (order->getCurOrderPath().isEmpty())
                folderMissing = true;
        }
        disconnect(errorConnection);
        disconnect(folderConnection);
        disconnect(n8Connection);
    }

    if (builderError != 0 || folderMissing || n8DirFailed) {
        delete thread;
        m_stage = OrderStage::None;
        if (showRootError(builderError)) {
            endOrderWithoutImport(row);
        } else if (n8DirFailed) {
            AppMessageBox::information(nullptr, kWarning, QStringLiteral("N8路径无法创建：\n") + g_n8Path);
            endOrderWithoutImport(row);
        } else {
            stopForFolderName(); // the builder has stopped the import
        }
        return;
    }

    if (m_importType != ImportN8Dir)
        updateFinishInfo(order, QStringLiteral("0"), 0, 0);

    // The end-of-thread check runs before the thread object is released.
    connect(thread, &QThread::finished, this, &importOrdersPhotoDlg::importThreadFinishedSlot);
    connect(thread, &QThread::finished, thread, &QObject::deleteLater);
    connect(thread, &ImportOrderThread::hasImportedImgCount, this, &importOrdersPhotoDlg::importProgressSlot);
    connect(thread, &ImportOrderThread::hasFinishedImportSigl, this, &importOrdersPhotoDlg::finishedImportOrderSlot);
    connect(thread, &ImportOrderThread::importImageThreadError, this, &importOrdersPhotoDlg::handleImportImageError);
    connect(thread, &ImportOrderThread::checkDiskSizeSigl, this, &importOrdersPhotoDlg::lookDiskSizeSlot);
    connect(thread, &ImportOrderThread::checkOrderPicPathSigl, this, &importOrdersPhotoDlg::lookPicPathSlot);
    connect(thread, &ImportOrderThread::startImportDirN8ThreadSigl, this,
            &importOrdersPhotoDlg::startImportCopyN8ProgressSlot);
    connect(thread, &ImportOrderThread::importFileFailedSigl, this, &importOrdersPhotoDlg::importFileFailedSlot);
    m_importThread = thread;
    thread->start();
}

// The order at `row` could not be imported: it keeps its open flag, is named at
// the end of the run, and the run goes on with the following order.
void importOrdersPhotoDlg::endOrderWithoutImport(int row)
{
    m_stage = OrderStage::None;
    if (validRow(row)) {
        QString entry = m_orderList.at(row)->getOrderFolderName();
        const int failed = m_failedFiles + m_n8FailedCount;
        if (failed > 0)
            entry += QStringLiteral("（%1个文件未能导入）").arg(failed);
        m_unfinishedOrders << entry;
    }
    if (!m_running)
        return;
    if (!startNextOrder(row + 1))
        checkRunEnd();
}

void importOrdersPhotoDlg::importThreadFinishedSlot()
{
    auto *thread = qobject_cast<ImportOrderThread *>(sender());
    if (m_closing || !thread || thread != m_importThread)
        return;
    m_importThread = nullptr;
    if (!m_running || m_stage != OrderStage::Importing)
        return;
    // The thread ended without finishing its order and without a stop warning
    // (a step failed, a root vanished, no N8 plan came).
    const int row = m_orderList.indexOf(m_orderInWork);
    qDebug() << thread->objectName() << "ended without finishing its order";
    endOrderWithoutImport(row);
}

void importOrdersPhotoDlg::checkRunEnd()
{
    qDebug() << "finishtCount:" << m_finishedOrderCount << m_orderList.size() << m_ordersToImport;
    if (m_finishedOrderCount + m_unfinishedOrders.size() < m_ordersToImport)
        return;
    if (m_stage != OrderStage::None)
        return;
    qDebug() << "All orders import finished";
    QString text = QStringLiteral("%1个订单已经全部导完").arg(m_finishedOrderCount);
    if (!m_unfinishedOrders.isEmpty())
        text += QStringLiteral("\n以下订单没有导完：\n") + m_unfinishedOrders.join(QLatin1Char('\n'));
    AppMessageBox::information(this, QStringLiteral("导入完成"), text, QMessageBox::Ok, QMessageBox::Ok);
    endOfRun();
}

void importOrdersPhotoDlg::endOfRun()
{
    m_running = false;
    m_stage = OrderStage::None;
    m_orderInWork = nullptr;
    m_importAllOrdersBtn->setText(QStringLiteral("批量导片"));
    m_importAllOrdersBtn->setEnabled(true);
    setImportCtrlsEnabled(true);
    m_prefieFolderEdit->setEnabled(false);
    if (!m_pendingOrders.isEmpty() && !m_closing)
        getNewOrderSlot(std::exchange(m_pendingOrders, {}));
}

void importOrdersPhotoDlg::importProgressSlot(ushort imgCount, ushort totalCount)
{
    if (m_closing)
        return;
    const int row = rowOfSender();
    if (!validRow(row))
        return;
    // The range comes along: a table rebuilt since the pick has lost it.
    setRowProgress(row, imgCount, 0, totalCount, QStringLiteral("%1/%2").arg(imgCount).arg(totalCount));
}

void importOrdersPhotoDlg::finishedImportOrderSlot(ushort totalCount)
{
    if (m_closing || !m_running)
        return;
    const int row = rowOfSender();
    if (!validRow(row) || m_orderList.at(row) != m_orderInWork)
        return;
    m_stage = OrderStage::None;
    ++m_finishedOrderCount;
    ImportOrderModel *order = m_orderList.at(row);
    qDebug() << QStringLiteral("%1 import finished").arg(sender()->objectName());

    const QString folder = withSeparator(order->getCurOrderPath());
    const QString bakFolder = withSeparator(order->getCurOrderBakPath());
    int picnumber = 0;
    int picbacknumber = 0;
    switch (m_importType) {
    case ImportPhoto:
        picnumber = countJpgFiles(folder + QStringLiteral("照片/")) - m_picCountBefore;
        picbacknumber = countJpgFiles(bakFolder + QStringLiteral("照片/")) - m_bakPicCountBefore;
        break;
    case ImportFine:
        picnumber = countJpgFiles(folder + QStringLiteral("成品/")) - m_picCountBefore;
        picbacknumber = countJpgFiles(bakFolder + QStringLiteral("成品/")) - m_bakPicCountBefore;
        break;
    case ImportDesign:
        picnumber = countJpgFiles(folder + QStringLiteral("设计/")) - m_picCountBefore;
        break;
    case ImportTrialVideo:
        picnumber = countVideoFiles(folder + QStringLiteral("试拍视频/")) - m_picCountBefore;
        break;
    case ImportFineVideo:
        picnumber = countVideoFiles(folder + QStringLiteral("精修视频/")) - m_picCountBefore;
        break;
    default:
        break;
    }
    qDebug() << "updateFinishInfo2----";
    updateFinishInfo(order, QStringLiteral("1"), picnumber, picbacknumber);
    qDebug() << "updateFinishInfo1----";
    countServerImages(order);
    countServerVideos(order);
    setImportedCountOf(order, m_importType, totalCount);
    setImportedOf(order, m_importType, true);
    const quint16 count = selectedCountOf(order, m_importType);
    setRowStatus(row, count == 0 ? QStringLiteral("未导入") : QStringLiteral("已导入(%1)").arg(count));
    qDebug() << "2orderMdl row is:" << row;

    if (!startNextOrder(row + 1))
        checkRunEnd();
}

void importOrdersPhotoDlg::finishedImportOrderN8Slot(int row, QString picPath)
{
    if (m_closing || !m_running || !validRow(row))
        return;
    m_stage = OrderStage::None;
    ++m_finishedOrderCount;
    ImportOrderModel *order = m_orderList.at(row);
    order->setIsImported5(true);
    order->setN8PathTop(picPath);
    updateN8Info(order, picPath);
    setRowStatus(row, QStringLiteral("已导入"));
    if (!startNextOrder(row + 1))
        checkRunEnd();
}

void importOrdersPhotoDlg::handleImportImageError(uchar errorCode)
{
    if (m_closing)
        return;
    // The thread goes on with the order; "批量导片" stays locked while the run
    // lasts, so no second run can start on the same orders.
    if (!showRootError(errorCode))
        return;
    if (!m_running) {
        m_importAllOrdersBtn->setText(QStringLiteral("批量导片"));
        m_importAllOrdersBtn->setEnabled(true);
    }
}

void importOrdersPhotoDlg::lookDiskSizeSlot(QString picPath)
{
    Q_UNUSED(picPath)
    if (m_closing || !m_running)
        return;
    m_stage = OrderStage::None; // the thread has stopped; its end is no failure of its own
    AppMessageBox::information(this, kWarning, QStringLiteral("服务器空间不足，请清理空间后再导入"), QMessageBox::Ok,
                               QMessageBox::Ok);
    releaseStopFlag();
    endOfRun();
}

void importOrdersPhotoDlg::lookPicPathSlot()
{
    if (m_closing || !m_running)
        return;
    stopForFolderName();
}

// The order folder does not exist after it was built (a name the file system
// refuses); the builder has stopped the import, and the run ends whatever the
// answer, so it never stays busy.
void importOrdersPhotoDlg::stopForFolderName()
{
    m_stage = OrderStage::None;
    AppMessageBox::question(nullptr, kWarning, QStringLiteral("客人信息包含特殊字符，请修改后再导片"),
                            QMessageBox::Yes, QMessageBox::Yes);
    releaseStopFlag();
    endOfRun();
}

// Lifts a stop once the stopped thread is really gone: a thread that had not
// yet read the stop would otherwise carry on with the order.
void importOrdersPhotoDlg::releaseStopFlag()
{
    if (m_importThread)
        m_importThread->wait();
    g_importStopFlag = QStringLiteral("go");
}

// The folder builder's root errors: 1 for the server root, 2 for the backup
// root. False for any other code.
bool importOrdersPhotoDlg::showRootError(int errorCode)
{
    if (errorCode == 1)
        AppMessageBox::information(nullptr, kWarning, QStringLiteral("服务器路径错误"));
    else if (errorCode == 2)
        AppMessageBox::information(nullptr, kWarning, QStringLiteral("备份服务器路径错误。"));
    else
        return false;
    return true;
}

void importOrdersPhotoDlg::resetOrderForReImport(ImportOrderModel *order)
{
    order->setCurOrderPath(QString());
    order->setCurOrderBakPath(QString());
    if (m_importType > ImportDesign)
        return; // video and N8 picks stay as they are
    setFileListOf(order, m_importType, {});
    setSelectedCountOf(order, m_importType, 0);
    setImportedCountOf(order, m_importType, 0);
    setImportedOf(order, m_importType, false);
}

void importOrdersPhotoDlg::reImportBtnSlot()
{
    if (!m_curOrder || m_running)
        return;
    m_selectImgTableWgt->setRowCount(0);
    m_selectImgTableWgt->clear();
    m_importedImgLstWgt->clear();
    resetOrderForReImport(m_curOrder);
    m_orderPathLbl->clear();
    m_bakPathLbl->clear();
    m_prefieFolderEdit->setEnabled(true);
    m_reImportBtn->setEnabled(false);
    updateFinishInfo(m_curOrder, QStringLiteral("0"), 0, 0);
    qDebug() << "updateFinishInfo3----";
    const int row = curRow();
    if (!validRow(row))
        return;
    setRowStatus(row, QStringLiteral("未导入"));
    setRowPickLabel(row, QStringLiteral("未选"));
    setRowProgress(row, 0, -1, -1, QStringLiteral("0/0"));
}

// --- N8 copies --------------------------------------------------------------------

void importOrdersPhotoDlg::startImportCopyN8ProgressSlot(QList<N8FileInfo> list, QString toDir)
{
    if (m_closing || !m_running)
        return;
    const int row = rowOfSender();
    if (!validRow(row) || m_orderList.at(row) != m_orderInWork)
        return;
    const int n = list.size();
    qDebug() << "listlist=" << n;
    setRowProgress(row, 0, 0, n, QStringLiteral("0/%1").arg(n));
    m_n8CopiedCount = 0;
    m_stage = OrderStage::Copying;
    if (n == 0) {
        // Nothing to copy: the order is complete as it stands, unless the
        // picked folder is gone, which must not be reported as copied.
        if (QDir(PathUtil::normalize(m_orderInWork->getN8Str1())).exists())
            finishedImportOrderN8Slot(row, toDir);
        else
            endOrderWithoutImport(row);
        return;
    }
    for (int i = 0; i < n; ++i)
        m_n8Pool.start(new N8ImportThread(row, i + 1, n, toDir, list.at(i), this), 0);
}

void importOrdersPhotoDlg::importCopyN8ProgressSlot(int row, int currentCount, int totalCount, QString toDir)
{
    Q_UNUSED(currentCount)
    n8CopyReported(row, totalCount, toDir);
}

void importOrdersPhotoDlg::importCopyN8FailedSlot(int row, int currentCount, int totalCount, QString toDir,
                                                  QString sourcePath)
{
    Q_UNUSED(currentCount)
    if (m_closing || !m_running || m_stage != OrderStage::Copying)
        return;
    qDebug() << "N8 copy failed:" << sourcePath;
    ++m_n8FailedCount;
    n8CopyReported(row, totalCount, toDir);
}

// Counts one report of a copy task, in arrival order. After the last one the
// order is finished, unless a copy failed: then it stays open for a new run.
void importOrdersPhotoDlg::n8CopyReported(int row, int totalCount, const QString &toDir)
{
    if (m_closing || !m_running || m_stage != OrderStage::Copying || !validRow(row))
        return;
    const int done = ++m_n8CopiedCount;
    qDebug() << "开始导入=" << done << "--" << totalCount;
    setRowProgress(row, done, 0, totalCount, QStringLiteral("%1/%2").arg(done).arg(totalCount));
    if (done < totalCount)
        return;
    if (m_n8FailedCount > 0)
        endOrderWithoutImport(row);
    else
        finishedImportOrderN8Slot(row, toDir);
}

void importOrdersPhotoDlg::importFileFailedSlot(QString picPath)
{
    if (m_closing || !m_running)
        return;
    qDebug() << "import failed for" << picPath;
    ++m_failedFiles;
}

void importOrdersPhotoDlg::slt_n8threadmsg(QString str)
{
    qDebug() << "返回过来的数据哈哈哈哈" << str;
}

// --- Reports to the back end -----------------------------------------------------

void importOrdersPhotoDlg::updateFinishInfo(ImportOrderModel *order, QString importype, int picnumber,
                                           int picbacknumber)
{
    const std::optional<QByteArray> body =
        ImportReport::updatePicPathBody(ImportReport::PicPathOrder::from(order, m_importType), m_importType,
                                        importype, picnumber, picbacknumber, QDateTime::currentMSecsSinceEpoch());
    if (!body)
        return;
    qDebug() << "提交路径地址1:===" << g_url_updatepicpath;
    qDebug() << "postData===" << *body;
    HttpRequest *request = HttpRequest::startNetRequest(g_url_updatepicpath, *body, true);
    connect(request, &HttpRequest::netSuccessInfo, this, &importOrdersPhotoDlg::httpUploadOrderInfoJson);
}

void importOrdersPhotoDlg::updateN8Info(ImportOrderModel *order, QString n8path)
{
    qDebug() << "getOrderPath=" << order->getCurOrderPath();
    const QByteArray body = ImportReport::saveN8PathBody(order->getOrderPhotoId(), n8path);
    HttpRequest *request = HttpRequest::startNetRequest(g_url_saven8path, body, true);
    connect(request, &HttpRequest::netSuccessInfo, this, &importOrdersPhotoDlg::httpUploadN8InfoJson);
}

void importOrdersPhotoDlg::httpUploadOrderInfoJson(QJsonObject infoJson)
{
    qDebug() << "infoJson" << infoJson << jsonString(infoJson, QStringLiteral("code"));
}

void importOrdersPhotoDlg::httpUploadN8InfoJson(QJsonObject infoJson)
{
    qDebug() << "infoJson" << infoJson << jsonString(infoJson, QStringLiteral("code"));
}

// --- Video list update -------------------------------------------------------------

void importOrdersPhotoDlg::upDataVideoUrlsBtnSlot()
{
    const QString title = QStringLiteral("温馨提示");
    if (!m_curOrder) {
        AppMessageBox::information(nullptr, title, QStringLiteral("请选择更新视频的订单"));
        return;
    }
    ImportOrderModel *order = m_curOrder;
    QString folder = order->getCurOrderPath();
    if (folder.isEmpty()) {
        AppMessageBox::information(nullptr, title, QStringLiteral("此订单未导视频"));
        return;
    }
    folder = withSeparator(folder); // a folder the back end gave may lack its separator
    QString head;
    if (m_importType == ImportTrialVideo) {
        head = QStringLiteral("是否要将<font color=\"red\">选片系统 试拍视频列表</font>更新为:  <br/> ");
        folder += QStringLiteral("试拍视频/");
    } else if (m_importType == ImportFineVideo) {
        head = QStringLiteral("是否要将<font color=\"red\">选片系统 精修视频列表</font>更新为: <br/>");
        folder += QStringLiteral("精修视频/");
    }
    QDir dir(PathUtil::normalize(folder));
    if (!dir.exists()) {
        AppMessageBox::information(nullptr, title, QStringLiteral("此订单导片路径打不开，请检查服务器是否连接成功！"));
        return;
    }
    const QStringList names = dir.entryList(QDir::Files, QDir::Unsorted);
    if (names.isEmpty()) {
        QString text;
        if (m_importType == ImportTrialVideo)
            text = folder + QStringLiteral("  没有试拍视频， 是否要将<font color=\"red\">选片系统 试拍视频列表</font>列表清空？ ");
        else if (m_importType == ImportFineVideo)
            text = folder + QStringLiteral("  没有精修视频， 是否要将<font color=\"red\">选片系统 精修视频列表</font>列表清空？ ");
        if (AppMessageBox::information(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            updataVideoList(order, QString(), QString());
        return;
    }
    QString listing;
    QStringList paths;
    for (const QString &name : names) {
        listing += name + QStringLiteral("<br/>");
        paths << dir.absoluteFilePath(name);
    }
    const QString text = head + QStringLiteral("<font size='18' color='blue'>") + listing + QStringLiteral("</font>");
    if (AppMessageBox::information(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        updataVideoList(order, names.join(QLatin1Char('|')), paths.join(QLatin1Char('|')));
}

void importOrdersPhotoDlg::updataVideoList(ImportOrderModel *order, QString videofiles, QString videopaths)
{
    const QByteArray body = ImportReport::updateVideoBody(order->getOrderPhotoId(), m_importType, videofiles,
                                                          videopaths, QDateTime::currentMSecsSinceEpoch());
    qDebug() << "更新选片视频地址:===" << g_url_updatevideo;
    qDebug() << "postData===" << body;
    HttpRequest *request = HttpRequest::startNetRequest(g_url_updatevideo, body, true);
    connect(request, &HttpRequest::netSuccessInfo, this, &importOrdersPhotoDlg::httpUploadVideoListJson);
}

void importOrdersPhotoDlg::httpUploadVideoListJson(QJsonObject infoJson)
{
    AppMessageBox::information(nullptr, QStringLiteral("温馨提示"),
                               jsonString(infoJson, QStringLiteral("message")));
}
