/*
 * Words each reported failure by its kind and shows the boxes in list order, the next one only
 * after the last is answered; an empty list shows none.
 */
#include "imagelistboxes.h"

#include "appmessagebox.h"

namespace ImageListBoxes {

QString text(const ImageData::Failure &failure)
{
    switch (failure.kind) {
    case ImageData::Failure::NotDeleted:
        return QStringLiteral("照片%1删除失败，请重试").arg(failure.fileName);
    case ImageData::Failure::NotMovedToDeleted:
        return QStringLiteral("成品%1移至汰片失败").arg(failure.fileName);
    case ImageData::Failure::NotMovedToFine:
        return QStringLiteral("汰片%1移至成品失败").arg(failure.fileName);
    }
    // Reached only by a kind without a case above.
    return QString();
}

void show(const QList<ImageData::Failure> &failures, QWidget *parent)
{
    for (const ImageData::Failure &failure : failures)
        AppMessageBox::warning(parent, QStringLiteral("警告"), text(failure));
}

} // namespace ImageListBoxes
