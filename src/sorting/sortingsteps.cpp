// The pipeline of an order in a sorting run: each step declared once (what
// it does, how it starts, how it takes its answers), the walk through the
// tool's list of steps, then the steps up to the copies (the goods, the save
// folder, the order's plan, the copy steps and the product copies). The work
// sheet's steps follow in sortingworksheet.cpp.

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

#include <algorithm>
#include <iterator>

namespace {
// The bar's share of the steps after the copies: the product copies count
// ten, the picture info and the photo marks one each, and two more are left
// as room.
const int kLaterStepsProgress = 14;
const int kProductCopiesProgress = 10;
} // namespace

// --- The steps, each declared once ------------------------------------------------

// What each step of an order is: what the run does in it, as doing() names
// it (none: a copy step, which counts its copies), how it starts, and how it
// takes the answer of a pool job of it (none: it ends by its request's reply,
// its group's join or the folder given). Where a step comes in a run, and
// whether it runs at all, is the tool's list (SortingVariant::steps) alone;
// a step that is over says so with stepDone(), and the run starts the one
// after it in that list.
const SortingRun::OrderStep &SortingRun::orderStep(SortingStep step)
{
    using S = SortingStep;
    const auto copied = [](SortingRun &run, SortingStepResult &result) { run.copyAnswered(result); };
    static const OrderStep steps[] = {
        {S::Goods, "查询产品信息",
         [](SortingRun &run) {
             run.post("query product", run.m_session.actions.ordergoods20230521,
                      SortingRequests::goodsBody(run.m_session, run.m_shop, run.m_order.row.orderPhotoId,
                                                 run.m_variant.goodsIsQu),
                      &SortingRun::queryProductsCallBack);
         },
         nullptr},
        {S::SaveFolder, "等待选择分件保存路径",
         [](SortingRun &run) {
             if (run.m_saveFolderText.isEmpty())
                 emit run.saveFolderNeeded();
             else
                 run.sortInto(run.m_saveFolderText);
         },
         nullptr},
        {S::Plan, "正在创建分件文件夹", [](SortingRun &run) { run.startPlan(); },
         [](SortingRun &run, SortingStepResult &result) {
             // The order takes the claim over alone: an order that ends at
             // once leaves no copy of it behind.
             SortingOrderPlan plan = *result.plan;
             result.plan.reset();
             run.planReady(std::move(plan));
         }},
        {S::FinishedPhotos, nullptr,
         [](SortingRun &run) {
             const SortingOrder &o = run.m_order;
             run.startCopies(S::FinishedPhotos, o.plan.finishedEntries, o.source(OrderFolderTree::finished),
                             o.finishedFolder());
         },
         copied},
        {S::RejectedPhotos, nullptr,
         [](SortingRun &run) {
             const SortingOrder &o = run.m_order;
             run.startCopies(S::RejectedPhotos, o.plan.rejectedEntries, o.source(OrderFolderTree::rejected),
                             o.destination + SeparateOutputTree::rejected);
         },
         copied},
        {S::DesignImages, nullptr,
         [](SortingRun &run) {
             const SortingOrder &o = run.m_order;
             run.startCopies(S::DesignImages, o.plan.designImages,
                             o.source(OrderFolderTree::foldersOf(ImportKind::Design).thumb200),
                             o.destination + SeparateOutputTree::design);
         },
         copied},
        {S::MarkedAlbum, nullptr,
         [](SortingRun &run) {
             const SortingOrder &o = run.m_order;
             if (!o.plan.markEntries.isEmpty())
                 qCDebug(lcSorting) << "markPhotoList: " << o.plan.markEntries;
             run.startCopies(S::MarkedAlbum, o.plan.markEntries, o.source(QStringLiteral("marks/")),
                             o.marksFolder());
         },
         copied},
        {S::ProductPhotos, nullptr, [](SortingRun &run) { run.startProductCopies(); },
         [](SortingRun &run, SortingStepResult &result) { run.productAnswered(result); }},
        {S::PictureInfo, "查询裁剪信息", [](SortingRun &run) { run.startPictureInfo(); }, nullptr},
        {S::PhotoMarks, "读取照片标注",
         [](SortingRun &run) {
             // The job lists the order's finished photos with their marks
             // and sends them back with its result.
             run.m_pool->start(
                     (new SeparateThread(run.m_steps.pictureMarks, run.stepAnswer()))->in(run.m_order.jobContext()));
         },
         [](SortingRun &run, SortingStepResult &result) {
             run.m_order.fineImages = result.fineImages;
             run.advance();
             run.stepDone(S::PhotoMarks);
         }},
        {S::Thumbnails, "写入制作单缩略图",
         [](SortingRun &run) {
             auto *thumbnails = new ThumbnailThread(run.m_order.fineImages, run.m_order.destination,
                                                    run.stepAnswer(), kThumbSize, run.m_thumbnails);
             thumbnails->holdWhileRunning(run.m_order.claim);
             run.m_pool->start(thumbnails);
         },
         [](SortingRun &run, SortingStepResult &result) {
             for (const QString &line : qAsConst(result.unsaved)) {
                 qCDebug(lcSorting) << "not written:" << line;
                 run.m_report.order().unsavedFiles << line;
             }
             run.stepDone(S::Thumbnails);
         }},
        {S::OrderDetail, "查询订单信息",
         [](SortingRun &run) {
             run.post("postOrder", run.m_session.actions.orderdetail,
                      SortingRequests::orderDetailBody(run.m_session, run.m_shop, run.m_order.row.orderPhotoId),
                      &SortingRun::queryOrderInfoCallBack);
         },
         nullptr},
        {S::Sheets, "写入制作单",
         [](SortingRun &run) {
             for (const SortingSheets::Write &sheet :
                  SortingSheets::of(run.m_order, run.m_detail, run.m_variant, run.watch()))
                 run.writeOutput(sheet.file, sheet.write);
             // Nothing more is written: the order ends once every write and
             // its barcode have answered (the group's join).
             run.m_steps.output.close();
         },
         nullptr},
    };
    const auto *found = std::find_if(std::begin(steps), std::end(steps),
                                     [step](const OrderStep &entry) { return entry.step == step; });
    Q_ASSERT(found != std::end(steps));
    return *found;
}

// --- The walk ----------------------------------------------------------------------

void SortingRun::startStep(SortingStep step)
{
    m_steps.step = step;
    sayDoing(step);
    emit progressed();
    orderStep(step).start(*this);
}

void SortingRun::stepDone(SortingStep step)
{
    // The order is done when the tool's last step is.
    const int next = m_variant.steps.indexOf(step) + 1;
    if (next <= 0 || next >= m_variant.steps.size()) {
        endOrder(m_report.endOrder());
        return;
    }
    startStep(m_variant.steps.at(next));
}

void SortingRun::sayDoing(SortingStep step)
{
    const char *named = orderStep(step).doing;
    const QString words = named ? QString::fromUtf8(named)
                                : QStringLiteral("正在拷贝 %1/%2").arg(m_steps.copiesDone).arg(m_steps.copiesTotal);
    setDoing(m_order.row.orderPayForKey + QLatin1Char(' ') + words);
}

void SortingRun::stepAnswered(SortingStepResult result)
{
    for (const SortingStepResult::FailedCopy &failed : qAsConst(result.failedCopies)) {
        m_report.order().failedCopies << SeparateMessage::failedCopy(failed.source, failed.target, failed.reason);
        // The work sheet lists what was delivered.
        m_order.noteUndelivered(failed.source);
    }
    if (const auto answered = orderStep(result.step).answered)
        answered(*this, result);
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
