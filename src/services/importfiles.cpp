#include "importfiles.h"

#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ImportFiles {

bool sameContent(const QString &a, const QString &b, const std::function<bool()> &keepGoing, FileVersion *versionOfB)
{
    if (keepGoing && !keepGoing()) {
        if (versionOfB)
            *versionOfB = FileVersion();
        return false;
    }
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

bool copyKeepingExisting(const QString &src, const QString &dst, const Platform::CopySteps &steps)
{
    if (src == dst)
        return true;
    const auto goOn = [&steps](Platform::CopySide side) { return !steps || steps(side); };
    // The comparison reads the two files in turn, piece by piece.
    const auto comparing = [&goOn] { return goOn(Platform::CopySide::Both); };
    if (!goOn(Platform::CopySide::Source) || !QFileInfo(src).isFile() || !goOn(Platform::CopySide::Target))
        return false;
    if (QFileInfo::exists(dst))
        return sameContent(src, dst, comparing);
    QDir().mkpath(QFileInfo(dst).absolutePath());
    if (Platform::copyFile(src, dst, steps))
        return true;
    // Another copy of the same file may have placed it meanwhile.
    return goOn(Platform::CopySide::Target) && QFileInfo::exists(dst) && sameContent(src, dst, comparing);
}

} // namespace ImportFiles
