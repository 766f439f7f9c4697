#ifndef IMAGE_H
#define IMAGE_H

#include <QList>
#include <QMetaType>
#include <QRect>
#include <QString>

// Kind of an order photo; each kind has its own sub-folder of the order folder.
enum PHOTOTYPE {
    PHOTO = 0,    // "照片/": unretouched
    FINE = 1,     // "成品/": finished
    DELETED = 2   // "汰片/": rejected
};

// One photo of an order with its retouching mark. A plain value record;
// users read and write the members directly too. Its paths are built below
// the folder of its own order (orderDir), so a record handed to another
// thread still names the same file.
class Image
{
public:
    Image() = default;

    QString getFileName() const { return fileName; }
    void setFileName(const QString &name) { fileName = name; }
    void setMarkRect(QRect rect, bool ellipse)
    {
        markRect = rect;
        isEllipse = ellipse;
    }
    bool getIsEllipse() const { return isEllipse; }

    QString getFilePath() const;        // the photo in its kind's folder
    QString getThumbPath() const;       // its 1000-pixel thumbnail
    QString getThumb2250Path() const;   // its 2250-pixel thumbnail
    QString getCounterpartPath() const; // the finished / unretouched twin

    void setUseInfo(const QString &text) { useInfo = text; }
    QString getUseInfo() const { return useInfo; }
    int getUseCount() const;            // how often "用" occurs in useInfo

    PHOTOTYPE type = PHOTO;
    QString descr = QStringLiteral("");
    QString fileName;
    // In the pixel coordinates of the photo's 1000-pixel thumbnail.
    QRect markRect = QRect(QPoint(0, 0), QPoint(0, 0));
    bool isEllipse = false;             // draw the ellipse inscribed in markRect
    QString useInfo = QStringLiteral("");
    // The order folder the photo belongs to, as PathSettings takes it.
    QString orderDir;
};

// A sorting job hands the finished photos it listed to its owner's thread.
Q_DECLARE_METATYPE(Image)

#endif // IMAGE_H
