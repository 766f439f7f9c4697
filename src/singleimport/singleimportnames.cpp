#include "singleimportnames.h"

#include "countedfolder.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "safepath.h"

#include <QDir>

#include <algorithm>

namespace SingleImportNames {

namespace {

// The files of a folder as the order counts them (OrderFolderTree): one
// listing, without hidden ones, a store's files in the making and the empty
// file a placement cut short leaves under a name. Name filters ignore letter
// case: "*.jpg" lists "a.JPG" and "b.jpg" alike.
QStringList countedFiles(const QString &folder, const QStringList &nameFilters)
{
    QStringList names;
    if (folder.isEmpty())
        return names;
    for (const QFileInfo &entry : OrderFolderTree::countedEntries(PathUtil::normalize(folder), nameFilters, QDir::Files))
        names << entry.fileName();
    return names;
}

QStringList jpgFilesAnyCase(const QString &folder)
{
    return countedFiles(folder, {QStringLiteral("*.jpg")});
}

} // namespace

QString orderPrefix(const QString &shotDate)
{
    const QStringList parts = shotDate.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return QString();
    return QString::number(parts.at(1).toInt()) + parts.at(2);
}

int photoNumber(const QFileInfo &file)
{
    const QString base = file.fileName().section(QLatin1Char('.'), 0, 0);
    const QString last = base.section(QLatin1Char('-'), -1);
    if (base.contains(QLatin1Char('-')) && last.size() > 3
        && std::all_of(last.begin(), last.end(), [](QChar c) { return c.isDigit(); }))
        return last.toInt();
    return base.right(3).toInt();
}

int highestNumber(const QString &folder, int *count)
{
    int highest = 0;
    const QStringList names = jpgFilesAnyCase(folder);
    for (const QString &name : names)
        highest = std::max(highest, photoNumber(QFileInfo(name)));
    if (count)
        *count = names.size();
    return highest;
}

int countJpgFiles(const QString &folder)
{
    return jpgFilesAnyCase(folder).size();
}

std::optional<int> countedJpgFiles(const QString &folder)
{
    if (folder.isEmpty())
        return 0;
    const CountedFolder::Listing listing =
        CountedFolder::list(PathUtil::normalize(folder), {QStringLiteral("*.jpg")}, QDir::Files);
    if (!listing.isKnown())
        return std::nullopt;
    return listing.entries.size();
}

KindFolderListing listKindFolder(const QString &folder)
{
    KindFolderListing listing;
    const QStringList names = countedFiles(folder, {});
    listing.files.reserve(names.size());
    for (const QString &name : names) {
        listing.files.insert(name.toLower());
        if (!name.endsWith(QLatin1String(".jpg"), Qt::CaseInsensitive))
            continue;
        ++listing.jpgCount;
        if (listing.firstJpg.isEmpty() || name.compare(listing.firstJpg, Qt::CaseInsensitive) < 0)
            listing.firstJpg = name;
    }
    return listing;
}

QString runningNumber(int n)
{
    if (n < 10)
        return QStringLiteral("00") + QString::number(n);
    if (n < 100)
        return QStringLiteral("0") + QString::number(n);
    return QString::number(n);
}

QString nameInfix(const QString &appendName)
{
    return appendName.isEmpty() ? QStringLiteral("-") : QLatin1Char('-') + appendName + QLatin1Char('-');
}

QString photoName(const QString &prefix, const QString &orderNumber, const QString &infix, int n)
{
    return prefix + orderNumber + infix + runningNumber(n) + QStringLiteral(".jpg");
}

bool folderAppendName(const QString &orderFolder, const QString &serviceTimes, QString *appendName)
{
    QString folder = PathUtil::normalize(orderFolder);
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\')))
        folder.chop(1);
    const QString name = folder.section(QLatin1Char('/'), -1).section(QLatin1Char('\\'), -1);
    const QStringList parts = name.split(QLatin1Char('-'));
    if (parts.size() != 2 || (!serviceTimes.isEmpty() && parts.at(1) == serviceTimes))
        return false;
    *appendName = parts.at(1);
    return true;
}

bool photoAppendName(const QString &photoName, QString *appendName)
{
    const QStringList parts = photoName.split(QLatin1Char('-'));
    if (parts.size() != 3)
        return false;
    *appendName = parts.at(1);
    return true;
}

QString withoutDashes(QString text)
{
    return text.remove(QLatin1Char('-'));
}

QString orderFolderRelative(const QString &shotDate, const QString &prefix, const QString &orderNumber,
                            const QString &appendName, const QString &serviceTimes, QString *refusal)
{
    const QString suffix = appendName.isEmpty() ? serviceTimes : appendName + QLatin1Char('-') + serviceTimes;
    const QString relative = OrderFolderTree::relativePath(shotDate, prefix + orderNumber, suffix, refusal);
    if (relative.isEmpty() || !SafePath::cleanName(orderNumber.trimmed()).isEmpty())
        return relative;
    if (refusal)
        *refusal = QStringLiteral("订单文件夹名称不可用：") + SafePath::cleanNameRefusal(orderNumber);
    return QString();
}

QString timeText(const QTime &t)
{
    return QStringLiteral("%1:%2:%3:%4").arg(t.hour()).arg(t.minute()).arg(t.second()).arg(t.msec());
}

} // namespace SingleImportNames
