#ifndef GLOBALS_H
#define GLOBALS_H

// Process-wide values: the program's table of the back end's actions, the
// application token and version, the batch import's stop flag and the
// single-order import's last photo folder. The signed-in user (Session), the
// shop a window works for (ShopContext) and the order a tool works on are not
// among them: they are handed to each window and worker.

#include <QMutex>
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

// --- Batch import -----------------------------------------------------------

// The import stop flag is written on the GUI thread and on the import worker
// while the worker reads it, so every access is locked. It is null until the
// first assignment; "no" stops the running import, anything else lets it go on.
class ImportStopFlag
{
public:
    ImportStopFlag &operator=(const QString &value);
    QString value() const;
    // Counts the assignments, so an import can tell a stop written after it
    // began from one left over from an earlier run.
    quint64 writes() const;
    bool isStop() const { return value() == QLatin1String("no"); }
    bool operator==(const QString &other) const { return value() == other; }
    bool operator!=(const QString &other) const { return value() != other; }

private:
    mutable QMutex m_mutex;
    QString m_value;
    quint64 m_writes = 0;
};
extern ImportStopFlag g_importStopFlag;

// --- Other values -----------------------------------------------------------
extern const QString g_version;
extern QString g_lastSelectPhotoDir;

// --- String services --------------------------------------------------------

// The one place where a folder path sent by the back end would be mapped to a
// local form; the shares are reachable under the same names, so it is unchanged.
QString convertServerPath(const QString &path);

#endif // GLOBALS_H
