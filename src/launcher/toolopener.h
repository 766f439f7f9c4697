#ifndef TOOLOPENER_H
#define TOOLOPENER_H

#include "orderinfo.h"
#include "session.h"
#include "shopcontext.h"

class QWidget;
class SortingWindow;

// Where one tool opens another tool's window. A tool folder never includes
// another tool's headers, nor this one: a tool window asks by a signal, and
// the launcher, which opens the windows, wires the signal here.
namespace ToolOpener {

// The single-order import for `order`, a row of a sorting window's result
// list, for the shop `shop` that window was opened for and its session. The
// window deletes itself when closed; its "back to the search" button raises
// `searchWindow` while that is still open. Returns the shown window.
QWidget *openSingleOrderImport(QWidget *searchWindow, const ShopContext &shop, const Session &session,
                               const OrderInfo &order);

// Opens the single-order import whenever `window` asks for one, for the
// window's shop and session.
void offerSingleOrderImport(SortingWindow *window);

} // namespace ToolOpener

#endif // TOOLOPENER_H
