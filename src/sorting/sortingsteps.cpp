// The copy steps of an order in a sorting run: its output folders, the photo
// checks, the finished, rejected, design and marked-album copies and the
// product copies, each step started when the one before has every answer.

#include "sortingrun.h"

#include "offthread.h"
#include "orderfoldertree.h"
#include "productfolderplan.h"
#include "safepath.h"
#include "separateoutputtree.h"
#include "separatethread.h"
#include "sortinglog.h"
#include "sortingnames.h"
#include "sortingorderplan.h"
#include "thumbnailpreload.h"

SortingOrderPlan::Input SortingRun::planInput(const SeparateOutputTree &tree) const
{
    SortingOrderPlan::Input in;
    in.orderFolder = m_order.orderFolder;
    in.outputFolders << tree.datedFolder() << m_order.orderFolder << m_order.destination << m_order.finishedFolder();
    if (m_variant.sideFolders) {
        if (m_order.shop.separateModeName.isEmpty())
            in.outputFolders << m_order.destination + SeparateOutputTree::rejected;
        in.outputFolders << m_order.marksFolder();
    }
    // The design folder is there even for an order without design images.
    if (m_variant.runs(SortingStep::DesignImages)) {
        in.outputFolders << m_order.destination + SeparateOutputTree::design;
        in.design = m_order.source(OrderFolderTree::design);
    }
    in.finished = m_order.source(OrderFolderTree::finished);
    if (m_variant.runs(SortingStep::RejectedPhotos) && m_order.shop.xztp == QLatin1String("1") && !m_order.specialMode())
        in.rejected = m_order.source(OrderFolderTree::rejected);
    if (m_variant.runs(SortingStep::MarkedAlbum))
        in.marks = m_order.source(QStringLiteral("marks/"));
    if (m_order.shop.sjfjxz == QLatin1String("1"))
        in.raw = m_order.source(OrderFolderTree::raw);
    in.cachedThumbnails = m_order.source(OrderFolderTree::foldersOf(OrderFolderTree::Finished).thumb1000);
    in.listsDotEntries = m_variant.listsDotEntries;
    in.needsFinishedPhotos = m_variant.needsFinishedPhotos;
    in.earlierBarcode = SeparateOutputTree::sheetFile(m_order.destination, SeparateOutputTree::Barcode);
    if (m_variant.runs(SortingStep::ProductPhotos))
        in.products = m_productPhotoList;
    in.factoryLevel = !m_order.specialMode();
    return in;
}

void SortingRun::startSeparatePhotos()
{
    const OrderInfo &row = m_order.row;
    const SeparateOutputTree tree(m_saveFolder, m_runDate);
    m_order.orderFolder = tree.orderFolder(ProductFolderPlan::orderFolderName(
            row.orderPayForKey, row.serviceTimes, row.customerName, row.pickupTypeText));
    m_order.destination = SeparateOutputTree::destination(
            m_order.orderFolder, m_variant.otherLevel && m_order.shop.separateModeName.isEmpty());
    m_pool->clear();
    m_view.groupVisible = true;
    waitFor(QStringLiteral("正在创建分件文件夹..."));
    // Another window sorting this order into this folder now would replace
    // the files this run's product copies read, and the other way round: the
    // plan claims the folder first.
    const int order = m_orderSerial;
    OffThread::run(m_pool, this, [in = planInput(tree)] { return SortingOrderPlan::make(in); },
                   [this, order](const SortingOrderPlan &plan) {
                       if (order == m_orderSerial && m_isSeparating)
                           planReady(plan);
                   });
}

void SortingRun::planReady(const SortingOrderPlan &plan)
{
    if (!plan.claim) {
        leaveOrderOut();
        return;
    }
    m_order.claim = plan.claim;
    m_order.rawNames = plan.rawNames;
    m_plan = plan;
    m_plan.claim.reset();   // the order holds it
    if (plan.noFinishedPhotos) {
        // Nothing was made for it: no folder looks sorted.
        m_orderFailures.failure = QStringLiteral("没有导入成品照片");
        separateNextOrder();
        return;
    }
    if (!plan.unmadeFolder.isEmpty()) {
        stopRun(QStringLiteral("无法创建文件夹 ") + m_order.destination);
        return;
    }
    // The work-sheet thumbnails are read from the order folder from now on,
    // while the run copies; the previous order's reads are long done.
    m_thumbnails = std::make_shared<ThumbnailPreload>(m_order.row.orderPath, plan.fineNames, kThumbSize,
                                                      plan.cachedThumbnails);
    m_undelivered.clear();
    m_undeliveredDesigns.clear();
    finalPhotoList = plan.finishedEntries;
    delPhotoList = plan.rejectedEntries;
    shejiPhotoList = plan.designImages;
    markPhotoList = plan.markEntries;
    m_productFolders = plan.productFolders;
    qCDebug(lcSorting) << "设计图的数据：" << shejiPhotoList;
    qCDebug(lcSorting) << "总进度的总数 分别是 finalPhotoList：" << finalPhotoList.size() << " - delPhotoList"
             << delPhotoList.size() << " - markPhotoList" << markPhotoList.size() << " - shejiPhotoList:"
             << shejiPhotoList.size();

    readyNum = 0;
    m_view.groupVisible = true;
    m_view.queryLabelVisible = false;
    m_view.progressMaximum = finalPhotoList.size() + delPhotoList.size() + markPhotoList.size()
            + shejiPhotoList.size() + 14;
    m_view.progressValue = 0;
    m_view.progressVisible = true;
    m_view.finishedText = QStringLiteral("已完成订单个数：%1/%2").arg(finishOrdersNum).arg(checkOrdersNum);
    m_view.finishedVisible = true;
    changed();
    m_workSheetSaved = false;
    startStep(SortingStep::FinishedPhotos);
}

void SortingRun::fenjian_photoIsFileSlot_1(int num)
{
    // The run learns which photos exist from its order's plan, which lists
    // the finished photos once; it starts no check of its own per photo.
    Q_UNUSED(num)
}

void SortingRun::startStep(SortingStep step)
{
    switch (step) {
    case SortingStep::FinishedPhotos:
        finalPhotoOkNum = 0;
        startCopies(finalPhotoList, m_order.source(OrderFolderTree::finished), m_order.finishedFolder(), 1,
                    &SortingRun::fenjian_finalPhotoSlot_2);
        break;
    case SortingStep::RejectedPhotos:
        delPhotoOkNum = 0;
        startCopies(delPhotoList, m_order.source(OrderFolderTree::rejected),
                    m_order.destination + SeparateOutputTree::rejected, 3, &SortingRun::fenjian_delPhotoSlot_3);
        break;
    case SortingStep::DesignImages:
        shejiPhotoOkNum = 0;
        startCopies(shejiPhotoList, m_order.source(OrderFolderTree::foldersOf(OrderFolderTree::Design).thumb200),
                    m_order.destination + SeparateOutputTree::design, 7, &SortingRun::fenjian_shejiPhotoSlot_3_2);
        break;
    case SortingStep::MarkedAlbum:
        markPhotoOkNum = 0;
        if (!markPhotoList.isEmpty())
            qCDebug(lcSorting) << "markPhotoList: " << markPhotoList;
        startCopies(markPhotoList, m_order.source(QStringLiteral("marks/")), m_order.marksFolder(), 4,
                    &SortingRun::fenjian_markPhoto_3_1);
        break;
    case SortingStep::ProductPhotos:
        startProductStep();
        break;
    case SortingStep::WorkSheet:
        prepareWorkSheet();
        break;
    }
}

bool SortingRun::countAnswer(const QStringList &batch, int &answered)
{
    if (!batch.isEmpty()) {
        ++answered;
        onFinishSeparateImage();
    }
    return answered == batch.size();
}

void SortingRun::startCopies(const QStringList &batch, const QString &from, const QString &to, int type,
                             void (SortingRun::*answer)())
{
    if (batch.isEmpty()) {
        (this->*answer)();
        return;
    }
    // A copy's answer may end the step: the batch is read from a copy.
    const QStringList entries = batch;
    for (const QString &entry : entries) {
        // A name of the share's listing that Windows reads as a device
        // ("CON.jpg") is never opened or written: it answers as a failed
        // copy. The listing's own "." and ".." go to their jobs as always.
        const bool dotEntry = entry == QLatin1String(".") || entry == QLatin1String("..");
        const QString refusal = dotEntry ? QString() : SafePath::nameRefusal(entry);
        if (refusal.isEmpty()) {
            startJob(job(new SeparateThread(from + entry, to + entry, true, type, this)), 0);
            continue;
        }
        copyFailed(from + entry, to + entry, refusal);
        (this->*answer)();
    }
}

void SortingRun::fenjian_finalPhotoSlot_2()
{
    if (isWindowShow() && countAnswer(finalPhotoList, finalPhotoOkNum))
        stepDone(SortingStep::FinishedPhotos);
}

void SortingRun::fenjian_delPhotoSlot_3()
{
    if (isWindowShow() && countAnswer(delPhotoList, delPhotoOkNum))
        stepDone(SortingStep::RejectedPhotos);
}

void SortingRun::fenjian_shejiPhotoSlot_3_2()
{
    if (isWindowShow() && countAnswer(shejiPhotoList, shejiPhotoOkNum))
        stepDone(SortingStep::DesignImages);
}

void SortingRun::fenjian_markPhoto_3_1()
{
    if (isWindowShow() && countAnswer(markPhotoList, markPhotoOkNum))
        stepDone(SortingStep::MarkedAlbum);
}

void SortingRun::startProductStep()
{
    fenjian_productNum = 0;
    fenjian_productOkNum = 0;
    productBaseNum = readyNum;
    m_currentMessage = SeparateMessage();
    m_currentMessage.orderLabel = m_order.row.orderPayForKey;
    SeparateMessage local;
    local.orderLabel = m_order.row.orderPayForKey;
    m_productStepDone = false;
    for (int i = 0; i < m_productPhotoList.size(); ++i) {
        const ProductPhotoInfo &product = m_productPhotoList.at(i);
        const QString label = product.label();
        // Made with the order's other folders.
        const QString folder = m_productFolders.value(i);
        if (folder.isEmpty())
            continue;
        qCDebug(lcSorting) << "要复制照片的产品：" << folder;
        qCDebug(lcSorting) << product.picNames;
        if (product.picNames.isEmpty()) {
            if (!m_variant.skipsEmptyType40 || product.goodtypeid != QLatin1String("40"))
                local.emptyProducts << label;
            continue;
        }
        for (const QString &name : product.picNames) {
            const QString missing = label + QLatin1Char(':') + name;
            if (m_plan.hasFinishedPhoto(name)) {
                ++fenjian_productNum;
                startJob(job(new SeparateThread(name, folder + name, fenjian_productNum, false, 5, this, label)), 0);
            } else if (!local.missingPhotos.contains(missing)) {
                local.missingPhotos << missing;
            }
        }
    }
    if (fenjian_productNum == 0)
        fenjian_productPhotoSlot_4(QString());
    m_messageList.append(local);
}

void SortingRun::fenjian_productPhotoSlot_4(QString fullPicName)
{
    if (!isWindowShow())
        return;
    const int n = fenjian_productNum;
    if (n != 0) {
        const int k = ++fenjian_productOkNum;
        const double i = 10.0 / n;
        const int increment = int(k * i) - int((k - 1) * i);
        if (increment > 0) {
            readyNum += increment - 1;
            onFinishSeparateImage();
        }
    } else {
        readyNum += 9;
        onFinishSeparateImage();
    }
    if (!fullPicName.isEmpty() && fullPicName != QLatin1String(":")
        && !m_currentMessage.missingPhotos.contains(fullPicName)) {
        m_currentMessage.missingPhotos << fullPicName;
        qCDebug(lcSorting) << "message_notExisPhotos_fullPicName:" << fullPicName << m_currentMessage.missingPhotos;
    }
    qCDebug(lcSorting) << "产品总数:" << n << "  产品完成计数:" << fenjian_productOkNum;
    if (fenjian_productOkNum < n || m_productStepDone)
        return;
    readyNum = productBaseNum + 10;
    m_messageList.append(m_currentMessage);
    m_productStepDone = true;
    stepDone(SortingStep::ProductPhotos);
}

void SortingRun::onFinishSeparateImage()
{
    setProgress(readyNum + 1);
    if (m_view.progressMaximum == readyNum && m_workSheetSaved && m_productStepDone)
        finishOrderWhenComplete();
}

void SortingRun::copyFailed(QString source, QString target, QString reason)
{
    if (!isWindowShow())
        return;
    m_orderFailures.failedCopies << SeparateMessage::failedCopy(source, target, reason);
    // The work sheet lists what was delivered.
    const QString finished = m_order.source(OrderFolderTree::finished);
    const QString designs = m_order.source(OrderFolderTree::foldersOf(OrderFolderTree::Design).thumb200);
    if (source.startsWith(finished))
        m_undelivered.insert(source.mid(finished.size()).toCaseFolded());
    else if (source.startsWith(designs))
        m_undeliveredDesigns.insert(source.mid(designs.size()));
}

void SortingRun::setProgress(int value)
{
    readyNum = value;
    m_view.progressValue = value;
    changed();
}
