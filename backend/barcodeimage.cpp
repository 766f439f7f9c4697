/*
 * Turns text into a Code 39 picture by looking up a nine-element pattern for each character and
 * painting the wide and narrow bars from left to right. code39() collects the patterns first, sums
 * their widths to size the image, then walks the same list again to paint. Both passes must use
 * the same element widths and gap, or the bars no longer fit the image.
 */
#include "barcodeimage.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>

namespace {
struct Symbol {
    char c;
    const char *pattern;
};

// Each pattern has three wide elements among its nine, so every character comes out equally wide.
const Symbol kSymbols[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"},
    {'4', "000110001"}, {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"},
    {'8', "100100100"}, {'9', "001100100"}, {'A', "100001001"}, {'B', "001001001"},
    {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"}, {'F', "001011000"},
    {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"},
    {'O', "100010010"}, {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"},
    {'S', "001000110"}, {'T', "000010110"}, {'U', "110000001"}, {'V', "011000001"},
    {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"}, {'Z', "011010000"},
    {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'*', "010010100"},
};

// Sizes in pixels; kQuiet is the white margin on each side.
constexpr int kNarrow = 3;
constexpr int kWide = 8;
constexpr int kQuiet = 30;
} // namespace

namespace BarcodeImage {

// Lower case is looked up as upper case, so "a" and "A" give the same bars.
QByteArray code39Pattern(QChar c)
{
    const QChar upper = c.toUpper();
    for (const Symbol &s : kSymbols) {
        if (upper == QLatin1Char(s.c))
            return QByteArray(s.pattern);
    }
    return QByteArray();
}

QImage code39(const QString &text, int height)
{
    QList<QByteArray> patterns;
    patterns << code39Pattern(QLatin1Char('*'));
    for (const QChar c : text) {
        QByteArray p = code39Pattern(c);
        // A '*' inside the text would read as the stop symbol and end the code early, so it
        // becomes '-' too.
        if (p.isEmpty() || c == QLatin1Char('*'))
            p = code39Pattern(QLatin1Char('-'));
        patterns << p;
    }
    patterns << code39Pattern(QLatin1Char('*'));

    // One character takes 3 * 8 + 6 * 3 + 3 = 45 pixels with its gap. "A1" plus two frame symbols
    // gives 60 + 4 * 45 = 240.
    int width = 2 * kQuiet;
    for (const QByteArray &p : patterns) {
        for (char e : p)
            width += e == '1' ? kWide : kNarrow;
        width += kNarrow; // gap between characters
    }

    const int textHeight = 28;
    QImage image(width, height + textHeight, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    int x = kQuiet;
    for (const QByteArray &p : patterns) {
        for (int i = 0; i < p.size(); ++i) {
            const int w = p.at(i) == '1' ? kWide : kNarrow;
            // Even positions are bars, odd ones are spaces left white.
            if (i % 2 == 0)
                painter.fillRect(x, 10, w, height - 10, Qt::black);
            x += w;
        }
        x += kNarrow;
    }
    // Fonts need a GUI application object; without one the bars stand alone.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont font;
        font.setPixelSize(20);
        painter.setFont(font);
        painter.setPen(Qt::black);
        // The caption shows the text as passed in, including characters whose bars were replaced.
        painter.drawText(QRect(0, height, width, textHeight), Qt::AlignCenter, text);
    }
    return image;
}

} // namespace BarcodeImage
