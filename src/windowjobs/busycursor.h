#ifndef BUSYCURSOR_H
#define BUSYCURSOR_H

#include <memory>

class QWidget;

// A window's busy cursor while it waits on the back end: shown from the
// first moment of a wait until the last of the window's waits ends. The
// busy cursor, not the wait cursor: the window still takes clicks.
namespace BusyCursor {

// Held while the wait lasts (true while held); the cursor goes back as the
// last hold of the window goes (also after the window itself went).
using Hold = std::shared_ptr<void>;
Hold hold(QWidget *window);

// The window shows the busy cursor now (tests).
bool isShown(const QWidget *window);

} // namespace BusyCursor

#endif // BUSYCURSOR_H
