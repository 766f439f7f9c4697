#include "endingwindowshown.h"

#include "endingwindow.h"

#include <QApplication>

EndingWindow *endingWindowShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<EndingWindow *>(widget); window && window->isVisible())
            return window;
    }
    return nullptr;
}
