/*
 * Tells empty leftover files from an order's real ones in two steps: a cheap test of the listed
 * names, then a size test only where an unheld temporary was found.
 */
#include "emptyleftovers.h"

#include "storetemporaries.h"

#include <algorithm>

namespace {

bool isUnheldTemporary(const QString &fileName)
{
    return StoreTemporaries::isTemporaryName(fileName) && !StoreTemporaries::isHeld(fileName);
}

} // namespace

namespace EmptyLeftovers {

bool mayHold(const QStringList &names)
{
    return std::any_of(names.cbegin(), names.cend(), isUnheldTemporary);
}

bool mayHold(const QFileInfoList &entries)
{
    return std::any_of(entries.cbegin(), entries.cend(),
                       [](const QFileInfo &entry) { return isUnheldTemporary(entry.fileName()); });
}

bool isOne(const QFileInfo &entry)
{
    // The size comes last, so it is asked only of a file that is not itself a temporary.
    return !StoreTemporaries::isTemporaryName(entry.fileName()) && entry.isFile() && entry.size() == 0;
}

QStringList without(const QString &folder, QStringList names)
{
    // Without an unheld temporary the list comes back whole, even with an empty file in it.
    if (!mayHold(names))
        return names;
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&folder](const QString &name) { return isOne(QFileInfo(folder + name)); }),
                names.end());
    return names;
}

} // namespace EmptyLeftovers
