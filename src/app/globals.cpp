#include "globals.h"

#include <QMutexLocker>

// Static initialisation order inside this file follows declaration order:
// the version, the plain values, then the addresses and URLs.
const QString g_version = QStringLiteral("1.6.9");

ImportStopFlag g_importStopFlag;

QString g_lastSelectPhotoDir;

const QString g_token = QStringLiteral("7d2e91c4b08a5f36e1c7a94d02b5f8e3");

namespace {
// The program's table; the names below are its entries.
BackendActions s_actions;
} // namespace

QString &g_host = s_actions.host;
QString &g_indexUrl = s_actions.indexUrl;
QString &g_moduleGroup = s_actions.moduleGroup;
const QString &g_url_dologin = s_actions.dologin;
const QString &g_url_switch_shop = s_actions.switch_shop;
const QString &g_url_getn8set = s_actions.getn8set;
const QString &g_url_getpersons = s_actions.getpersons;
const QString &g_url_getgoods = s_actions.getgoods;
const QString &g_url_send_code = s_actions.send_code;
const QString &g_url_send_code_post = s_actions.send_code_post;
const QString &g_url_order_isrole12finish = s_actions.order_isrole12finish;
const QString &g_url_order_photo_del = s_actions.order_photo_del;
const QString &g_url_order_list = s_actions.order_list;
const QString &g_url_order_list2 = s_actions.order_list2;
const QString &g_url_ordergoods20230521 = s_actions.ordergoods20230521;
const QString &g_url_orderdetail = s_actions.orderdetail;
const QString &g_url_getorderpic = s_actions.getorderpic;
const QString &g_url_getbarcodegen = s_actions.getbarcodegen;
const QString &g_url_updatepicpath = s_actions.updatepicpath;
const QString &g_url_saven8path = s_actions.saven8path;
const QString &g_url_updatevideo = s_actions.updatevideo;
const QString &g_url_ordergoods = s_actions.ordergoods;
const QString &g_url_getorderbyid = s_actions.getorderbyid;
const QString &g_url_sendtoshop = s_actions.sendtoshop;
const QString &g_url_gotodigitalid_post = s_actions.gotodigitalid_post;
const QString &g_url_get_order_path = s_actions.get_order_path;
const QString &g_url_get_order_pic_path = s_actions.get_order_pic_path;
const QString &g_url_updatepicpath2 = s_actions.updatepicpath2;
const QString &g_url_updatephotodate = s_actions.updatephotodate;
const QString &g_url_do_login = s_actions.do_login;
const QString &g_url_postpicpath = s_actions.postpicpath;
const QString &g_url_getcutsize = s_actions.getcutsize;
const QString &g_url_updategetphotodate = s_actions.updategetphotodate;
const QString &g_url_replacegood = s_actions.replacegood;
const QString &g_url_updateordergoodpnumber = s_actions.updateordergoodpnumber;
const QString &g_url_updateordergoodnumber = s_actions.updateordergoodnumber;
const QString &g_url_updategoodstatus = s_actions.updategoodstatus;
const QString &g_url_updategoodstatus2 = s_actions.updategoodstatus2;
const QString &g_url_updategooddescr = s_actions.updategooddescr;
const QString &g_url_updateorderdescr = s_actions.updateorderdescr;
const QString &g_url_updateorderpic = s_actions.updateorderpic;
const QString &g_url_saveorderaddress = s_actions.saveorderaddress;
const QString &g_url_getorderaddress = s_actions.getorderaddress;
const QString &g_url_getGetphotoArea = s_actions.getGetphotoArea;
const QString &g_url_updategoodpicpath = s_actions.updategoodpicpath;
const QString &g_url_ordermessage = s_actions.ordermessage;
const QString &g_url_getorderdescr = s_actions.getorderdescr;
const QString &g_url_searchgood = s_actions.searchgood;
const QString &g_url_addgoods_post = s_actions.addgoods_post;
const QString &g_url_changegoods = s_actions.changegoods;
const QString &g_url_delgoods = s_actions.delgoods;
const QString &g_url_check_update = s_actions.check_update;

namespace {
QString startupHost()
{
    const QString fromEnv = qEnvironmentVariable("STUDIO_BACKEND_HOST");
    return fromEnv.isEmpty() ? QStringLiteral(STUDIO_DEFAULT_BACKEND_HOST) : fromEnv;
}

// Composes the table during static initialisation.
const bool s_composed = [] {
    setBackendHost(startupHost());
    return true;
}();
} // namespace

const BackendActions &compiledInActions()
{
    return s_actions;
}

void setBackendHost(const QString &host)
{
    s_actions = BackendActions::forHost(host);
}

QStringList allModuleGroupUrls()
{
    return s_actions.moduleGroupUrls();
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
