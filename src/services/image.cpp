/*
 * Turns an order photo's record into paths by joining its file name to a folder that PathSettings
 * gives for the record's own order. The kind picks the folder, and any value other than finished
 * or rejected counts as unretouched. Whether a file stands at the path is left to the caller.
 */
#include "image.h"

#include "pathsettings.h"

QString Image::getFilePath() const
{
    const PathSettings paths(orderDir);
    switch (type) {
    case FINE: return paths.getFinePath() + fileName;
    case DELETED: return paths.getDeletedPath() + fileName;
    case PHOTO: break;
    }
    return paths.getPhotoPath() + fileName;
}

QString Image::getThumbPath() const
{
    const PathSettings paths(orderDir);
    // Rejected photos were finished photos: their thumbnails stay with those.
    if (type == FINE || type == DELETED)
        return paths.getFineThumbnailPath() + fileName;
    return paths.getThumbnailPath() + fileName;
}

QString Image::getThumb2250Path() const
{
    const PathSettings paths(orderDir);
    if (type == FINE || type == DELETED)
        return paths.getFineThumbnail2250Path() + fileName;
    return paths.getThumbnail2250Path() + fileName;
}

QString Image::getCounterpartPath() const
{
    const PathSettings paths(orderDir);
    switch (type) {
    case PHOTO: return paths.getFinePath() + fileName;
    case FINE: return paths.getPhotoPath() + fileName;
    // A rejected photo has no twin, so callers must expect an empty path.
    case DELETED: break;
    }
    return QStringLiteral("");
}

int Image::getUseCount() const
{
    // Each occurrence counts, so "用用" gives 2.
    return useInfo.count(QStringLiteral("用"));
}
