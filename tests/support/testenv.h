#ifndef TESTENV_H
#define TESTENV_H

#include <QString>

class QObject;
class QThreadPool;
class QWidget;

// Common set-up of every test program: no real message box, file dialog,
// updater or file manager is ever started, and nothing an earlier run left
// owed to the back end in the working folder is sent along.
//
// It also holds the program to its rule that every box and dialog has its
// window as parent: from init() on, a message box, file dialog or dialog
// window shown without a parent while a window other than the sign-in is
// open fails the running test function. A window counts as open when it is
// shown, or made and not shown yet (as many tests drive their windows); a
// window hidden or closed does not.
namespace TestEnv {
void init();
// Drops what runs before left owed to the back end in the working folder
// (OwedReport): a later import of their order would send it along.
void forgetOwed();
// Root of the source tree (for fixtures kept in the repository).
QString sourceDir();
// After a step that answers a refused reply: exactly one box titled `title`
// with `text` comes, shown over `window`, or for a null `text` none does
// (once the window's requests are settled). Ends the calling test function on a mismatch (check
// QTest::currentTestFailed()).
void expectOneBoxOrNone(const QString &title, const QString &text, const QWidget *window);

// The end of a step that may send or answer a request, before a test says
// that nothing (more) came of it: waits until every HttpRequest of the
// program is answered and handled, and every reply of the network managers
// below `owner` (when given) has finished and its handlers have run; then
// delivers what was posted meanwhile. False on time-out.
bool requestsSettled(const QObject *owner = nullptr, int timeoutMs = 30000);
// The end of a step that hands work to a pool: waits for every worker of
// `pool` to end, then delivers what they posted. False on time-out.
bool workersDone(QThreadPool *pool, int timeoutMs = 30000);

// The rule's pieces, for the support's own test.
// A box, a dialog or a popup, as opposed to a window to work in.
bool isBoxOrDialog(const QWidget *w);
// A window to work in that is open (other than `except` and the sign-in), or null.
QWidget *openToolWindow(const QWidget *except = nullptr);
// What is wrong with showing `shown` (a box when null) over `parent` now;
// empty when nothing is.
QString parentFault(const QWidget *parent, const QWidget *shown = nullptr);
}

#endif
