#ifndef SINGLEIMPORTLISTING_H
#define SINGLEIMPORTLISTING_H

#include "singleimportkind.h"
#include "singleimportnames.h"

#include <QString>
#include <QStringList>

// What the single-order import window shows of an order folder: whether it
// is there, the photos of one kind and the icons that stand for them. The
// folder lies on the server, where every look is a round trip: it is read in
// one piece on the window's folder pool, each folder listed once, and the
// window fills its list from the answer.
namespace SingleImportListing {

struct Listing
{
    bool exists = true;  // the order folder is there (asked only when wanted)
    SingleImportNames::KindFolderListing photos;  // the kind's folder
    bool hasIcons = false;  // the kind's icon folder is there
    QStringList icons;  // the icons of photos of the kind's folder, by name, as paths
};

// Reads `orderFolder` (ending with its separator) for `kind`; with
// `askExists` the folder itself is looked for first, and nothing more is
// read when it is not there.
Listing read(const QString &orderFolder, const SingleImportKind &kind, bool askExists);

} // namespace SingleImportListing

#endif // SINGLEIMPORTLISTING_H
