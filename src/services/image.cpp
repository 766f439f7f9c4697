#include "image.h"

#include "pathsettings.h"

QList<Image> g_picInfoList;

QString Image::getFilePath() const
{
    switch (type) {
    case FINE: return PathSettings::getFinePath() + fileName;
    case DELETED: return PathSettings::getDeletedPath() + fileName;
    case PHOTO: break;
    }
    return PathSettings::getPhotoPath() + fileName;
}

QString Image::getThumbPath() const
{
    // Rejected photos were finished photos: their thumbnails stay with those.
    if (type == FINE || type == DELETED)
        return PathSettings::getFineThumbnailPath() + fileName;
    return PathSettings::getThumbnailPath() + fileName;
}

QString Image::getThumb2250Path() const
{
    if (type == FINE || type == DELETED)
        return PathSettings::getFineThumbnail2250Path() + fileName;
    return PathSettings::getThumbnail2250Path() + fileName;
}

QString Image::getCounterpartPath() const
{
    switch (type) {
    case PHOTO: return PathSettings::getFinePath() + fileName;
    case FINE: return PathSettings::getPhotoPath() + fileName;
    case DELETED: break;
    }
    return QStringLiteral("");
}

int Image::getUseCount() const
{
    return useInfo.count(QStringLiteral("用"));
}
