#ifndef RECORDINGPRINTTARGET_H
#define RECORDINGPRINTTARGET_H

#include "printtarget.h"

#include <QImage>
#include <QList>
#include <QPageLayout>
#include <QPainter>
#include <QSizeF>

// A print target that keeps every page as a picture at screen resolution
// (96 dpi) with the layout it was printed with. It reports the given paper
// size, and can refuse to start pages from a given page on.
class RecordingPrintTarget : public PrintTarget
{
public:
    struct Page
    {
        QPageLayout layout;
        QImage image;
    };

    RecordingPrintTarget(const QSizeF &reportedMM, QList<Page> *pages, int refuseFromPage = -1);

    // Makes every following print run record into `pages`.
    static void install(const QSizeF &reportedMM, QList<Page> *pages, int refuseFromPage = -1);

    QSizeF reportedPageSizeMM() const override { return m_reported; }
    void setPageLayout(const QPageLayout &layout) override { m_layout = layout; }
    QPainter *beginPage() override;
    void endPage() override;
    QString finish() override { return QString(); }

private:
    QSizeF m_reported;
    QList<Page> *m_pages;
    int m_refuseFrom;
    QPageLayout m_layout;
    QImage m_page;
    QPainter m_painter;
};

#endif // RECORDINGPRINTTARGET_H
