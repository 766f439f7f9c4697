/*
 * Builds the labels and buttons of the order details into a grid and fills them from the order
 * passed to show(). The order pointer is not kept: afterwards the labels' texts are what the panel
 * knows of the order, and the two open buttons work from the path and number standing there. A
 * press of re-import is merely passed on as a signal; the caller enables that button through
 * setReImportEnabled(), and both clearing methods switch it off.
 */
#include "importorderpanel.h"

#include "appmessagebox.h"
#include "folderopener.h"
#include "importlog.h"
#include "importordermodel.h"
#include "orderfoldertree.h"
#include "pathutil.h"

#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

ImportOrderPanel::ImportOrderPanel(QVBoxLayout *layout, QWidget *window)
    : QObject(window)
    , m_window(window)
{
    // The layout must already sit on a widget: that widget becomes the parent of the labels and
    // buttons, which it therefore deletes, and its font is read below. The panel object itself
    // belongs to the window.
    QWidget *owner = layout->parentWidget();
    auto *grid = new QGridLayout;
    auto title = [owner](const QString &text) {
        auto *label = new QLabel(text, owner);
        // Set before the label is first shown, when Qt polishes it, so a style sheet rule
        // selecting by this property applies without restyling.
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
    // Kept as a member, unlike the other titles, because show() hides it together with its value.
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
    // Three pairs of title and value stand side by side, so pair c takes columns 2c and 2c + 1:
    // the third pair, c = 2, lands in columns 4 and 5.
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
    // Without focus the button is out of the Tab order, and a click on it leaves the focus where
    // it was.
    m_reImportBtn->setFocusPolicy(Qt::NoFocus);
    grid->addWidget(title(QStringLiteral("订单路径：")), 4, 0);
    auto *pathRow = new QHBoxLayout;
    pathRow->addWidget(m_orderPathLbl, 1);
    pathRow->addSpacing(40);
    pathRow->addWidget(m_reImportBtn);
    pathRow->addStretch();
    // Starting at column 1 and spanning five columns, the row reaches column 5, the last value
    // column, so a path gets the width of all three pairs.
    grid->addLayout(pathRow, 4, 1, 1, 5);
    grid->addWidget(title(QStringLiteral("订单备份路径：")), 5, 0);
    grid->addWidget(m_bakPathLbl, 5, 1, 1, 5);
    grid->addWidget(title(QStringLiteral("订单N8路径：")), 6, 0);
    // As wide as the two paths above: in one narrow column a share path
    // broke into a line per folder.
    grid->addWidget(m_n8PathLbl, 6, 1, 1, 5);

    auto *openRow = new QHBoxLayout;
    openRow->setContentsMargins(10, 10, 0, 0);
    auto *openPhotos = new QPushButton(QStringLiteral("打开路径"), owner);
    openPhotos->setObjectName(QStringLiteral("openOrderPhotoPathBtn"));
    auto *openRaw = new QPushButton(QStringLiteral("打开原始档路径"), owner);
    openRaw->setObjectName(QStringLiteral("openOrderOriginPathBtn"));
    openRow->addWidget(openPhotos);
    openRow->addSpacing(20);
    openRow->addWidget(openRaw);
    openRow->addStretch();
    grid->addLayout(openRow, 7, 0, 1, 5);
    layout->addLayout(grid);

    // No order is shown yet, so there is nothing to import again until the caller enables the
    // button.
    m_reImportBtn->setEnabled(false);
    connect(m_reImportBtn, &QPushButton::clicked, this, &ImportOrderPanel::reImportPressed);
    connect(openPhotos, &QPushButton::clicked, this, &ImportOrderPanel::openPhotoFolder);
    connect(openRaw, &QPushButton::clicked, this, &ImportOrderPanel::openRawFolder);
}

// Expects an order, not null. The re-import button is left as it is, so the caller sets it
// separately.
void ImportOrderPanel::show(const ImportOrderModel *order)
{
    const QPair<QLabel *, QString> values[] = {
        {m_orderNumberLbl, order->getOrderPayForKey()}, {m_photoTypeLbl, order->getPhotoType()},
        {m_serviceTimesLbl, order->getServiceTimes()},  {m_womanNameLbl, order->getWName()},
        {m_manNameLbl, order->getMName()},              {m_babyNameLbl, order->getBName()},
        {m_comboNameLbl, order->getComboName()},        {m_bookShopLbl, order->getStoresName()},
        {m_bookTimeLbl, order->getBookTime()},          {m_photographerLbl, order->getRole1()},
        {m_makeupLbl, order->getRole2()},               {m_childHandlerLbl, order->getYinDouEr()}};
    for (const auto &value : values)
        value.first->setText(value.second);

    // The name was filled in above whatever the photo type; title and value are merely hidden
    // unless the type is exactly this text.
    const bool baby = order->getPhotoType() == QStringLiteral("宝宝照");
    m_babyNameTitle->setVisible(baby);
    m_babyNameLbl->setVisible(baby);

    m_orderPathLbl->setText(order->getCurOrderPath());
    m_bakPathLbl->setText(order->getCurOrderBakPath());
    m_n8PathLbl->setText(order->getN8PathTop());
}

void ImportOrderPanel::clear()
{
    for (QLabel *label : {m_orderNumberLbl, m_photoTypeLbl, m_serviceTimesLbl, m_babyNameLbl, m_womanNameLbl,
                          m_manNameLbl, m_comboNameLbl, m_bookShopLbl, m_bookTimeLbl, m_photographerLbl,
                          m_makeupLbl, m_childHandlerLbl, m_orderPathLbl, m_bakPathLbl})
        label->clear();
    m_reImportBtn->setEnabled(false);
}

// The order number stays, so pressing an open button after this names the order in the message
// instead of asking for one to be chosen.
void ImportOrderPanel::clearFolders()
{
    m_orderPathLbl->clear();
    m_bakPathLbl->clear();
    m_reImportBtn->setEnabled(false);
}

void ImportOrderPanel::setReImportEnabled(bool enabled)
{
    m_reImportBtn->setEnabled(enabled);
}

// Goes by the label, not by the order: a path the order gains while it is on display can be opened
// only after show() has been called again.
bool ImportOrderPanel::hasFolderToOpen()
{
    if (!m_orderPathLbl->text().isEmpty())
        return true;
    const QString order = m_orderNumberLbl->text();
    AppMessageBox::information(m_window, QStringLiteral("提示"),
                               order.isEmpty() ? QStringLiteral("没有选择订单：请先在订单列表中选择订单，再打开它的路径")
                                               : QStringLiteral("订单 %1 还没有订单路径，导片后才能打开").arg(order));
    return false;
}

void ImportOrderPanel::openPhotoFolder()
{
    if (!hasFolderToOpen())
        return;
    const QString path = m_orderPathLbl->text();
    qCDebug(lcImport) << "open order path:" << path;
    FolderOpener::open(m_window, path);
}

void ImportOrderPanel::openRawFolder()
{
    if (!hasFolderToOpen())
        return;
    // The last character of the joined path is cut, which relies on the constant ending in a
    // separator: without one the folder name would lose its last letter.
    QString path = PathUtil::withSeparator(m_orderPathLbl->text()) + OrderFolderTree::raw;
    path.chop(1);
    qCDebug(lcImport) << "open origin path:" << path;
    FolderOpener::open(m_window, path);
}
