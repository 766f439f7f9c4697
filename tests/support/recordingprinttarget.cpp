/*
 * Paints each page into a white 96 dpi image and appends it with its layout to the caller's list,
 * which must outlive the factory set by install().
 */
#include "recordingprinttarget.h"

RecordingPrintTarget::RecordingPrintTarget(const QSizeF &reportedMM, QList<Page> *pages, int refuseFromPage)
    : m_reported(reportedMM), m_pages(pages), m_refuseFrom(refuseFromPage)
{
}

void RecordingPrintTarget::install(const QSizeF &reportedMM, QList<Page> *pages, int refuseFromPage)
{
    PrintTarget::setFactory([=]() -> std::unique_ptr<PrintTarget> {
        return std::make_unique<RecordingPrintTarget>(reportedMM, pages, refuseFromPage);
    });
}

QPainter *RecordingPrintTarget::beginPage()
{
    // The list's size is the index of the next page: 2 lets two pages through and refuses the
    // third.
    if (m_refuseFrom >= 0 && m_pages->size() >= m_refuseFrom)
        return nullptr;
    m_page = QImage(m_layout.fullRectPixels(96).size(), QImage::Format_RGB32);
    m_page.fill(Qt::white);
    return m_painter.begin(&m_page) ? &m_painter : nullptr;
}

void RecordingPrintTarget::endPage()
{
    m_painter.end();
    m_pages->append(Page{m_layout, m_page});
}
