#ifndef LAUNCHERLOG_H
#define LAUNCHERLOG_H

#include <QLoggingCategory>

// The log of start-up, sign-in, the launcher: category "studio.launcher", so
// that a studio can switch on one tool's log alone, e.g.
// QT_LOGGING_RULES="studio.*.debug=false;studio.launcher.debug=true".
Q_DECLARE_LOGGING_CATEGORY(lcLauncher)

#endif // LAUNCHERLOG_H
