/*
 * Composes the request address of each back-end action from one base address, driven by a single
 * table that pairs a field of BackendActions with a module and an action name. forHost() walks the
 * table to fill the fields, and moduleGroupUrls() walks it again to read them back, so both follow
 * the same order. The update check belongs to another group and is set outside the table.
 */
#include "backendactions.h"

namespace {
// One action of the module group: where its address is kept, its module and its name.
struct Action
{
    // A pointer to member names the field without needing an object, so one constant table serves
    // every BackendActions. A field that has no row here, and is not set by hand in forHost(),
    // stays an empty string without any compile error.
    QString BackendActions::*address;
    const char *module;
    const char *name;
};
// In table order.
const Action kModuleGroup[] = {
    {&BackendActions::dologin, "public", "dologin"},
    {&BackendActions::switch_shop, "public", "switch_shop"},
    {&BackendActions::getn8set, "n8", "getn8set"},
    {&BackendActions::getpersons, "n8", "getpersons"},
    {&BackendActions::getgoods, "n8", "getgoods"},
    {&BackendActions::send_code, "OrderPhoto", "send_code"},
    {&BackendActions::send_code_post, "OrderPhoto", "send_code_post"},
    {&BackendActions::order_isrole12finish, "OrderPhoto", "order_isrole12finish"},
    {&BackendActions::order_photo_del, "OrderPhoto", "order_photo_del"},
    {&BackendActions::order_list, "order", "order_list"},
    {&BackendActions::order_list2, "order", "order_list2"},
    {&BackendActions::ordergoods20230521, "order", "ordergoods20230521"},
    {&BackendActions::orderdetail, "order", "orderdetail"},
    {&BackendActions::getorderpic, "order", "getorderpic"},
    {&BackendActions::getbarcodegen, "order", "getbarcodegen"},
    {&BackendActions::updatepicpath, "order", "updatepicpath"},
    {&BackendActions::saven8path, "order", "saven8path"},
    {&BackendActions::updatevideo, "order", "updatevideo"},
    {&BackendActions::ordergoods, "order", "ordergoods"},
    {&BackendActions::getorderbyid, "order", "getorderbyid"},
    {&BackendActions::sendtoshop, "order", "sendtoshop"},
    {&BackendActions::gotodigitalid_post, "order", "gotodigitalid_post"},
    {&BackendActions::get_order_path, "order", "get_order_path"},
    {&BackendActions::get_order_pic_path, "order", "get_order_pic_path"},
    {&BackendActions::updatepicpath2, "order", "updatepicpath2"},
    {&BackendActions::updatephotodate, "order", "updatephotodate"},
    {&BackendActions::do_login, "login", "do_login"},
    {&BackendActions::postpicpath, "systemset", "postpicpath"},
    {&BackendActions::getcutsize, "systemset", "getcutsize"},
    {&BackendActions::updategetphotodate, "order", "updategetphotodate"},
    {&BackendActions::replacegood, "order", "replacegood"},
    {&BackendActions::updateordergoodpnumber, "order", "updateordergoodpnumber"},
    {&BackendActions::updateordergoodnumber, "order", "updateordergoodnumber"},
    {&BackendActions::updategoodstatus, "order", "updategoodstatus"},
    {&BackendActions::updategoodstatus2, "order", "updategoodstatus2"},
    {&BackendActions::updategooddescr, "order", "updategooddescr"},
    {&BackendActions::updateorderdescr, "order", "updateorderdescr"},
    {&BackendActions::updateorderpic, "order", "updateorderpic"},
    {&BackendActions::saveorderaddress, "order", "saveorderaddress"},
    {&BackendActions::getorderaddress, "order", "getorderaddress"},
    {&BackendActions::getGetphotoArea, "order", "getGetphotoArea"},
    {&BackendActions::updategoodpicpath, "order", "updategoodpicpath"},
    {&BackendActions::ordermessage, "order", "ordermessage"},
    {&BackendActions::getorderdescr, "order", "getorderdescr"},
    {&BackendActions::searchgood, "order", "searchgood"},
    {&BackendActions::addgoods_post, "order", "addgoods_post"},
    {&BackendActions::changegoods, "order", "changegoods"},
    {&BackendActions::delgoods, "order", "delgoods"},
};
} // namespace

BackendActions BackendActions::forHost(const QString &host)
{
    BackendActions actions;
    // Works on a copy, since every trailing slash goes, not just one: "h//" becomes "h". A host
    // that is empty or only slashes ends as an empty base, and the addresses then begin with
    // "/index.php?".
    QString base = host;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    actions.host = base;
    actions.indexUrl = base + QStringLiteral("/index.php?");
    actions.moduleGroup = QStringLiteral("g=VedodezARo");
    for (const Action &action : kModuleGroup) {
        // For host "h/" the getgoods row gives "h/index.php?g=VedodezARo&m=n8&a=getgoods". Nothing
        // is percent-encoded, so module and action names must already be fit for a query string.
        actions.*action.address = actions.indexUrl + actions.moduleGroup + QStringLiteral("&m=")
                                  + QLatin1String(action.module) + QStringLiteral("&a=") + QLatin1String(action.name);
    }
    // Needs indexUrl but not moduleGroup, as it carries its own g= value.
    actions.check_update = actions.indexUrl + QStringLiteral("g=Publicapi&m=Version&a=check_update");
    return actions;
}

// Reads the fields as they are now and composes nothing: a table not made by forHost() gives 48
// empty strings, and a field changed later shows its new value. check_update is not in the list.
QStringList BackendActions::moduleGroupUrls() const
{
    QStringList urls;
    for (const Action &action : kModuleGroup)
        urls << this->*action.address;
    return urls;
}
