#ifndef ORDERFOLDERREMOVAL_H
#define ORDERFOLDERREMOVAL_H

#include <QString>

#include <functional>

// Removes one order's photo folder, on the calling thread: a deletion's
// pool, never a window's thread, as the folder lies on a share. Only a real
// order folder is ever removed: an empty, relative or root path (a row
// without a folder, a malformed reply) removes nothing, and a link goes as
// a link. True when the folder went; false when it is missing or some of it
// stayed. `moved` is called after each folder listed and each entry removed
// (FileOperation::removeDir).
namespace OrderFolderRemoval {
bool remove(const QString &folder, const std::function<void()> &moved = {});
}

#endif // ORDERFOLDERREMOVAL_H
