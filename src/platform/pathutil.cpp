#include "pathutil.h"

#include "platform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
namespace {

// The entry of `dir` whose name equals `name` ignoring case; the smallest such
// name when there are several, so the answer never depends on the order of
// the listing. A photo folder holds thousands of entries, and no entry needs
// more than its name here.
QString matchIgnoringCase(const QString &dir, const QString &name)
{
    QString match;
    for (const QString &candidate : PathUtil::entryNames(dir)) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0 && (match.isEmpty() || candidate < match))
            match = candidate;
    }
    return match;
}

} // namespace
#endif

namespace {

// Runs of `sep` collapsed to one; a leading pair names a network share and
// stays.
QString collapsed(const QString &p, QChar sep)
{
    const bool share = p.size() >= 2 && p.at(0) == sep && p.at(1) == sep;
    QString out;
    out.reserve(p.size());
    for (const QChar c : p) {
        if (c == sep && out.endsWith(sep) && !(share && out.size() == 1))
            continue;
        out.append(c);
    }
    return out;
}

} // namespace

namespace PathUtil {

QString normalize(const QString &path)
{
    QString p = path;
#ifndef Q_OS_WIN
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const QChar sep = QLatin1Char('/');
#else
    const bool back = p.contains(QLatin1Char('\\')) && !p.contains(QLatin1Char('/'));
    const QChar sep = back ? QLatin1Char('\\') : QLatin1Char('/');
    if (!back)
        p.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
    return collapsed(p, sep);
}

QString readFolder(const QString &path)
{
    QString p = path.trimmed();
    if (p.isEmpty())
        return p;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // "E:" alone names the current folder of drive E, no folder of its own:
    // closed, it would become the drive's root.
    if (p.size() == 2 && p.at(1) == QLatin1Char(':'))
        return p;
    return withSeparator(collapsed(p, QLatin1Char('/')));
}

QString withSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

QString join(const QString &a, const QString &b)
{
    if (a.isEmpty())
        return normalize(b);
    if (b.isEmpty())
        return normalize(a);
    return normalize(a + QLatin1Char('/') + b);
}

QStringList entryNames(const QString &folder, bool *listed)
{
    // Read directly: a listing through QDir may ask each entry for its kind,
    // and takes a listing that breaks off for its end.
    const Platform::FolderListing listing = Platform::listFolder(folder);
    if (listed)
        *listed = listing.isWhole();
    return listing.names();
}

QString findExisting(const QString &path)
{
    const QString p = normalize(path);
    if (p.isEmpty())
        return QString();
    if (QFileInfo::exists(p))
        return p;
#ifdef Q_OS_WIN
    return QString();
#else
    const bool absolute = p.startsWith(QLatin1Char('/'));
    const bool trailing = p.endsWith(QLatin1Char('/'));
    const QStringList parts = p.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    QString current = absolute ? QStringLiteral("/") : QString();
    for (int i = 0; i < parts.size(); ++i) {
        const QString &part = parts.at(i);
        const QString exact = current.isEmpty() ? part
                              : (current.endsWith(QLatin1Char('/')) ? current + part : current + QLatin1Char('/') + part);
        if (QFileInfo::exists(exact)) {
            current = exact;
            continue;
        }
        const QString match = matchIgnoringCase(current.isEmpty() ? QStringLiteral(".") : current, part);
        if (match.isEmpty())
            return QString();
        current = current.isEmpty() ? match
                  : (current.endsWith(QLatin1Char('/')) ? current + match : current + QLatin1Char('/') + match);
    }
    if (trailing) {
        // A trailing separator names a folder only.
        if (!QFileInfo(current).isDir())
            return QString();
        if (!current.endsWith(QLatin1Char('/')))
            current += QLatin1Char('/');
    }
    return current;
#endif
}

bool isSameEntry(const QString &a, const QString &b)
{
    const QString ea = findExisting(a);
    const QString eb = findExisting(b);
    if (ea.isEmpty() || eb.isEmpty())
        return false;
    const QString ca = QFileInfo(ea).canonicalFilePath();
    const QString cb = QFileInfo(eb).canonicalFilePath();
#ifdef Q_OS_WIN
    return !ca.isEmpty() && ca.compare(cb, Qt::CaseInsensitive) == 0;
#else
    return !ca.isEmpty() && ca == cb;
#endif
}

bool isDeletableFolderPath(const QString &path)
{
    const QString p = normalize(path).trimmed();
    if (p.isEmpty())
        return false;
    if (QDir::isRelativePath(p))
        return false;
    const QString clean = QDir::cleanPath(p);
    if (QDir(clean).isRoot() || clean == QLatin1String("/"))
        return false;
    // A network path needs at least a server, a share and a folder below it.
    // (cleanPath folds the leading pair into one off Windows, so test the
    // normalized text.)
    if (p.startsWith(QLatin1String("//")) || p.startsWith(QLatin1String("\\\\"))) {
        const QString below = QDir::cleanPath(QDir::fromNativeSeparators(p.mid(2)));
        const QStringList parts = below.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (parts.size() < 3 || parts.first() == QLatin1String(".."))
            return false;
    }
    // Windows drive roots such as "D:" or "D:/".
    if (clean.size() <= 3 && clean.size() >= 2 && clean.at(1) == QLatin1Char(':'))
        return false;
    if (clean.contains(QLatin1String("/../")) || clean.endsWith(QLatin1String("/..")))
        return false;
    return true;
}

PathReading hostReading()
{
#ifdef Q_OS_WIN
    static const PathReading reading = [] {
        QString drive = qEnvironmentVariable("SystemDrive").trimmed();
        if (drive.size() < 2 || drive.at(1) != QLatin1Char(':'))
            drive = QDir::rootPath();
        return PathReading{true, drive.left(2).toUpper()};
    }();
    return reading;
#else
    return PathReading();
#endif
}

} // namespace PathUtil
