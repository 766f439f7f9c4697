#include "placedphotos.h"

#include "orderfoldertree.h"
#include "pathutil.h"

#include <QFileInfo>
#include <QSet>

namespace PlacedPhotos {

namespace {

QSet<QString> namesIn(const QString &folder)
{
    QSet<QString> names;
    if (folder.isEmpty())
        return names;
    for (const QFileInfo &entry : OrderFolderTree::countedEntries(PathUtil::normalize(folder), {}, QDir::Hidden))
        names.insert(entry.fileName().toLower());
    return names;
}

} // namespace

QStringList of(const PhotoStore::Result &result)
{
    if (!result.stored() || (!result.serverAdded && !result.backupAdded))
        return {};
    return {result.serverAdded ? QFileInfo(result.serverPath).fileName() : QString(),
            result.backupAdded ? QFileInfo(result.backupPath).fileName() : QString()};
}

StillThere stillThere(const QList<QStringList> &photos, const QString &serverFolder, const QString &backupFolder)
{
    StillThere there;
    const QSet<QString> server = namesIn(serverFolder);
    const QSet<QString> backup = namesIn(backupFolder);
    for (const QStringList &photo : photos) {
        const QString name = photo.value(0);
        if (!name.isEmpty() && server.contains(name.toLower())) {
            ++there.server;
            there.serverNames << name;
        }
        const QString backupName = photo.value(1);
        if (!backupName.isEmpty() && backup.contains(backupName.toLower()))
            ++there.backup;
    }
    return there;
}

} // namespace PlacedPhotos
