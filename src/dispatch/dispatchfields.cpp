/*
 * Looks up one text of a reply object by Latin-1 key.
 */
#include "dispatchfields.h"

#include "backendreply.h"

namespace DispatchFields {

QString text(const QJsonObject &object, const char *key)
{
    return jsonString(object, QLatin1String(key));
}

} // namespace DispatchFields
