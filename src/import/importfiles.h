#ifndef IMPORTFILES_H
#define IMPORTFILES_H

#include <QString>
#include <QStringList>

// Small file rules shared by the import steps so that re-importing a file is
// harmless and a different file never takes the place of one already there.
namespace ImportFiles {

// Sub-folders of the order folder (each ending in "/") that one import type
// writes: the stored file and its 2250-, 1000- and 200-pixel thumbnails
// (no thumbnails for videos).
struct TypeFolders
{
    QString store;
    QString thumb2250;
    QString thumb1000;
    QString thumb200;
};
TypeFolders foldersOf(int importType);

// True when both files exist and hold the same bytes (sizes first, then a
// streamed comparison).
bool sameContent(const QString &a, const QString &b);

// Copies src to dst without replacing anything. When dst already holds the
// same bytes the copy counts as done; when it holds other bytes the copy
// fails and dst stays. Missing folders of dst are created.
bool copyKeepingExisting(const QString &src, const QString &dst);

// The first name "<base>(n)<ext>" (n = 1, 2, ...) that is free in every one
// of `folders` (each ending in "/"), whatever the letter case. `name` is split at its last dot.
QString freeNumberedName(const QString &name, const QStringList &folders);

} // namespace ImportFiles

#endif // IMPORTFILES_H
