/*
 * Lets several rows of a combo box be ticked and shows each ticked row as a chip in the box
 * itself. Picking a row goes through slt_activited(), which adds or removes its chip; pressing a
 * chip's delete icon goes through handleChipPress(), which unticks the row. Two models hold this
 * state, the list's check marks and the chips, linked only by the row's text, so both must change
 * together and row texts need to be distinct. The popup stays open while rows are picked, until a
 * press outside it and the chips allows it to close.
 */
#include "multiselectcombobox.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QListView>
#include <QMouseEvent>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>

namespace {
const char kDeleteIcon[] = "://del.png";
}

MultiSelectComboBox::MultiSelectComboBox(QWidget *parent)
    : QComboBox(parent)
{
    setStyleSheet(QStringLiteral("QComboBox::drop-down{border-style:none;}"));
    setEditable(true);
    // Typed text must never become an entry: the rows map one to one onto
    // the callers' id lists.
    setInsertPolicy(QComboBox::NoInsert);

    m_chipView = new QListView(this);
    m_chipView->setMinimumHeight(30);
    m_chipView->setStyleSheet(QStringLiteral("QListView{outline: none;} QListView::item {background:#BDD7FD;} "
                                             "QListView::item:hover {background: #BDD7FD;}"));
    m_chipView->setIconSize(QSize(12, 12));
    m_chipView->setSpacing(3);
    m_chipView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_chipView->setResizeMode(QListView::Adjust);
    m_chipView->setWrapping(true);
    m_chipView->setFlow(QListView::LeftToRight);
    m_chipView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_chipView->setSelectionMode(QAbstractItemView::NoSelection);
    m_chipModel = new QStandardItemModel(this);
    m_chipView->setModel(m_chipModel);
    m_chipView->hide();

    m_hintButton = new QPushButton(this);
    m_hintButton->setFlat(true);
    // Opaque, so the editable box's own text does not show through the hint.
    m_hintButton->setStyleSheet(QStringLiteral(
        "QPushButton{text-align:left; padding-left:4px; color:#808080; background-color:palette(base); border:none;}"));
    connect(m_hintButton, &QPushButton::clicked, this, &MultiSelectComboBox::slt_downpopshos);

    // Hint and chips share this layout; updateChipVisibility() shows one of them at a time.
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_chipView);
    layout->addWidget(m_hintButton);

    // Mouse presses go to the list's viewport, not to the list view, so the filter has to sit
    // there.
    m_chipView->viewport()->installEventFilter(this);

    m_listView = new QListView(this);
    m_listModel = new QStandardItemModel(this);
    // setView() moves the list into the popup container, so its parent can be read as the
    // container only after this.
    setView(m_listView);
    setModel(m_listModel);

    installEventFilter(this);
    connect(this, QOverload<int>::of(&QComboBox::activated), this, &MultiSelectComboBox::slt_activited);

    // The popup container is the frame that holds the list view.
    m_popupContainer = m_listView->parentWidget();
    if (m_popupContainer)
        m_popupContainer->installEventFilter(this);
}

MultiSelectComboBox::~MultiSelectComboBox() = default;

void MultiSelectComboBox::setHintText(const QString &text)
{
    m_hintButton->setText(text);
}

void MultiSelectComboBox::makeCheckable(int row)
{
    QStandardItem *item = m_listModel->item(row);
    if (!item)
        return;
    item->setCheckable(true);
    // addItems() visits rows of earlier calls again, so a row that already has a check state keeps
    // it.
    if (!item->data(Qt::CheckStateRole).isValid())
        item->setCheckState(Qt::Unchecked);
}

void MultiSelectComboBox::addItems(const QStringList &texts)
{
    QComboBox::addItems(texts);
    for (int row = 0; row < m_listModel->rowCount(); ++row)
        makeCheckable(row);
}

void MultiSelectComboBox::addItem(const QString &text, const QVariant &userData)
{
    QComboBox::addItem(text, userData);
    const QList<QStandardItem *> found = m_listModel->findItems(text);
    if (!found.isEmpty())
        makeCheckable(found.first()->row());
}

void MultiSelectComboBox::addItem(const QIcon &icon, const QString &text, const QVariant &userData)
{
    QComboBox::addItem(icon, text, userData);
    const QList<QStandardItem *> found = m_listModel->findItems(text);
    if (!found.isEmpty())
        makeCheckable(found.first()->row());
}

// Flips each row instead of ticking them all: with A ticked and B and C not, the result is B and C
// ticked and A cleared.
void MultiSelectComboBox::toggleAllItems()
{
    for (int row = 0; row < m_listModel->rowCount(); ++row)
        slt_activited(row);
}

// Rows come in list order, not in the order they were picked, and getSelectedTexts() follows the
// same order.
QList<int> MultiSelectComboBox::getSelectedIndexes() const
{
    QList<int> rows;
    for (int row = 0; row < m_listModel->rowCount(); ++row) {
        if (m_listModel->item(row)->checkState() == Qt::Checked)
            rows.append(row);
    }
    return rows;
}

QStringList MultiSelectComboBox::getSelectedTexts() const
{
    QStringList texts;
    for (int row : getSelectedIndexes())
        texts.append(m_listModel->item(row)->text());
    return texts;
}

// Whether a chip with the row's text exists decides the direction, not the row's check mark: a
// chip found is removed and the row unticked, otherwise the row is ticked and a chip added. A
// number without a row is ignored.
void MultiSelectComboBox::slt_activited(int num)
{
    QStandardItem *item = m_listModel->item(num);
    if (!item)
        return;
    const QString text = item->text();
    bool removed = false;
    for (int chip = 0; chip < m_chipModel->rowCount(); ++chip) {
        if (m_chipModel->item(chip)->text() == text) {
            m_chipModel->removeRow(chip);
            item->setCheckState(Qt::Unchecked);
            removed = true;
            break;
        }
    }
    if (!removed) {
        item->setCheckState(Qt::Checked);
        // The model takes ownership of the new item. Its icon is the mark that handleChipPress()
        // tests presses against.
        m_chipModel->appendRow(new QStandardItem(QIcon(QString::fromLatin1(kDeleteIcon)), text));
    }
    updateChipVisibility();
}

void MultiSelectComboBox::updateChipVisibility()
{
    const bool hasChips = m_chipModel->rowCount() > 0;
    m_hintButton->setVisible(!hasChips);
    m_chipView->setVisible(hasChips);
    // sizeHint() depends on the chips, so the surrounding layout has to be told to ask for it
    // again.
    updateGeometry();
}

int MultiSelectComboBox::chipsWidth() const
{
    // Each chip with the list's spacing on both sides, the frame around them
    // all, one spacing more, and room for the scroll bar that a list laid out
    // narrower before still shows until its chips fit on one row.
    const int spacing = m_chipView->spacing();
    // With the spacing of 3, a frame of 1, a scroll bar of 16 and chips 60 and 80 wide: 2 + 3 +
    // 16, then 66 and 86, makes 173.
    int width = 2 * m_chipView->frameWidth() + spacing
                + m_chipView->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_chipView);
    for (int row = 0; row < m_chipModel->rowCount(); ++row)
        width += m_chipView->sizeHintForIndex(m_chipModel->index(row, 0)).width() + 2 * spacing;
    return width;
}

QSize MultiSelectComboBox::sizeHint() const
{
    QSize hint = QComboBox::sizeHint();
    if (m_chipModel && m_chipModel->rowCount() > 0)  // asked already while the base class is set up
        hint.setWidth(qMax(hint.width(), chipsWidth()));
    return hint;
}

void MultiSelectComboBox::slt_downpopshos()
{
    showPopup();
}

void MultiSelectComboBox::showPopup()
{
    QComboBox::showPopup();
    // Each opening starts locked, so an outside press that closed the popup earlier does not let
    // the next one close at once.
    m_hideAllowed = false;
}

void MultiSelectComboBox::hidePopup()
{
    // QComboBox also calls this after a row is picked; ignoring that call is what lets several
    // rows be ticked in one opening.
    if (m_hideAllowed)
        QComboBox::hidePopup();
}

// Takes a position in the chip viewport's coordinates. A press on a chip's icon removes the chip;
// a press elsewhere just opens the popup or keeps it open.
void MultiSelectComboBox::handleChipPress(const QPoint &pos)
{
    const QModelIndex chip = m_chipView->indexAt(pos);
    if (chip.isValid()) {
        // The icon is taken to fill the chip's top left corner. For a chip starting at (3, 3) and
        // the 12 by 12 icon, a press at (10, 8) removes it and one at (20, 8) does not.
        const QRect mark(m_chipView->visualRect(chip).topLeft(), m_chipView->iconSize());
        if (mark.contains(pos)) {
            // Read before removeRow(), after which this index no longer refers to the chip.
            const QString text = chip.data(Qt::DisplayRole).toString();
            for (int row = 0; row < m_listModel->rowCount(); ++row) {
                if (m_listModel->item(row)->text() == text) {
                    m_listModel->item(row)->setCheckState(Qt::Unchecked);
                    break;
                }
            }
            m_chipModel->removeRow(chip.row());
            updateChipVisibility();
        }
    }
    showPopup();
}

bool MultiSelectComboBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_popupContainer && event->type() == QEvent::MouseButtonPress) {
        // An open popup also receives presses made outside it, so the position is compared in
        // screen coordinates with both the popup and the chips. A press outside both sets
        // m_hideAllowed, and the event then goes on to the container, whose own handling asks to
        // hide.
        const QPoint global = static_cast<QMouseEvent *>(event)->globalPos();
        QWidget *viewport = m_chipView->viewport();
        const QRect containerRect(m_popupContainer->mapToGlobal(QPoint(0, 0)), m_popupContainer->size());
        const QRect chipRect(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
        if (containerRect.contains(global) || chipRect.contains(global))
            handleChipPress(viewport->mapFromGlobal(global));
        else
            m_hideAllowed = true;
    } else if (watched == m_chipView->viewport() && event->type() == QEvent::MouseButtonPress) {
        // Chip presses arrive here directly while no popup is open, already in viewport
        // coordinates.
        handleChipPress(static_cast<QMouseEvent *>(event)->pos());
    } else if (watched == this && event->type() == QEvent::Wheel) {
        // Swallows the wheel, so scrolling over the box does not change its current row.
        return true;
    }
    return QComboBox::eventFilter(watched, event);
}
