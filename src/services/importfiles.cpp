#include "importfiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ImportFiles {

bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    if (fa.size() != fb.size())
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray ba = fa.read(chunk);
        const QByteArray bb = fb.read(chunk);
        if (ba.isEmpty() || ba != bb)
            return false;
    }
    return true;
}

bool copyKeepingExisting(const QString &src, const QString &dst)
{
    if (src == dst)
        return true;
    if (!QFileInfo(src).isFile())
        return false;
    if (QFileInfo::exists(dst))
        return sameContent(src, dst);
    QDir().mkpath(QFileInfo(dst).absolutePath());
    return QFile::copy(src, dst);
}

} // namespace ImportFiles
