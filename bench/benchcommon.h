#ifndef BENCHCOMMON_H
#define BENCHCOMMON_H

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QMessageLogContext>
#include <QRandomGenerator>
#include <QtMath>

#include <cstdio>

// A generated picture for the benchmarks: smooth shapes with a little grain,
// so it compresses like a photo, unlike a flat test pattern or pure noise.
inline QImage naturalPhoto(const QSize &size, quint32 seed = 42)
{
    QImage image(size, QImage::Format_RGB32);
    QRandomGenerator rng(seed);
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(rng.bounded(16)) - 8;
            const int r = int(127 + 100 * qSin(x / 310.0) * qCos(y / 170.0)) + grain;
            const int g = int(127 + 90 * qSin((x + y) / 420.0)) + grain;
            const int b = int(127 + 80 * qCos(x / 95.0 + y / 260.0)) + grain;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    return image;
}

// A JPEG of `image` as a camera writes one: for a 6000 x 4000 picture near
// 8 MB, the lowest of the qualities 95, 97 and 98 that reaches 7 MB.
inline QByteArray cameraJpeg(const QImage &image)
{
    QByteArray bytes;
    for (int quality : {95, 97, 98}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly | QIODevice::Truncate);
        image.save(&buffer, "JPG", quality);
        if (bytes.size() >= 7 * 1024 * 1024)
            break;
    }
    return bytes;
}

// The import's debug lines would drown the measurements: only warnings and
// worse are printed.
inline void silenceDebugOutput()
{
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &msg) {
        if (type != QtDebugMsg)
            std::fprintf(stderr, "%s\n", qPrintable(msg));
    });
}

// The window benchmarks run offscreen unless QT_QPA_PLATFORM says otherwise:
// without a display Qt would abort before the first measurement. Call it
// before the QApplication is made.
inline void offscreenUnlessSet()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

#endif // BENCHCOMMON_H
