#ifndef PROGRAMEND_H
#define PROGRAMEND_H

#include "endingwindow.h"

#include <QObject>
#include <QPointer>

// How the program ends: its event loop ends when the last window has closed
// and no job runs any more (each active job keeps it, see Job). When the
// last window closes while jobs still run, the ending window shows what
// they still do, and closes (so the program ends) once the last has ended.
class ProgramEnd : public QObject
{
    Q_OBJECT
public:
    // `leave`: what the ending window's button does once the user agreed.
    explicit ProgramEnd(EndingWindow::Leave leave, QObject *parent = nullptr);
    ~ProgramEnd() override;

    // The ending window while it shows, else null.
    EndingWindow *endingWindow() const { return m_window; }

    // The last window closed (QGuiApplication::lastWindowClosed).
    void lastWindowClosed();

private:
    void jobsIdle();

    const EndingWindow::Leave m_leave;
    QPointer<EndingWindow> m_window;
};

#endif // PROGRAMEND_H
