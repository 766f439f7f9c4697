#include "windowplacement.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace {

// Where nothing can be measured yet: a title bar and thin borders, as on the
// studios' Windows desktops (a little more than they need, never less).
const QMargins kGuessedFrame(10, 40, 10, 10);

bool hasFrame(const QWidget *window)
{
    return !(window->windowFlags() & Qt::FramelessWindowHint) && window->windowType() != Qt::Popup
        && window->windowType() != Qt::ToolTip && window->windowType() != Qt::SplashScreen;
}

QMargins measured(const QWidget *window)
{
    const QRect inner = window->geometry();
    const QRect outer = window->frameGeometry();
    return QMargins(inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                    outer.bottom() - inner.bottom());
}

QScreen *screenOf(const QWidget *window)
{
    if (window->isVisible() && window->windowHandle() && window->windowHandle()->screen())
        return window->windowHandle()->screen();
    if (QScreen *screen = QGuiApplication::screenAt(QCursor::pos()))
        return screen;
    return QGuiApplication::primaryScreen();
}

// Places one span [start, start + length) inside [lo, hi).
int placed(int start, int length, int lo, int hi, bool centre)
{
    if (centre || length >= hi - lo)
        return lo + std::max(0, (hi - lo - length) / 2);
    return std::min(std::max(start, lo), hi - length);
}

} // namespace

namespace WindowPlacement {

QMargins frameMargins(const QWidget *window)
{
    if (!hasFrame(window))
        return QMargins();
    if (window->isVisible()) {
        const QMargins m = measured(window);
        if (!m.isNull())
            return m;
    }
    // Another window of the program already wears the frame this one will get.
    for (const QWidget *other : QApplication::topLevelWidgets()) {
        if (other != window && other->isVisible() && hasFrame(other)) {
            const QMargins m = measured(other);
            if (m.top() > 0 && m.top() < 80 && m.left() >= 0 && m.left() < 30)
                return m;
        }
    }
    return kGuessedFrame;
}

QRect fittedGeometry(const QRect &geometry, const QSize &minimum, const QMargins &frame, const QRect &available,
                     bool centre)
{
    const int roomW = available.width() - frame.left() - frame.right();
    const int roomH = available.height() - frame.top() - frame.bottom();
    const int w = std::max(minimum.width(), std::min(geometry.width(), roomW));
    const int h = std::max(minimum.height(), std::min(geometry.height(), roomH));
    const int outerW = w + frame.left() + frame.right();
    const int outerH = h + frame.top() + frame.bottom();
    // A window that cannot get smaller than the screen keeps its title bar
    // and left edge on it (placed() starts it at the area's edge).
    const int x = placed(geometry.x() - frame.left(), outerW, available.left(), available.left() + available.width(),
                         centre);
    const int y = placed(geometry.y() - frame.top(), outerH, available.top(), available.top() + available.height(),
                         centre);
    return QRect(x + frame.left(), y + frame.top(), w, h);
}

void fitOnScreen(QWidget *window)
{
    if (!window)
        return;
    QWidget *top = window->window();
    QScreen *screen = screenOf(top);
    if (!screen)
        return;
    // Until shown or moved, a window stands where its form put it (the
    // top-left corner): it has no place of its own yet.
    const bool centre = !top->isVisible() && !top->testAttribute(Qt::WA_Moved);
    const QMargins frame = frameMargins(top);
    QRect inner = top->geometry();
    if (!top->isVisible())  // a hidden window's position is that of its frame-to-be
        inner.moveTopLeft(top->pos() + QPoint(frame.left(), frame.top()));
    const QRect target = fittedGeometry(inner, top->minimumSize(), frame, screen->availableGeometry(),
                                        centre);
    if (target.size() != top->size())
        top->resize(target.size());
    // A top-level window is moved by the corner of its frame.
    const QPoint corner = target.topLeft() - QPoint(frame.left(), frame.top());
    if (centre || corner != top->pos())
        top->move(corner);
}

void fillScreen(QWidget *window)
{
    if (!window)
        return;
    QWidget *top = window->window();
    if (QScreen *screen = screenOf(top))
        top->resize(screen->availableGeometry().size().shrunkBy(frameMargins(top)));
    fitOnScreen(top);
}

} // namespace WindowPlacement
