#ifndef SAMPLETREE_H
#define SAMPLETREE_H

#include <QJsonObject>
#include <QSize>
#include <QString>
#include <QStringList>

// Creates the folder tree of the sample studio: the shops' photo roots, the
// stores' N8 shares, the folders of the orders that already have photos
// (photos, finished photos, rejected photos, designs, marks, videos) and the
// camera exports waiting to be imported. Every picture is generated here:
// JPEGs of a few megapixels, some with EXIF orientation 6 or 8, a few PNGs,
// and small stand-in video files.
class SampleTree
{
public:
    struct Result
    {
        bool ok = true;
        QStringList errors;
        int folders = 0;
        int files = 0;
    };

    // `data` is the studio's data with every placeholder already replaced
    // (SampleStudio::data()); `root` is the folder "{root}" stood for.
    // Existing files are left as they are, so a second run only fills gaps.
    static Result create(const QJsonObject &data, const QString &root);

    // The picture of one sample photo: drawn upright, then stored the way a
    // camera held sideways stores it for the given EXIF orientation.
    static QImage picture(const QString &label, const QSize &size, int orientation);

    // Default size of a picture by the folder it lies in.
    static QSize defaultSize(const QString &folder);
};

#endif // SAMPLETREE_H
