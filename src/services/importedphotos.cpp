#include "importedphotos.h"

#include "fileoperation.h"
#include "imageoperation.h"
#include "importkind.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "photostore.h"
#include "safepath.h"
#include "wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

namespace ImportedPhotos {

namespace {

// The folder and its thumbnail folders of an image type; none for the others.
QStringList typeFolders(ImportKind type)
{
    return ImportKinds::isPicture(type) ? OrderFolderTree::foldersOf(type).all() : QStringList();
}

} // namespace

Listing list(const QString &orderFolder, ImportKind importType)
{
    // The folder comes from the back end: what is listed here may be deleted.
    if (!SafePath::isUsableRoot(orderFolder))
        return {};
    const ImportKind kind = ImportKinds::isPicture(importType) ? importType : ImportKind::Photos;
    QString folder = PathUtil::normalize(PathUtil::withSeparator(orderFolder) + OrderFolderTree::foldersOf(kind).thumb200);
    folder.chop(1);
    Listing listing;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        const QString path = folder + QLatin1Char('/') + entry.fileName();
        if (!entry.isDir() && !PhotoStore::isTemporaryName(entry.fileName()) && FileOperation::isFileExist(path)) {
            listing.paths << path;
            listing.versions << QString::number(entry.size()) + QLatin1Char(' ')
                                        + QString::number(entry.lastModified().toMSecsSinceEpoch());
        }
    }
    return listing;
}

QImage icon(const QString &thumbnail, int size)
{
    QFile file(thumbnail);
    QImage image;
    if (file.open(QIODevice::ReadOnly))
        image.loadFromData(file.readAll());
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
