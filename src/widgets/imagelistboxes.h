#ifndef IMAGELISTBOXES_H
#define IMAGELISTBOXES_H

#include "imagedata.h"

#include <QList>

class QWidget;

// Tells the user which photos of the image lists could not be deleted or
// moved, one "警告" box per photo, as the image-list operations report them.
namespace ImageListBoxes {

QString text(const ImageData::Failure &failure);
void show(const QList<ImageData::Failure> &failures, QWidget *parent = nullptr);

} // namespace ImageListBoxes

#endif // IMAGELISTBOXES_H
