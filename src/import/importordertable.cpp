#include "importordertable.h"

#include "importordermodel.h"
#include "importrun.h"
#include "readablecolumns.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>

namespace ImportOrderTable {

namespace {

const QStringList kHeaders = {QStringLiteral("订单号"), QStringLiteral("所属门店"), QStringLiteral("客户姓名"),
                              QStringLiteral("导片状态"), QStringLiteral("操作区"), QStringLiteral("导片进度")};
const QVector<int> kWidths = {200, 150, 150, 80, 200, 180};
// The import state and the progress keep their widths: they are what the
// user watches during a run.
const QVector<bool> kShrinks = {true, true, true, false, true, false};

// Fits the columns again whenever the table's visible width changes.
class ColumnFitter : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            fitColumns(static_cast<QTableWidget *>(parent()));
        return QObject::eventFilter(watched, event);
    }
};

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

QString unrecordedStatus(int count, bool unanswered)
{
    return (count == 0 ? QStringLiteral("已导入") : QStringLiteral("已导入(%1)").arg(count))
           + (unanswered ? QStringLiteral("，后台没有答复") : QStringLiteral("，后台没有记录"));
}

QPushButton *fillRow(QTableWidget *table, int row, ImportOrderModel *order, ImportKind type)
{
    auto *nameItem = new QTableWidgetItem(order->getOrderFolderName());
    nameItem->setCheckState(Qt::Unchecked);
    table->setItem(row, 0, nameItem);
    table->setItem(row, 1, centred(order->getStoresName()));
    table->setItem(row, 2, centred(order->getCustomerName()));

    // The count the order keeps: its folder is counted on a worker
    // (ImportOrderRows::refreshCounts), never here.
    int count = 0;
    if (ImportKinds::isPicture(type))
        count = order->selectedCountOfType(type);
    else if (type != ImportKind::N8Dir)
        count = order->fileListOfType(type).size();
    const int imported = type != ImportKind::N8Dir ? order->importedCountOfType(type) : 0;
    table->setItem(row, 3, centred(order->isUnrecordedOfType(type) ? unrecordedStatus(count, order->unrecordedOfType(type).unanswered)
                                                                  : importedStatus(count)));

    QString pickText = QStringLiteral("选择N8路径");
    if (ImportKinds::isPicture(type))
        pickText = QStringLiteral("选择照片");
    else if (type != ImportKind::N8Dir)
        pickText = QStringLiteral("选择视频");
    auto *pickButton = new QPushButton(pickText);
    pickButton->setProperty("row", row);
    auto *pickLabel = new QLabel(QStringLiteral("未选"));
    table->setCellWidget(row, 4, cellFrame({pickButton, pickLabel}, true));

    auto *bar = new QProgressBar;
    bar->setFixedWidth(110);
    bar->setAlignment(Qt::AlignCenter);
    auto *progressLabel = new QLabel(type == ImportKind::N8Dir ? QString() : QStringLiteral("%1/%1").arg(imported));
    table->setCellWidget(row, 5, cellFrame({bar, progressLabel}, false));

    if (order->isImportedOfType(type)) {
        bar->setRange(0, imported);
        bar->setValue(imported);
        pickLabel->setText(QStringLiteral("已选(%1)").arg(imported));
    } else if (holdsPick(order, type)) {
        // A pick stays the order's until it is imported or replaced, also
        // across a switch of the type: the row shows it as the pick did, as
        // the panel lists it and "批量导片" imports it.
        const int chosen = type == ImportKind::N8Dir ? 0 : order->fileListOfType(type).size();
        setProgress(table, row, 0, 0, chosen, QStringLiteral("0/%1").arg(chosen));
        setPickLabel(table, row, pickedText(order, type));
    }
    return pickButton;
}

bool holdsPick(const ImportOrderModel *order, ImportKind type)
{
    return type == ImportKind::N8Dir ? !order->getN8Str1().isEmpty() : !order->fileListOfType(type).isEmpty();
}

QString pickedText(const ImportOrderModel *order, ImportKind type)
{
    return QStringLiteral("已选(%1)").arg(type == ImportKind::N8Dir ? order->getN8Str1()
                                                              : QString::number(order->fileListOfType(type).size()));
}

namespace {
// The percentage a bar of `minimum`..`maximum` shows at `value`.
QString percentText(int value, int minimum, int maximum)
{
    if (maximum <= minimum)
        return QStringLiteral("%p%");
    const qint64 done = qBound(minimum, value, maximum) - qint64(minimum);
    return QStringLiteral("%1%").arg(done * 100 / (qint64(maximum) - minimum));
}
} // namespace

void setProgress(QTableWidget *table, int row, int value, int minimum, int maximum, const QString &text)
{
    for (QProgressBar *bar : cellWidgets<QProgressBar>(table, row, 5)) {
        if (minimum >= 0)
            bar->setRange(minimum, maximum);
        bar->setValue(value);
        // The percentage is set from the very numbers of the count beside it
        // (and repaints with it): the two always agree. Left to itself the
        // bar repaints its text only now and then during a run.
        bar->setFormat(percentText(value, bar->minimum(), bar->maximum()));
    }
    for (QLabel *label : cellWidgets<QLabel>(table, row, 5))
        label->setText(text);
}

void setPickLabel(QTableWidget *table, int row, const QString &text)
{
    for (QLabel *label : cellWidgets<QLabel>(table, row, 4)) {
        label->setText(text);
        // A picked N8 folder is longer than the column shows.
        label->setToolTip(text);
    }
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

void setUpColumns(QTableWidget *table)
{
    table->setColumnCount(kHeaders.size());
    table->setHorizontalHeaderLabels(kHeaders);
    for (int c = 0; c < kWidths.size(); ++c)
        table->setColumnWidth(c, kWidths.at(c));
    table->viewport()->installEventFilter(new ColumnFitter(table));
}

void fitColumns(QTableWidget *table)
{
    // What the header and the rows in view need of each column (a pick
    // button's frame counts with its label). The state and the progress get
    // it in full ("已导入(365)" is wider than the state's 80 pixels); the
    // other columns give up width down to it, never below.
    QVector<int> preferred = kWidths;
    QVector<int> minimum = kWidths;
    for (int c = 0; c < kWidths.size(); ++c) {
        const int needed = ReadableColumns::width(table, c);
        if (kShrinks.at(c))
            minimum[c] = qMin(kWidths.at(c), needed);
        else
            preferred[c] = minimum[c] = qMax(kWidths.at(c), needed);
    }
    const QVector<int> widths = fittedWidths(table->viewport()->width(), preferred, minimum);
    for (int c = 0; c < widths.size(); ++c) {
        if (table->columnWidth(c) != widths.at(c))
            table->setColumnWidth(c, widths.at(c));
    }
}

QVector<int> fittedWidths(int available, const QVector<int> &preferred, const QVector<int> &minimum)
{
    int total = 0;
    int spare = 0;
    for (int c = 0; c < preferred.size(); ++c) {
        total += preferred.at(c);
        spare += qMax(0, preferred.at(c) - minimum.at(c));
    }
    const int excess = total - available;
    if (excess <= 0)
        return preferred;
    QVector<int> widths = preferred;
    if (excess >= spare) {
        for (int c = 0; c < widths.size(); ++c)
            widths[c] = qMin(preferred.at(c), minimum.at(c));
        return widths;
    }
    // Each column gives up its share, rounded up, until the excess is gone.
    int left = excess;
    for (int c = 0; c < widths.size() && left > 0; ++c) {
        const int canSpare = qMax(0, preferred.at(c) - minimum.at(c));
        const int share = qMin(left, int((qint64(excess) * canSpare + spare - 1) / spare));
        widths[c] -= share;
        left -= share;
    }
    return widths;
}

} // namespace ImportOrderTable
