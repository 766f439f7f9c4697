#ifndef CHILDWIDGET_H
#define CHILDWIDGET_H

#include <QWidget>

// A widget of `w` by object name; a missing one ends the test program, as
// the form has changed under the test.
template <class T>
T *child(QWidget *w, const char *name)
{
    T *found = w->findChild<T *>(QLatin1String(name));
    if (!found)
        qFatal("no child %s", name);
    return found;
}

#endif // CHILDWIDGET_H
