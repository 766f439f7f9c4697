#ifndef TESTENV_H
#define TESTENV_H

#include <QString>

// Common set-up of every test program: no real message box, file dialog,
// updater or file manager is ever started.
namespace TestEnv {
void init();
// Root of the source tree (for fixtures kept in the repository).
QString sourceDir();
}

#endif
