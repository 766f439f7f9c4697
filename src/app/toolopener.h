#ifndef TOOLOPENER_H
#define TOOLOPENER_H

#include "orderinfo.h"
#include "session.h"
#include "shopcontext.h"

class QWidget;

// Where one tool opens another tool's window. A tool folder never includes
// another tool's headers; it asks here, and only this file and the launcher
// know the windows of every tool.
namespace ToolOpener {

// The single-order import for `order`, a row of a sorting window's result
// list, for the shop `shop` that window was opened for and its session. The
// window deletes itself when closed; its "back to the search" button raises
// `searchWindow` while that is still open. Returns the shown window.
QWidget *openSingleOrderImport(QWidget *searchWindow, const ShopContext &shop, const Session &session,
                               const OrderInfo &order);

} // namespace ToolOpener

#endif // TOOLOPENER_H
