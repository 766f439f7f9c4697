#include "importrunreports.h"

#include "backendreply.h"
#include "httprequest.h"
#include "importlog.h"
#include "importowedreport.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "sharework.h"

#include <QDateTime>
#include <QDir>

#include <utility>

ImportRunReports::ImportRunReports(const ShopContext &shop, const Session &session, QThreadPool *pool,
                                   std::shared_ptr<ShareWatch> watch, QObject *parent)
    : QObject(parent)
    , m_shop(shop)
    , m_session(session)
    , m_pool(pool)
    , m_watch(std::move(watch))
    , m_owed(new OwedReportSend(this))
{
    connect(m_owed, &OwedReportSend::answered, this, [this](const QString &order, const QString &failure) {
        emit owedAnswered(order, failure);
        emit awaitingChanged();
    });
    connect(m_owed, &OwedReportSend::finished, this, [this] {
        emit awaitingChanged();
        emit owedSent();
    });
}

ImportRunReports::~ImportRunReports()
{
    for (const WaitingFinish &finish : std::exchange(m_afterStartReport, {}))
        finish.send();
}

// --- Bodies and requests ------------------------------------------------------------

// Every request of the run goes out here or in sendN8Path and sendVideoList,
// and each answer is taken with this object as the connection's context:
// one way for the back end's answers (see the class comment), and none
// reaches a run that went.

HttpRequest *ImportRunReports::sendPicPath(ImportReport::PicPathOrder report, ImportKind importType,
                                           ImportReport::PicPathReport reportKind, int picnumber, int picbacknumber,
                                           const QStringList &videoNames, VideoNames names, QWidget *window)
{
    if (ImportKinds::isVideo(importType)
        && (names == VideoNames::AsGiven || (!videoNames.isEmpty() && videoNames.size() == report.videos.size())))
        report.videos = videoNames;
    const std::optional<QByteArray> body = ImportReport::updatePicPathBody(
        m_session, m_shop, report, importType, reportKind, picnumber, picbacknumber,
        QDateTime::currentMSecsSinceEpoch());
    if (!body)
        return nullptr;
    qCDebug(lcImport) << "提交路径地址1:===" << m_session.actions.updatepicpath;
    qCDebug(lcImport) << "postData===" << *body;
    HttpRequest *request = window ? HttpRequest::startNetRequest(m_session.actions.updatepicpath, *body, true, window)
                                  : HttpRequest::startQuietRequest(m_session.actions.updatepicpath, *body);
    connect(request, &HttpRequest::netSuccessInfo, this, &ImportRunReports::logAnswer);
    return request;
}

HttpRequest *ImportRunReports::sendN8Path(ImportOrderModel *order, const QString &n8path)
{
    qCDebug(lcImport) << "getOrderPath=" << order->getCurOrderPath();
    const QByteArray body = ImportReport::saveN8PathBody(m_shop, order->getOrderPhotoId(), n8path);
    HttpRequest *request = HttpRequest::startQuietRequest(m_session.actions.saven8path, body);
    connect(request, &HttpRequest::netSuccessInfo, this, &ImportRunReports::logAnswer);
    return request;
}

void ImportRunReports::logAnswer(const QJsonObject &reply)
{
    qCDebug(lcImport).noquote() << "infoJson" << BackendReply::logText(reply);
}

QString ImportRunReports::refusalOf(const QJsonObject &reply)
{
    const BackendReply r = BackendReply::fromObject(reply);
    if (!r.refused())
        return QString();
    if (!r.message.isEmpty())
        return r.message;
    return r.code.isEmpty() ? QStringLiteral("后台没有接受") : QStringLiteral("后台没有接受，代码：%1").arg(r.code);
}

// --- An order's start and finish -------------------------------------------------------

void ImportRunReports::sendStart(ImportOrderModel *order, ImportKind importType)
{
    m_startReport = sendPicPath(ImportReport::PicPathOrder::from(order, importType), importType,
                                ImportReport::PicPathReport::Start, 0, 0, {}, VideoNames::StoredOrPicked);
    m_startReportOrder = order;
}

void ImportRunReports::sendFinish(ImportOrderModel *order, ImportKind importType,
                                  const ImportOrderModel::Unrecorded &basis, const ImportCounts::Counts &now)
{
    const QPointer<ImportOrderModel> guard(order);
    const QString name = order->getOrderFolderName();
    if (importType == ImportKind::N8Dir) {
        const int key = await(order, unrecordedLine(name, importType, -1), QString(), {});
        awaitFinishAnswer(key, guard, name, importType, basis, sendN8Path(order, order->getN8PathTop()));
        return;
    }
    // What the folders hold now, against what they held before the import;
    // the order is read now, as it is when its import ends.
    const ImportReport::PicPathOrder report = ImportReport::PicPathOrder::from(order, importType);
    const int picnumber = now.server - basis.serverBefore;
    auto send = [this, report, importType, picnumber, picbacknumber = now.backup - basis.backupBefore,
                 videos = basis.storedVideos] {
        return sendPicPath(report, importType, ImportReport::PicPathReport::Finish, picnumber, picbacknumber, videos,
                           VideoNames::AsGiven);
    };
    const int key = await(order, unrecordedLine(name, importType, picnumber), keptLine(name, importType, picnumber),
                          basis.owed);
    if (!m_startReport || m_startReportOrder != order) {
        awaitFinishAnswer(key, guard, name, importType, basis, send());
        return;
    }
    // Every report goes over a connection of its own, and the back end keeps
    // the one it hears last: sent at once, the finish could overtake the
    // order's start report and leave the order recorded as just started with
    // no photos. It leaves once the start report is answered or given up.
    m_afterStartReport.append({key, guard, name, importType, basis, send});
    connect(m_startReport.data(), &QObject::destroyed, this, [this] {
        const QList<WaitingFinish> waiting = std::exchange(m_afterStartReport, {});
        for (const WaitingFinish &finish : waiting)
            awaitFinishAnswer(finish.key, finish.order, finish.name, finish.importType, finish.basis, finish.send());
        emit startAnswered();
    }, Qt::QueuedConnection);
}

int ImportRunReports::await(ImportOrderModel *order, const QString &line, const QString &keptLine,
                            const QList<std::shared_ptr<OwedReport>> &owed)
{
    const int key = m_nextKey++;
    m_awaiting.append({key, order, line, keptLine, owed});
    emit awaitingChanged();
    return key;
}

void ImportRunReports::answered(int key)
{
    for (int i = 0; i < m_awaiting.size(); ++i) {
        if (m_awaiting.at(i).key == key) {
            m_awaiting.removeAt(i);
            emit awaitingChanged();
            return;
        }
    }
}

// Its answer decides (see finishAnswered). The answer may end the run, and
// the end box waits in an event loop of its own: it is taken after the
// network code has let go of the reply, never from inside its finished
// signal (a loop that releases deferred objects would free the reply under it).
void ImportRunReports::awaitFinishAnswer(int key, const QPointer<ImportOrderModel> &order, const QString &name,
                                         ImportKind importType, const ImportOrderModel::Unrecorded &basis,
                                         HttpRequest *request)
{
    if (!request) {
        answered(key);
        return;
    }
    auto reply = [this, key, order, name, importType, basis](const QString &failure) {
        const auto handBack = [this, key, order, name, importType, basis, failure] {
            answered(key);
            emit finishAnswered(order, name, importType, basis, failure);
        };
        if (failure.isEmpty())
            dropThen(basis.owed, handBack);
        else
            handBack();
    };
    connect(request, &HttpRequest::netSuccessInfo, this, [reply](const QJsonObject &answer) {
        reply(refusalOf(answer));
    }, Qt::QueuedConnection);
    connect(request, &HttpRequest::netFailed, this, reply, Qt::QueuedConnection);
}

void ImportRunReports::recount(ImportOrderModel *order, ImportKind importType)
{
    const QPointer<ImportOrderModel> guard(order);
    const QString name = order->getOrderFolderName();
    const int key = await(order, unrecordedLine(name, importType, -1), keptLine(name, importType, -1),
                          order->unrecordedOfType(importType).owed);
    const QString server = order->getCurOrderPath();
    ShareWork::run(
        m_pool, this,
        [server, backup = order->getCurOrderBakPath(), importType] { return ImportCounts::of(server, backup, importType); },
        [this, key, guard, importType](const ImportCounts::Counts &now) {
            answered(key);
            emit recounted(guard, importType, now);
        },
        {m_watch, server});
}

QList<ImportOrderModel *> ImportRunReports::awaitingRecord() const
{
    QList<ImportOrderModel *> orders;
    for (const Awaiting &awaiting : m_awaiting) {
        if (awaiting.order && !orders.contains(awaiting.order))
            orders << awaiting.order;
    }
    return orders;
}

QList<ImportOrderModel *> ImportRunReports::awaitingKept() const
{
    QList<ImportOrderModel *> orders = awaitingRecord();
    for (const Awaiting &awaiting : m_awaiting) {
        if (!OwedReport::allKept(awaiting.owed))
            orders.removeAll(awaiting.order);
    }
    return orders;
}

ImportRunReports::Unanswered ImportRunReports::unanswered() const
{
    Unanswered lines;
    for (const Awaiting &awaiting : m_awaiting) {
        if (OwedReport::allKept(awaiting.owed))
            lines.kept << awaiting.keptLine;
        else
            lines.lost << awaiting.line;
    }
    if (m_closing.due) {
        if (OwedReport::allKept(m_closing.basis.owed))
            lines.kept << keptLine(m_closing.name, m_closing.importType, m_closing.count);
        else
            lines.lost << unrecordedLine(m_closing.name, m_closing.importType, m_closing.count);
    }
    for (const QString &order : m_owed->sending())
        lines.kept << keptLine(order, ImportKind::Photos, -1);
    return lines;
}

QString ImportRunReports::keptLine(const QString &order, ImportKind importType, int count)
{
    if (count < 0)
        return QStringLiteral("%1 的导入数量").arg(order);
    const QString counted = ImportKinds::isVideo(importType) ? QStringLiteral("%1个视频").arg(count)
                                                             : QStringLiteral("%1张").arg(count);
    return QStringLiteral("%1 的导入数量（%2）").arg(order, counted);
}

void ImportRunReports::dropThen(const QList<std::shared_ptr<OwedReport>> &owed, std::function<void()> then)
{
    if (owed.isEmpty()) {
        then();
        return;
    }
    ShareWork::run(OwedReport::writer(), this, [owed] {
        for (const std::shared_ptr<OwedReport> &record : owed)
            record->drop();
    }, std::move(then));
}

void ImportRunReports::dropOwed(ImportOrderModel *order, ImportKind importType)
{
    ShareWork::run(
        OwedReport::writer(), this,
        [held = order->unrecordedOfType(importType).owed, shopId = m_shop.shopId, orderId = order->getOrderPhotoId(),
         importType] {
            for (const std::shared_ptr<OwedReport> &record :
                 held + ImportOwedReport::owedFor(shopId, orderId, importType))
                record->drop();
        },
        [] {});
}

void ImportRunReports::sendOwed(const QList<ImportOrderModel *> &orders)
{
    QStringList ids;
    for (const ImportOrderModel *order : orders) {
        if (!ids.contains(order->getOrderPhotoId()))
            ids << order->getOrderPhotoId();
    }
    if (ids.isEmpty() || m_owed->isSending())
        return;
    m_owed->send({{ImportOwedReport::tool, ImportOwedReport::builder(m_session, m_shop)}}, m_shop.shopId, ids, m_pool,
                 m_watch);
    emit awaitingChanged();
}

QString ImportRunReports::unrecordedLine(const QString &order, ImportKind importType, int count)
{
    if (importType == ImportKind::N8Dir)
        return QStringLiteral("%1 的N8路径不会提交到后台").arg(order);
    if (count < 0)
        return QStringLiteral("%1 的导入数量不会提交到后台").arg(order);
    const QString counted = ImportKinds::isVideo(importType) ? QStringLiteral("%1个视频").arg(count)
                                                             : QStringLiteral("%1张").arg(count);
    return QStringLiteral("%1 的导入数量（%2）不会提交到后台").arg(order, counted);
}

// --- Outside a run -------------------------------------------------------------------

void ImportRunReports::sendReset(ImportOrderModel *order, ImportKind importType, QWidget *window)
{
    sendPicPath(ImportReport::PicPathOrder::from(order, importType), importType, ImportReport::PicPathReport::Start,
                0, 0, {}, VideoNames::StoredOrPicked, window);
}

ImportRunReports::VideoListing ImportRunReports::listVideos(const QString &orderFolder, ImportKind importType)
{
    VideoListing listing;
    if (orderFolder.isEmpty())
        return listing;
    // A folder the back end gave may lack its separator.
    listing.folder = PathUtil::withSeparator(orderFolder);
    if (ImportKinds::isVideo(importType))
        listing.folder += OrderFolderTree::foldersOf(importType).store;
    const QDir dir(PathUtil::normalize(listing.folder));
    if (!dir.exists()) {
        listing.status = VideoListing::FolderMissing;
        return listing;
    }
    listing.status = VideoListing::Listed;
    // A clip being stored right now is not in the folder yet, nor is an
    // empty file a placement cut short left under a clip's name.
    for (const QFileInfo &entry : OrderFolderTree::countedEntries(dir.path(), {})) {
        if (entry.isFile())
            listing.names << entry.fileName();
    }
    for (const QString &name : qAsConst(listing.names))
        listing.paths << dir.absoluteFilePath(name);
    return listing;
}

void ImportRunReports::sendVideoList(ImportOrderModel *order, ImportKind importType, const QString &videofiles,
                                     const QString &videopaths, QWidget *window)
{
    const QByteArray body = ImportReport::updateVideoBody(m_session, m_shop, order->getOrderPhotoId(), importType,
                                                          videofiles, videopaths, QDateTime::currentMSecsSinceEpoch());
    qCDebug(lcImport) << "更新选片视频地址:===" << m_session.actions.updatevideo;
    qCDebug(lcImport) << "postData===" << body;
    HttpRequest *request = HttpRequest::startNetRequest(m_session.actions.updatevideo, body, true, window);
    connect(request, &HttpRequest::netSuccessInfo, this, [this](const QJsonObject &reply) {
        emit videoListAnswered(jsonString(reply, QStringLiteral("message")));
    });
}

// --- The closing report -----------------------------------------------------------------

void ImportRunReports::holdClosing(ImportOrderModel *order, ImportKind importType,
                                   const ImportOrderModel::Unrecorded &basis, int stored)
{
    m_closing = Closing();
    m_closing.due = true;
    m_closing.name = order->getOrderFolderName();
    m_closing.importType = importType;
    m_closing.report = ImportReport::PicPathOrder::from(order, importType);
    m_closing.basis = basis;
    m_closing.count = stored;
    if (m_startReportOrder == order)
        m_closing.startReport = m_startReport;
    emit awaitingChanged();
}

void ImportRunReports::closeWithoutReport()
{
    answerClosing(false, QString());
}

void ImportRunReports::sendClosing(const OrderFolderTree &folders, const ImportCounts::Counts &after,
                                   const QStringList &names)
{
    // The folders the order's thread made, also when the run stopped before
    // it heard of them.
    if (!folders.serverFolder().isEmpty()) {
        m_closing.report.currentFolder = folders.serverFolder();
        m_closing.report.currentBakFolder = folders.backupFolder();
    }
    m_closing.count = after.server - m_closing.basis.serverBefore;
    emit awaitingChanged();
    if (HttpRequest *start = m_closing.startReport.data()) {
        // Sent at once, the report could overtake the order's start report
        // (see sendFinish).
        connect(start, &QObject::destroyed, this, [this, after, names] { sendClosingNow(after, names); },
                Qt::QueuedConnection);
        return;
    }
    sendClosingNow(after, names);
}

void ImportRunReports::sendClosingNow(const ImportCounts::Counts &after, const QStringList &names)
{
    const int picnumber = after.server - m_closing.basis.serverBefore;
    const int picbacknumber = after.backup - m_closing.basis.backupBefore;
    if (ImportKinds::isVideo(m_closing.importType))
        m_closing.basis.storedVideos = names;
    HttpRequest *request = sendPicPath(m_closing.report, m_closing.importType, ImportReport::PicPathReport::Finish,
                                       picnumber, picbacknumber, names, VideoNames::AsGiven);
    if (!request) {
        answerClosing(false, QString());
        return;
    }
    // A request that is not answered in time is given up (netFailed).
    connect(request, &HttpRequest::netSuccessInfo, this, [this](const QJsonObject &reply) {
        const QString refusal = refusalOf(reply);
        answerClosing(refusal.isEmpty(), refusal);
    }, Qt::QueuedConnection);
    connect(request, &HttpRequest::netFailed, this, [this](const QString &cause) {
        answerClosing(false, cause.isEmpty() ? QStringLiteral("后台没有回复") : cause);
    }, Qt::QueuedConnection);
}

void ImportRunReports::answerClosing(bool taken, const QString &failure)
{
    if (!m_closing.due)
        return;
    const auto close = [this, failure] {
        m_closing.due = false;
        emit awaitingChanged();
        emit closingAnswered(failure.isEmpty(), m_closing.name, failure);
    };
    if (taken)
        dropThen(m_closing.basis.owed, close);
    else
        close();
}
