#include "busycursor.h"

#include <QPointer>
#include <QVariant>
#include <QWidget>

namespace {
// The window's holds, counted on the window itself.
const char kHolds[] = "busyCursorHolds";
} // namespace

namespace BusyCursor {

Hold hold(QWidget *window)
{
    const int holds = window->property(kHolds).toInt();
    if (holds == 0)
        window->setCursor(Qt::BusyCursor);
    window->setProperty(kHolds, holds + 1);
    // Not null, so that a held hold tests true; the window is not owned.
    return Hold(static_cast<void *>(window), [window = QPointer<QWidget>(window)](void *) {
        if (!window)
            return;
        const int left = window->property(kHolds).toInt() - 1;
        window->setProperty(kHolds, qMax(0, left));
        if (left <= 0)
            window->unsetCursor();
    });
}

bool isShown(const QWidget *window)
{
    return window->property(kHolds).toInt() > 0 && window->cursor().shape() == Qt::BusyCursor;
}

} // namespace BusyCursor
