#include "singleimportlisting.h"

#include "fileoperation.h"
#include "orderfoldertree.h"
#include "pathutil.h"

#include <QDir>

namespace SingleImportListing {

Listing read(const QString &orderFolder, const SingleImportKind &kind, bool askExists)
{
    Listing listing;
    if (askExists && !FileOperation::isDirExist(orderFolder)) {
        listing.exists = false;
        return listing;
    }
    const QString iconFolder = orderFolder + kind.iconFolder;
    listing.photos = SingleImportNames::listKindFolder(orderFolder + kind.folder);
    // The listing of a missing folder fails: that is the answer to whether
    // it is there, without asking first. An icon that is an empty file (a
    // placement cut short left it) is none.
    const QString icons = PathUtil::normalize(iconFolder);
    const QFileInfoList entries = OrderFolderTree::countedEntries(icons, {}, QDir::Files);
    listing.hasIcons = !entries.isEmpty() || QDir(icons).exists();
    for (const QFileInfo &entry : entries) {
        const QString name = entry.fileName();
        if (listing.photos.files.contains(name.toLower()))
            listing.icons << iconFolder + QLatin1Char('/') + name;
    }
    return listing;
}

} // namespace SingleImportListing
