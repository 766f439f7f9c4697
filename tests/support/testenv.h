#ifndef TESTENV_H
#define TESTENV_H

#include <QString>

// Common set-up of every test program: no real message box, file dialog,
// updater or file manager is ever started.
namespace TestEnv {
void init();
// Root of the source tree (for fixtures kept in the repository).
QString sourceDir();
// After a step that answers a refused reply: exactly one box titled `title`
// with `text` comes, or for a null `text` none does (given time to come).
// Ends the calling test function on a mismatch (check QTest::currentTestFailed()).
void expectOneBoxOrNone(const QString &title, const QString &text);
}

#endif
