// What a store cut short leaves behind: its temporary files, taken away
// by a later run once nobody can be writing them any more.

#include "photostore.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>

int PhotoStore::removeLeftovers(qint64 minAgeSecs) const
{
    if (m_options.tree.serverFolder().isEmpty())
        return 0;
    const QDateTime before = QDateTime::currentDateTimeUtc().addSecs(-minAgeSecs);
    int removed = 0;
    for (const QString &folder : temporaryFolders()) {
        // The store's own ".part" files, and what the copy into one of them
        // writes first (".part" and a random ending) when it is cut short.
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral(".storing-*")}, QDir::Files | QDir::Hidden | QDir::System);
        for (const QFileInfo &file : files) {
            if (!isTemporaryName(file.fileName()) || file.isSymLink() || file.lastModified().toUTC() >= before)
                continue;
            if (QFile::remove(file.absoluteFilePath())) {
                qDebug() << "removed a leftover of an earlier import:" << file.absoluteFilePath();
                ++removed;
            }
        }
    }
    return removed;
}
