// The batch import window's widget tree, built in code (the window has no
// form): the import types, the order list with its buttons, and on the
// right the mode caption and the panels of the clicked order. Each panel
// builds its own widgets into the place the window gives it.

#include "importordersphotodlg.h"

#include "importedphotospanel.h"
#include "importorderpanel.h"
#include "importorderrows.h"
#include "importpickpanel.h"
#include "stallline.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSplitter>
#include <QVBoxLayout>

void importOrdersPhotoDlg::initUI()
{
    auto *mainLayout = new QHBoxLayout(this);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("mainSpliter"));
    mainLayout->addWidget(splitter);

    auto *leftFrame = new QFrame(splitter);
    leftFrame->setObjectName(QStringLiteral("leftFrame"));
    auto *rightFrame = new QFrame(splitter);
    rightFrame->setObjectName(QStringLiteral("rightFrame"));
    splitter->addWidget(leftFrame);
    splitter->addWidget(rightFrame);
    splitter->setStretchFactor(0, 4);
    splitter->setStretchFactor(1, 2);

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
    m_typeGroup->button(ImportKinds::typeId(ImportKind::Finished))->setChecked(true);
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
    initRightPanel(new QVBoxLayout(rightFrame));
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
    // Where the run's progress shows, a call on a share that does not answer
    // is named while it does not.
    m_stallLabel = new QLabel(owner);
    m_stallLabel->setObjectName(QStringLiteral("runStallLbl"));
    StallLine::setUp(m_stallLabel);
    m_stallLabel->setAlignment(Qt::AlignRight);
    layout->addWidget(m_stallLabel);

    m_rows = new ImportOrderRows(layout, m_run, m_shareWork, this);
}

void importOrdersPhotoDlg::initRightPanel(QVBoxLayout *layout)
{
    QWidget *owner = layout->parentWidget();
    m_rightTitle = new QLabel(QStringLiteral("导片模式：成品"), owner);
    m_rightTitle->setObjectName(QStringLiteral("rightTitle"));
    layout->addWidget(m_rightTitle);
    layout->addSpacing(20);
    m_orderPanel = new ImportOrderPanel(layout, this);
    layout->addSpacing(20);
    auto *filesRow = new QHBoxLayout;
    m_pickPanel = new ImportPickPanel(layout, filesRow, m_rows, this);
    m_imported = new ImportedPhotosPanel(filesRow, owner, m_rows, m_shareWork, this);
    layout->addLayout(filesRow);
}
