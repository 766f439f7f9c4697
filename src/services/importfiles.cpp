#include "importfiles.h"

#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ImportFiles {

bool sameContent(const QString &a, const QString &b, const std::function<bool()> &keepGoing, FileVersion *versionOfB)
{
    QFile fa(a);
    QFile fb(b);
    const bool opened = fa.open(QIODevice::ReadOnly) && fb.open(QIODevice::ReadOnly);
    if (versionOfB) {
        *versionOfB = FileVersion();
        if (fb.isOpen()) {
            versionOfB->size = fb.size();
            versionOfB->modified = fb.fileTime(QFileDevice::FileModificationTime);
        }
    }
    if (!opened || fa.size() != fb.size())
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!fa.atEnd()) {
        if (keepGoing && !keepGoing())
            return false;
        const QByteArray ba = fa.read(chunk);
        const QByteArray bb = fb.read(chunk);
        if (ba.isEmpty() || ba != bb)
            return false;
    }
    return true;
}

bool copyKeepingExisting(const QString &src, const QString &dst, const std::function<bool()> &keepGoing)
{
    if (src == dst)
        return true;
    if (!QFileInfo(src).isFile())
        return false;
    if (QFileInfo::exists(dst))
        return sameContent(src, dst);
    QDir().mkpath(QFileInfo(dst).absolutePath());
    // Asked for piece by piece, which also makes every platform copy through
    // a temporary name (a plain system copy writes straight into dst).
    const std::function<bool()> goOn = keepGoing ? keepGoing : [] { return true; };
    if (Platform::copyFile(src, dst, goOn))
        return true;
    // Another copy of the same file may have placed it meanwhile.
    return goOn() && QFileInfo::exists(dst) && sameContent(src, dst);
}

} // namespace ImportFiles
