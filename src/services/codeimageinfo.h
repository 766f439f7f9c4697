#ifndef CODEIMAGEINFO_H
#define CODEIMAGEINFO_H

#include <QString>

// One barcode label: two left-aligned lines at the top, the barcode picture,
// and two centred lines at the bottom (ImageOperation::getCodeImage lays
// them out).
struct CodeImageInfo
{
    QString line1;      // first left-aligned line (product name)
    QString line2;      // second left-aligned line (product size)
    QString imagePath;  // barcode picture file
    QString line3;      // first centred line (goods id and order key)
    QString line4;      // second centred line (shop name)
};

#endif // CODEIMAGEINFO_H
