#ifndef LABELPRINTER_H
#define LABELPRINTER_H

#include "codeimageinfo.h"

#include <QList>
#include <QPageLayout>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QString>

class PrintTarget;

// Prints barcode labels: every label is composed by ImageOperation::getCodeImage
// and printed as a page of its own (on a printer, a job of its own), scaled to
// the page with its proportions kept, from the page's top-left corner.
class LabelPrinter
{
public:
    struct Result
    {
        int pages = 0;             // labels printed
        bool startFailed = false;  // a page could not start; the run stopped there
        QString file;              // the file the labels went into, when not a printer
        QString failure;           // why that file could not be written; empty when it was
    };

    static Result print(const QList<CodeImageInfo> &labels, PrintTarget &target);

    // The page of a label: the reported paper, 2.5 mm taller, portrait, no margins.
    static QPageLayout pageLayout(const QSizeF &reportedMM);
    // Where a picture of `picture` size goes in a viewport: its size scaled
    // to fit, proportions kept, at the viewport's top-left corner.
    static QRect placement(const QRect &viewport, const QSize &picture);
};

#endif // LABELPRINTER_H
