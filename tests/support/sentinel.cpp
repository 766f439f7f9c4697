/*
 * Plants known files in a folder and records everything below it as a map from relative path to
 * content. A later snapshot of the same folder is compared with the first to name each entry that
 * went, came or changed.
 */
#include "sentinel.h"

#include "filefixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QStringList>

Sentinel::Snapshot Sentinel::snapshot(const QString &root)
{
    Snapshot entries;
    // A missing root gives an empty map, so if the whole folder is removed, every planted entry is
    // reported as gone.
    if (!QFileInfo(root).isDir())
        return entries;
    // The iterator does not walk into linked folders: a link is one entry.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo info(path);
        const QString name = QDir(root).relativeFilePath(path);
        // Links are tested first, because isDir() follows a link and would take one to a folder
        // for the folder itself.
        if (info.isSymLink())
            entries.insert(name, "-> " + info.symLinkTarget().toUtf8());
        else if (info.isDir())
            entries.insert(name, "<dir>");
        else
            entries.insert(name, FileFixture::read(path));
    }
    return entries;
}

QString Sentinel::difference(const Snapshot &before, const Snapshot &after)
{
    QStringList lines;
    QSet<QString> names;
    for (auto it = before.cbegin(); it != before.cend(); ++it)
        names.insert(it.key());
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        names.insert(it.key());
    QStringList sorted = names.values();
    // A QSet has no fixed order; sorting keeps the report the same from run to run.
    sorted.sort();
    for (const QString &name : qAsConst(sorted)) {
        if (!after.contains(name))
            lines << QStringLiteral("gone: ") + name;
        else if (!before.contains(name))
            lines << QStringLiteral("new: ") + name;
        else if (before.value(name) != after.value(name))
            lines << QStringLiteral("changed: ") + name;
    }
    return lines.join(QLatin1Char('\n'));
}

Sentinel::Sentinel(const QString &folder)
    : m_folder(folder)
{
    FileFixture::write(folder + QStringLiteral("/keep.jpg"), "sentinel photo");
    FileFixture::write(folder + QStringLiteral("/照片/1.jpg"), "sentinel 1");
    FileFixture::write(folder + QStringLiteral("/x/deeper.txt"), "sentinel deeper");
    // Taken last, so the planted files count as the untouched state.
    m_before = snapshot(folder);
}
