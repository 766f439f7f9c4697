#include "importrunreports.h"

#include "backendreply.h"
#include "httprequest.h"
#include "importlog.h"
#include "importrunsharework.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "photostore.h"

#include <QDateTime>
#include <QDir>

#include <utility>

namespace {

// How long a closing window's report may keep the window, or the program,
// waiting for the back end's answer.
constexpr int kClosingReportPatienceMs = 5000;

} // namespace

ImportRunReports::ImportRunReports(const ShopContext &shop, const Session &session, QObject *parent)
    : QObject(parent)
    , m_shop(shop)
    , m_session(session)
{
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
                                           const QStringList &videoNames, VideoNames names, Delivery delivery)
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
    HttpRequest *request = delivery == Delivery::Quiet
                               ? HttpRequest::startQuietRequest(m_session.actions.updatepicpath, *body)
                               : HttpRequest::startNetRequest(m_session.actions.updatepicpath, *body, true, m_window);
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
                                ImportReport::PicPathReport::Start, 0, 0, {}, VideoNames::StoredOrPicked, Delivery::Quiet);
    m_startReportOrder = order;
}

void ImportRunReports::sendFinish(ImportOrderModel *order, ImportKind importType,
                                  const ImportOrderModel::Unrecorded &basis, const ImportCounts::Counts &now)
{
    const QPointer<ImportOrderModel> guard(order);
    if (importType == ImportKind::N8Dir) {
        awaitFinishAnswer(guard, importType, basis, sendN8Path(order, order->getN8PathTop()));
        return;
    }
    // What the folders hold now, against what they held before the import;
    // the order is read now, as it is when its import ends.
    const ImportReport::PicPathOrder report = ImportReport::PicPathOrder::from(order, importType);
    auto send = [this, report, importType, picnumber = now.server - basis.serverBefore,
                 picbacknumber = now.backup - basis.backupBefore, videos = basis.storedVideos] {
        return sendPicPath(report, importType, ImportReport::PicPathReport::Finish, picnumber, picbacknumber, videos,
                           VideoNames::AsGiven, Delivery::Quiet);
    };
    if (!m_startReport || m_startReportOrder != order) {
        awaitFinishAnswer(guard, importType, basis, send());
        return;
    }
    // Every report goes over a connection of its own, and the back end keeps
    // the one it hears last: sent at once, the finish could overtake the
    // order's start report and leave the order recorded as just started with
    // no photos. It leaves once the start report is answered or given up.
    m_unanswered << guard;
    m_afterStartReport.append({guard, importType, basis, send});
    connect(m_startReport.data(), &QObject::destroyed, this, [this] {
        const QList<WaitingFinish> waiting = std::exchange(m_afterStartReport, {});
        for (const WaitingFinish &finish : waiting) {
            m_unanswered.removeOne(finish.order);
            awaitFinishAnswer(finish.order, finish.importType, finish.basis, finish.send());
        }
        emit startAnswered();
    }, Qt::QueuedConnection);
}

// Its answer decides (see finishAnswered). The answer may end the run, and
// the end box waits in an event loop of its own: it is taken after the
// network code has let go of the reply, never from inside its finished
// signal (a loop that releases deferred objects would free the reply under it).
void ImportRunReports::awaitFinishAnswer(const QPointer<ImportOrderModel> &order, ImportKind importType,
                                         const ImportOrderModel::Unrecorded &basis, HttpRequest *request)
{
    if (!request)
        return;
    m_unanswered << order;
    auto answered = [this, order, importType, basis](const QString &failure) {
        m_unanswered.removeOne(order);
        emit finishAnswered(order, importType, basis, failure);
    };
    connect(request, &HttpRequest::netSuccessInfo, this, [answered](const QJsonObject &reply) {
        answered(refusalOf(reply));
    }, Qt::QueuedConnection);
    connect(request, &HttpRequest::netFailed, this, answered, Qt::QueuedConnection);
}

void ImportRunReports::recount(ImportOrderModel *order, ImportKind importType)
{
    const QPointer<ImportOrderModel> guard(order);
    m_unanswered << guard;
    ImportRunShareWork::run(
        this, m_window,
        [server = order->getCurOrderPath(), backup = order->getCurOrderBakPath(), importType] {
            return ImportCounts::of(server, backup, importType);
        },
        [this, guard, importType](const ImportCounts::Counts &now) {
            m_unanswered.removeOne(guard);
            emit recounted(guard, importType, now);
        });
}

QList<ImportOrderModel *> ImportRunReports::awaitingRecord() const
{
    QList<ImportOrderModel *> orders;
    for (const QPointer<ImportOrderModel> &order : m_unanswered) {
        if (order && !orders.contains(order))
            orders << order;
    }
    return orders;
}

// --- Outside a run -------------------------------------------------------------------

void ImportRunReports::sendReset(ImportOrderModel *order, ImportKind importType)
{
    sendPicPath(ImportReport::PicPathOrder::from(order, importType), importType, ImportReport::PicPathReport::Start, 0, 0, {},
                VideoNames::StoredOrPicked, Delivery::OverWindow);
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
    // A clip being stored right now is not in the folder yet.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Unsorted)) {
        if (!PhotoStore::isTemporaryName(name))
            listing.names << name;
    }
    for (const QString &name : qAsConst(listing.names))
        listing.paths << dir.absoluteFilePath(name);
    return listing;
}

void ImportRunReports::sendVideoList(ImportOrderModel *order, ImportKind importType, const QString &videofiles,
                                     const QString &videopaths)
{
    const QByteArray body = ImportReport::updateVideoBody(m_session, m_shop, order->getOrderPhotoId(), importType,
                                                          videofiles, videopaths, QDateTime::currentMSecsSinceEpoch());
    qCDebug(lcImport) << "更新选片视频地址:===" << m_session.actions.updatevideo;
    qCDebug(lcImport) << "postData===" << body;
    HttpRequest *request = HttpRequest::startNetRequest(m_session.actions.updatevideo, body, true, m_window);
    connect(request, &HttpRequest::netSuccessInfo, this, [this](const QJsonObject &reply) {
        emit videoListAnswered(jsonString(reply, QStringLiteral("message")));
    });
}

// --- The closing report -----------------------------------------------------------------

void ImportRunReports::holdClosing(ImportOrderModel *order, ImportKind importType,
                                   const ImportOrderModel::Unrecorded &basis)
{
    m_closing = Closing();
    m_closing.due = true;
    m_closing.order = order;
    m_closing.name = order->getOrderFolderName();
    m_closing.importType = importType;
    m_closing.report = ImportReport::PicPathOrder::from(order, importType);
    m_closing.basis = basis;
    if (m_startReportOrder == order)
        m_closing.startReport = m_startReport;
}

void ImportRunReports::closeWithoutReport()
{
    answerClosing(QString());
}

void ImportRunReports::sendClosing(const ImportCounts::Counts &after, const QStringList &names)
{
    if (HttpRequest *start = m_closing.startReport.data()) {
        // Sent at once, the report could overtake the order's start report
        // (see sendFinish). The program stays for the start report's answer
        // as it does for the closing report's: the window may be its last.
        start->keepProgramUntilAnswered(kClosingReportPatienceMs);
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
    HttpRequest *request = sendPicPath(m_closing.report, m_closing.importType, ImportReport::PicPathReport::Finish, picnumber,
                                       picbacknumber, names, VideoNames::AsGiven, Delivery::Quiet);
    if (!request) {
        answerClosing(QString());
        return;
    }
    // The window may be the program's last: the program waits for the
    // answer, a few seconds at most. This object stays for it (its run
    // outlives the window), so the answer has its receiver.
    request->keepProgramUntilAnswered(kClosingReportPatienceMs);
    connect(request, &HttpRequest::netSuccessInfo, this, [this](const QJsonObject &reply) {
        answerClosing(refusalOf(reply));
    }, Qt::QueuedConnection);
    connect(request, &HttpRequest::netFailed, this, [this](const QString &cause) {
        answerClosing(cause.isEmpty() ? QStringLiteral("后台没有回复") : cause);
    }, Qt::QueuedConnection);
}

void ImportRunReports::answerClosing(const QString &failure)
{
    if (!m_closing.due)
        return;
    m_closing.due = false;
    if (!failure.isEmpty()) {
        qCWarning(lcImport) << "the back end has no record of the stopped import of" << m_closing.name << failure;
        if (ImportOrderModel *order = m_closing.order.data()) {
            ImportOrderModel::Unrecorded basis = m_closing.basis;
            basis.pending = true;
            basis.reason = failure;
            order->setUnrecordedOfType(m_closing.importType, basis);
        }
    }
    emit closingAnswered(failure.isEmpty(), m_closing.name, failure);
}
