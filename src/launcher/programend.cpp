#include "programend.h"

#include "jobtracker.h"
#include "launcherlog.h"
#include "windowplacement.h"

#include <QGuiApplication>

ProgramEnd::ProgramEnd(EndingWindow::Leave leave, QObject *parent) : QObject(parent), m_leave(std::move(leave))
{
    connect(qGuiApp, &QGuiApplication::lastWindowClosed, this, &ProgramEnd::lastWindowClosed);
    connect(&JobTracker::instance(), &JobTracker::idle, this, &ProgramEnd::jobsIdle);
}

ProgramEnd::~ProgramEnd()
{
    delete m_window;
}

void ProgramEnd::lastWindowClosed()
{
    if (m_window || JobTracker::instance().isIdle())
        return;
    m_window = new EndingWindow(m_leave);
    m_window->setAttribute(Qt::WA_DeleteOnClose);
    qCInfo(lcLauncher) << "the last window closed while jobs still run:" << m_window->lines();
    WindowPlacement::fitOnScreen(m_window);
    m_window->show();
}

void ProgramEnd::jobsIdle()
{
    if (!m_window)
        return;
    qCInfo(lcLauncher) << "every job has ended: the program ends";
    m_window->jobsEnded();
}
