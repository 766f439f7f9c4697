#ifndef WINDOWPLACEMENT_H
#define WINDOWPLACEMENT_H

#include <QMargins>
#include <QRect>
#include <QSize>

class QWidget;

// Keeps top-level windows whole on small screens (1366 x 768 laptops with a
// task bar): a window opens with its title bar, its sides and its bottom on
// the screen's free area, never under the task bar or off an edge. Every
// top-level window goes through fitOnScreen before it is first shown,
// maximized windows too (where maximizing is not possible, the window
// keeps the geometry given here).
namespace WindowPlacement {

// Makes `window` (a top-level widget, shown or not) fit the free area of its
// screen: too wide or too tall a window is made smaller, down to its minimum
// size; a window not placed yet is centred; a placed one is moved just far
// enough to lie fully on the screen. The screen is the window's own once
// shown, else the one under the mouse pointer.
void fitOnScreen(QWidget *window);

// For a window that is shown maximized: gives it the screen's free area
// (less its frame) and places it there, so it fills the screen also where the
// window system does not maximize it. Call before showMaximized().
void fillScreen(QWidget *window);

// The title bar and borders the window system puts around `window`: measured
// once it is shown, else taken from another visible window, else a guess.
QMargins frameMargins(const QWidget *window);

// The computation behind fitOnScreen. `geometry` is the window's inner
// geometry, `frame` the margins around it, `available` the screen's free
// area. Returns the inner geometry to give the window: centred when `centre`,
// else moved as little as possible.
QRect fittedGeometry(const QRect &geometry, const QSize &minimum, const QMargins &frame, const QRect &available,
                     bool centre);

} // namespace WindowPlacement

#endif // WINDOWPLACEMENT_H
