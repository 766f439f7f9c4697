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
// and its windows post to the session's. Each g_url_ name is the entry of
// that action in the program's table.
extern QString &g_host;
extern QString &g_indexUrl;
extern QString &g_moduleGroup;

// The program's table.
const BackendActions &compiledInActions();

// Recomposes the program's table from a new base address (no trailing
// slash). Called once during static initialisation; tests call it with the
// address of their in-process stand-in back end.
void setBackendHost(const QString &host);

// Actions that are sent.
extern const QString &g_url_dologin;
extern const QString &g_url_switch_shop;
extern const QString &g_url_getn8set;
extern const QString &g_url_getpersons;
extern const QString &g_url_getgoods;
extern const QString &g_url_send_code;
extern const QString &g_url_send_code_post;
extern const QString &g_url_order_isrole12finish;
extern const QString &g_url_order_photo_del;
extern const QString &g_url_order_list;
extern const QString &g_url_order_list2;
extern const QString &g_url_ordergoods20230521;
extern const QString &g_url_orderdetail;
extern const QString &g_url_getorderpic;
extern const QString &g_url_getbarcodegen;
extern const QString &g_url_updatepicpath;
extern const QString &g_url_saven8path;
extern const QString &g_url_updatevideo;
extern const QString &g_url_ordergoods;
extern const QString &g_url_getorderbyid;
extern const QString &g_url_sendtoshop;
extern const QString &g_url_gotodigitalid_post;
extern const QString &g_url_get_order_path;
extern const QString &g_url_get_order_pic_path;
extern const QString &g_url_updatepicpath2;
extern const QString &g_url_updatephotodate;
extern const QString &g_url_check_update;

// Actions that are composed but not sent by this build.
extern const QString &g_url_do_login;
extern const QString &g_url_postpicpath;
extern const QString &g_url_getcutsize;
extern const QString &g_url_updategetphotodate;
extern const QString &g_url_replacegood;
extern const QString &g_url_updateordergoodpnumber;
extern const QString &g_url_updateordergoodnumber;
extern const QString &g_url_updategoodstatus;
extern const QString &g_url_updategoodstatus2;
extern const QString &g_url_updategooddescr;
extern const QString &g_url_updateorderdescr;
extern const QString &g_url_updateorderpic;
extern const QString &g_url_saveorderaddress;
extern const QString &g_url_getorderaddress;
extern const QString &g_url_getGetphotoArea;
extern const QString &g_url_updategoodpicpath;
extern const QString &g_url_ordermessage;
extern const QString &g_url_getorderdescr;
extern const QString &g_url_searchgood;
extern const QString &g_url_addgoods_post;
extern const QString &g_url_changegoods;
extern const QString &g_url_delgoods;

// All action URLs of the module group, in table order (48 entries), for checks.
QStringList allModuleGroupUrls();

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
