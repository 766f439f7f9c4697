#ifndef SHOPCONTEXT_H
#define SHOPCONTEXT_H

#include <QJsonObject>
#include <QString>
#include <QStringList>

// What the tools read of the shop a window was opened for: the ids the
// requests carry, the stores the store box offers, the shop's settings, its
// photo roots and the delete permission. The launcher builds one from each
// accepted switch_shop reply and hands a copy to every tool window it opens;
// a window and what it drives keep working for that shop until it closes,
// whichever shop the launcher switches to meanwhile.
struct ShopContext
{
    QString shopId;
    QString shopName;
    QString superId;
    QString eid;
    QStringList storeIds;     // in the order of the reply's store list
    QStringList storeNames;   // entry i names the store of storeIds entry i

    QString isShowSubproduct;
    QString n8BigImg;
    QString n8IsDownloadAll;
    QString yptbcp;
    QString xztp;
    QString sjfjxz;
    // The sorting folder names, chosen by the shop id.
    QString separateModeName;
    QString marksFolderName;
    QString fineFolderName;

    // The shop's server, backup and home-effect photo roots.
    QString picPath;
    QString bakPicPath;
    QString homePicPath;

    int deletePermission = 0;   // "is_all_del_photo"

    // The shop of a switch_shop reply; every value is read as a JSON string
    // (a missing key or another type gives an empty one), the permission as
    // a number.
    static ShopContext fromReply(const QJsonObject &reply);

    // Sets the three sorting folder names for `id`: two shops keep their own
    // folder scheme.
    void setSortingFolderNames(const QString &id);

    // The server, backup and home-effect roots, in that order.
    QStringList photoRoots() const { return {picPath, bakPicPath, homePicPath}; }
};

#endif // SHOPCONTEXT_H
