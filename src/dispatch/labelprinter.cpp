#include "labelprinter.h"

#include "imageoperation.h"
#include "printtarget.h"

#include <QMarginsF>
#include <QPageSize>
#include <QPainter>

QPageLayout LabelPrinter::pageLayout(const QSizeF &reportedMM)
{
    const QSizeF size(reportedMM.width(), reportedMM.height() + 2.5);
    return QPageLayout(QPageSize(size, QPageSize::Millimeter, QString(), QPageSize::ExactMatch), QPageLayout::Portrait,
                       QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

QRect LabelPrinter::placement(const QRect &viewport, const QSize &picture)
{
    return QRect(viewport.topLeft(), picture.scaled(viewport.size(), Qt::KeepAspectRatio));
}

LabelPrinter::Result LabelPrinter::print(const QList<CodeImageInfo> &labels, PrintTarget &target)
{
    Result result;
    target.setPageLayout(pageLayout(target.reportedPageSizeMM()));
    for (const CodeImageInfo &label : labels) {
        const QImage picture = ImageOperation::getCodeImage(label);
        QPainter *painter = target.beginPage();
        if (!painter) {
            result.startFailed = true;
            break;
        }
        painter->save();
        painter->setViewport(placement(painter->viewport(), picture.size()));
        painter->setWindow(picture.rect());
        painter->drawImage(0, 0, picture);
        painter->restore();
        target.endPage();
        ++result.pages;
    }
    result.file = target.finish();
    result.failure = target.failure();
    return result;
}
