#ifndef IMAGEDATA_H
#define IMAGEDATA_H

#include <QList>
#include <QString>
#include <QStringList>

#include "image.h"
#include "pathsettings.h"

// The photos of one order, one list per PHOTOTYPE, with a current kind and a
// current position for stepping through its list. Filled from its order
// folder, with the marks the back end keeps for the photos; not refreshed
// when the folder changes. A value without a lock: whoever fills it owns it
// (a sorting job fills its own and hands the result on), so two orders in
// work at once never share one.
class ImageData
{
public:
    using Position = QList<Image>::iterator;

    // The photos of the order folder `orderDir` (ending with a separator),
    // with `marks`: one record per marked photo, as the back end sent them.
    explicit ImageData(const QString &orderDir = QString(), QList<Image> marks = {});

    const PathSettings &paths() const { return m_paths; }
    const QList<Image> &marks() const { return m_marks; }

    // Fills the finished list from the order's "成品/" folder (each photo
    // with its mark) and makes `type` current, at its first entry.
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
    // A name Windows reads as a device ("CON.jpg") is listed too: whoever
    // reads or writes by these names checks them (SafePath) and names it.
    static QStringList fineNamesIn(const QString &finePath);

    // A fresh list of the finished and rejected photos; the store's lists are
    // not touched.
    QList<Image> getFineAndDeletedImage() const;

private:
    const QList<Image> &currentList() const;
    // A finished-photo record of the order with the mark the back end keeps
    // for it (the last matching entry wins).
    Image fineRecord(const QString &name) const;
    QString folderOf(PHOTOTYPE type) const;
    QStringList moveBetween(QList<Image> &list, PHOTOTYPE from, PHOTOTYPE to, const QStringList &fileNames,
                            Failure::Kind failure, QList<Failure> *failures);

    PathSettings m_paths;
    QList<Image> m_marks;
    QList<Image> photoList;
    QList<Image> fineList;
    QList<Image> deletedList;
    int currentType = PHOTO;
    int current = -1;                // index in the current list; -1: none
};

#endif // IMAGEDATA_H
