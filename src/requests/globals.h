#ifndef GLOBALS_H
#define GLOBALS_H

// Process-wide values: the program's table of the back end's actions, the
// application token and version and the single-order import's last photo
// folder. The signed-in user (Session), the
// shop a window works for (ShopContext) and the order a tool works on are not
// among them: they are handed to each window and worker.

#include <QString>
#include <QStringList>

#include "backendactions.h"
#include "cleanfilename.h"

// --- Back-end address -------------------------------------------------------
// The program's table of the back end (BackendActions), composed at start-up
// from the compiled-in host, or STUDIO_BACKEND_HOST when it is set. The
// sign-in and the update check post to it; a signed-in session takes a copy,
// and its windows post to the session's.
extern QString &g_host;
extern QString &g_indexUrl;
extern QString &g_moduleGroup;

// The program's table.
const BackendActions &compiledInActions();

// Recomposes the program's table from a new base address (no trailing
// slash). Called once during static initialisation; tests call it with the
// address of their in-process stand-in back end.
void setBackendHost(const QString &host);

// The two actions sent before anyone is signed in: the sign-in and the
// update check, entries of the program's table.
extern const QString &g_url_dologin;
extern const QString &g_url_check_update;

extern const QString g_token;

// --- Other values -----------------------------------------------------------
extern const QString g_version;
extern QString g_lastSelectPhotoDir;

// --- String services --------------------------------------------------------

// The one place where a folder path sent by the back end would be mapped to a
// local form; the shares are reachable under the same names, so it is unchanged.
QString convertServerPath(const QString &path);

#endif // GLOBALS_H
