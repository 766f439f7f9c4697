/*
 * Defines the one lcLauncher category that the header only declares.
 */
#include "launcherlog.h"

Q_LOGGING_CATEGORY(lcLauncher, "studio.launcher")
