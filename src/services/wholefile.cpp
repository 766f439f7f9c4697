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
    // Flushed before the commit: a small file sits in the buffer until then,
    // and a commit whose own flush the disk refuses (it is full) still
    // reports success.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.flush() && file.commit())
        return QString();
    qCDebug(lcServices) << "file not written:" << path << file.errorString();
    return FileOperation::writeFailure(path);
}

} // namespace WholeFile
