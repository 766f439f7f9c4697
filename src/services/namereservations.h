#ifndef NAMERESERVATIONS_H
#define NAMERESERVATIONS_H

#include <QString>

// The names chosen for files in the making and not placed yet, by every
// photo store of the process: two stores or two workers never place two
// files under one name. A key is the target's path in lower case, as the
// shares compare names.
namespace NameReservations {

QString key(const QString &folder, const QString &name);
// Takes the name; false when it is taken already.
bool reserve(const QString &key);
// Takes the name, waiting up to `milliseconds` for a file in the making
// that holds it to be placed or dropped; false when it is still taken then.
bool reserveWaiting(const QString &key, int milliseconds);
void release(const QString &key);

} // namespace NameReservations

#endif // NAMERESERVATIONS_H
