#ifndef GLOBALS_H
#define GLOBALS_H

// Process-wide values: the back end's action addresses, the signed-in user,
// the chosen shop's configuration and a few mode flags. They are written on
// the GUI thread; workers take copies of what they read when they are built.
// The order a tool works on is never one of them: it is handed to the tool.

#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>

#include "cleanfilename.h"

// --- Back-end address -------------------------------------------------------
extern QString g_host;
extern QString g_indexUrl;
extern QString g_moduleGroup;

// Recomposes g_host, g_indexUrl and every action URL from a new base address
// (no trailing slash). Called once during static initialisation with the
// compiled-in host, or STUDIO_BACKEND_HOST when it is set; tests call it with
// the address of their in-process stand-in back end.
void setBackendHost(const QString &host);

// Actions that are sent.
extern QString g_url_dologin;
extern QString g_url_switch_shop;
extern QString g_url_getn8set;
extern QString g_url_getpersons;
extern QString g_url_getgoods;
extern QString g_url_send_code;
extern QString g_url_send_code_post;
extern QString g_url_order_isrole12finish;
extern QString g_url_order_photo_del;
extern QString g_url_order_list;
extern QString g_url_order_list2;
extern QString g_url_ordergoods20230521;
extern QString g_url_orderdetail;
extern QString g_url_getorderpic;
extern QString g_url_getbarcodegen;
extern QString g_url_updatepicpath;
extern QString g_url_saven8path;
extern QString g_url_updatevideo;
extern QString g_url_ordergoods;
extern QString g_url_getorderbyid;
extern QString g_url_sendtoshop;
extern QString g_url_gotodigitalid_post;
extern QString g_url_get_order_path;
extern QString g_url_get_order_pic_path;
extern QString g_url_updatepicpath2;
extern QString g_url_updatephotodate;
extern QString g_url_check_update;

// Actions that are composed but not sent by this build.
extern QString g_url_do_login;
extern QString g_url_postpicpath;
extern QString g_url_getcutsize;
extern QString g_url_updategetphotodate;
extern QString g_url_replacegood;
extern QString g_url_updateordergoodpnumber;
extern QString g_url_updateordergoodnumber;
extern QString g_url_updategoodstatus;
extern QString g_url_updategoodstatus2;
extern QString g_url_updategooddescr;
extern QString g_url_updateorderdescr;
extern QString g_url_updateorderpic;
extern QString g_url_saveorderaddress;
extern QString g_url_getorderaddress;
extern QString g_url_getGetphotoArea;
extern QString g_url_updategoodpicpath;
extern QString g_url_ordermessage;
extern QString g_url_getorderdescr;
extern QString g_url_searchgood;
extern QString g_url_addgoods_post;
extern QString g_url_changegoods;
extern QString g_url_delgoods;

// All action URLs of the module group, in table order (48 entries), for checks.
QStringList allModuleGroupUrls();

extern const QString g_token;

// --- Login values -----------------------------------------------------------
extern QString g_superId;
extern QString g_eid;
extern QString g_userName;
extern QString g_shopId;
extern QString g_shopName;
extern QString g_uid;

// --- Shop configuration -----------------------------------------------------
extern QString g_picPath;
extern QString g_bakPicPath;
extern QString g_homePicPath;
extern QStringList g_storeIds;
extern QStringList g_storeNames;
extern QString g_isShowSubproduct;
extern QString g_n8BigImg;
extern QString g_n8IsDownloadAll;
extern QString g_xztp;
extern QString g_yptbcp;
extern QString g_sjfjxz;
extern QString g_separateModeName;
extern QString g_marksFolderName;
extern QString g_fineFolderName;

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
extern QString g_n8Path;

// --- Other values -----------------------------------------------------------
extern const QString g_version;
extern QString g_phone;
extern QString g_workSheetStyle;
extern QString g_lastSelectPhotoDir;

// --- Single-order import ----------------------------------------------------
// The import kind chosen in the single-order import window (0 photos, 1
// finished photos, 2 design images), and whether that window is open; its
// workers read both while the window's thread writes them.
extern std::atomic<int> g_importPhotoKind;
extern std::atomic<bool> g_importWindowShow;

// --- String services --------------------------------------------------------

// The one place where a folder path sent by the back end would be mapped to a
// local form; the shares are reachable under the same names, so it is unchanged.
QString convertServerPath(const QString &path);

#endif // GLOBALS_H
