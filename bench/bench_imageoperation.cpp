// Turning imported photos upright and making work-sheet thumbnails, on
// camera-sized photos (6000 x 4000). Prints each way's time per photo and its
// ratio against the peer measured in the same run:
//  - saveRotatedOriginal through jpegtran against the in-memory fallback;
//  - the work-sheet thumbnail (decoder-side scaling) against decoding the whole
//    photo and scaling it afterwards.
#include "imageoperation.h"
#include "jpegfixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

// Mean wall time of one run in milliseconds. The clock spans the whole loop, so a slow first run
// counts too, as does everything the callback does, such as removing an old file.
template <typename F>
double msPerRun(int runs, F &&work)
{
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < runs; ++i)
        work(i);
    return double(timer.nsecsElapsed()) / 1e6 / runs;
}

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is picked while QApplication is constructed, so this has to be set
    // before it; offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Messages below critical format to empty text, which keeps logging out of the results.
    qSetMessagePattern(QStringLiteral("%{if-critical}%{message}%{endif}"));
    QTextStream out(stdout);
    const int runs = argc > 1 ? QString(argv[1]).toInt() : 3;

    QTemporaryDir dir;
    const QString src = dir.filePath("src.jpg");
    // A busy picture so the JPEG is as heavy as a real photo.
    QImage picture = JpegFixture::pattern(QSize(6000, 4000));
    // The start column shifts with the row (y = 0, 3, 6 start at x = 0, 1, 2), so the changed
    // pixels do not line up in columns.
    for (int y = 0; y < picture.height(); y += 3)
        for (int x = (y * 7) % 5; x < picture.width(); x += 5)
            picture.setPixel(x, y, qRgb((x * 13) & 255, (y * 7) & 255, (x ^ y) & 255));
    JpegFixture::Exif exif;
    exif.orientation = 6;
    if (!JpegFixture::writeImage(src, picture, exif, 92))
        return 1;
    out << "photo: 6000 x 4000, " << QFile(src).size() / 1024 << " KiB, " << runs << " runs\n";

    const QString a = dir.filePath("a.jpg"), b = dir.filePath("b.jpg");
    if (ImageOperation::findJpegtran().isEmpty()) {
        out << "jpegtran not found: lossless rotation not measured\n";
    } else {
        // Asking for the upright picture makes both ways deliver the same: two files plus a
        // decoded image.
        const double lossless = msPerRun(runs, [&](int) {
            QImage upright;
            ImageOperation::saveRotatedOriginal(src, {a, b}, 6, &upright);
        });
        const double toolOnly = msPerRun(runs, [&](int) {
            ImageOperation::losslessRotateJpeg(src, a, 6);
        });
        // Reads the a.jpg that the runs just above left behind, so it has to stay after them.
        const double decodeOnly = msPerRun(runs, [&](int) { ImageOperation::loadImageFile(a); });
        // With an empty path as the lookup's answer, the same call takes the in-memory way.
        ImageOperation::setJpegtranLookup([] { return QString(); });
        const double fallback = msPerRun(runs, [&](int) {
            QImage upright;
            ImageOperation::saveRotatedOriginal(src, {a, b}, 6, &upright);
        });
        ImageOperation::setJpegtranLookup(nullptr);
        out << QString("upright, 2 targets + picture: jpegtran %1 ms, in-memory fallback %2 ms, "
                       "ratio %3\n")
                   .arg(lossless, 0, 'f', 1).arg(fallback, 0, 'f', 1).arg(fallback / lossless, 0, 'f', 2);
        out << QString("  jpegtran alone %1 ms, decoding its result %2 ms\n")
                   .arg(toolOnly, 0, 'f', 1).arg(decodeOnly, 0, 'f', 1);
    }

    // Both folders must exist up front: QFile::copy and QImage::save do not create missing ones.
    QDir(dir.path()).mkpath(QStringLiteral("成品"));
    QDir(dir.path()).mkpath(QStringLiteral("成品缩略图"));
    QFile::copy(src, dir.filePath(QStringLiteral("成品/p.jpg")));
    Image image;
    image.type = FINE;
    image.fileName = QStringLiteral("p.jpg");
    image.orderDir = dir.path() + "/";
    image.setMarkRect(QRect(100, 100, 300, 200), true);
    // The stored thumbnail is removed before each run, or later runs would measure the cached
    // case.
    const double thumb = msPerRun(runs, [&](int) {
        QFile::remove(image.getThumbPath());
        ImageOperation::getWebViewThumb(image, 300);
    });
    // The longer side becomes 1000 and the other 666 (1000 * 4000 / 6000, rounded down).
    const double naive = msPerRun(runs, [&](int) {
        QFile::remove(image.getThumbPath());
        const QImage full = ImageOperation::loadImageFile(image.getFilePath());
        const QImage base = full.scaled(1000, 1000, Qt::KeepAspectRatio, Qt::FastTransformation);
        base.save(image.getThumbPath());
        ImageOperation::getMarkedThumb(base, image.markRect, 300, true, 0);
    });
    // Nothing is removed here: the thumbnail saved by the last run above is still in place.
    const double cached = msPerRun(runs, [&](int) { ImageOperation::getWebViewThumb(image, 300); });
    out << QString("work-sheet thumbnail, uncached: %1 ms, full decode then scale %2 ms, ratio %3; "
                   "cached: %4 ms\n")
               .arg(thumb, 0, 'f', 1).arg(naive, 0, 'f', 1).arg(naive / thumb, 0, 'f', 2)
               .arg(cached, 0, 'f', 1);
    return 0;
}
