/*
 * Keeps weak pointers to the search windows it opened, which delete themselves on close. open()
 * reuses a visible one before it makes another, and passes each window's orders on through
 * ordersHanded.
 */
#include "importsearchwindows.h"

#include "searchorderwindow.h"

ImportSearchWindows::ImportSearchWindows(const ShopContext &shop, const Session &session, QObject *parent)
    : QObject(parent)
    , m_shop(shop)
    , m_session(session)
{
}

void ImportSearchWindows::open()
{
    // Windows deleted since the last call left null pointers; they go first because the loop below
    // dereferences without a check.
    m_windows.removeAll(nullptr);
    for (const QPointer<SearchOrderWindow> &open : qAsConst(m_windows)) {
        // A closed window stays listed, hidden, until its deferred deletion runs; it must not be
        // brought forward.
        if (!open->isVisible())
            continue;
        // Clears the minimized bit alone, so a maximized window comes back maximized.
        open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->raise();
        open->activateWindow();
        return;
    }
    auto *window = new SearchOrderWindow(nullptr, m_shop, m_session);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &SearchOrderWindow::addSelectOrderSigl, this, &ImportSearchWindows::ordersHanded);
    m_windows.append(window);
    window->show();
}

void ImportSearchWindows::closeAll()
{
    // No null entries were removed here, so each pointer is checked.
    for (const QPointer<SearchOrderWindow> &window : qAsConst(m_windows)) {
        if (window)
            window->close();
    }
    m_windows.clear();
}
