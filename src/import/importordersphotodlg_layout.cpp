// The batch import window's widget tree, built in code (the window has no
// form): the import types, the order list, the order panel, the name fields
// and the chosen and imported files; and what the order panel and the name
// fields show of the clicked order.

#include "importordersphotodlg.h"

#include "folderopener.h"
#include "globals.h"
#include "importedphotoloader.h"
#include "importlog.h"
#include "importordermodel.h"
#include "importordertable.h"
#include "importrun.h"
#include "orderfoldertree.h"
#include "readablecolumns.h"

#include <QAction>
#include <QButtonGroup>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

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
    ImportOrderTable::setUpColumns(m_ordersTableWgt);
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
    // Values wrap rather than widen the panel: a long package name or path
    // must not push the window past a small screen, nor the order list's
    // columns out of view.
    auto value = [owner](const char *name) {
        auto *label = new QLabel(owner);
        label->setObjectName(QLatin1String(name));
        label->setProperty("info", true);
        label->setWordWrap(true);
        // The back end's texts, shown as they are spelled.
        label->setTextFormat(Qt::PlainText);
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
    // Each value column keeps room for four characters of its bold 14-pixel
    // text (the style sheet's "info"): squeezed by its neighbours, the middle
    // one broke a store name into a line per character.
    QFont valueFont = owner->font();
    valueFont.setPixelSize(14);
    valueFont.setBold(true);
    const int fourCharacters = QFontMetrics(valueFont).horizontalAdvance(QStringLiteral("一店东区"));
    for (int c = 0; c < 3; ++c)
        grid->setColumnMinimumWidth(2 * c + 1, fourCharacters);

    m_orderPathLbl = value("orderPathLbl");
    m_bakPathLbl = value("bakPathLbl");
    m_n8PathLbl = value("n8PathLbl");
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
    // As wide as the two paths above: in one narrow column a share path
    // broke into a line per folder.
    grid->addWidget(m_n8PathLbl, 6, 1, 1, 5);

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
    // The folder suffix is the customers' names and the staff's ("李小宝-王芳-
    // 李强-张明-刘丽"): its field shows that much; a photo suffix is a word or two.
    auto chineseWidth = [nameBox](int characters) {
        return nameBox->fontMetrics().horizontalAdvance(QString(characters, QChar(0x6C49))) + 12;
    };
    m_prefieFolderEdit->setMinimumWidth(chineseWidth(13));
    m_prefieImageEdit->setMaximumWidth(chineseWidth(7));
    nameGrid->addWidget(folderTitle, 0, 0);
    nameGrid->addWidget(m_prefieFolderEdit, 0, 1, Qt::AlignLeft);
    nameGrid->addWidget(imageTitle, 0, 2);
    nameGrid->addWidget(m_prefieImageEdit, 0, 3, Qt::AlignLeft);
    layout->addWidget(nameBox);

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
    // The column is narrow. Stretched as the last section it never gets
    // narrower than it was when the stretch was set (100 pixels by default,
    // wider than the list): it starts at nothing and takes the list's width.
    m_selectImgTableWgt->horizontalHeader()->setMinimumSectionSize(0);
    m_selectImgTableWgt->horizontalHeader()->resizeSection(0, 0);
    m_selectImgTableWgt->horizontalHeader()->setStretchLastSection(true);
    // A name wider than the list can get (fitChosenNames) keeps its start,
    // the camera's number, and its end, the suffix; the middle gives way.
    m_selectImgTableWgt->setTextElideMode(Qt::ElideMiddle);
    // Wrapped, a name breaks at its '-' and only its first line is elided:
    // the end with the number and the suffix would be cut after all.
    m_selectImgTableWgt->setWordWrap(false);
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

    // The names and then the pictures come from a worker while the window goes on.
    m_importedLoader = new ImportedPhotoLoader(this);
    connect(m_importedLoader, &ImportedPhotoLoader::listed, this, &importOrdersPhotoDlg::showImportedImgs);
    connect(m_importedLoader, &ImportedPhotoLoader::iconReady, this, [this](int index, const QImage &icon) {
        QListWidgetItem *item = m_importedImgLstWgt->item(index);
        if (item && !icon.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(icon)));
    });
    // A view emptied (another order, a re-import, the order removed) reads
    // nothing more of what it showed or was about to show.
    connect(m_importedImgLstWgt->model(), &QAbstractItemModel::modelReset, m_importedLoader,
            &ImportedPhotoLoader::cancel);

    m_importedImgMenu = new QMenu(m_importedImgLstWgt);
    auto *openAction = new QAction(QStringLiteral("打开照片目录"), this);
    auto *deleteAction = new QAction(QStringLiteral("删除选中照片"), this);
    m_importedImgMenu->addAction(openAction);
    m_importedImgMenu->addSeparator();
    m_importedImgMenu->addAction(deleteAction);
    connect(openAction, &QAction::triggered, this, &importOrdersPhotoDlg::openImportedImgSlot);
    connect(deleteAction, &QAction::triggered, this, &importOrdersPhotoDlg::deleteImportedImgSlot);
}

// --- Order info panel and name fields ------------------------------------------

void importOrdersPhotoDlg::ordersTableWgtClickedSlot(int row)
{
    if (!validRow(row))
        return;
    m_curOrder = m_orderList.at(row);
    ImportOrderModel *order = m_curOrder;

    const QPair<QLabel *, QString> values[] = {
        {m_orderNumberLbl, order->getOrderPayForKey()}, {m_photoTypeLbl, order->getPhotoType()},
        {m_serviceTimesLbl, order->getServiceTimes()},  {m_womanNameLbl, order->getWName()},
        {m_manNameLbl, order->getMName()},              {m_babyNameLbl, order->getBName()},
        {m_comboNameLbl, order->getComboName()},        {m_bookShopLbl, order->getStoresName()},
        {m_bookTimeLbl, order->getBookTime()},          {m_photographerLbl, order->getRole1()},
        {m_makeupLbl, order->getRole2()},               {m_childHandlerLbl, order->getYinDouEr()}};
    for (const auto &value : values)
        value.first->setText(value.second);

    const bool baby = order->getPhotoType() == QStringLiteral("宝宝照");
    m_babyNameTitle->setVisible(baby);
    m_babyNameLbl->setVisible(baby);

    m_orderPathLbl->setText(order->getCurOrderPath());
    m_bakPathLbl->setText(order->getCurOrderBakPath());
    m_n8PathLbl->setText(order->getN8PathTop());

    QStringList files;
    if (m_importType <= ImportDesign) {
        takeOrderPrefix(order);
        m_prefieFolderEdit->setText(order->folderSuffixOfType(m_importType));
        m_prefieImageEdit->setText(order->imageSuffixOfType(m_importType));
        files = order->fileListOfType(m_importType);
    }

    const QStringList names = order->getImportImgNames(files, m_importType);
    m_selectImgTableWgt->setRowCount(names.size());
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QTableWidgetItem(names.at(i));
        item->setToolTip(names.at(i));  // whole, also where the column cuts it
        m_selectImgTableWgt->setItem(i, 0, item);
    }
    fitChosenNames();

    loadImportedImgs(order->getCurOrderPath());

    if (!order->getCurOrderPath().isEmpty()) {
        m_prefieFolderEdit->setEnabled(false);
        m_reImportBtn->setEnabled(!isRunning());
    } else {
        m_prefieFolderEdit->setEnabled(true);
        m_reImportBtn->setEnabled(!isRunning() && !order->getCurOrderBakPath().isEmpty());
    }
}

// The chosen names are read whole: the list asks for the width of its widest
// name, up to half the row it shares with the imported photos, which keep
// room for their icons. A name wider still is cut in its middle and shown
// whole on hover.
void importOrdersPhotoDlg::fitChosenNames()
{
    QTableWidget *table = m_selectImgTableWgt;
    const QHeaderView *rowNumbers = table->verticalHeader();
    const int names = ReadableColumns::width(table, 0) + 2 * table->frameWidth()
                      + (rowNumbers->isHidden() ? 0 : rowNumbers->sizeHint().width())
                      + table->verticalScrollBar()->sizeHint().width();
    table->setMinimumWidth(qMin(names, table->parentWidget()->width() / 2));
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
    m_selectImgTableWgt->clearContents();  // its column keeps the header "照片名"
}

// The cleaned name goes back into its field. Only a text that changed is set
// again, and the cursor stays where the user is typing: setting a text puts
// the cursor at its end, so every key typed in the middle of a suffix would
// have sent the next one to the end.
void importOrdersPhotoDlg::putBackCleaned(QLineEdit *field, const QString &clean)
{
    const QString typed = field->text();
    if (typed == clean)
        return;
    // What cleaning takes away is what was just typed, before the cursor:
    // the cursor keeps its distance from the end.
    const int fromEnd = typed.size() - field->cursorPosition();
    const int cursor = qBound(0, clean.size() - fromEnd, clean.size());
    field->setText(clean);
    field->setCursorPosition(cursor);
}

// A row shown for a kind with names takes its folder name as its prefix of
// that kind, unless the row shown before named the same folder: the prefix
// follows the name shown, not each click.
void importOrdersPhotoDlg::takeOrderPrefix(ImportOrderModel *order)
{
    const QString name = order->getOrderFolderName();
    if (name == m_orderPrefixShown)
        return;
    m_orderPrefixShown = name;
    order->setOrderPrefixOfType(m_importType, name.trimmed());
}

void importOrdersPhotoDlg::prefieFolderChangedSlot(QString text)
{
    const QString clean = cleanFileName(text.trimmed());
    putBackCleaned(m_prefieFolderEdit, clean);
    if (!m_curOrder || m_importType > ImportDesign)
        return;
    m_curOrder->setFolderSuffix(clean);
    qCDebug(lcImport) << "修改后的路径是：" << clean;
}

void importOrdersPhotoDlg::prefieImageChangedSlot(QString text)
{
    qCDebug(lcImport) << "修改前的路径是：" << text;
    const QString clean = cleanFileName(text.trimmed());
    putBackCleaned(m_prefieImageEdit, clean);
    if (m_curOrder)
        m_curOrder->setImageSuffixOfType(m_importType, clean);
}

void importOrdersPhotoDlg::openOrderPhotoPathBtnSlot()
{
    const QString path = m_orderPathLbl->text();
    qCDebug(lcImport) << "open order path:" << path;
    FolderOpener::open(this, path);
}

void importOrdersPhotoDlg::openOrderOriginPathBtnSlot()
{
    QString path = m_orderPathLbl->text() + OrderFolderTree::raw;
    path.chop(1);
    qCDebug(lcImport) << "open origin path:" << path;
    FolderOpener::open(this, path);
}
