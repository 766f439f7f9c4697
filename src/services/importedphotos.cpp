#include "importedphotos.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "importkind.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "photostore.h"
#include "safepath.h"
#include "wholefile.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QImageReader>

namespace ImportedPhotos {

namespace {

// The folder and its thumbnail folders of an image type; none for the others.
QStringList typeFolders(ImportKind type)
{
    return ImportKinds::isPicture(type) ? OrderFolderTree::foldersOf(type).all() : QStringList();
}

// The kind whose photos the view shows for an import type: the types
// without thumbnails show the photos.
ImportKind shownKind(ImportKind importType)
{
    return ImportKinds::isPicture(importType) ? importType : ImportKind::Photos;
}

QString version(const QFileInfo &file)
{
    return QString::number(file.size()) + QLatin1Char(' ') + QString::number(file.lastModified().toMSecsSinceEpoch());
}

} // namespace

Listing list(const QString &orderFolder, ImportKind importType)
{
    // The folder comes from the back end: what is listed here may be deleted.
    if (!SafePath::isUsableRoot(orderFolder))
        return {};
    const OrderFolderTree::KindFolders folders = OrderFolderTree::foldersOf(shownKind(importType));
    const QString base = PathUtil::normalize(PathUtil::withSeparator(orderFolder));
    // The thumbnails by their names in lower case, as the shares match names.
    QHash<QString, QFileInfo> thumbnails;
    for (const QFileInfo &entry : QDir(base + folders.thumb200).entryInfoList(QDir::Files | QDir::Hidden)) {
        if (!PhotoStore::isTemporaryName(entry.fileName()))
            thumbnails.insert(entry.fileName().toLower(), entry);
    }
    // The photos as the order counts them (the same names, the same listing):
    // a store's temporary is none, nor to be deleted.
    Listing listing;
    const QFileInfoList photos =
        OrderFolderTree::countedEntries(base + folders.store, OrderFolderTree::photoNameFilters());
    for (const QFileInfo &photo : photos) {
        // A thumbnail or photo that is an empty file is none (a placement cut
        // short left it): its size, read for the version anyway, tells.
        const auto thumbnail = thumbnails.constFind(photo.fileName().toLower());
        const bool found = thumbnail != thumbnails.constEnd() && thumbnail->size() > 0;
        if (!found && photo.size() == 0)
            continue;
        const QFileInfo &shown = found ? *thumbnail : photo;
        const QString folder = found ? folders.thumb200 : folders.store;
        listing.paths << base + folder + shown.fileName();
        listing.versions << version(shown);
        if (!found)
            listing.withoutThumbnail << photo.fileName();
    }
    return listing;
}

QStringList writeMissingThumbnails(const QString &orderFolder, ImportKind importType,
                                   const std::function<bool()> &keepGoing)
{
    if (!SafePath::isUsableRoot(orderFolder))
        return {};
    PhotoStore::Options options;
    options.tree = OrderFolderTree(PathUtil::withSeparator(orderFolder), QString());
    options.kind = shownKind(importType);
    // Beside the view's icons: one encode at a time.
    options.parallelEncodes = false;
    return PhotoStore(options).writeMissingThumbnails(keepGoing);
}

QImage icon(const QString &file, int size)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return QImage();
    // Read in one piece: on a share each piece asked for is a round trip.
    QBuffer bytes;
    bytes.setData(in.readAll());
    bytes.open(QIODevice::ReadOnly);
    QImageReader reader(&bytes);
    // A photo stored as shot (it could not be turned) still says how it turns.
    reader.setAutoTransform(true);
    const QSize stored = reader.size();
    // A photo is decoded reduced (JPEG DCT scaling) to a little over the
    // icon's size; a thumbnail as it is.
    if (stored.isValid() && qMax(stored.width(), stored.height()) > 4 * size)
        reader.setScaledSize(stored.scaled(2 * size, 2 * size, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return image;
    return ImageOperation::getSquareImage(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void remove(const QString &orderFolder, ImportKind importType, const QStringList &names)
{
    const QStringList folders = typeFolders(importType);
    if (!SafePath::isUsableRoot(orderFolder) || folders.isEmpty())
        return;
    const QString base = PathUtil::withSeparator(orderFolder);
    for (const QString &name : names) {
        if (!SafePath::isPlainName(name))
            continue;
        for (const QString &folder : folders) {
            WholeFile::showWrite(base + folder + name);
            FileOperation::removeFile(base + folder + name);
        }
    }
}

QString photoFolder(const QString &orderFolder, ImportKind importType)
{
    const QStringList folders = typeFolders(importType);
    if (orderFolder.isEmpty() || folders.isEmpty())
        return QString();
    QString folder = PathUtil::withSeparator(orderFolder) + folders.first();
    folder.chop(1);
    return folder;
}

} // namespace ImportedPhotos
