// What a store cut short leaves behind: its temporary files, and the empty
// file a placement cut short between its claim and its rename leaves under a
// name, taken away by a later run once nobody can be writing them any more.

#include "photostore.h"

#include "emptyleftovers.h"
#include "serviceslog.h"
#include "storetemporaries.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

int PhotoStore::removeLeftovers(qint64 minAgeSecs) const
{
    if (m_options.tree.serverFolder().isEmpty())
        return 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Nobody's: made by a process of this computer that has ended, or made
    // long enough ago (by another computer, or by an earlier version).
    const auto isLeftover = [&now, minAgeSecs](const QFileInfo &file) {
        if (!isTemporaryName(file.fileName()) || file.isSymLink() || StoreTemporaries::isHeld(file.fileName()))
            return false;
        if (StoreTemporaries::ownerGone(file.fileName()))
            return true;
        const qint64 made = StoreTemporaries::madeAt(file.fileName());
        if (made >= 0)
            return now.toSecsSinceEpoch() - made >= minAgeSecs;
        return file.lastModified().toUTC() < now.addSecs(-minAgeSecs);
    };
    int removed = 0;
    for (const QString &folder : temporaryFolders()) {
        // One listing: the store's ".part" files, what the copy into one of
        // them writes first (".part" and a random ending) when it is cut
        // short, and beside them the files of the folder.
        const QFileInfoList files = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System);
        if (!EmptyLeftovers::mayHold(files))
            continue;
        // A placement in the making has its temporary in the folder until it
        // has taken its name: where every temporary is nobody's, so is an
        // empty file under a name. Elsewhere an empty file goes once nobody
        // has written it for as long as a temporary is kept (a placement of
        // another computer may be about to rename onto it).
        const bool noneInTheMaking = std::all_of(files.cbegin(), files.cend(), [&](const QFileInfo &file) {
            return !isTemporaryName(file.fileName()) || isLeftover(file);
        });
        // The empty files under names go first, each only while it is empty.
        // While one stays, so do the temporaries: they tell the listings
        // that it is none of the order's files.
        bool emptyStays = false;
        for (const QFileInfo &file : files) {
            if (file.isHidden() || !EmptyLeftovers::isOne(file))
                continue;
            if (!noneInTheMaking && file.lastModified().toUTC() >= now.addSecs(-minAgeSecs)) {
                emptyStays = true;
                continue;
            }
            if (removeEmpty(folder, file.fileName()))
                ++removed;
            else
                emptyStays = emptyStays || EmptyLeftovers::isOne(QFileInfo(file.absoluteFilePath()));
        }
        for (const QFileInfo &file : files) {
            if (emptyStays || !isLeftover(file))
                continue;
            if (QFile::remove(file.absoluteFilePath())) {
                qCDebug(lcServices) << "removed a leftover of an earlier import:" << file.absoluteFilePath();
                ++removed;
            }
        }
    }
    return removed;
}
