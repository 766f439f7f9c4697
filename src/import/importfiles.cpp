/*
 * Maps an import type to the order sub-folders it writes, and places files without overwriting.
 * copyKeepingExisting() leaves an existing target alone and asks sameContent() whether it already
 * counts as the copy. If it does not, freeNumberedName() can supply another name. The functions
 * share no state and work from their arguments and the disk.
 */
#include "importfiles.h"

#include "pathutil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace ImportFiles {

TypeFolders foldersOf(int importType)
{
    switch (importType) {
    case 0:
        return {QStringLiteral("照片/"), QStringLiteral("thumbnail2250/"), QStringLiteral("thumbnail/"),
                QStringLiteral("thumbnail100/")};
    case 1:
        return {QStringLiteral("成品/"), QStringLiteral("成品缩略图2250/"), QStringLiteral("成品缩略图/"),
                QStringLiteral("成品缩略图100/")};
    case 2:
        return {QStringLiteral("设计/"), QStringLiteral("设计缩略图2250/"), QStringLiteral("设计缩略图/"),
                QStringLiteral("设计缩略图100/")};
    case 3:
        return {QStringLiteral("试拍视频/"), {}, {}, {}};
    // Any type other than 0 to 3 lands here, numbers out of range included.
    default:
        return {QStringLiteral("精修视频/"), {}, {}, {}};
    }
}

bool sameContent(const QString &a, const QString &b)
{
    QFile fa(a);
    QFile fb(b);
    if (!fa.open(QIODevice::ReadOnly) || !fb.open(QIODevice::ReadOnly))
        return false;
    // The loop needs equal sizes: it never runs for an empty a, which would then match any b.
    if (fa.size() != fb.size())
        return false;
    constexpr qint64 chunk = 1 << 20;
    while (!fa.atEnd()) {
        const QByteArray ba = fa.read(chunk);
        const QByteArray bb = fb.read(chunk);
        // An empty block before the end means a failed read; without this test two failing files
        // would compare equal forever.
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

QString freeNumberedName(const QString &name, const QStringList &folders)
{
    // "a.b.jpg" splits into "a.b" and ".jpg", so the first candidate is "a.b(1).jpg".
    const int dot = name.lastIndexOf(QLatin1Char('.'));
    const QString base = dot < 0 ? name : name.left(dot);
    const QString ext = dot < 0 ? QString() : name.mid(dot);
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1(%2)%3").arg(base).arg(n).arg(ext);
        bool free = true;
        for (const QString &folder : folders) {
            if (!PathUtil::findExisting(folder + candidate).isEmpty()) {
                free = false;
                break;
            }
        }
        if (free)
            return candidate;
    }
}

} // namespace ImportFiles
