#include "dispatchfields.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "calendarpicker.h"
#include "windowplacement.h"

#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>

namespace DispatchFields {

QString text(const QJsonObject &object, const char *key)
{
    return jsonString(object, QLatin1String(key));
}

void criterionChanged(QLineEdit *field, bool dateCriterion, QObject *context,
                      const std::function<void(const QString &)> &onDate)
{
    field->clear();
    field->setReadOnly(dateCriterion);
    if (!dateCriterion)
        return;
    auto *picker = new CalendarPicker(field->window());
    picker->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(picker, &CalendarPicker::urgentDate, context, onDate);
    WindowPlacement::fitOnScreen(picker);  // centred, not in a corner
    picker->show();
}

void keepRoomForCriteria(QLineEdit *field)
{
    // One character more than a mobile number, the longest of them all.
    const int text = field->fontMetrics().horizontalAdvance(QStringLiteral("000000000000"));
    QStyleOptionFrame option;
    option.initFrom(field);
    option.lineWidth = field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, field);
    const QMargins margins = field->textMargins();
    const QSize wanted(text + margins.left() + margins.right(), field->sizeHint().height());
    field->setMinimumWidth(field->style()->sizeFromContents(QStyle::CT_LineEdit, &option, wanted, field).width());
}

QString takeScan(QLineEdit *scan)
{
    const QString scanned = scan->text();
    if (scanned.isEmpty()) {
        AppMessageBox::information(scan->window(), QStringLiteral("警告"), QStringLiteral("请输入订单号"));
        return QString();
    }
    scan->selectAll();
    return scanned;
}

} // namespace DispatchFields
