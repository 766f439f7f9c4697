#include "countedfolder.h"

#include "orderfoldertree.h"
#include "pathutil.h"
#include "platform.h"

#include <QFileInfo>
#include <QJsonObject>

namespace {

QString cleaned(const QString &path)
{
    return QDir::cleanPath(PathUtil::normalize(path));
}

// Whether `path` lies inside `root`, below it (the root itself is not).
bool isInside(const QString &path, const QString &root)
{
    if (root.isEmpty())
        return false;
    const QString base = root.endsWith(QLatin1Char('/')) ? root : root + QLatin1Char('/');
    // The file servers match names in any letter case.
    return path.size() > base.size() && path.startsWith(base, Qt::CaseInsensitive);
}

// The folder is not there: the order's folder was removed only where a
// folder above it inside the root can be listed, and the root is the share
// it was. The walk never leaves the root.
bool knownGone(const QString &folder, const ShareRoot &root)
{
    QString path = folder;
    while (isInside(path, root.path)) {
        path = QFileInfo(path).path();
        switch (Platform::lookAtFolder(path)) {
        case Platform::FolderLook::Listable:
            return root.isTheShare();
        case Platform::FolderLook::Unreadable:
            return false;
        case Platform::FolderLook::Missing:
            break;
        }
    }
    return false;
}

} // namespace

ShareRoot ShareRoot::of(const QString &orderFolder)
{
    ShareRoot root;
    root.path = OrderFolderTree::rootOf(orderFolder);
    if (!root.path.isEmpty())
        root.id = Platform::fileId(root.path).text();
    return root;
}

bool ShareRoot::isTheShare() const
{
    if (path.isEmpty())
        return false;
    if (!id.isEmpty())
        return Platform::fileId(path) == Platform::FileId::fromText(id);
    const Platform::FolderListing listing = Platform::listFolder(path);
    return listing.isWhole() && !listing.entries.isEmpty();
}

QJsonValue ShareRoot::toJson() const
{
    return QJsonObject{{QStringLiteral("path"), path}, {QStringLiteral("id"), id}};
}

ShareRoot ShareRoot::fromJson(const QJsonValue &value)
{
    const QJsonObject object = value.toObject();
    return {object.value(QStringLiteral("path")).toString(), object.value(QStringLiteral("id")).toString()};
}

namespace CountedFolder {

Listing list(const QString &folder, const QStringList &nameFilters, QDir::Filters shown, const ShareRoot &root)
{
    Listing listing;
    if (folder.trimmed().isEmpty())
        return listing;
    const QString path = cleaned(folder);
    const ShareRoot kept = root.isEmpty() ? ShareRoot{OrderFolderTree::rootOf(QFileInfo(path).path()), QString()}
                                          : ShareRoot{cleaned(root.path), root.id};
    listing.unreadable = folder;
    // Nothing at or above the root kept is an order's folder.
    if (!root.isEmpty() && !isInside(path, kept.path))
        return listing;
    OrderFolderTree::Counted counted = OrderFolderTree::countedListing(path, nameFilters, shown);
    switch (counted.look) {
    case Platform::FolderLook::Unreadable:
        return listing;
    case Platform::FolderLook::Missing:
        if (!knownGone(path, kept))
            return listing;
        break;
    case Platform::FolderLook::Listable:
        // Another share mounted in its place could hold a folder of that
        // name too; a root kept without its identity is not asked again.
        if (!kept.id.isEmpty() && !kept.isTheShare())
            return listing;
        listing.entries = std::move(counted.entries);
        break;
    }
    listing.unreadable.clear();
    return listing;
}

} // namespace CountedFolder
