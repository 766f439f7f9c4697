#include "importcounts.h"

#include "countedfolder.h"
#include "importkind.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "platform.h"

#include <QStringList>

namespace {

const QStringList kVideoFilters = {QStringLiteral("*.mp4"), QStringLiteral("*.avi"), QStringLiteral("*.m4v"),
                                   QStringLiteral("*.wmv")};

// One listing of the folder, without a store's files in the making; a
// folder gone from a root that is the share it was holds nothing.
ImportCounts::Count countEntries(const QString &dir, const QStringList &filters)
{
    const CountedFolder::Listing listing = CountedFolder::list(dir, filters);
    return {listing.entries.size(), listing.unreadable};
}

} // namespace

namespace ImportCounts {

Count jpgFiles(const QString &dir)
{
    return countEntries(dir, {QStringLiteral("*.jpg"), QStringLiteral("*.JPG")});
}

Count videoFiles(const QString &dir)
{
    return countEntries(dir, kVideoFilters);
}

Count server(const QString &serverFolder, ImportKind type)
{
    const QString folder = PathUtil::withSeparator(serverFolder);
    if (folder.isEmpty() || type == ImportKind::N8Dir)
        return {};
    const QString store = folder + OrderFolderTree::foldersOf(type).store;
    return ImportKinds::isVideo(type) ? videoFiles(store) : jpgFiles(store);
}

// Photos have their backup copies in "照片/"; finished photos are counted in
// the backup's "成品/" as the back end expects, though nothing is written there.
Count backup(const QString &backupFolder, ImportKind type)
{
    const QString folder = PathUtil::withSeparator(backupFolder);
    if (folder.isEmpty() || (type != ImportKind::Photos && type != ImportKind::Finished))
        return {};
    return jpgFiles(folder + OrderFolderTree::foldersOf(type).store);
}

int selected(const QString &serverFolder, ImportKind type)
{
    const QString path = PathUtil::withSeparator(serverFolder);
    if (path.isEmpty())
        return -1;
    const auto orNone = [](const Count &count) { return count.isKnown() ? count.files : -1; };
    if (ImportKinds::isVideo(type)) {
        const QString folder = path + OrderFolderTree::foldersOf(type).store;
        if (Platform::lookAtFolder(PathUtil::normalize(folder)) != Platform::FolderLook::Listable)
            return -1;
        return orNone(videoFiles(folder));
    }
    if (!ImportKinds::isPicture(type))
        return -1;
    // An image type counts its folder once the tree has its thumbnail folder.
    const OrderFolderTree::KindFolders folders = OrderFolderTree::foldersOf(type);
    if (Platform::lookAtFolder(PathUtil::normalize(path + folders.thumb1000)) != Platform::FolderLook::Listable)
        return -1;
    return orNone(countEntries(path + folders.store, OrderFolderTree::photoNameFilters()));
}

Counts of(const QString &serverFolder, const QString &backupFolder, ImportKind type)
{
    Counts counts;
    const Count server = ImportCounts::server(serverFolder, type);
    const Count backup = server.isKnown() ? ImportCounts::backup(backupFolder, type) : Count();
    counts.unreadable = !server.isKnown() ? server.unreadable : backup.unreadable;
    if (!counts.isKnown())
        return counts;
    counts.server = server.files;
    counts.backup = backup.files;
    counts.selected = selected(serverFolder, type);
    return counts;
}

} // namespace ImportCounts
