#ifndef TOOLOPENER_H
#define TOOLOPENER_H

class QWidget;

// Where one tool opens another tool's window. A tool folder never includes
// another tool's headers; it asks here, and only this file and the launcher
// know the windows of every tool.
namespace ToolOpener {

// The single-order import for the order a sorting window published (its
// values are the process-wide current order). The window deletes itself when
// closed; its "back to the search" button raises `searchWindow` while that is
// still open. Returns the shown window.
QWidget *openSingleOrderImport(QWidget *searchWindow);

} // namespace ToolOpener

#endif // TOOLOPENER_H
