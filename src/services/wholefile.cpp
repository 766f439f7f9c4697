#include "wholefile.h"

#include "fileoperation.h"
#include "serviceslog.h"

#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>

namespace WholeFile {

namespace {
QMutex watcherMutex;
Watcher &installedWatcher()
{
    static Watcher watcher;
    return watcher;
}
} // namespace

void setWatcher(Watcher watcher)
{
    QMutexLocker lock(&watcherMutex);
    installedWatcher() = std::move(watcher);
}

void showWrite(const QString &path)
{
    QMutexLocker lock(&watcherMutex);
    if (installedWatcher())
        installedWatcher()(path);
}

QString write(const QString &path, const QByteArray &bytes)
{
    showWrite(path);
    QSaveFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return QString();
    qCDebug(lcServices) << "file not written:" << path << file.errorString();
    return FileOperation::writeFailure(path);
}

} // namespace WholeFile
