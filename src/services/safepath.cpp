#include "safepath.h"

#include "cleanfilename.h"
#include "pathutil.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

const QString kEmptyName = QStringLiteral("名称为空");
const QString kDotName = QStringLiteral("名称是“.”或“..”");
const QString kSeparator = QStringLiteral("名称含有路径分隔符");
const QString kDrive = QStringLiteral("名称含有盘符");
const QString kDevice = QStringLiteral("名称是Windows的设备名");
const QString kForbiddenChar = QStringLiteral("名称含有Windows不允许的字符");
const QString kCleanedAway = QStringLiteral("名称去掉特殊字符后为空");
const QString kEmptyRoot = QStringLiteral("路径为空");
const QString kRelativeRoot = QStringLiteral("路径不是完整路径");
const QString kDotLevel = QStringLiteral("路径含有“.”或“..”");
const QString kTopRoot = QStringLiteral("路径是根目录");
const QString kNoShare = QStringLiteral("路径只有服务器名，没有共享文件夹");
const QString kSystemDrive = QStringLiteral("路径是系统盘的根目录");
const QString kDevicePath = QStringLiteral("路径是设备路径");

// Windows drops trailing dots and blanks, so "..", ". ." and "... " all name
// the folder above or this one.
bool isDotName(const QString &name)
{
    bool dot = false;
    for (const QChar c : name) {
        if (c == QLatin1Char('.'))
            dot = true;
        else if (c != QLatin1Char(' '))
            return false;
    }
    return dot;
}

// Windows reads CON, PRN, AUX, NUL, COM1 to COM9 and LPT1 to LPT9 (also
// with the superscript digits ¹, ² and ³), CONIN$ and CONOUT$ as devices,
// in any letter case, whatever extension follows and with the blanks and
// dots it drops from the end ("con.jpg", "AUX.", "COM1 ", "lpt².txt"): a
// file of such a name is a device there. Names are judged alike on every
// system, so the same data gives the same result everywhere.
bool isDeviceName(const QString &name)
{
    QString base = name.left(name.indexOf(QLatin1Char('.')));
    while (base.endsWith(QLatin1Char(' ')))
        base.chop(1);
    static const QStringList devices{QStringLiteral("CON"), QStringLiteral("PRN"), QStringLiteral("AUX"),
                                     QStringLiteral("NUL"), QStringLiteral("CONIN$"), QStringLiteral("CONOUT$")};
    if (devices.contains(base, Qt::CaseInsensitive))
        return true;
    if (base.size() != 4
        || !(base.startsWith(QLatin1String("COM"), Qt::CaseInsensitive)
             || base.startsWith(QLatin1String("LPT"), Qt::CaseInsensitive)))
        return false;
    const QChar digit = base.at(3);
    return (digit >= QLatin1Char('1') && digit <= QLatin1Char('9')) || digit == QChar(0x00B9)
           || digit == QChar(0x00B2) || digit == QChar(0x00B3);
}

// Characters no Windows file name may hold besides the separators: a colon
// names a hidden stream of the file before it on NTFS ("IMG_1.jpg:x"), the
// others are wildcards, redirections or control characters.
bool isForbiddenChar(QChar c)
{
    static const QString forbidden = QStringLiteral(":<>\"|?*");
    return c.unicode() < 0x20 || forbidden.contains(c);
}

bool startsWithDrive(const QString &name)
{
    return name.size() >= 2 && name.at(1) == QLatin1Char(':') && name.at(0).unicode() < 128
           && name.at(0).isLetter();
}

QStringList levels(const QString &path)
{
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    return path.split(separators, Qt::SkipEmptyParts);
}

QString slashed(const QString &path)
{
    QString s = path.trimmed();
    s.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return s;
}

// "C:" names the drive `systemDrive` ("C:"), whatever the letters' case.
bool isDrive(const QString &level, const QString &systemDrive)
{
    return !systemDrive.isEmpty() && level.size() == 2 && level.at(1) == QLatin1Char(':')
           && level.compare(systemDrive.left(2), Qt::CaseInsensitive) == 0;
}

// "C$": the administrative share of the drive `systemDrive` ("C:"), also
// with the trailing dots and blanks Windows drops ("C$.", "C$ ").
bool isDriveShare(const QString &level, const QString &systemDrive)
{
    QString share = level;
    while (share.endsWith(QLatin1Char('.')) || share.endsWith(QLatin1Char(' ')))
        share.chop(1);
    return !systemDrive.isEmpty() && share.size() == 2 && share.at(1) == QLatin1Char('$')
           && share.at(0).toCaseFolded() == systemDrive.at(0).toCaseFolded();
}

// The levels of a root. Windows drops trailing blanks from a name, so a
// level of blanks alone is no level ("C:/ /" is "C:/").
QStringList rootLevels(const QString &path)
{
    QStringList parts = levels(path);
    parts.erase(std::remove_if(parts.begin(), parts.end(), [](const QString &p) { return p.trimmed().isEmpty(); }),
                parts.end());
    return parts;
}

// Slashed `path` names a share root: a server and a share, nothing below.
bool isShareRoot(const QString &path)
{
    return path.startsWith(QLatin1String("//")) && rootLevels(path).size() == 2;
}

} // namespace

namespace SafePath {

QString nameRefusal(const QString &name)
{
    if (name.trimmed().isEmpty())
        return kEmptyName;
    if (isDotName(name))
        return kDotName;
    if (std::any_of(name.cbegin(), name.cend(), PathUtil::isSeparator))
        return kSeparator;
    if (startsWithDrive(name))
        return kDrive;
    if (std::any_of(name.cbegin(), name.cend(), isForbiddenChar))
        return kForbiddenChar;
    if (isDeviceName(name))
        return kDevice;
    return QString();
}

bool isPlainName(const QString &name)
{
    return nameRefusal(name).isEmpty();
}

QString cleanName(const QString &text)
{
    const QString clean = cleanFileName(text);
    return isPlainName(clean) ? clean : QString();
}

QString cleanNameRefusal(const QString &text)
{
    if (!cleanName(text).isEmpty())
        return QString();
    if (text.trimmed().isEmpty())
        return kEmptyName;
    return isDeviceName(cleanFileName(text)) ? kDevice : kCleanedAway;
}

QString withoutSeparators(const QString &text)
{
    if (!std::any_of(text.cbegin(), text.cend(), PathUtil::isSeparator))
        return text;
    QString v = text;
    v.replace(QLatin1Char('/'), QLatin1Char('_'));
    v.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return v;
}

QString folderName(const QString &text)
{
    QString v = withoutSeparators(text);
    for (QChar &c : v) {
        if (isForbiddenChar(c))
            c = QLatin1Char('_');
    }
    if (isDotName(v))
        v.replace(QLatin1Char('.'), QLatin1Char('_'));
    else if (isDeviceName(v))
        v.prepend(QLatin1Char('_'));
    return v;
}

QString relativeRefusal(const QString &relative)
{
    const QStringList parts = levels(relative);
    if (parts.isEmpty())
        return kEmptyName;
    const QString text = relative.trimmed();
    if (!text.isEmpty() && PathUtil::isSeparator(text.at(0)))
        return kSeparator;
    for (const QString &part : parts) {
        const QString why = nameRefusal(part);
        if (!why.isEmpty())
            return why;
    }
    return QString();
}

QString join(const QString &folder, const QString &name)
{
    return isPlainName(name) ? PathUtil::join(folder, name) : QString();
}

QString rootRefusal(const QString &root, const PathUtil::PathReading &reading)
{
    const QString text = slashed(root);
    if (text.isEmpty())
        return kEmptyRoot;
    const QStringList parts = rootLevels(text);
    // A leading pair of separators names a server and a share below it; on
    // Windows "E:" and a separator a drive; otherwise only a leading
    // separator makes a path absolute.
    const bool share = text.startsWith(QLatin1String("//"));
    const bool drive = !share && reading.drives && startsWithDrive(text);
    const bool absolute = share || (drive ? text.size() > 2 && text.at(2) == QLatin1Char('/')
                                          : text.startsWith(QLatin1Char('/')));
    if (!absolute)
        return kRelativeRoot;
    if (std::any_of(parts.cbegin(), parts.cend(), isDotName))
        return kDotLevel;
    if (share) {
        if (parts.isEmpty())
            return kTopRoot;
        // "\\?\C:\" is Windows' way to name a drive or any path, no share.
        if (parts.first() == QLatin1String("?"))
            return kDevicePath;
        if (parts.size() == 1)
            return kNoShare;
        if (parts.size() == 2 && isDriveShare(parts.at(1), reading.systemDrive))
            return kSystemDrive;
        return QString();
    }
    if (drive)
        return parts.size() == 1 && isDrive(parts.first(), reading.systemDrive) ? kSystemDrive : QString();
    return parts.isEmpty() ? kTopRoot : QString();
}

QString rootRefusal(const QString &root)
{
    return rootRefusal(root, PathUtil::hostReading());
}

bool hasDotLevel(const QString &path)
{
    const QStringList parts = levels(path);
    return std::any_of(parts.cbegin(), parts.cend(), isDotName);
}

bool isUsableRoot(const QString &root)
{
    return rootRefusal(root).isEmpty();
}

QString subFolderRefusal(const QString &folder, const PathUtil::PathReading &reading)
{
    const QString why = rootRefusal(folder, reading);
    QString text = slashed(folder);
    if (!why.isEmpty() || isShareRoot(text))
        return why;
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return rootRefusal(text.left(text.lastIndexOf(QLatin1Char('/')) + 1), reading);
}

QString subFolderRefusal(const QString &folder)
{
    return subFolderRefusal(folder, PathUtil::hostReading());
}

namespace {

// `path` with each level as Windows reads it: its trailing dots and blanks
// dropped ("2023-05." and "2023-05 " name "2023-05"); "." and ".." levels
// stay as they are.
QString windowsLevels(const QString &path)
{
    QStringList parts = path.split(QLatin1Char('/'));
    for (QString &part : parts) {
        if (isDotName(part))
            continue;
        while (part.endsWith(QLatin1Char('.')) || part.endsWith(QLatin1Char(' ')))
            part.chop(1);
    }
    return parts.join(QLatin1Char('/'));
}

// `path` as isBelow compares it: one separator, each level as Windows reads
// it, "." and ".." folded, and a trailing separator, so that "photos" never
// holds "photosX".
QString compared(const QString &path)
{
    QString p = QDir::cleanPath(windowsLevels(slashed(path)));
    if (!p.isEmpty() && !p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}

} // namespace

bool isBelow(const QString &path, const QString &root, Qt::CaseSensitivity cs)
{
    const QString r = compared(root);
    const QString p = compared(path);
    return !r.isEmpty() && p.size() > r.size() && p.startsWith(r, cs);
}

QString pathBelow(const QString &path, const QString &root, Qt::CaseSensitivity cs)
{
    const QString r = compared(root);
    const QString p = compared(path);
    if (r.isEmpty() || p.size() <= r.size() || !p.startsWith(r, cs))
        return QString();
    QString below = p.mid(r.size());
    while (below.endsWith(QLatin1Char('/')))
        below.chop(1);
    return below;
}

bool isWithin(const QString &path, const QString &root, Qt::CaseSensitivity cs)
{
    const QString r = compared(root);
    return !r.isEmpty() && compared(path).startsWith(r, cs);
}

QString resolvedFolder(const QString &path)
{
    const QString found = PathUtil::findExisting(path);
    if (found.isEmpty())
        return QString();
    const QFileInfo info(found);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

bool isRealFolderBelow(const QString &folder, const QString &root)
{
    QString r = QDir::cleanPath(root);
    const QString f = QDir::cleanPath(folder);
    if (r.isEmpty() || f.isEmpty())
        return false;
    if (!r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    return f.size() > r.size() && f.startsWith(r);
}

} // namespace SafePath
