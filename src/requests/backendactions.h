#ifndef BACKENDACTIONS_H
#define BACKENDACTIONS_H

#include <QString>
#include <QStringList>

// Where the back end is and the address of each of its actions, composed from
// one base address: an action is the base + "/index.php?" + the module group
// "g=VedodezARo" + "&m=" + module + "&a=" + action, by plain concatenation;
// the update check has a group of its own. The program's table is composed
// from the compiled-in base at start-up (globals.h); a Session carries the
// table of the back end its user signed in at, and every request a window
// sends takes its address from there.
struct BackendActions
{
    QString host;         // the base address, no trailing slash
    QString indexUrl;     // host + "/index.php?"
    QString moduleGroup;  // "g=VedodezARo"

    // Actions that are sent.
    QString dologin;
    QString switch_shop;
    QString getn8set;
    QString getpersons;
    QString getgoods;
    QString send_code;
    QString send_code_post;
    QString order_isrole12finish;
    QString order_photo_del;
    QString order_list;
    QString order_list2;
    QString ordergoods20230521;
    QString orderdetail;
    QString getorderpic;
    QString getbarcodegen;
    QString updatepicpath;
    QString saven8path;
    QString updatevideo;
    QString ordergoods;
    QString getorderbyid;
    QString sendtoshop;
    QString gotodigitalid_post;
    QString get_order_path;
    QString get_order_pic_path;
    QString updatepicpath2;
    QString updatephotodate;
    QString check_update;

    // Actions that are composed but not sent by this build.
    QString do_login;
    QString postpicpath;
    QString getcutsize;
    QString updategetphotodate;
    QString replacegood;
    QString updateordergoodpnumber;
    QString updateordergoodnumber;
    QString updategoodstatus;
    QString updategoodstatus2;
    QString updategooddescr;
    QString updateorderdescr;
    QString updateorderpic;
    QString saveorderaddress;
    QString getorderaddress;
    QString getGetphotoArea;
    QString updategoodpicpath;
    QString ordermessage;
    QString getorderdescr;
    QString searchgood;
    QString addgoods_post;
    QString changegoods;
    QString delgoods;

    // The table of the back end at `host` (a trailing slash is dropped).
    static BackendActions forHost(const QString &host);
    // The module group's action addresses in table order (48 entries).
    QStringList moduleGroupUrls() const;
};

#endif // BACKENDACTIONS_H
