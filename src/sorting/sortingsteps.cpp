// The pipeline of an order in a sorting run: the step driver, then the
// steps up to the copies in the order they run (the goods, the save folder,
// the order's plan, the copy steps and the product copies). The work sheet's
// steps follow in sortingworksheet.cpp.

#include "sortingrun.h"

#include "backendreply.h"
#include "expresshtml.h"
#include "fileoperation.h"
#include "goodsreply.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "productfolderplan.h"
#include "safepath.h"
#include "separateoutputtree.h"
#include "separatethread.h"
#include "sortinglog.h"
#include "sortingorderplan.h"
#include "sortingrequests.h"
#include "sortingsheets.h"
#include "thumbnailpreload.h"
#include "thumbnailthread.h"

namespace {
// The bar's share of the steps after the copies: the product copies count
// ten, the picture info and the photo marks one each, and two more are left
// as room.
const int kLaterStepsProgress = 14;
const int kProductCopiesProgress = 10;

// What the run does in a step of an order, as the ending window lists it;
// the copy steps count their copies instead.
const struct {
    SortingStep step;
    const char *words;
} kStepWords[] = {{SortingStep::Goods, "查询产品信息"},         {SortingStep::SaveFolder, "等待选择分件保存路径"},
                  {SortingStep::Plan, "正在创建分件文件夹"},     {SortingStep::PictureInfo, "查询裁剪信息"},
                  {SortingStep::PhotoMarks, "读取照片标注"},     {SortingStep::Thumbnails, "写入制作单缩略图"},
                  {SortingStep::OrderDetail, "查询订单信息"},    {SortingStep::Sheets, "写入制作单"}};
} // namespace

// --- The step driver -----------------------------------------------------------------

void SortingRun::startStep(SortingStep step)
{
    m_steps.step = step;
    sayDoing(step);
    emit progressed();
    switch (step) {
    case SortingStep::Goods:
        post("query product", m_session.actions.ordergoods20230521,
             SortingRequests::goodsBody(m_session, m_shop, m_order.row.orderPhotoId, m_variant.goodsIsQu),
             &SortingRun::queryProductsCallBack);
        break;
    case SortingStep::SaveFolder:
        if (!m_saveFolderText.isEmpty()) {
            sortInto(m_saveFolderText);
            break;
        }
        emit saveFolderNeeded();
        break;
    case SortingStep::Plan:
        startPlan();
        break;
    case SortingStep::FinishedPhotos:
        startCopies(step, m_order.plan.finishedEntries, m_order.source(OrderFolderTree::finished),
                    m_order.finishedFolder());
        break;
    case SortingStep::RejectedPhotos:
        startCopies(step, m_order.plan.rejectedEntries, m_order.source(OrderFolderTree::rejected),
                    m_order.destination + SeparateOutputTree::rejected);
        break;
    case SortingStep::DesignImages:
        startCopies(step, m_order.plan.designImages,
                    m_order.source(OrderFolderTree::foldersOf(ImportKind::Design).thumb200),
                    m_order.destination + SeparateOutputTree::design);
        break;
    case SortingStep::MarkedAlbum:
        if (!m_order.plan.markEntries.isEmpty())
            qCDebug(lcSorting) << "markPhotoList: " << m_order.plan.markEntries;
        startCopies(step, m_order.plan.markEntries, m_order.source(QStringLiteral("marks/")), m_order.marksFolder());
        break;
    case SortingStep::ProductPhotos:
        startProductCopies();
        break;
    case SortingStep::PictureInfo:
        m_detail.resetForWorkSheet(m_variant.detail);
        m_order.barcodeFile = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::Barcode);
        startDownloadBar();
        postPicInfo();
        break;
    case SortingStep::PhotoMarks:
        // The job lists the order's finished photos with their marks and
        // sends them back with its result.
        m_pool->start((new SeparateThread(m_steps.pictureMarks, stepAnswer()))->in(m_order.jobContext()));
        break;
    case SortingStep::Thumbnails: {
        auto *thumbnails = new ThumbnailThread(m_order.fineImages, m_order.destination, stepAnswer(), kThumbSize,
                                               m_thumbnails);
        thumbnails->holdWhileRunning(m_order.claim);
        m_pool->start(thumbnails);
        break;
    }
    case SortingStep::OrderDetail:
        post("postOrder", m_session.actions.orderdetail,
             SortingRequests::orderDetailBody(m_session, m_shop, m_order.row.orderPhotoId),
             &SortingRun::queryOrderInfoCallBack);
        break;
    case SortingStep::Sheets:
        for (const SortingSheets::Write &sheet : SortingSheets::of(m_order, m_detail, m_variant, watch()))
            writeOutput(sheet.file, sheet.write);
        // Nothing more is written: the order ends once every write and its
        // barcode have answered (the group's join).
        m_steps.output.close();
        break;
    }
}

void SortingRun::stepDone(SortingStep step)
{
    // The order is done when its last step has answered.
    if (step == m_variant.steps.last()) {
        endOrder(m_report.endOrder());
        return;
    }
    startStep(m_variant.stepAfter(step));
}

void SortingRun::sayDoing(SortingStep step)
{
    QString words = QStringLiteral("正在拷贝 %1/%2").arg(m_steps.copiesDone).arg(m_steps.copiesTotal);
    for (const auto &named : kStepWords) {
        if (named.step == step)
            words = QString::fromUtf8(named.words);
    }
    setDoing(m_order.row.orderPayForKey + QLatin1Char(' ') + words);
}

void SortingRun::stepAnswered(SortingStepResult result)
{
    for (const SortingStepResult::FailedCopy &failed : qAsConst(result.failedCopies)) {
        m_report.order().failedCopies << SeparateMessage::failedCopy(failed.source, failed.target, failed.reason);
        // The work sheet lists what was delivered.
        m_order.noteUndelivered(failed.source);
    }
    switch (result.step) {
    case SortingStep::Plan: {
        // The order takes the claim over alone: an order that ends at once
        // leaves no copy of it behind.
        SortingOrderPlan plan = *result.plan;
        result.plan.reset();
        planReady(std::move(plan));
        break;
    }
    case SortingStep::FinishedPhotos:
    case SortingStep::RejectedPhotos:
    case SortingStep::DesignImages:
    case SortingStep::MarkedAlbum:
        copyAnswered(result);
        break;
    case SortingStep::ProductPhotos:
        productAnswered(result);
        break;
    case SortingStep::PhotoMarks:
        m_order.fineImages = result.fineImages;
        advance();
        stepDone(SortingStep::PhotoMarks);
        break;
    case SortingStep::Thumbnails:
        for (const QString &line : qAsConst(result.unsaved)) {
            qCDebug(lcSorting) << "not written:" << line;
            m_report.order().unsavedFiles << line;
        }
        stepDone(SortingStep::Thumbnails);
        break;
    default:
        break;
    }
}

// --- Goods ---------------------------------------------------------------------------

void SortingRun::queryProductsCallBack(const BackendReply &r)
{
    if (!acceptedOrFailed(r, QStringLiteral("查询产品信息")))
        return;
    QJsonObject root = r.object;
    root.remove(QStringLiteral("code"));
    m_order.expressPage = ExpressHtml().getExpressHtml(root);

    const GoodsReply goods = GoodsReply::parse(r.object, m_order.planOrder(), m_variant.goods);
    m_order.products = goods.plan;
    m_order.goods = goods.goods;
    stepDone(SortingStep::Goods);
}

// --- SaveFolder ----------------------------------------------------------------------

void SortingRun::useSaveFolder(const QString &folder)
{
    // The question is open while the order waits in this step.
    if (phase() != Phase::Sorting || m_steps.step != SortingStep::SaveFolder)
        return;
    sortInto(folder);
}

void SortingRun::sortInto(const QString &folder)
{
    if (folder.isEmpty()) {
        stopRun(QStringLiteral("未选择分件保存路径"));
        return;
    }
    const QString state = QStringLiteral("path_separatePhotos.dat");
    writeOutput(state, [state, folder] {
        FileOperation::writeStrings(state, {folder}, true);
        return SeparateMessage();
    });
    m_saveFolder = PathUtil::withSeparator(folder);
    stepDone(SortingStep::SaveFolder);
}

// --- Plan ----------------------------------------------------------------------------

void SortingRun::startPlan()
{
    const OrderInfo &row = m_order.row;
    const SeparateOutputTree tree(m_saveFolder, m_runDate);
    m_order.orderFolder = tree.orderFolder(ProductFolderPlan::orderFolderName(
            row.orderPayForKey, row.serviceTimes, row.customerName, row.pickupTypeText));
    m_order.destination = SeparateOutputTree::destination(
            m_order.orderFolder, m_variant.otherLevel && m_order.shop.separateModeName.isEmpty());
    // Another window sorting this order into this folder now would replace
    // the files this run's product copies read, and the other way round: the
    // plan claims the folder first, in the name of this run; the hold it
    // makes ends through the run.
    SortingOrderPlan::Input in = m_order.planInput(tree, m_variant);
    in.holder = m_id;
    in.holdEnd = holdEnd();
    in.watch = watch();
    // The plan names each folder as it goes: first the order's folder on
    // the server, which it lists, then the save folder's, where it makes the
    // order's folders.
    onPool(
            m_pool, m_order.row.orderPath,
            [in = std::move(in)] {
                SortingStepResult planned;
                planned.step = SortingStep::Plan;
                planned.plan = std::make_shared<const SortingOrderPlan>(SortingOrderPlan::make(in));
                return planned;
            },
            [this](SortingStepResult planned) { stepAnswered(std::move(planned)); });
}

void SortingRun::planReady(SortingOrderPlan plan)
{
    if (!plan.claim) {
        leaveOrderOut(plan.heldBy);
        return;
    }
    m_order.claim = std::move(plan.claim);   // the order holds it
    m_order.plan = plan;
    if (plan.noFinishedPhotos) {
        // Nothing was made for it: no folder looks sorted.
        m_report.order().failure = QStringLiteral("没有导入成品照片");
        endOrder(m_report.endOrder());
        return;
    }
    if (!plan.unmadeFolder.isEmpty()) {
        stopRun(QStringLiteral("无法创建文件夹 ") + m_order.destination);
        return;
    }
    // Sorted into this folder earlier today: the report says where this
    // sort's photos go beside the earlier ones.
    if (plan.sortedBefore) {
        QList<QPair<QString, QString>> earlier;
        for (const ProductFolders::Earlier &folder : qAsConst(plan.earlierProductFolders))
            earlier << qMakePair(folder.planned, folder.made);
        m_report.add(SeparateMessage::sortedAgain(m_order.row.orderPayForKey, m_order.orderFolder, earlier));
    }
    // The work-sheet thumbnails are read from the order folder from now on,
    // while the run copies; the previous order's reads are long done.
    m_thumbnails = std::make_shared<ThumbnailPreload>(m_order.row.orderPath, plan.fineNames, kThumbSize,
                                                      plan.cachedThumbnails);
    qCDebug(lcSorting) << "设计图的数据：" << plan.designImages;
    qCDebug(lcSorting) << "总进度的总数 分别是 finalPhotoList：" << plan.finishedEntries.size() << " - delPhotoList"
             << plan.rejectedEntries.size() << " - markPhotoList" << plan.markEntries.size() << " - shejiPhotoList:"
             << plan.designImages.size();

    m_progress.maximum = plan.finishedEntries.size() + plan.rejectedEntries.size() + plan.markEntries.size()
            + plan.designImages.size() + kLaterStepsProgress;
    m_progress.value = 0;
    emit progressed();
    if (m_variant.runs(SortingStep::ProductPhotos))
        m_steps.productCopies = m_order.productCopies(m_variant, &m_steps.productPlan);
    const auto copies = [this](SortingStep step, const QStringList &batch) {
        return m_variant.runs(step) ? batch.size() : 0;
    };
    m_steps.copiesTotal = copies(SortingStep::FinishedPhotos, plan.finishedEntries)
            + copies(SortingStep::RejectedPhotos, plan.rejectedEntries)
            + copies(SortingStep::DesignImages, plan.designImages) + copies(SortingStep::MarkedAlbum, plan.markEntries)
            + m_steps.productCopies.size();
    // What the order's end would still write, and what a stop would clear.
    tellUndone(m_order.row.orderPayForKey, m_order.claim->clearsFolders());
    stepDone(SortingStep::Plan);
}

// --- The copy steps ------------------------------------------------------------------

void SortingRun::startCopies(SortingStep step, const QStringList &batch, const QString &from, const QString &to)
{
    const JobGroup copies = group([this, step] { stepDone(step); });
    for (const QString &entry : batch) {
        // A name of the share's listing that Windows reads as a device
        // ("CON.jpg") is never opened or written: it answers as a failed
        // copy. The listing's own "." and ".." go to their jobs as always.
        const bool dotEntry = entry == QLatin1String(".") || entry == QLatin1String("..");
        const QString refusal = dotEntry ? QString() : SafePath::nameRefusal(entry);
        if (refusal.isEmpty()) {
            m_pool->start((new SeparateThread(step, from + entry, to + entry, stepAnswer(copies)))
                                  ->in(m_order.jobContext()));
            continue;
        }
        SortingStepResult refused;
        refused.step = step;
        refused.failedCopies << SortingStepResult::FailedCopy{from + entry, to + entry, refusal};
        stepAnswered(refused);
    }
}

void SortingRun::startProductCopies()
{
    m_steps.progressBase = m_progress.value;
    m_steps.productReport = SeparateMessage();
    m_steps.productReport.orderLabel = m_order.row.orderPayForKey;
    m_report.add(m_steps.productPlan);
    const JobGroup copies = group([this] { productsDone(); });
    for (const SortingOrder::ProductCopy &copy : qAsConst(m_steps.productCopies)) {
        m_pool->start((new SeparateThread(SortingStep::ProductPhotos, copy.name, copy.target, stepAnswer(copies),
                                          copy.product))->in(m_order.jobContext()));
    }
}

void SortingRun::copyAnswered(const SortingStepResult &result)
{
    ++m_steps.copiesDone;
    sayDoing(m_steps.step);
    if (result.step != SortingStep::ProductPhotos) {
        advance();
        return;
    }
    // The product copies fill their share of the bar evenly; they are the
    // order's last copies.
    const int products = m_steps.productCopies.size();
    const int done = m_steps.copiesDone - (m_steps.copiesTotal - products);
    const int value = m_steps.progressBase + done * kProductCopiesProgress / products;
    if (value > m_progress.value)
        advance(value - m_progress.value);
}

void SortingRun::productAnswered(const SortingStepResult &result)
{
    copyAnswered(result);
    const QString &missing = result.missing;
    if (!missing.isEmpty() && missing != QLatin1String(":") && !m_steps.productReport.missingPhotos.contains(missing)) {
        m_steps.productReport.missingPhotos << missing;
        qCDebug(lcSorting) << "message_notExisPhotos_fullPicName:" << missing << m_steps.productReport.missingPhotos;
    }
}

void SortingRun::productsDone()
{
    m_progress.value = m_steps.progressBase + kProductCopiesProgress;
    m_report.add(m_steps.productReport);
    stepDone(SortingStep::ProductPhotos);
}
