#include "globals.h"

#include <QMutexLocker>

// Static initialisation order inside this file follows declaration order:
// the version, the plain values, then the addresses and URLs.
const QString g_version = QStringLiteral("1.6.9");

QString g_superId;
QString g_eid;
QString g_userName;
QString g_shopId;
QString g_shopName;
QString g_uid;

QString g_picPath;
QString g_bakPicPath;
QString g_homePicPath;
QStringList g_storeIds;
QStringList g_storeNames;
QString g_isShowSubproduct;
QString g_n8BigImg;
QString g_n8IsDownloadAll;
QString g_xztp;
QString g_yptbcp;
QString g_sjfjxz;
QString g_separateModeName;
QString g_marksFolderName;
QString g_fineFolderName;

ImportStopFlag g_importStopFlag;
QString g_n8Path;

QString g_phone;
QString g_workSheetStyle;
QString g_lastSelectPhotoDir;
std::atomic<int> g_importPhotoKind{0};
std::atomic<bool> g_importWindowShow{true};

QString g_host;
QString g_indexUrl;
QString g_moduleGroup;
QString g_url_dologin;
QString g_url_switch_shop;
QString g_url_getn8set;
QString g_url_getpersons;
QString g_url_getgoods;
QString g_url_send_code;
QString g_url_send_code_post;
QString g_url_order_isrole12finish;
QString g_url_order_photo_del;
QString g_url_order_list;
QString g_url_order_list2;
QString g_url_ordergoods20230521;
QString g_url_orderdetail;
QString g_url_getorderpic;
QString g_url_getbarcodegen;
QString g_url_updatepicpath;
QString g_url_saven8path;
QString g_url_updatevideo;
QString g_url_ordergoods;
QString g_url_getorderbyid;
QString g_url_sendtoshop;
QString g_url_gotodigitalid_post;
QString g_url_get_order_path;
QString g_url_get_order_pic_path;
QString g_url_updatepicpath2;
QString g_url_updatephotodate;
QString g_url_do_login;
QString g_url_postpicpath;
QString g_url_getcutsize;
QString g_url_updategetphotodate;
QString g_url_replacegood;
QString g_url_updateordergoodpnumber;
QString g_url_updateordergoodnumber;
QString g_url_updategoodstatus;
QString g_url_updategoodstatus2;
QString g_url_updategooddescr;
QString g_url_updateorderdescr;
QString g_url_updateorderpic;
QString g_url_saveorderaddress;
QString g_url_getorderaddress;
QString g_url_getGetphotoArea;
QString g_url_updategoodpicpath;
QString g_url_ordermessage;
QString g_url_getorderdescr;
QString g_url_searchgood;
QString g_url_addgoods_post;
QString g_url_changegoods;
QString g_url_delgoods;
QString g_url_check_update;

const QString g_token = QStringLiteral("7d2e91c4b08a5f36e1c7a94d02b5f8e3");

namespace {
QString action(const QString &module, const QString &name)
{
    return g_indexUrl + g_moduleGroup + QStringLiteral("&m=") + module + QStringLiteral("&a=") + name;
}

QString startupHost()
{
    const QString fromEnv = qEnvironmentVariable("STUDIO_BACKEND_HOST");
    return fromEnv.isEmpty() ? QStringLiteral(STUDIO_DEFAULT_BACKEND_HOST) : fromEnv;
}

// Composes the addresses during static initialisation, after every string above exists.
const bool s_composed = [] {
    setBackendHost(startupHost());
    return true;
}();
} // namespace

void setBackendHost(const QString &host)
{
    QString base = host;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    g_host = base;
    g_indexUrl = g_host + QStringLiteral("/index.php?");
    g_moduleGroup = QStringLiteral("g=VedodezARo");
    g_url_dologin = action(QStringLiteral("public"), QStringLiteral("dologin"));
    g_url_switch_shop = action(QStringLiteral("public"), QStringLiteral("switch_shop"));
    g_url_getn8set = action(QStringLiteral("n8"), QStringLiteral("getn8set"));
    g_url_getpersons = action(QStringLiteral("n8"), QStringLiteral("getpersons"));
    g_url_getgoods = action(QStringLiteral("n8"), QStringLiteral("getgoods"));
    g_url_send_code = action(QStringLiteral("OrderPhoto"), QStringLiteral("send_code"));
    g_url_send_code_post = action(QStringLiteral("OrderPhoto"), QStringLiteral("send_code_post"));
    g_url_order_isrole12finish = action(QStringLiteral("OrderPhoto"), QStringLiteral("order_isrole12finish"));
    g_url_order_photo_del = action(QStringLiteral("OrderPhoto"), QStringLiteral("order_photo_del"));
    g_url_order_list = action(QStringLiteral("order"), QStringLiteral("order_list"));
    g_url_order_list2 = action(QStringLiteral("order"), QStringLiteral("order_list2"));
    g_url_ordergoods20230521 = action(QStringLiteral("order"), QStringLiteral("ordergoods20230521"));
    g_url_orderdetail = action(QStringLiteral("order"), QStringLiteral("orderdetail"));
    g_url_getorderpic = action(QStringLiteral("order"), QStringLiteral("getorderpic"));
    g_url_getbarcodegen = action(QStringLiteral("order"), QStringLiteral("getbarcodegen"));
    g_url_updatepicpath = action(QStringLiteral("order"), QStringLiteral("updatepicpath"));
    g_url_saven8path = action(QStringLiteral("order"), QStringLiteral("saven8path"));
    g_url_updatevideo = action(QStringLiteral("order"), QStringLiteral("updatevideo"));
    g_url_ordergoods = action(QStringLiteral("order"), QStringLiteral("ordergoods"));
    g_url_getorderbyid = action(QStringLiteral("order"), QStringLiteral("getorderbyid"));
    g_url_sendtoshop = action(QStringLiteral("order"), QStringLiteral("sendtoshop"));
    g_url_gotodigitalid_post = action(QStringLiteral("order"), QStringLiteral("gotodigitalid_post"));
    g_url_get_order_path = action(QStringLiteral("order"), QStringLiteral("get_order_path"));
    g_url_get_order_pic_path = action(QStringLiteral("order"), QStringLiteral("get_order_pic_path"));
    g_url_updatepicpath2 = action(QStringLiteral("order"), QStringLiteral("updatepicpath2"));
    g_url_updatephotodate = action(QStringLiteral("order"), QStringLiteral("updatephotodate"));
    g_url_do_login = action(QStringLiteral("login"), QStringLiteral("do_login"));
    g_url_postpicpath = action(QStringLiteral("systemset"), QStringLiteral("postpicpath"));
    g_url_getcutsize = action(QStringLiteral("systemset"), QStringLiteral("getcutsize"));
    g_url_updategetphotodate = action(QStringLiteral("order"), QStringLiteral("updategetphotodate"));
    g_url_replacegood = action(QStringLiteral("order"), QStringLiteral("replacegood"));
    g_url_updateordergoodpnumber = action(QStringLiteral("order"), QStringLiteral("updateordergoodpnumber"));
    g_url_updateordergoodnumber = action(QStringLiteral("order"), QStringLiteral("updateordergoodnumber"));
    g_url_updategoodstatus = action(QStringLiteral("order"), QStringLiteral("updategoodstatus"));
    g_url_updategoodstatus2 = action(QStringLiteral("order"), QStringLiteral("updategoodstatus2"));
    g_url_updategooddescr = action(QStringLiteral("order"), QStringLiteral("updategooddescr"));
    g_url_updateorderdescr = action(QStringLiteral("order"), QStringLiteral("updateorderdescr"));
    g_url_updateorderpic = action(QStringLiteral("order"), QStringLiteral("updateorderpic"));
    g_url_saveorderaddress = action(QStringLiteral("order"), QStringLiteral("saveorderaddress"));
    g_url_getorderaddress = action(QStringLiteral("order"), QStringLiteral("getorderaddress"));
    g_url_getGetphotoArea = action(QStringLiteral("order"), QStringLiteral("getGetphotoArea"));
    g_url_updategoodpicpath = action(QStringLiteral("order"), QStringLiteral("updategoodpicpath"));
    g_url_ordermessage = action(QStringLiteral("order"), QStringLiteral("ordermessage"));
    g_url_getorderdescr = action(QStringLiteral("order"), QStringLiteral("getorderdescr"));
    g_url_searchgood = action(QStringLiteral("order"), QStringLiteral("searchgood"));
    g_url_addgoods_post = action(QStringLiteral("order"), QStringLiteral("addgoods_post"));
    g_url_changegoods = action(QStringLiteral("order"), QStringLiteral("changegoods"));
    g_url_delgoods = action(QStringLiteral("order"), QStringLiteral("delgoods"));
    g_url_check_update = g_indexUrl + QStringLiteral("g=Publicapi&m=Version&a=check_update");
}

QStringList allModuleGroupUrls()
{
    return {
        g_url_dologin,
        g_url_switch_shop,
        g_url_getn8set,
        g_url_getpersons,
        g_url_getgoods,
        g_url_send_code,
        g_url_send_code_post,
        g_url_order_isrole12finish,
        g_url_order_photo_del,
        g_url_order_list,
        g_url_order_list2,
        g_url_ordergoods20230521,
        g_url_orderdetail,
        g_url_getorderpic,
        g_url_getbarcodegen,
        g_url_updatepicpath,
        g_url_saven8path,
        g_url_updatevideo,
        g_url_ordergoods,
        g_url_getorderbyid,
        g_url_sendtoshop,
        g_url_gotodigitalid_post,
        g_url_get_order_path,
        g_url_get_order_pic_path,
        g_url_updatepicpath2,
        g_url_updatephotodate,
        g_url_do_login,
        g_url_postpicpath,
        g_url_getcutsize,
        g_url_updategetphotodate,
        g_url_replacegood,
        g_url_updateordergoodpnumber,
        g_url_updateordergoodnumber,
        g_url_updategoodstatus,
        g_url_updategoodstatus2,
        g_url_updategooddescr,
        g_url_updateorderdescr,
        g_url_updateorderpic,
        g_url_saveorderaddress,
        g_url_getorderaddress,
        g_url_getGetphotoArea,
        g_url_updategoodpicpath,
        g_url_ordermessage,
        g_url_getorderdescr,
        g_url_searchgood,
        g_url_addgoods_post,
        g_url_changegoods,
        g_url_delgoods
    };
}

ImportStopFlag &ImportStopFlag::operator=(const QString &value)
{
    QMutexLocker lock(&m_mutex);
    m_value = value;
    ++m_writes;
    return *this;
}

quint64 ImportStopFlag::writes() const
{
    QMutexLocker lock(&m_mutex);
    return m_writes;
}

QString ImportStopFlag::value() const
{
    QMutexLocker lock(&m_mutex);
    return m_value;
}

QString convertServerPath(const QString &path)
{
    return path;
}
