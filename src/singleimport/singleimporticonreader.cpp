#include "singleimporticonreader.h"

#include "imageoperation.h"

#include <QImageReader>

QImage SingleImportIconReader::read(const QString &path, const QString &smallPath, int size)
{
    // The small thumbnail of a photo is read first: a fraction of the bytes.
    QImage image;
    for (const QString &file : {smallPath, path}) {
        if (file.isEmpty())
            continue;
        QImageReader reader(file);
        reader.setDecideFormatFromContent(true);
        const QSize stored = reader.size();
        const QSize fit = stored.scaled(size, size, Qt::KeepAspectRatio);
        if (stored.isValid() && !fit.isEmpty())
            reader.setScaledSize(fit);
        image = reader.read();
        if (!image.isNull())
            break;
    }
    if (!image.isNull() && (image.width() != size && image.height() != size))
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return ImageOperation::getSquareImage(image);
}
