#include "singleimportlisting.h"

#include "fileoperation.h"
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
    // it is there, without asking first.
    QDir icons(PathUtil::normalize(iconFolder));
    const QStringList names = icons.entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    listing.hasIcons = !names.isEmpty() || icons.exists();
    for (const QString &name : names) {
        if (listing.photos.files.contains(name.toLower()))
            listing.icons << iconFolder + QLatin1Char('/') + name;
    }
    return listing;
}

} // namespace SingleImportListing
