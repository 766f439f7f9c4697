/*
 * Turns a text into the label's barcode image in two steps: modules() has libzint encode it and
 * reads the bars back as booleans, then code128() paints them as rectangles at a whole-pixel
 * scale. write() adds the saving of that image as PNG. Failure travels as emptiness: no modules
 * gives a null image, and a null image gives false.
 */
#include "barcodepicture.h"

#include "dispatchlog.h"
#include "wholefile.h"

#include <QPainter>
#include <QVector>

#include <zint.h>

namespace BarcodePicture {

namespace {
// Counted in modules, not pixels; code128() turns it into pixels through the module width.
const int kQuietModules = 10;

// The modules of the symbol, true for a bar, read from libzint's own
// rendering at one pixel per module.
QVector<bool> modules(const QString &text)
{
    QVector<bool> bars;
    if (text.isEmpty())
        return bars;
    zint_symbol *symbol = ZBarcode_Create();
    if (!symbol)
        return bars;
    symbol->symbology = BARCODE_CODE128;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = 0;
    symbol->scale = 0.5f;  // one pixel per module
    symbol->height = 1;
    const QByteArray utf8 = text.toUtf8();
    int error = ZBarcode_Encode(symbol, reinterpret_cast<const unsigned char *>(utf8.constData()), utf8.size());
    // Codes below ZINT_ERROR are zero or warnings, so a symbol made with a warning is still drawn.
    if (error < ZINT_ERROR)
        error = ZBarcode_Buffer(symbol, 0);
    if (error >= ZINT_ERROR) {
        qCDebug(lcDispatch) << "barcode" << text << "not encoded:" << symbol->errtxt;
    } else if (symbol->bitmap && symbol->bitmap_width > 0) {
        bars.resize(symbol->bitmap_width);
        // The bitmap has three bytes per pixel, hence 3 * x; one row is enough because the bars
        // run straight down.
        for (int x = 0; x < symbol->bitmap_width; ++x)
            bars[x] = symbol->bitmap[3 * x] < 128;  // first row, red channel
    }
    // Frees the bitmap and errtxt too, so both must be read before this.
    ZBarcode_Delete(symbol);
    return bars;
}
} // namespace

QImage code128(const QString &text)
{
    const QVector<bool> bars = modules(text);
    if (bars.isEmpty())
        return QImage();
    const int count = bars.size();
    // 79 modules: 208 / 99 gives 2 pixels each, 158 in all, with 25 left on both sides. 200
    // modules: 208 / 220 gives 0, raised to 1, and the picture grows to 220 pixels with margins of
    // 10.
    const int moduleWidth = qMax(1, Width / (count + 2 * kQuietModules));
    const int width = qMax(Width, count * moduleWidth + 2 * kQuietModules);
    QImage image(width, Height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const int left = (width - count * moduleWidth) / 2;
    for (int i = 0; i < count; ++i) {
        if (bars.at(i))
            painter.fillRect(left + i * moduleWidth, 0, moduleWidth, Height, Qt::black);
    }
    return image;
}

bool write(const QString &text, const QString &path)
{
    const QImage image = code128(text);
    if (image.isNull())
        return false;
    return WholeFile::writeImage(path, image, "png").isEmpty();
}

} // namespace BarcodePicture
