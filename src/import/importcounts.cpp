#include "importcounts.h"

#include "importkind.h"
#include "orderfoldertree.h"
#include "pathutil.h"

#include <QDir>
#include <QStringList>

namespace {

const QStringList kVideoFilters = {QStringLiteral("*.mp4"), QStringLiteral("*.avi"), QStringLiteral("*.m4v"),
                                   QStringLiteral("*.wmv")};

// One listing of the folder, without a store's files in the making; a
// missing folder holds nothing.
int countEntries(const QString &dir, const QStringList &filters)
{
    return OrderFolderTree::countedEntries(PathUtil::normalize(dir), filters).size();
}

} // namespace

namespace ImportCounts {

int jpgFiles(const QString &dir)
{
    return countEntries(dir, {QStringLiteral("*.jpg"), QStringLiteral("*.JPG")});
}

int videoFiles(const QString &dir)
{
    return countEntries(dir, kVideoFilters);
}

int server(const QString &serverFolder, ImportKind type)
{
    const QString folder = PathUtil::withSeparator(serverFolder);
    if (folder.isEmpty() || type == ImportKind::N8Dir)
        return 0;
    const QString store = folder + OrderFolderTree::foldersOf(type).store;
    return ImportKinds::isVideo(type) ? videoFiles(store) : jpgFiles(store);
}

// Photos have their backup copies in "照片/"; finished photos are counted in
// the backup's "成品/" as the back end expects, though nothing is written there.
int backup(const QString &backupFolder, ImportKind type)
{
    const QString folder = PathUtil::withSeparator(backupFolder);
    if (folder.isEmpty() || (type != ImportKind::Photos && type != ImportKind::Finished))
        return 0;
    return jpgFiles(folder + OrderFolderTree::foldersOf(type).store);
}

int selected(const QString &serverFolder, ImportKind type)
{
    const QString path = PathUtil::withSeparator(serverFolder);
    if (path.isEmpty())
        return -1;
    if (ImportKinds::isVideo(type)) {
        const QString folder = path + OrderFolderTree::foldersOf(type).store;
        if (!QDir(PathUtil::normalize(folder)).exists())
            return -1;
        return videoFiles(folder);
    }
    if (!ImportKinds::isPicture(type))
        return -1;
    // An image type counts its folder once the tree has its thumbnail folder.
    const OrderFolderTree::KindFolders folders = OrderFolderTree::foldersOf(type);
    if (!QDir(PathUtil::normalize(path + folders.thumb1000)).exists())
        return -1;
    return countEntries(path + folders.store, OrderFolderTree::photoNameFilters());
}

Counts of(const QString &serverFolder, const QString &backupFolder, ImportKind type)
{
    Counts counts;
    counts.server = server(serverFolder, type);
    counts.backup = backup(backupFolder, type);
    counts.selected = selected(serverFolder, type);
    return counts;
}

} // namespace ImportCounts
