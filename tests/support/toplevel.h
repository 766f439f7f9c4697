#ifndef TOPLEVEL_H
#define TOPLEVEL_H

#include <QApplication>
#include <QWidget>

// The first visible top-level window of a class, or nullptr: for checking
// which windows a step opened.
template <class T>
T *visibleTopLevel()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *window = qobject_cast<T *>(w); window && window->isVisible())
            return window;
    }
    return nullptr;
}

#endif // TOPLEVEL_H
