// What a store cut short leaves behind: its temporary files, taken away
// by a later run once nobody can be writing them any more.

#include "photostore.h"

#include "serviceslog.h"
#include "storetemporaries.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

int PhotoStore::removeLeftovers(qint64 minAgeSecs) const
{
    if (m_options.tree.serverFolder().isEmpty())
        return 0;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto isLeftover = [&now, minAgeSecs](const QFileInfo &file) {
        if (!isTemporaryName(file.fileName()) || file.isSymLink() || StoreTemporaries::isHeld(file.fileName()))
            return false;
        const qint64 made = StoreTemporaries::madeAt(file.fileName());
        if (made >= 0)
            return now.toSecsSinceEpoch() - made >= minAgeSecs;
        return file.lastModified().toUTC() < now.addSecs(-minAgeSecs);
    };
    int removed = 0;
    for (const QString &folder : temporaryFolders()) {
        // The store's own ".part" files, and what the copy into one of them
        // writes first (".part" and a random ending) when it is cut short.
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral(".storing-*")}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &file : files) {
            if (!isLeftover(file))
                continue;
            if (QFile::remove(file.absoluteFilePath())) {
                qCDebug(lcServices) << "removed a leftover of an earlier import:" << file.absoluteFilePath();
                ++removed;
            }
        }
    }
    return removed;
}
