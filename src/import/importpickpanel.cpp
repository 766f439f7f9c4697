#include "importpickpanel.h"

#include "globals.h"
#include "importlog.h"
#include "importordermodel.h"
#include "importorderrows.h"
#include "readablecolumns.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The cleaned name goes back into its field. Only a text that changed is set
// again, and the cursor stays where the user is typing: setting a text puts
// the cursor at its end, so every key typed in the middle of a suffix would
// have sent the next one to the end.
void putBackCleaned(QLineEdit *field, const QString &clean)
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

} // namespace

ImportPickPanel::ImportPickPanel(QVBoxLayout *layout, QHBoxLayout *filesRow, ImportOrderRows *rows, QObject *parent)
    : QObject(parent)
    , m_rows(rows)
{
    QWidget *owner = layout->parentWidget();
    auto *nameBox = new QGroupBox(owner);
    auto *nameGrid = new QGridLayout(nameBox);
    auto *folderTitle = new QLabel(QStringLiteral("文件夹后缀:"), nameBox);
    folderTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_folderEdit = new QLineEdit(nameBox);
    m_folderEdit->setObjectName(QStringLiteral("prefieFolderEdit"));
    auto *imageTitle = new QLabel(QStringLiteral("照片后缀:"), nameBox);
    imageTitle->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_imageEdit = new QLineEdit(nameBox);
    m_imageEdit->setObjectName(QStringLiteral("prefieImageEdit"));
    // The folder suffix is the customers' names and the staff's ("李小宝-王芳-
    // 李强-张明-刘丽"): its field shows that much; a photo suffix is a word or two.
    auto chineseWidth = [nameBox](int characters) {
        return nameBox->fontMetrics().horizontalAdvance(QString(characters, QChar(0x6C49))) + 12;
    };
    m_folderEdit->setMinimumWidth(chineseWidth(13));
    m_imageEdit->setMaximumWidth(chineseWidth(7));
    nameGrid->addWidget(folderTitle, 0, 0);
    nameGrid->addWidget(m_folderEdit, 0, 1, Qt::AlignLeft);
    nameGrid->addWidget(imageTitle, 0, 2);
    nameGrid->addWidget(m_imageEdit, 0, 3, Qt::AlignLeft);
    layout->addWidget(nameBox);

    auto *selectColumn = new QVBoxLayout;
    selectColumn->addWidget(new QLabel(QStringLiteral("选择的照片："), owner));
    m_chosen = new QTableWidget(owner);
    m_chosen->setObjectName(QStringLiteral("selectImgTableWgt"));
    m_chosen->setColumnCount(1);
    m_chosen->setHorizontalHeaderLabels({QStringLiteral("照片名")});
    m_chosen->setSelectionMode(QAbstractItemView::NoSelection);
    m_chosen->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The column is narrow. Stretched as the last section it never gets
    // narrower than it was when the stretch was set (100 pixels by default,
    // wider than the list): it starts at nothing and takes the list's width.
    m_chosen->horizontalHeader()->setMinimumSectionSize(0);
    m_chosen->horizontalHeader()->resizeSection(0, 0);
    m_chosen->horizontalHeader()->setStretchLastSection(true);
    // A name wider than the list can get (fitChosenNames) keeps its start,
    // the camera's number, and its end, the suffix; the middle gives way.
    m_chosen->setTextElideMode(Qt::ElideMiddle);
    // Wrapped, a name breaks at its '-' and only its first line is elided:
    // the end with the number and the suffix would be cut after all.
    m_chosen->setWordWrap(false);
    selectColumn->addWidget(m_chosen);
    filesRow->addLayout(selectColumn, 1);

    m_imageEdit->setEnabled(false);
    connect(m_folderEdit, &QLineEdit::textChanged, this, &ImportPickPanel::folderSuffixTyped);
    connect(m_imageEdit, &QLineEdit::textChanged, this, &ImportPickPanel::imageSuffixTyped);
}

void ImportPickPanel::show(ImportOrderModel *order)
{
    const ImportKind type = m_rows->type();
    QStringList files;
    if (ImportKinds::isPicture(type)) {
        takeOrderPrefix(order);
        m_folderEdit->setText(order->folderSuffixOfType(type));
        m_imageEdit->setText(order->imageSuffixOfType(type));
        files = order->fileListOfType(type);
    }

    const QStringList names = order->getImportImgNames(files, type);
    m_chosen->setRowCount(names.size());
    for (int i = 0; i < names.size(); ++i) {
        auto *item = new QTableWidgetItem(names.at(i));
        item->setToolTip(names.at(i));  // whole, also where the column cuts it
        m_chosen->setItem(i, 0, item);
    }
    fitChosenNames();
}

void ImportPickPanel::clear()
{
    m_folderEdit->setEnabled(true);
    m_folderEdit->clear();
    m_imageEdit->setEnabled(false);
    clearChosen();
}

void ImportPickPanel::clearChosen()
{
    m_chosen->setRowCount(0);
    m_chosen->clearContents();  // its column keeps the header "照片名"
}

void ImportPickPanel::setFolderSuffixEditable(bool editable)
{
    m_folderEdit->setEnabled(editable);
}

void ImportPickPanel::setImageSuffixEditable(bool editable)
{
    m_imageEdit->setEnabled(editable);
}

// The chosen names are read whole: the list asks for the width of its widest
// name, up to half the row it shares with the imported photos, which keep
// room for their icons. A name wider still is cut in its middle and shown
// whole on hover.
void ImportPickPanel::fitChosenNames()
{
    QTableWidget *table = m_chosen;
    const QHeaderView *rowNumbers = table->verticalHeader();
    const int names = ReadableColumns::width(table, 0) + 2 * table->frameWidth()
                      + (rowNumbers->isHidden() ? 0 : rowNumbers->sizeHint().width())
                      + table->verticalScrollBar()->sizeHint().width();
    table->setMinimumWidth(qMin(names, table->parentWidget()->width() / 2));
}

// A row shown for a kind with names takes its folder name as its prefix of
// that kind, unless the row shown before named the same folder: the prefix
// follows the name shown, not each click.
void ImportPickPanel::takeOrderPrefix(ImportOrderModel *order)
{
    const QString name = order->getOrderFolderName();
    if (name == m_prefixShown)
        return;
    m_prefixShown = name;
    order->setOrderPrefixOfType(m_rows->type(), name.trimmed());
}

void ImportPickPanel::folderSuffixTyped(const QString &text)
{
    const QString clean = cleanFileName(text.trimmed());
    putBackCleaned(m_folderEdit, clean);
    ImportOrderModel *order = m_rows->current();
    if (!order || !ImportKinds::isPicture(m_rows->type()))
        return;
    order->setFolderSuffix(clean);
    m_rows->edited(order);
    qCDebug(lcImport) << "修改后的路径是：" << clean;
}

void ImportPickPanel::imageSuffixTyped(const QString &text)
{
    qCDebug(lcImport) << "修改前的路径是：" << text;
    const QString clean = cleanFileName(text.trimmed());
    putBackCleaned(m_imageEdit, clean);
    if (ImportOrderModel *order = m_rows->current()) {
        order->setImageSuffixOfType(m_rows->type(), clean);
        m_rows->edited(order);
    }
}
