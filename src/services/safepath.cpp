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
const QString kCleanedAway = QStringLiteral("名称去掉特殊字符后为空");
const QString kEmptyRoot = QStringLiteral("路径为空");
const QString kRelativeRoot = QStringLiteral("路径不是完整路径");
const QString kDotLevel = QStringLiteral("路径含有“.”或“..”");
const QString kTopRoot = QStringLiteral("路径是根目录");

bool isSeparator(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\');
}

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

} // namespace

namespace SafePath {

QString nameRefusal(const QString &name)
{
    if (name.trimmed().isEmpty())
        return kEmptyName;
    if (isDotName(name))
        return kDotName;
    if (std::any_of(name.cbegin(), name.cend(), isSeparator))
        return kSeparator;
    if (startsWithDrive(name))
        return kDrive;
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
    return text.trimmed().isEmpty() ? kEmptyName : kCleanedAway;
}

QString withoutSeparators(const QString &text)
{
    if (!std::any_of(text.cbegin(), text.cend(), isSeparator))
        return text;
    QString v = text;
    v.replace(QLatin1Char('/'), QLatin1Char('_'));
    v.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return v;
}

QString folderName(const QString &text)
{
    QString v = withoutSeparators(text);
    if (isDotName(v))
        v.replace(QLatin1Char('.'), QLatin1Char('_'));
    else if (startsWithDrive(v))
        v[1] = QLatin1Char('_');
    return v;
}

QString relativeRefusal(const QString &relative)
{
    const QStringList parts = levels(relative);
    if (parts.isEmpty())
        return kEmptyName;
    const QString text = relative.trimmed();
    if (!text.isEmpty() && isSeparator(text.at(0)))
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

QString rootRefusal(const QString &root, RootKind kind)
{
    const QString local = PathUtil::normalize(root.trimmed());
    if (local.isEmpty())
        return kEmptyRoot;
    const QString text = slashed(root);
    const bool network = text.startsWith(QLatin1String("//"));
    if (!network && QDir::isRelativePath(local))
        return kRelativeRoot;
    if (hasDotLevel(root))
        return kDotLevel;
    const QStringList parts = levels(root);
    if (kind == RootKind::ShareAllowed) {
        const bool driveRoot = parts.size() == 1 && parts.first().size() == 2 && startsWithDrive(parts.first())
                               && text.size() > 2;
        if ((network && parts.size() >= 2) || driveRoot)
            return QString();
    }
    return PathUtil::isDeletableFolderPath(local) ? QString() : kTopRoot;
}

bool hasDotLevel(const QString &path)
{
    const QStringList parts = levels(path);
    return std::any_of(parts.cbegin(), parts.cend(), isDotName);
}

bool isUsableRoot(const QString &root, RootKind kind)
{
    return rootRefusal(root, kind).isEmpty();
}

bool isBelow(const QString &path, const QString &root, Qt::CaseSensitivity cs)
{
    QString r = QDir::cleanPath(slashed(root));
    if (r.isEmpty())
        return false;
    if (!r.endsWith(QLatin1Char('/')))
        r += QLatin1Char('/');
    const QString p = QDir::cleanPath(slashed(path));
    return p.size() > r.size() && p.startsWith(r, cs);
}

QString resolvedFolder(const QString &path)
{
    const QString found = PathUtil::findExisting(path);
    if (found.isEmpty())
        return QString();
    const QFileInfo info(found);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

} // namespace SafePath
