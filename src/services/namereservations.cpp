#include "namereservations.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QWaitCondition>

namespace NameReservations {

namespace {
QMutex g_mutex;
QSet<QString> g_reserved;
QWaitCondition g_released;
} // namespace

QString key(const QString &folder, const QString &name)
{
    return (folder + name).toLower();
}

bool reserve(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    if (g_reserved.contains(key))
        return false;
    g_reserved.insert(key);
    return true;
}

bool reserveWaiting(const QString &key, int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    QMutexLocker lock(&g_mutex);
    while (g_reserved.contains(key)) {
        if (!g_released.wait(&g_mutex, deadline))
            return false;
    }
    g_reserved.insert(key);
    return true;
}

void release(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    g_reserved.remove(key);
    g_released.wakeAll();
}

} // namespace NameReservations
