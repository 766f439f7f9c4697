#include "importordertable.h"

#include "importordermodel.h"
#include "importrun.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace ImportOrderTable {

namespace {

// The widgets of a row's frame in column 4 or 5.
template<typename T>
QList<T *> cellWidgets(QTableWidget *table, int row, int column)
{
    QWidget *frame = table->cellWidget(row, column);
    return frame ? frame->findChildren<T *>() : QList<T *>();
}

QTableWidgetItem *centred(const QString &text)
{
    auto *item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// A cell frame named "tableFrame": spacing 10, the widgets (with spacing 10
// between them when `gaps`), spacing 10.
QFrame *cellFrame(std::initializer_list<QWidget *> widgets, bool gaps)
{
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("tableFrame"));
    auto *layout = new QHBoxLayout(frame);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addSpacing(10);
    bool first = true;
    for (QWidget *widget : widgets) {
        if (gaps && !first)
            layout->addSpacing(10);
        first = false;
        widget->setParent(frame);
        layout->addWidget(widget);
    }
    layout->addSpacing(10);
    return frame;
}

} // namespace

QString importedStatus(int count)
{
    return count == 0 ? QStringLiteral("未导入") : QStringLiteral("已导入(%1)").arg(count);
}

QPushButton *fillRow(QTableWidget *table, int row, ImportOrderModel *order, int type)
{
    auto *nameItem = new QTableWidgetItem(order->getOrderFolderName());
    nameItem->setCheckState(Qt::Unchecked);
    table->setItem(row, 0, nameItem);
    table->setItem(row, 1, centred(order->getStoresName()));
    table->setItem(row, 2, centred(order->getCustomerName()));

    ImportRun::countServerFiles(order, type);
    int count = 0;
    if (type <= ImportDesign)
        count = order->selectedCountOfType(type);
    else if (type <= ImportFineVideo)
        count = order->fileListOfType(type).size();
    const int imported = type <= ImportFineVideo ? order->importedCountOfType(type) : 0;
    table->setItem(row, 3, centred(importedStatus(count)));

    QString pickText = QStringLiteral("选择N8路径");
    if (type <= ImportDesign)
        pickText = QStringLiteral("选择照片");
    else if (type <= ImportFineVideo)
        pickText = QStringLiteral("选择视频");
    auto *pickButton = new QPushButton(pickText);
    pickButton->setProperty("row", row);
    auto *pickLabel = new QLabel(QStringLiteral("未选"));
    table->setCellWidget(row, 4, cellFrame({pickButton, pickLabel}, true));

    auto *bar = new QProgressBar;
    bar->setFixedWidth(110);
    bar->setAlignment(Qt::AlignCenter);
    auto *progressLabel = new QLabel(type == ImportN8Dir ? QString() : QStringLiteral("%1/%1").arg(imported));
    table->setCellWidget(row, 5, cellFrame({bar, progressLabel}, false));

    if (order->isImportedOfType(type)) {
        bar->setRange(0, imported);
        bar->setValue(imported);
        pickLabel->setText(QStringLiteral("已选(%1)").arg(imported));
    }
    return pickButton;
}

void setProgress(QTableWidget *table, int row, int value, int minimum, int maximum, const QString &text)
{
    for (QProgressBar *bar : cellWidgets<QProgressBar>(table, row, 5)) {
        if (minimum >= 0)
            bar->setRange(minimum, maximum);
        bar->setValue(value);
    }
    for (QLabel *label : cellWidgets<QLabel>(table, row, 5))
        label->setText(text);
}

void setPickLabel(QTableWidget *table, int row, const QString &text)
{
    for (QLabel *label : cellWidgets<QLabel>(table, row, 4))
        label->setText(text);
}

void setStatus(QTableWidget *table, int row, const QString &text)
{
    if (QTableWidgetItem *item = table->item(row, 3))
        item->setText(text);
}

void renumber(QTableWidget *table)
{
    for (int r = 0; r < table->rowCount(); ++r) {
        for (QPushButton *button : cellWidgets<QPushButton>(table, r, 4))
            button->setProperty("row", r);
    }
}

} // namespace ImportOrderTable
