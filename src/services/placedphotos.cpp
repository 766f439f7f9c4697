#include "placedphotos.h"

#include "orderfoldertree.h"
#include "pathutil.h"
#include "platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <optional>

namespace PlacedPhotos {

namespace {

// A folder that is not there holds nothing only when the folder above it
// can be listed: the order's folder was removed. A share that is not
// connected has no folder at all, up to its root.
bool knownGone(const QString &folder)
{
    QString path = QDir::cleanPath(folder);
    for (QString above = QFileInfo(path).path(); above != path; above = QFileInfo(path).path()) {
        path = above;
        switch (Platform::lookAtFolder(path)) {
        case Platform::FolderLook::Listable:
            return true;
        case Platform::FolderLook::Unreadable:
            return false;
        case Platform::FolderLook::Missing:
            break;
        }
    }
    return false;
}

// The names `folder` holds (lower case); none known when it cannot be read.
std::optional<QSet<QString>> namesIn(const QString &folder)
{
    QSet<QString> names;
    if (folder.isEmpty())
        return names;
    const QString path = PathUtil::normalize(folder);
    switch (Platform::lookAtFolder(path)) {
    case Platform::FolderLook::Unreadable:
        return std::nullopt;
    case Platform::FolderLook::Missing:
        if (knownGone(path))
            return names;
        return std::nullopt;
    case Platform::FolderLook::Listable:
        break;
    }
    for (const QFileInfo &entry : OrderFolderTree::countedEntries(path, {}, QDir::Hidden))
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
    const std::optional<QSet<QString>> serverNames = namesIn(serverFolder);
    if (!serverNames) {
        there.unreadable = serverFolder;
        return there;
    }
    const std::optional<QSet<QString>> backupNames = namesIn(backupFolder);
    if (!backupNames) {
        there.unreadable = backupFolder;
        return there;
    }
    const QSet<QString> &server = *serverNames;
    const QSet<QString> &backup = *backupNames;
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
