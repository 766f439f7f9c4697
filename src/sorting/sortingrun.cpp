#include "sortingrun.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "barcodedownload.h"
#include "filedialogs.h"
#include "fileoperation.h"
#include "globals.h"
#include "goodsreply.h"
#include "imagedata.h"
#include "imageoperation.h"
#include "pathsettings.h"
#include "productfolderplan.h"
#include "separatethread.h"
#include "sortingnames.h"
#include "sortingrequests.h"
#include "thumbnailthread.h"

#include <QDate>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPrinter>
#include <QTextDocument>
#include <QTextStream>
#include <QUrl>

namespace {

// The visible entries of a folder (files and sub-folders), sorted by name
// without regard to case; a missing folder gives none.
QStringList entryList(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
}

QString today()
{
    return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
}

// The run whose order the process-wide current-order values describe. Every
// step of a run reads those values again, so a second window's run would
// redirect this one's photos into its own order: one run at a time.
const SortingRun *s_activeRun = nullptr;

} // namespace

SortingRun::SortingRun(QList<OrderInfo> &orders, const Options &options, QObject *parent)
    : QObject(parent), m_orderList(orders), m_options(options), m_manager(new QNetworkAccessManager(this))
{
    // Each window has its own pool, so clearing it never drops another tool's
    // jobs, and closing the window can wait for exactly its own jobs.
    m_pool.setMaxThreadCount(kPoolThreads);
    m_pool.setExpiryTimeout(-1);
}

SortingRun::~SortingRun()
{
    shutdown();
}

void SortingRun::shutdown()
{
    isWindowShow = false;
    // A closed window's run goes no further: other windows may run now.
    if (s_activeRun == this)
        s_activeRun = nullptr;
    m_pool.clear();
    m_pool.waitForDone();
}

void SortingRun::setSeparating(bool on)
{
    m_isSeparating = on;
    if (on)
        s_activeRun = this;
    else if (s_activeRun == this)
        s_activeRun = nullptr;
}

bool SortingRun::hasCheckedOrder() const
{
    return checkedCount() > 0;
}

int SortingRun::checkedCount() const
{
    int n = 0;
    for (const OrderInfo &o : m_orderList)
        n += o.checked ? 1 : 0;
    return n;
}

void SortingRun::startJob(QRunnable *job, int priority)
{
    if (!isWindowShow) {
        delete job;
        return;
    }
    m_pool.start(job, priority);
}

void SortingRun::post(const QString &url, const QByteArray &body, void (SortingRun::*handler)(QNetworkReply *))
{
    QNetworkReply *reply = BackendRequest::post(m_manager, url, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, handler] {
        if (!isWindowShow) {
            reply->deleteLater();
            return;
        }
        (this->*handler)(reply);
    });
}

// --- Run driver ---------------------------------------------------------------

bool SortingRun::start()
{
    if (m_isSeparating || s_activeRun) {
        AppMessageBox::information(nullptr, QStringLiteral("通知"), QStringLiteral("正在分件，请稍后"));
        return false;
    }
    if (!hasCheckedOrder()) {
        AppMessageBox::information(nullptr, QString(), QStringLiteral("请选择订单"));
        return false;
    }
    checkOrdersNum = checkedCount();
    if (!FileOperation::isDirExist(m_saveFolderText)) {
        AppMessageBox::information(nullptr, QStringLiteral("警告"), QStringLiteral("分件路径不存在"));
        return false;
    }
    // The report of a run starts with its first order; a refused press above
    // must not drop what a running run has collected.
    m_messageList.clear();
    setSeparating(true);
    m_view.groupVisible = true;
    m_view.queryLabelVisible = true;
    changed();
    startNextOrder();
    return true;
}

bool SortingRun::startNextOrder()
{
    for (int row = 0; row < m_orderList.size(); ++row) {
        OrderInfo &o = m_orderList[row];
        if (!o.checked || o.separated)
            continue;
        o.separated = true;
        m_currentRow = row;
        g_orderPhotoId = o.orderPhotoId;
        g_serviceTimes = o.serviceTimes;
        g_role1 = o.role1;
        g_shotDate = o.shotDate;
        g_pickupTime = o.pickupTime;
        g_photoDate2 = o.photoDate2;
        g_orderPayForKey = o.orderPayForKey;
        g_role2 = o.role2;
        g_customerNames = o.customerName;
        g_orderPath = o.orderPath;
        g_customerPhone = o.customerPhone;
        g_role10 = o.role10;
        g_isUrgentTime = o.isUrgentTime;
        g_pickupType = o.pickupTypeText;
        postQueryProducts(o.orderPhotoId);
        return false;
    }
    m_currentRow = -1;
    return true;
}

void SortingRun::postQueryProducts(const QString &orderPhotoId)
{
    const QByteArray body = SortingRequests::goodsBody(orderPhotoId);
    qDebug() << "query product Url:" << g_url_ordergoods20230521;
    qDebug() << "query product Paras:" << body;
    post(g_url_ordergoods20230521, body, &SortingRun::queryProductsCallBack);
}

void SortingRun::separateNextOrder()
{
    ++finishOrdersNum;
    m_view.finishedText = QStringLiteral("已完成订单个数：%1/%2").arg(finishOrdersNum).arg(checkOrdersNum);
    m_view.progressValue = 0;
    m_view.progressMaximum = 0;
    m_view.progressVisible = false;
    changed();
    if (!startNextOrder())
        return;
    finishRun(SeparateMessage::reportText(m_messageList),
              SeparateMessage::reportFileName(m_saveFolderText, m_messageList, QDate::currentDate()));
}

void SortingRun::finishRun(const QString &report, const QString &fileName)
{
    for (OrderInfo &o : m_orderList)
        o.separated = false;
    finishOrdersNum = 0;
    checkOrdersNum = 0;
    m_currentRow = -1;
    setSeparating(false);
    m_view.finishedVisible = false;
    m_view.groupVisible = false;
    m_view.queryLabelVisible = false;
    changed();
    emit runFinished(report, fileName);
}

void SortingRun::stopRun(const QString &reason)
{
    qDebug() << "sorting stopped:" << reason;
    setSeparating(false);
    SeparateMessage failed;
    if (m_currentRow >= 0 && m_currentRow < m_orderList.size()) {
        // Not sorted: the next run takes this order again.
        m_orderList[m_currentRow].separated = false;
        failed.orderLabel = m_orderList.at(m_currentRow).orderPayForKey;
    }
    failed.failure = reason;
    m_messageList.append(failed);
    m_currentRow = -1;
    m_view.queryLabelVisible = false;
    changed();
    emit runFinished(SeparateMessage::reportText(m_messageList),
                     SeparateMessage::reportFileName(m_saveFolderText, m_messageList, QDate::currentDate()));
}

// --- Goods reply ----------------------------------------------------------------

bool SortingRun::readReply(QNetworkReply *reply, const QString &what, BackendReply *out)
{
    const BackendReply r = BackendReply::read(reply);
    reply->deleteLater();
    qDebug() << what << r.body;
    if (r.showNetworkError()) {
        stopRun(QStringLiteral("网络请求错误 ") + r.httpStatus);
        return false;
    }
    if (!r.isObject) {
        stopRun(what + QStringLiteral("失败"));
        return false;
    }
    if (!r.ok()) {
        const QString text = what + QStringLiteral("错误：") + r.code;
        AppMessageBox::information(nullptr, QStringLiteral("警告"), text);
        stopRun(text);
        return false;
    }
    *out = r;
    return true;
}

void SortingRun::queryProductsCallBack(QNetworkReply *reply)
{
    BackendReply r;
    if (!readReply(reply, QStringLiteral("查询产品信息"), &r))
        return;
    QJsonObject root = r.object;
    root.remove(QStringLiteral("code"));
    m_expressPage = m_expressHtml.getExpressHtml(root);

    const GoodsReply goods = GoodsReply::parse(r.object, ProductFolderPlan::Order::current());
    m_productPhotoList = goods.plan;
    g_orderGoodsList = goods.goods;

    m_view.queryLabelVisible = false;
    m_view.groupVisible = false;
    changed();

    m_separatePath = m_saveFolderText;
    if (m_separatePath.isEmpty())
        m_separatePath = FileDialogs::getExistingDirectory(m_dialogParent, QStringLiteral("选择分件保存路径"));
    if (m_separatePath.isEmpty()) {
        stopRun(QStringLiteral("未选择分件保存路径"));
        return;
    }
    FileOperation::writeStrings(QStringLiteral("path_separatePhotos.dat"), {m_separatePath}, true);
    if (!m_separatePath.endsWith(QLatin1Char('/')) && !m_separatePath.endsWith(QLatin1Char('\\')))
        m_separatePath += QLatin1Char('/');
    g_separateDestDir = m_separatePath;
    startSeparatePhotos();
}

// --- Sorting steps ----------------------------------------------------------------

void SortingRun::startSeparatePhotos()
{
    qDebug() << "执行拉" << "startSeparatePhotos";
    bool ok = true;
    m_separatePath += today() + QLatin1Char('/');
    ok = FileOperation::makeDir(m_separatePath) && ok;
    m_separatePath += ProductFolderPlan::orderFolderName(g_orderPayForKey, g_serviceTimes, g_customerNames,
                                                         g_pickupType)
            + QLatin1Char('/');
    ok = ok && FileOperation::makeDir(m_separatePath);
    m_orderFolder = m_separatePath;
    const bool otherLevel = m_options.productSteps && g_separateModeName.isEmpty();
    if (otherLevel)
        m_separatePath += QStringLiteral("其它/");
    ok = ok && FileOperation::makeDir(m_separatePath);
    g_separateDestDir = m_separatePath;
    ok = ok && FileOperation::makeDir(m_separatePath + g_fineFolderName);
    if (m_options.productSteps) {
        if (g_separateModeName.isEmpty())
            ok = ok && FileOperation::makeDir(m_separatePath + QStringLiteral("汰片"));
        ok = ok && FileOperation::makeDir(m_separatePath + g_marksFolderName);
    }
    if (!ok) {
        stopRun(QStringLiteral("无法创建文件夹 ") + m_separatePath);
        return;
    }

    readyNum = 0;
    photoCheckNum = 0;
    photoCheckOkNum = 0;
    m_pool.clear();
    for (int p = 0; p < g_orderGoodsList.size(); ++p) {
        for (const QString &name : g_orderGoodsList.at(p).picNames) {
            ++photoCheckNum;
            startJob(new SeparateThread(g_orderPath + QStringLiteral("成品/") + name, 2, this), p);
        }
    }
    if (photoCheckNum == 0)
        fenjian_photoIsFileSlot_1(0);
}

void SortingRun::fenjian_photoIsFileSlot_1(int num)
{
    if (!isWindowShow)
        return;
    Q_UNUSED(num)
    if (photoCheckNum != 0) {
        ++photoCheckOkNum;
        qDebug() << "读取数量：" << photoCheckNum << "  --" << photoCheckOkNum;
    }
    if (photoCheckOkNum != photoCheckNum)
        return;

    finalPhotoList = entryList(g_orderPath + QStringLiteral("成品/"));
    delPhotoList.clear();
    shejiPhotoList.clear();
    markPhotoList.clear();
    if (m_options.productSteps) {
        if (g_xztp == QLatin1String("1"))
            delPhotoList = entryList(g_orderPath + QStringLiteral("汰片/"));
        if (g_separateModeName == QLatin1String("Selmar分件"))
            delPhotoList.clear();
        shejiPhotoList = QDir(g_orderPath + QStringLiteral("设计/"))
                                 .entryList({QStringLiteral("*.jpg"), QStringLiteral("*.jpeg"), QStringLiteral("*.png")},
                                            QDir::Files, QDir::Name | QDir::IgnoreCase);
        qDebug() << "设计图的数据：" << shejiPhotoList;
        markPhotoList = entryList(g_orderPath + QStringLiteral("marks/"));
    }
    qDebug() << "总进度的总数 分别是 finalPhotoList：" << finalPhotoList.size() << " - delPhotoList"
             << delPhotoList.size() << " - markPhotoList" << markPhotoList.size() << " - shejiPhotoList:"
             << shejiPhotoList.size();

    m_view.groupVisible = true;
    m_view.progressMaximum = finalPhotoList.size() + delPhotoList.size() + markPhotoList.size()
            + shejiPhotoList.size() + 14;
    m_view.progressValue = 0;
    m_view.progressVisible = true;
    m_view.finishedText = QStringLiteral("已完成订单个数：%1/%2").arg(finishOrdersNum).arg(checkOrdersNum);
    m_view.finishedVisible = true;
    changed();
    m_workSheetSaved = false;

    m_pool.clear();
    finalPhotoOkNum = 0;
    if (finalPhotoList.isEmpty()) {
        fenjian_finalPhotoSlot_2();
        return;
    }
    startCopies(finalPhotoList, g_orderPath + QStringLiteral("成品/"),
                g_separateDestDir + g_fineFolderName + QLatin1Char('/'), 1);
}

bool SortingRun::countAnswer(const QStringList &batch, int &answered)
{
    if (!batch.isEmpty()) {
        ++answered;
        onFinishSeparateImage();
    }
    return answered == batch.size();
}

void SortingRun::startCopies(const QStringList &batch, const QString &from, const QString &to, int type)
{
    for (const QString &entry : batch) {
        qDebug() << "test=" << from + entry << "-to==" << to + entry;
        startJob(new SeparateThread(from + entry, to + entry, true, type, this), 0);
    }
}

void SortingRun::fenjian_finalPhotoSlot_2()
{
    if (!isWindowShow)
        return;
    const bool complete = countAnswer(finalPhotoList, finalPhotoOkNum);
    delPhotoOkNum = 0;
    if (!complete)
        return;
    if (!m_options.productSteps) {
        // Only the finished photos are sorted by this tool.
        m_currentMessage = SeparateMessage();
        m_currentMessage.orderLabel = g_orderPayForKey;
        m_productStepDone = true;
        prepareWorkSheet();
        return;
    }
    if (delPhotoList.isEmpty()) {
        fenjian_delPhotoSlot_3();
        return;
    }
    startCopies(delPhotoList, g_orderPath + QStringLiteral("汰片/"), g_separateDestDir + QStringLiteral("汰片/"), 3);
}

void SortingRun::fenjian_delPhotoSlot_3()
{
    if (!isWindowShow)
        return;
    if (!countAnswer(delPhotoList, delPhotoOkNum))
        return;
    shejiPhotoOkNum = 0;
    if (shejiPhotoList.isEmpty())
        fenjian_shejiPhotoSlot_3_2();
    // The design folder exists even for an order without design images.
    const QString designDir = g_separateDestDir + QStringLiteral("设计/");
    if (!FileOperation::isDirExist(designDir))
        QDir().mkpath(designDir);
    startCopies(shejiPhotoList, g_orderPath + QStringLiteral("设计缩略图100/"), designDir, 7);
}

void SortingRun::fenjian_shejiPhotoSlot_3_2()
{
    if (!isWindowShow)
        return;
    if (!countAnswer(shejiPhotoList, shejiPhotoOkNum))
        return;
    markPhotoOkNum = 0;
    if (markPhotoList.isEmpty()) {
        fenjian_markPhoto_3_1();
        return;
    }
    qDebug() << "markPhotoList: " << markPhotoList;
    startCopies(markPhotoList, g_orderPath + QStringLiteral("marks/"),
                g_separateDestDir + g_marksFolderName + QLatin1Char('/'), 4);
}

void SortingRun::fenjian_markPhoto_3_1()
{
    if (!isWindowShow)
        return;
    const bool complete = countAnswer(markPhotoList, markPhotoOkNum);
    fenjian_productNum = 0;
    fenjian_productOkNum = 0;
    if (!complete)
        return;
    startProductStep();
}

void SortingRun::startProductStep()
{
    productBaseNum = readyNum;
    m_currentMessage = SeparateMessage();
    m_currentMessage.orderLabel = g_orderPayForKey;
    SeparateMessage local;
    local.orderLabel = g_orderPayForKey;
    m_productStepDone = false;
    const bool special = g_separateModeName == QLatin1String("Selmar分件");

    for (int i = 0; i < m_productPhotoList.size(); ++i) {
        const ProductPhotoInfo &product = m_productPhotoList.at(i);
        const QString first = special ? QString() : product.firstpath;
        const QString label = product.label();
        if (product.secoendpath.isEmpty())
            continue;
        QString folder = m_orderFolder + first + product.secoendpath + product.thirdpath;
        qDebug() << "finalPath==" << i << "--" << folder;
        qDebug() << "firstpath==" << i << "--" << first;
        qDebug() << "secoendpath==" << i << "--" << product.secoendpath;
        if (!FileOperation::isDirExist(folder)) {
            // With all missing parents: a child product's folder lies below
            // its parent's, which may have no record of its own.
            QDir().mkpath(folder);
        } else if (i <= 499) {
            for (int k = 1;; ++k) {
                QString candidate;
                if (product.suffixFlag == QLatin1String("1"))
                    candidate = m_orderFolder + first + SortingNames::safeText(label) + QStringLiteral(" (")
                            + QString::number(k) + QStringLiteral(")") + product.nameSuffix;
                else
                    candidate = m_orderFolder + first + SortingNames::safeText(label) + QStringLiteral(" (")
                            + QString::number(k) + QStringLiteral(") ") + SortingNames::safeText(product.goodtype)
                            + QLatin1Char(' ') + SortingNames::safeText(product.goodamount) + QLatin1Char('/');
                // A child of an outside factory's product has no name suffix: its
                // photos still go into a folder, not beside it.
                if (!candidate.endsWith(QLatin1Char('/')))
                    candidate += QLatin1Char('/');
                qDebug() << (product.thirdpath.isEmpty() ? "newPath1: " : "newPath2: ") << candidate;
                if (!FileOperation::isDirExist(candidate)) {
                    QDir().mkpath(candidate);
                    folder = candidate;
                    break;
                }
            }
        }
        qDebug() << "要复制照片的产品：" << folder;
        qDebug() << product.picNames;
        if (product.picNames.isEmpty()) {
            if (product.goodtypeid != QLatin1String("40"))
                local.emptyProducts << label;
            continue;
        }
        for (const QString &name : product.picNames) {
            const QString missing = label + QLatin1Char(':') + name;
            if (SortingNames::isSafePhotoName(name)
                && FileOperation::isFileExist(g_orderPath + QStringLiteral("成品/") + name)) {
                ++fenjian_productNum;
                startJob(new SeparateThread(name, folder + name, fenjian_productNum, false, 5, this, label), 0);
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
    if (!isWindowShow)
        return;
    const int n = fenjian_productNum;
    if (n != 0) {
        const int k = ++fenjian_productOkNum;
        const double i = 10.0 / n;
        const int increment = int(k * i) - int((k - 1) * i);
        qDebug() << "产品数加了：" << increment << "--i" << i << "-- fenjian_productOkNum*i" << k * i
                 << " --int( (fenjian_productOkNum-1) * i) " << int((k - 1) * i);
        if (increment > 0) {
            readyNum += increment - 1;
            onFinishSeparateImage();
            qDebug() << "readyNum加一" << readyNum;
        }
    } else {
        qDebug() << "产品为空开始下面流程";
        readyNum += 9;
        onFinishSeparateImage();
    }
    if (!fullPicName.isEmpty() && fullPicName != QLatin1String(":")
        && !m_currentMessage.missingPhotos.contains(fullPicName)) {
        m_currentMessage.missingPhotos << fullPicName;
        qDebug() << "message_notExisPhotos_fullPicName:" << fullPicName << m_currentMessage.missingPhotos;
    }
    qDebug() << "产品总数:" << n << "  产品完成计数:" << fenjian_productOkNum;
    if (fenjian_productOkNum < n || m_productStepDone)
        return;
    readyNum = productBaseNum + 10;
    m_messageList.append(m_currentMessage);
    m_productStepDone = true;
    qDebug() << "开始html";
    prepareWorkSheet();
}

void SortingRun::onFinishSeparateImage()
{
    setProgress(readyNum + 1);
    if (m_view.progressMaximum == readyNum && m_workSheetSaved && m_productStepDone)
        separateNextOrder();
}

void SortingRun::setProgress(int value)
{
    readyNum = value;
    m_view.progressValue = value;
    changed();
}

// --- Work sheet outputs -----------------------------------------------------------

void SortingRun::prepareWorkSheet()
{
    m_detail.resetForWorkSheet();
    m_barcodeUrl = SortingRequests::barcodeUrl();
    barPath = m_separatePath + QStringLiteral("/条形码.jpg");
    startDownloadBar();
    getPicInfo();
}

void SortingRun::startDownloadBar()
{
    FileOperation::hideFile(barPath);
    qDebug() << "srcsrc===" << m_barcodeUrl;
    new BarcodeDownload(m_manager, m_barcodeUrl, barPath, this);
}

void SortingRun::getPicInfo()
{
    PathSettings::setOrderDir(g_orderPath);
    ImageData::instance()->importImage(FINE);
    const QList<Image> fine = ImageData::instance()->getFineImages();
    QStringList names;
    for (const Image &image : fine)
        names << image.getFileName();
    qDebug() << "成品照片数量是：" << names.size();
    const QByteArray body = SortingRequests::picInfoBody(barPath, m_separatePath, names, shejiPhotoList);
    qDebug() << "getPicInfo Url:" << g_url_getorderpic;
    qDebug() << "getPicInfo Paras:" << body;
    post(g_url_getorderpic, body, &SortingRun::queryPicInfoCallBack);
}

void SortingRun::queryPicInfoCallBack(QNetworkReply *reply)
{
    BackendReply r;
    if (!readReply(reply, QStringLiteral("查询裁剪信息"), &r))
        return;
    onFinishSeparateImage();
    m_workSheetHtml = jsonString(r.object, QStringLiteral("html"));
    startJob(new SeparateThread(r.object.value(QLatin1String("orderpicdescr")).toArray(), 6, this), 0);
}

void SortingRun::fenjian_analysisPhotoInfo()
{
    if (!isWindowShow)
        return;
    onFinishSeparateImage();
    qDebug() << "开始保存成品缩略图";
    startJob(new ThumbnailThread(ImageData::instance()->getFineImages(), this, kThumbSize), 0);
}

void SortingRun::onFinishSaveThumb()
{
    if (!isWindowShow)
        return;
    qDebug() << "search order thumbnail finished!";
    postQueryOrderInfo();
}

void SortingRun::postQueryOrderInfo()
{
    const QByteArray body = SortingRequests::orderDetailBody();
    qDebug() << "postOrder Url:" << g_url_orderdetail;
    qDebug() << "postOrder Paras:" << body;
    post(g_url_orderdetail, body, &SortingRun::queryOrderInfoCallBack);
}

void SortingRun::queryOrderInfoCallBack(QNetworkReply *reply)
{
    BackendReply r;
    if (!readReply(reply, QStringLiteral("查询订单信息"), &r))
        return;
    m_detail.apply(r.object, g_orderPayForKey, g_serviceTimes, m_orderList, g_orderPhotoId);
    copyMarkedPhotos();
    saveExpressPdf();
    saveHTML();
}

void SortingRun::copyMarkedPhotos()
{
    const QString marksPath = PathSettings::getMarksPath();
    for (const QStringList &marks : qAsConst(m_detail.picsMarkArr)) {
        const QString name = marks.value(0);
        if (!SortingNames::isSafePhotoName(name))
            continue;
        const QImage image = ImageOperation::loadImageFile(marksPath + name);
        const QString targetDir = PathSettings::getWorkSheetThumbDir() + QStringLiteral("marks/");
        if (!FileOperation::isDirExist(targetDir))
            FileOperation::makeDir(targetDir);
        image.save(targetDir + name, "JPG");
    }
}

void SortingRun::saveExpressPdf()
{
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_separatePath + QStringLiteral("/快递产品信息.pdf"));
    QTextDocument document;
    document.setHtml(m_expressPage);
    document.print(&printer);
}

void SortingRun::saveHTML()
{
    const QString path = m_separatePath + QStringLiteral("/明细制作单.html");
    qDebug() << "saveFilepath:" << m_separatePath;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        AppMessageBox::information(m_dialogParent, tr("提示"), tr("failed to create HTML file"), QMessageBox::Ok,
                                   QMessageBox::NoButton);
    } else {
        QTextStream out(&file);
        out.setCodec("UTF-8");
        out << m_workSheetHtml;
        out.flush();
        file.close();
    }
    m_workSheetSaved = true;
    separateNextOrder();
}
