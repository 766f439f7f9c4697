#ifndef WINDOWREPLIES_H
#define WINDOWREPLIES_H

class QObject;
class QWidget;

// A reply that comes after its window has closed changes nothing. A closed
// window lives on until it is deleted, which may be much later (a modal box
// elsewhere keeps the deletion waiting), and a reply handled then would
// still fill its table, show a box, open another window or, for the phone
// verification, start a deletion the user walked away from.
namespace WindowReplies {

// From now on, when `window` closes (is hidden by the program, not by being
// minimized), every reply that a network manager below it still waits for is
// aborted unread: none of its handlers runs. Each window that talks to the
// back end calls this once, in its constructor.
void dropOnClose(QWidget *window);

// True once `window` (set up with dropOnClose) was shown and closed, until it
// is shown again. For results that come back by other ways than a reply.
bool isClosed(const QWidget *window);

// Aborts unread the replies still on their way of every network manager at
// or below `owner`.
void dropPending(QObject *owner);

} // namespace WindowReplies

#endif // WINDOWREPLIES_H
