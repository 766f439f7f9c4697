/*
 * Opens the single-order import window and wires sorting windows to it: a sorting window's signal
 * carries the order, and the handler adds that window's shop and session.
 */
#include "toolopener.h"

#include "importphototoserver.h"
#include "sortingwindow.h"
#include "windowplacement.h"

#include <QPointer>

namespace ToolOpener {

QWidget *openSingleOrderImport(QWidget *searchWindow, const ShopContext &shop, const Session &session,
                               const OrderInfo &order)
{
    auto *window = new ImportPhotoToServer(nullptr, shop, session, order);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // The import window can outlive the search window. This pointer turns null when that one is
    // destroyed, and the handler then does nothing.
    QPointer<QWidget> search(searchWindow);
    QObject::connect(window, &ImportPhotoToServer::showSearch, window, [search] {
        if (!search)
            return;
        search->raise();
        search->activateWindow();
    });
    WindowPlacement::fitOnScreen(window);
    window->show();
    return window;
}

void offerSingleOrderImport(SortingWindow *window)
{
    // With `window` as the context, the connection ends with it, so the captured pointer is not
    // used afterwards.
    QObject::connect(window, &SortingWindow::singleOrderImportAsked, window, [window](const OrderInfo &order) {
        openSingleOrderImport(window, window->shop(), window->session(), order);
    });
}

} // namespace ToolOpener
