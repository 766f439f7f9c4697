#ifndef SHOPCONFIGURATION_H
#define SHOPCONFIGURATION_H

#include <QJsonObject>
#include <QString>

// What an accepted shop-switch reply means for the process-wide shop values,
// and the checks the launcher makes before it opens a tool.
namespace ShopConfiguration {

// Stores the shop's configuration from a switch_shop reply into the
// process-wide values (login ids, switches, sorting folder names, stores,
// import roots). Every value is read as a JSON string.
void store(const QJsonObject &reply);

// The sorting folder names follow the shop id: two shops keep their own
// folder scheme.
void setSortingFolderNames(const QString &shopId);

// "is_all_del_photo" as a number; any other type or a missing key gives 0.
int deletePermission(const QJsonObject &reply);

// The import-root check: tests the root folder of the first drive-letter path
// among the import, backup and home-effect roots. Returns the warning text
// when that root is missing, an empty string when the import tool may open.
QString missingImportRootMessage();

} // namespace ShopConfiguration

#endif // SHOPCONFIGURATION_H
