/*
 * Builds the settings value that makes one shared sorting run and window behave as one of three
 * tools. Each public factory hands its tool to one function, which fills a fresh value row by row,
 * picking one of three listed values for each row. The window keeps no tool checks of its own: it
 * reads the finished value for its title, its result rows and its menu, and the run reads it for
 * its requests, steps and work sheet.
 */
#include "sortingvariant.h"

namespace {

enum class Tool { Design, AfterSample, N8Export };

using Step = SortingStep;

// One row per difference, one column per tool: design sorting (launcher tool
// 1), after-sample sorting (tool 6), N8 export (tool 7, whose export button
// exports the ticked orders' N8 selections; the run below is the sorting chain
// its window carries).
SortingVariant variantFor(Tool tool)
{
    // Picks by argument position: design, after-sample, N8. The last argument is also the
    // fallback, so a tool added to the enum without a new column here would silently get the N8
    // values.
    const auto by = [tool](auto design, auto afterSample, auto n8) {
        return tool == Tool::Design ? design : tool == Tool::AfterSample ? afterSample : n8;
    };

    // Starts from the defaults in the header; a field without a row below keeps its default for
    // all three tools.
    SortingVariant v;
    //                                   design                    after-sample                 N8 export
    v.tool                 = by(QStringLiteral("设计分件"), QStringLiteral("样后分件"), QStringLiteral("N8分件"));

    // Rows: the customer name of a row whose "bname" is set.
    v.rows                 = by(OrderInfo::Source::Sorting, OrderInfo::Source::AfterSample, OrderInfo::Source::N8Export);

    // Requests.
    v.goodsIsQu            = by(true,                     false,                       true);
    v.picInfo.paths        = by(true,                     true,                        false);
    v.picInfo.designImages = by(true,                     false,                       false);
    v.picInfo.afterSampleMark = by(false,                 true,                        false);

    // Goods reply.
    v.goods.readsFolderIdSwitch = by(true,                false,                       true);
    v.goods.subProductRule = by(true,                     false,                       true);
    v.goods.uniqueChildNames = by(true,                   false,                       true);
    v.goods.goods2TwoBlanks = by(true,                    false,                       false);

    // Steps.
    const QList<Step> first{Step::Goods, Step::SaveFolder, Step::Plan};
    const QList<Step> last{Step::PictureInfo, Step::PhotoMarks, Step::Thumbnails, Step::OrderDetail, Step::Sheets};
    // The middle part is the only one that differs: design runs 3 + 5 + 5 = 13 steps, after-sample
    // 3 + 1 + 5 = 9, N8 3 + 4 + 5 = 12, lacking only DesignImages. The lists name their type
    // because a bare braced list cannot be deduced for an auto parameter.
    v.steps = first
            + by(QList<Step>{Step::FinishedPhotos, Step::RejectedPhotos, Step::DesignImages, Step::MarkedAlbum,
                             Step::ProductPhotos},
                 QList<Step>{Step::FinishedPhotos},
                 QList<Step>{Step::FinishedPhotos, Step::RejectedPhotos, Step::MarkedAlbum, Step::ProductPhotos})
            + last;
    v.listsDotEntries      = by(false,                    true,                        true);
    v.skipsEmptyType40     = by(true,                     false,                       true);
    // Fits the step list above: finished photos are the only thing the after-sample run copies
    // before the picture-info request.
    v.needsFinishedPhotos  = by(false,                    true,                        false);

    // Output tree.
    v.otherLevel           = by(true,                     false,                       true);
    v.sideFolders          = by(true,                     false,                       true);

    // Work sheet.
    v.picInfoListsFinished = by(true,                     true,                        false);
    // When false, the picture-info callback leaves the order's workSheetHtml untouched.
    v.workSheetFromReply   = by(true,                     true,                        false);
    v.detailCopiesMarkedPhotos = by(true,                 true,                        false);
    v.detail.consumptionKey = by(QStringLiteral("consumption_statement"), QStringLiteral("m_consumption_statement"),
                                 QStringLiteral("consumption_statement"));
    v.detail.sampleCountAtTop = by(false,                 true,                        true);
    v.detail.resetsRetoucherNames = by(true,              false,                       true);
    v.detail.resetsSampleStartTime = by(false,            false,                       true);

    // Own work-sheet page.
    v.page.urgentRequirementWidth = by(QStringLiteral("15%"), QStringLiteral("20%"), QStringLiteral("15%"));
    v.page.urgentRemarkWidth = by(QStringLiteral("15%"),  QStringLiteral("10%"),       QStringLiteral("15%"));
    v.page.ordinaryRequirementWidth = by(QStringLiteral("20%"), QStringLiteral("20%"), QStringLiteral("15%"));
    v.page.ordinaryRemarkWidth = by(QStringLiteral("10%"), QStringLiteral("10%"),      QStringLiteral("15%"));
    v.page.markListTag     = by(QStringLiteral("ui"),     QStringLiteral("ul"),        QStringLiteral("ul"));
    v.page.spanCellEnd     = by(QStringLiteral("\"  /td>"), QStringLiteral("\"></td>"), QStringLiteral("\"></td>"));
    v.page.albumImage      = by(QStringLiteral("<img src=\"file:///"), QStringLiteral("<img  src=\"file:///"),
                                QStringLiteral("<img src=\"file:///"));
    v.page.recipientCells  = by(false,                    false,                       true);

    // Window.
    v.closeLogLine         = by(QString(),                QStringLiteral("要关闭窗口了"), QString());
    v.offersSingleImport   = by(true,                     true,                        false);
    return v;
}

} // namespace

SortingVariant SortingVariant::design()
{
    return variantFor(Tool::Design);
}

SortingVariant SortingVariant::afterSample()
{
    return variantFor(Tool::AfterSample);
}

SortingVariant SortingVariant::n8Export()
{
    return variantFor(Tool::N8Export);
}
