#ifndef SORTINGNAMES_H
#define SORTINGNAMES_H

#include <QString>

// Names that sorting runs build from back-end texts. Those texts end up as
// folder names on the studio's shares, so they must never add a folder level
// or climb out of the save root; names that are already clean stay unchanged.
namespace SortingNames {

// The product-name cleaner of the goods reply: trims, then removes \ / : * ？ ?
// " ' “ ” ‘ ’ < 《 > 》 | and every pair of consecutive blanks, in that order.
QString removeSpecialChars(QString text);

// One back-end value inside a folder name: every '/' and '\' becomes '_'
// (SafePath::withoutSeparators).
QString safeText(const QString &value);

// One whole folder name (SafePath::folderName): a name that the file system
// would read as "." or ".." (only dots and blanks, Windows drops trailing
// dots and blanks) gets its dots replaced by '_', one that starts with a
// drive its colon, a Windows device name a '_' in front. Any other name is
// returned unchanged.
QString safeComponent(const QString &name);

// A photo name from the back end that may be joined below a folder: one
// plain name (SafePath::isPlainName).
bool isSafePhotoName(const QString &name);

} // namespace SortingNames

#endif // SORTINGNAMES_H
