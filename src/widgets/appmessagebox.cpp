/*
 * Gets an answer for a message box, from code or from the user. The four helpers pack their
 * arguments into a Call through standardBox() and pass it to show(), which records it, lets the
 * watcher see it and then takes the first way that applies: the responder, the non-interactive
 * default or a real modal box. The hooks, the mode and the recorded calls are shared by the whole
 * program and are read and written under one mutex, so a hook must be set before the box it is
 * meant for.
 */
#include "appmessagebox.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPushButton>

namespace {
QMutex s_mutex;
AppMessageBox::Responder s_responder;
AppMessageBox::Watcher s_watcher;
bool s_nonInteractive = false;
QList<AppMessageBox::Call> s_calls;

// Leaves customButtons empty, so the non-interactive and the real path both fill Answer::button,
// the one field handed back here.
QMessageBox::StandardButton standardBox(QMessageBox::Icon icon, QWidget *parent, const QString &title,
                                        const QString &text, QMessageBox::StandardButtons buttons,
                                        QMessageBox::StandardButton defaultButton)
{
    AppMessageBox::Call call;
    call.icon = icon;
    call.title = title;
    call.text = text;
    call.buttons = buttons;
    call.defaultButton = defaultButton;
    return AppMessageBox::show(parent, call).button;
}
} // namespace

QMessageBox::StandardButton AppMessageBox::information(QWidget *parent, const QString &title, const QString &text,
                                                       QMessageBox::StandardButtons buttons,
                                                       QMessageBox::StandardButton defaultButton)
{
    return standardBox(QMessageBox::Information, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton AppMessageBox::warning(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons,
                                                   QMessageBox::StandardButton defaultButton)
{
    return standardBox(QMessageBox::Warning, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton AppMessageBox::question(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return standardBox(QMessageBox::Question, parent, title, text, buttons, defaultButton);
}

QMessageBox::StandardButton AppMessageBox::critical(QWidget *parent, const QString &title, const QString &text,
                                                    QMessageBox::StandardButtons buttons,
                                                    QMessageBox::StandardButton defaultButton)
{
    return standardBox(QMessageBox::Critical, parent, title, text, buttons, defaultButton);
}

AppMessageBox::Answer AppMessageBox::show(QWidget *parent, const Call &callIn)
{
    Call call = callIn;
    // Kept apart from the pointer: the QPointer turns null once the widget is destroyed, while
    // this still tells later readers of calls() that there was a parent.
    call.hasParent = parent != nullptr;
    call.parent = parent;
    Responder responder;
    Watcher watcher;
    bool nonInteractive;
    {
        // Hooks are copied out and run after the lock is released. The mutex is not recursive, so
        // a responder that calls calls() or setResponder() would deadlock if it were still held.
        QMutexLocker lock(&s_mutex);
        s_calls.append(call);
        responder = s_responder;
        watcher = s_watcher;
        nonInteractive = s_nonInteractive;
    }
    if (watcher)
        watcher(call);
    if (responder)
        return responder(call);
    if (nonInteractive) {
        Answer answer;
        // Custom buttons come first here: with some present, the default button is ignored and
        // index 0 is the answer.
        if (!call.customButtons.isEmpty())
            answer.customIndex = 0;
        else if (call.defaultButton != QMessageBox::NoButton)
            answer.button = call.defaultButton;
        else
            answer.button = QMessageBox::StandardButton(int(call.buttons) & -int(call.buttons)); // lowest set flag
        // Without a default button the answer is the lowest flag in the set: x & -x keeps just the
        // lowest bit. For Yes | No, 0x4000 | 0x10000, that gives 0x4000, which is Yes.
        return answer;
    }

    QMessageBox box(call.icon, call.title, call.text, call.buttons, parent);
    // Filled in the order of customButtons, so a position in this list is also the index to
    // return.
    QList<QAbstractButton *> custom;
    for (int i = 0; i < call.customButtons.size(); ++i)
        custom.append(box.addButton(call.customButtons.at(i), call.customRoles.value(i, QMessageBox::ActionRole)));
    if (call.defaultButton != QMessageBox::NoButton)
        box.setDefaultButton(call.defaultButton);
    const int result = box.exec();
    Answer answer;
    // exec() gives no usable button code for added buttons, so the clicked one is looked up by
    // pointer; indexOf() gives -1 when a standard button closed the box.
    if (!custom.isEmpty())
        answer.customIndex = custom.indexOf(box.clickedButton());
    else
        answer.button = QMessageBox::StandardButton(result);
    return answer;
}

void AppMessageBox::setResponder(Responder responder)
{
    QMutexLocker lock(&s_mutex);
    s_responder = std::move(responder);
}

void AppMessageBox::setWatcher(Watcher watcher)
{
    QMutexLocker lock(&s_mutex);
    s_watcher = std::move(watcher);
}

void AppMessageBox::setNonInteractive(bool on)
{
    QMutexLocker lock(&s_mutex);
    s_nonInteractive = on;
}

QList<AppMessageBox::Call> AppMessageBox::calls()
{
    QMutexLocker lock(&s_mutex);
    return s_calls;
}

AppMessageBox::Call AppMessageBox::lastCall()
{
    QMutexLocker lock(&s_mutex);
    // last() must not be called on an empty list, so a default Call stands for "nothing shown
    // yet".
    return s_calls.isEmpty() ? Call() : s_calls.last();
}

void AppMessageBox::clearCalls()
{
    QMutexLocker lock(&s_mutex);
    s_calls.clear();
}
