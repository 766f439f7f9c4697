#ifndef EMPTYLEFTOVERS_H
#define EMPTYLEFTOVERS_H

#include <QFileInfo>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

// What a placement cut short leaves under a file's name. On a share with
// neither a no-replace rename nor hard links a placement claims the name by
// an empty file and then renames its temporary onto it
// (Platform::renameNoReplace); a program killed in between, or a power cut,
// leaves that empty file there, beside the temporary it never renamed. It is
// nobody's file: the order's listings never count, show or compare it, the
// next store of the name takes it, and the sweep for a store's leftovers
// removes it (PhotoStore).
//
// On a share each size is a round trip, and a photo folder holds thousands of
// files: a listing looks for such files only where it shows a store's
// temporary that no store of this process holds (one cut short, or another
// computer's at work), since every placement cut short there leaves one
// beside its empty file. Elsewhere this costs nothing.
namespace EmptyLeftovers {

// Whether a folder whose listing (every name, hidden ones too) gave these
// may hold such a file.
bool mayHold(const QStringList &names);
bool mayHold(const QFileInfoList &entries);

// Whether a listed entry is such a file, by its size: a round trip on a
// share unless the listing brought the size along (as on Windows).
bool isOne(const QFileInfo &entry);

// The names of a listing of `folder` (ending with its separator) without
// such files, each asked for its size only where the listing may hold one.
QStringList without(const QString &folder, QStringList names);

} // namespace EmptyLeftovers

#endif // EMPTYLEFTOVERS_H
