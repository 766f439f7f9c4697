#ifndef SHOPCONFIGURATION_H
#define SHOPCONFIGURATION_H

#include "shopcontext.h"

#include <QString>

// The checks the launcher makes of a shop before it opens a tool.
namespace ShopConfiguration {

// The import-root check: tests the root folder of the first drive-letter path
// among the shop's import, backup and home-effect roots. Returns the warning
// text when that root is missing, an empty string when the import tool may open.
QString missingImportRootMessage(const ShopContext &shop);

} // namespace ShopConfiguration

#endif // SHOPCONFIGURATION_H
