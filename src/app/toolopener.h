#ifndef TOOLOPENER_H
#define TOOLOPENER_H

#include "session.h"
#include "shopcontext.h"

class QWidget;

// Where one tool opens another tool's window. A tool folder never includes
// another tool's headers; it asks here, and only this file and the launcher
// know the windows of every tool.
namespace ToolOpener {

// The single-order import for the order a sorting window published (its
// values are the process-wide current order), for the shop `shop` the
// sorting window was opened for and its session. The window deletes itself when
// closed; its "back to the search" button raises `searchWindow` while that is
// still open. Returns the shown window.
QWidget *openSingleOrderImport(QWidget *searchWindow, const ShopContext &shop, const Session &session);

} // namespace ToolOpener

#endif // TOOLOPENER_H
