#ifndef SHOPCONFIGURATION_H
#define SHOPCONFIGURATION_H

#include "shopcontext.h"

#include <QJsonObject>
#include <QString>

// What an accepted shop-switch reply means for the process-wide shop values,
// and the checks the launcher makes before it opens a tool.
namespace ShopConfiguration {

// Reads the shop's configuration from a switch_shop reply, stores it into
// the process-wide values (login ids, switches, sorting folder names,
// stores, import roots) and returns it for the tool to be opened. Every
// value is read as a JSON string.
ShopContext store(const QJsonObject &reply);

// The import-root check: tests the root folder of the first drive-letter path
// among the shop's import, backup and home-effect roots. Returns the warning
// text when that root is missing, an empty string when the import tool may open.
QString missingImportRootMessage(const ShopContext &shop);

} // namespace ShopConfiguration

#endif // SHOPCONFIGURATION_H
