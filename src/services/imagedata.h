#ifndef IMAGEDATA_H
#define IMAGEDATA_H

#include <QList>
#include <QString>
#include <QStringList>

#include "image.h"

// Process-wide store of the order's photos, one list per PHOTOTYPE, with a
// current kind and a current position for stepping through its list. Filled
// from the order folder that PathSettings names; not refreshed when that
// folder changes. No lock: the sorting pipeline never runs two fills at once.
class ImageData
{
public:
    using Position = QList<Image>::iterator;

    static ImageData *instance();

    // Fills the finished list from the order's "成品/" folder (marks from
    // g_picInfoList) and makes `type` current, at its first entry.
    void importImage(PHOTOTYPE type);

    QList<Image> &getFineImages() { return fineList; }
    QList<Image> &getPhotoImages() { return photoList; }
    QList<Image> &getDeletedImages() { return deletedList; }
    QList<Image> &getCurrentImages();
    int getPhotoCount() const { return photoList.size(); }
    int getFineCount() const { return fineList.size(); }
    int getDeletedCount() const { return deletedList.size(); }

    int getCurrentType() const { return currentType; }
    void setCurrentType(int type);

    // Positions are iterators into the current list, valid until that list
    // changes; end() stands for "no entry".
    Position setIndex(int index);
    Position getIterator();
    int currentIndex() const;        // -1 when not on an entry
    Position toFirst();
    Position toLast();
    Position stepForward();          // wraps from the last entry to the first
    Position stepBack();             // wraps from the first entry to the last
    Position fineAt(int index);      // does not move the current position

    Image getFineImage(const QString &fileName) const;
    void setIterator(QString fileName);

    // A photo of the lists that could not be deleted or moved. The store
    // shows nothing itself (it sits below the windows): its caller tells the
    // user, see ImageListBoxes.
    struct Failure
    {
        enum Kind { NotDeleted, NotMovedToDeleted, NotMovedToFine };
        Kind kind;
        QString fileName;
    };

    void clear();
    void clearDeleted();
    // Deletes photos of the photo list; a photo whose file stays keeps its
    // entry and is appended to `failures`.
    void deleteImage(QStringList fileNames, QList<Failure> *failures = nullptr);
    // Move finished photos to "汰片/" and back; the result lists the names
    // moved. A photo is never lost: the source goes only after a good copy.
    QStringList moveToDeleted(QStringList fileNames, QList<Failure> *failures = nullptr);
    QStringList moveToFine(QStringList fileNames, QList<Failure> *failures = nullptr);

    // The names the finished list holds for a "成品/" folder: its "*.jpg"
    // files in name order, an ending ".JPG" written ".jpg". Nothing is stored.
    static QStringList fineNamesIn(const QString &finePath);

    // A fresh list of the finished and rejected photos; the store's lists are
    // not touched.
    static QList<Image> getFineAndDeletedImage();

private:
    ImageData() = default;
    const QList<Image> &currentList() const;
    QStringList moveBetween(QList<Image> &list, PHOTOTYPE from, PHOTOTYPE to, const QStringList &fileNames,
                            Failure::Kind failure, QList<Failure> *failures);

    QList<Image> photoList;
    QList<Image> fineList;
    QList<Image> deletedList;
    int currentType = PHOTO;
    int current = -1;                // index in the current list; -1: none
};

#endif // IMAGEDATA_H
