/*
 * Makes a hidden red label, inserts it into a box layout just after a given widget, and shows it
 * while it has text.
 */
#include "stallline.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QWidget>

namespace {

// The box layout below `layout` (or `layout` itself) that holds `widget`.
QBoxLayout *holding(QLayout *layout, QWidget *widget)
{
    // Widgets and spacers in a layout have no layout of their own, so the recursion below ends
    // here for them.
    if (!layout)
        return nullptr;
    auto *box = qobject_cast<QBoxLayout *>(layout);
    // indexOf sees direct items only; a widget in a nested layout is left to the recursion.
    if (box && box->indexOf(widget) >= 0)
        return box;
    for (int i = 0; i < layout->count(); ++i) {
        if (QBoxLayout *found = holding(layout->itemAt(i)->layout(), widget))
            return found;
    }
    return nullptr;
}

} // namespace

namespace StallLine {

void setUp(QLabel *line)
{
    line->setTextFormat(Qt::PlainText);
    line->setWordWrap(true);
    line->setStyleSheet(QStringLiteral("color: red;"));
    line->hide();
}

QLabel *below(QWidget *above)
{
    QWidget *parent = above->parentWidget();
    auto *line = new QLabel(parent ? parent : above);
    line->setObjectName(QStringLiteral("stallLabel"));
    setUp(line);
    QBoxLayout *layout = parent ? holding(parent->layout(), above) : nullptr;
    Q_ASSERT_X(layout, "StallLine::below", "no layout holds the widget");
    if (layout)
        layout->insertWidget(layout->indexOf(above) + 1, line);
    return line;
}

void show(QLabel *line, const QString &stall)
{
    line->setText(stall);
    // A hidden label takes no room in its layout, so what stands below moves up.
    line->setVisible(!stall.isEmpty());
}

} // namespace StallLine
