/*
 * Keeps an order's photos in one list per kind, with a cursor (currentType and current) that walks
 * one list at a time. An import lists the finished folder and joins each name with its retouching
 * mark. The navigation methods all go through setIndex, which bounds the cursor and turns it into
 * a list position. Deleting and moving change the disk first, and a record leaves its list only
 * when its file has left its folder.
 */
#include "imagedata.h"

#include "fileoperation.h"
#include "pathsettings.h"
#include "pathutil.h"
#include "serviceslog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

QString existingOr(const QString &path)
{
    const QString found = PathUtil::findExisting(path);
    // A path not found comes back unchanged, so the file operation that follows still gets a name
    // to report on.
    return found.isEmpty() ? path : found;
}

// The "*.jpg" files of a folder (any case), ordered by name ignoring case.
// The folder is looked up without regard to case, as on the studio's shares.
QStringList jpgNames(const QString &folder)
{
    const QString dir = PathUtil::findExisting(folder);
    if (dir.isEmpty())
        return {};
    return QDir(dir).entryList({QStringLiteral("*.jpg")}, QDir::Files,
                               QDir::Name | QDir::IgnoreCase);
}

} // namespace

ImageData::ImageData(const QString &orderDir, QList<Image> marks) : m_paths(orderDir), m_marks(std::move(marks)) {}

// Names are compared exactly, case included. If several marks carry the name, the last one wins;
// if none does, the record keeps the defaults of Image.
Image ImageData::fineRecord(const QString &name) const
{
    Image image;
    for (const Image &info : m_marks) {
        if (info.fileName == name) {
            image.descr = info.descr;
            image.markRect = info.markRect;
            image.isEllipse = info.isEllipse;
        }
    }
    image.fileName = name;
    image.type = FINE;
    image.orderDir = m_paths.getOrderDir();
    return image;
}

QString ImageData::folderOf(PHOTOTYPE type) const
{
    switch (type) {
    case FINE: return m_paths.getFinePath();
    case DELETED: return m_paths.getDeletedPath();
    case PHOTO: break;
    }
    return m_paths.getPhotoPath();
}

// Gives "A.JPG" as "A.jpg", the spelling the records then carry; "a.Jpg" stays as it is. Files on
// disk are not renamed, so later lookups rely on ignoring case.
QStringList ImageData::fineNamesIn(const QString &finePath)
{
    QStringList names;
    const QString jpgUpper = QStringLiteral(".JPG");
    for (QString name : jpgNames(finePath)) {
        if (name.endsWith(jpgUpper))
            name.replace(jpgUpper, QStringLiteral(".jpg"));
        names << name;
    }
    return names;
}

void ImageData::importImage(PHOTOTYPE type)
{
    photoList.clear();
    fineList.clear();
    deletedList.clear();
    for (const QString &name : fineNamesIn(m_paths.getFinePath()))
        fineList.append(fineRecord(name));
    // The kind must be set before setIndex, which measures the list that currentType selects. Only
    // the finished list was filled, so for another kind the cursor starts at the end.
    currentType = type;
    setIndex(0);
    qCDebug(lcServices) << "成品" << fineList.size();
}

QList<Image> &ImageData::getCurrentImages()
{
    switch (currentType) {
    case FINE: return fineList;
    case DELETED: return deletedList;
    default: return photoList;
    }
}

const QList<Image> &ImageData::currentList() const
{
    // The cast only lets the const methods share the choice of list; getCurrentImages itself
    // changes nothing.
    return const_cast<ImageData *>(this)->getCurrentImages();
}

void ImageData::setCurrentType(int type)
{
    currentType = type;
    setIndex(0);
}

ImageData::Position ImageData::setIndex(int index)
{
    QList<Image> &list = getCurrentImages();
    // An index out of range parks the cursor at the end: with 3 photos, 7 or -1 gives 3, which
    // getIterator returns as end() and currentIndex as -1.
    current = (index >= 0 && index < list.size()) ? index : list.size();
    return getIterator();
}

ImageData::Position ImageData::getIterator()
{
    QList<Image> &list = getCurrentImages();
    // Checked again on each call, because a list may have shrunk since the cursor was set. The
    // position returned holds only until the list changes.
    if (current < 0 || current >= list.size())
        return list.end();
    return list.begin() + current;
}

int ImageData::currentIndex() const
{
    const QList<Image> &list = currentList();
    return (current >= 0 && current < list.size()) ? current : -1;
}

ImageData::Position ImageData::toFirst()
{
    return setIndex(0);
}

ImageData::Position ImageData::toLast()
{
    return setIndex(getCurrentImages().size() - 1);
}

ImageData::Position ImageData::stepForward()
{
    const int size = getCurrentImages().size();
    const int index = currentIndex();
    // Wraps round: with 3 photos, index 2 goes to 0. A cursor at the end also starts again at 0.
    return setIndex(index < 0 || index + 1 >= size ? 0 : index + 1);
}

ImageData::Position ImageData::stepBack()
{
    const int size = getCurrentImages().size();
    const int index = currentIndex();
    // From the first photo, or from no photo, this goes to the last one. In an empty list that is
    // index -1, which setIndex turns into the end.
    return setIndex(index <= 0 ? size - 1 : index - 1);
}

ImageData::Position ImageData::fineAt(int index)
{
    if (index >= 0 && index < fineList.size())
        return fineList.begin() + index;
    return fineList.end();
}

Image ImageData::getFineImage(const QString &fileName) const
{
    for (const Image &image : fineList) {
        if (image.fileName == fileName)
            return image;
    }
    // A name not found gives a default record, recognisable by its empty fileName.
    return Image();
}

// Also switches the current kind to finished when the name is found; otherwise the cursor stays
// where it was. With duplicates the last match counts.
void ImageData::setIterator(QString fileName)
{
    for (int i = 0; i < fineList.size(); ++i) {
        if (fineList.at(i).fileName == fileName) {
            currentType = FINE;
            current = i;
        }
    }
}

void ImageData::clear()
{
    photoList.clear();
    fineList.clear();
    deletedList.clear();
    currentType = PHOTO;
    current = -1;
}

void ImageData::clearDeleted()
{
    const QString folder = m_paths.getDeletedPath();
    FileOperation::removeDirRecursive(existingOr(folder));
    // makeDir creates one level only, so the order folder must still be there.
    FileOperation::makeDir(folder);
    deletedList.clear();
}

void ImageData::deleteImage(QStringList fileNames, QList<Failure> *failures)
{
    for (const QString &name : qAsConst(fileNames)) {
        for (int i = 0; i < photoList.size();) {
            if (photoList.at(i).fileName != name) {
                ++i;
                continue;
            }
            const QString path = existingOr(folderOf(photoList.at(i).type) + name);
            QFile::remove(path);
            // What counts is whether the file is still there, not what remove returned: a file
            // already gone counts as deleted, and its record goes too.
            if (QFileInfo::exists(path)) {
                if (failures)
                    failures->append({Failure::NotDeleted, name});
                ++i;
                continue;
            }
            // The next record slides into this index, so i is not advanced.
            photoList.removeAt(i);
        }
    }
}

QStringList ImageData::moveToDeleted(QStringList fileNames, QList<Failure> *failures)
{
    return moveBetween(fineList, FINE, DELETED, fileNames, Failure::NotMovedToDeleted, failures);
}

QStringList ImageData::moveToFine(QStringList fileNames, QList<Failure> *failures)
{
    return moveBetween(deletedList, DELETED, FINE, fileNames, Failure::NotMovedToFine, failures);
}

// Moves by copy and delete, and returns the names that made it. A moved record leaves its list but
// is not added to the other kind's list. A failed one keeps its record and is reported when
// failures is given.
QStringList ImageData::moveBetween(QList<Image> &list, PHOTOTYPE from, PHOTOTYPE to, const QStringList &fileNames,
                                   Failure::Kind failure, QList<Failure> *failures)
{
    QStringList moved;
    for (const QString &name : fileNames) {
        for (int i = 0; i < list.size();) {
            if (list.at(i).fileName != name) {
                ++i;
                continue;
            }
            const QString src = existingOr(folderOf(from) + name);
            const QString dst = existingOr(folderOf(to)) + name;
            // The source goes only once its copy is safely in place, and a
            // target we did not write is never removed: no photo is lost.
            const bool copied = FileOperation::copyFile(src, dst, true);
            if (copied)
                QFile::remove(src);
            if (!copied || QFileInfo::exists(src)) {
                // The source could not be removed, so the new copy goes again; otherwise the photo
                // would lie in both folders.
                if (copied)
                    QFile::remove(dst);
                if (failures)
                    failures->append({failure, name});
                ++i;
                continue;
            }
            list.removeAt(i);
            moved.append(name);
        }
    }
    return moved;
}

// Reads both folders afresh and leaves the lists and the cursor alone. Finished photos come first,
// with their marks; rejected ones carry none. Names keep their spelling on disk.
QList<Image> ImageData::getFineAndDeletedImage() const
{
    QList<Image> result;
    for (const QString &name : jpgNames(m_paths.getFinePath()))
        result.append(fineRecord(name));
    for (const QString &name : jpgNames(m_paths.getDeletedPath())) {
        Image image;
        image.fileName = name;
        image.type = DELETED;
        image.orderDir = m_paths.getOrderDir();
        result.append(image);
    }
    qCDebug(lcServices) << "导入成品和汰片" << result.size();
    return result;
}
