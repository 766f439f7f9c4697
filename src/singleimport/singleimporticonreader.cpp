#include "singleimporticonreader.h"

#include "imageoperation.h"

#include <QImageReader>

SingleImportIconReader::SingleImportIconReader(QString path, int index, int size,
                                               RelayTo<SingleImportIconReceiver> window)
    : m_path(std::move(path)), m_index(index), m_size(size), m_window(std::move(window))
{
    setAutoDelete(true);
}

void SingleImportIconReader::run()
{
    if (!m_window.isOpen())
        return;  // nobody waits for this icon any more
    // The small thumbnail of a photo is read first: a fraction of the bytes.
    QImage image;
    for (const QString &path : {m_smallPath, m_path}) {
        if (path.isEmpty())
            continue;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QSize stored = reader.size();
        const QSize fit = stored.scaled(m_size, m_size, Qt::KeepAspectRatio);
        if (stored.isValid() && !fit.isEmpty())
            reader.setScaledSize(fit);
        image = reader.read();
        if (!image.isNull())
            break;
    }
    if (!image.isNull() && (image.width() != m_size && image.height() != m_size))
        image = image.scaled(m_size, m_size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_window.call(&SingleImportIconReceiver::iconRead, m_index, QPixmap::fromImage(ImageOperation::getSquareImage(image)));
}
