#include "importrunreports.h"

#include "backendreply.h"
#include "importlog.h"
#include "importowedreport.h"
#include "job.h"
#include "jobrequest.h"
#include "orderfoldertree.h"

#include <QDateTime>
#include <QNetworkAccessManager>

#include <utility>

ImportRunReports::ImportRunReports(const ShopContext &shop, const Session &session, QThreadPool *pool,
                                   QObject *parent)
    : QObject(parent)
    , m_shop(shop)
    , m_session(session)
    , m_pool(pool)
    , m_manager(new QNetworkAccessManager(this))
    , m_owed(new OwedReportSend(this))
{
    connect(m_owed, &OwedReportSend::sendingChanged, this, &ImportRunReports::awaitingChanged);
    connect(m_owed, &OwedReportSend::answered, this, [this](const QString &order, const QString &failure) {
        emit owedAnswered(order, failure);
        emit awaitingChanged();
    });
}

// --- Requests -----------------------------------------------------------------------

// Every request of the run goes out here: one way for the back end's answers.
void ImportRunReports::post(const JobPiece &piece, const QString &what, const QString &url, const QByteArray &body,
                            std::function<void(const Failure &failure)> answer)
{
    JobRequest::post(
            piece, m_manager, url, body,
            [answer = std::move(answer)](const BackendReply &reply) {
                if (reply.isObject)
                    qCDebug(lcImport).noquote() << "infoJson" << reply.logText();
                answer(failureOf(reply));
            },
            what);
}

bool ImportRunReports::sendPicPath(const JobPiece &piece, const QString &name,
                                   const ImportReport::PicPathOrder &report, ImportKind importType,
                                   ImportReport::PicPathReport reportKind, int picnumber, int picbacknumber,
                                   std::function<void(const Failure &failure)> answer)
{
    const std::optional<QByteArray> body = ImportReport::updatePicPathBody(
        m_session, m_shop, report, importType, reportKind, picnumber, picbacknumber,
        QDateTime::currentMSecsSinceEpoch());
    if (!body)
        return false;
    qCDebug(lcImport) << "提交路径地址1:===" << m_session.actions.updatepicpath;
    qCDebug(lcImport) << "postData===" << *body;
    const QString what = reportKind == ImportReport::PicPathReport::Start ? QStringLiteral("导入开始报告 ")
                                                                        : QStringLiteral("导入完成报告 ");
    post(piece, what + name, m_session.actions.updatepicpath, *body, std::move(answer));
    return true;
}

ImportRunReports::Failure ImportRunReports::failureOf(const BackendReply &reply)
{
    const QString unanswered = OwedReportSend::unanswered(reply);
    if (!unanswered.isEmpty())
        return {unanswered, true};
    if (!reply.refused())
        return {};
    if (!reply.message.isEmpty())
        return {reply.message, false};
    return {reply.code.isEmpty() ? QStringLiteral("后台没有接受")
                                 : QStringLiteral("后台没有接受，代码：%1").arg(reply.code),
            false};
}

// --- An order's start and finish -------------------------------------------------------

void ImportRunReports::sendStart(const JobPiece &piece, const ImportOrder &order, ImportKind importType)
{
    auto start = std::make_shared<StartReport>();
    start->order = order.getOrderFolderName();
    start->out = sendPicPath(piece, start->order, ImportReport::PicPathOrder::from(order, importType),
                             importType, ImportReport::PicPathReport::Start, 0, 0, [start](const Failure &) {
                                 // Answered or given up: what waited for it goes.
                                 start->out = false;
                                 for (const std::function<void()> &send : std::exchange(start->waiting, {}))
                                     send();
                             });
    m_start = start;
}

// Every report goes over a connection of its own, and the back end keeps the
// one it hears last: sent at once, a finish could overtake the order's start
// report and leave the order recorded as just started with no photos. It
// leaves once the start report is answered or given up.
void ImportRunReports::afterStartReport(const QString &order, std::function<void()> send)
{
    if (m_start && m_start->out && m_start->order == order)
        m_start->waiting << std::move(send);
    else
        send();
}

void ImportRunReports::sendFinish(const JobPiece &piece, const ImportOrder &order, ImportKind importType,
                                  const ImportOrder::Unrecorded &basis, const ImportCounts::Counts &now)
{
    const QString name = order.getOrderFolderName();
    if (importType == ImportKind::N8Dir) {
        const int key = await(name, unrecordedLine(name, importType, -1), QString(), {});
        qCDebug(lcImport) << "getOrderPath=" << order.getCurOrderPath();
        const FinishAnswer answer = finishAnswer(piece, key, name, importType, basis);
        post(piece, QStringLiteral("导入完成报告 ") + name, m_session.actions.saven8path,
             ImportReport::saveN8PathBody(m_shop, order.getOrderPhotoId(), order.getN8PathTop()),
             [answer](const Failure &failure) { answer(failure, nullptr); });
        return;
    }
    // A count that cannot be known sends nothing: the order waits, its
    // records whole, for a report that can count it.
    const QString unreadable = unreadableOf(order.getCurOrderPath(), order.getCurOrderBakPath(), basis, now);
    if (!unreadable.isEmpty()) {
        qCWarning(lcImport) << "the count of" << name << "is not known, a folder cannot be read:" << unreadable
                            << "; nothing is sent, it goes at the next sign-in or import";
        emit finishAnswered(name, importType, basis, OwedReportSend::unreadableText(unreadable));
        return;
    }
    // What the folders hold now, against what they held before the import;
    // the order is read now, as it is when its import ends. A folder that
    // lost photos meanwhile tells none.
    ImportReport::PicPathOrder report = ImportReport::PicPathOrder::from(order, importType);
    if (ImportKinds::isVideo(importType))
        report.videos = basis.storedVideos;
    const int picnumber = qMax(0, now.server - basis.serverBefore);
    const int picbacknumber = qMax(0, now.backup - basis.backupBefore);
    // What a next start would send of it is what its records hold.
    const int key = await(name, unrecordedLine(name, importType, picnumber),
                          keptLine(name, importType, OwedReport::photoCount(basis.owed)), basis.owed);
    const FinishAnswer answer = finishAnswer(piece, key, name, importType, basis);
    afterStartReport(name, [=] {
        // From here on a reset of the order waits for the answer.
        const std::shared_ptr<OwedReport::Flight> flight =
            basis.owed.isEmpty() ? nullptr : OwedReport::takeOff(basis.owed);
        if (!sendPicPath(piece, name, report, importType, ImportReport::PicPathReport::Finish, picnumber,
                         picbacknumber, [answer, flight](const Failure &failure) { answer(failure, flight); }))
            answered(key);
    });
}

QString ImportRunReports::unreadableOf(const QString &serverFolder, const QString &backupFolder,
                                       const ImportOrder::Unrecorded &basis, const ImportCounts::Counts &now)
{
    if (!now.isKnown())
        return now.unreadable;
    if (basis.serverBefore < 0)
        return serverFolder;
    if (basis.backupBefore < 0)
        return backupFolder;
    return QString();
}

int ImportRunReports::await(const QString &order, const QString &line, const QString &keptLine,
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

ImportRunReports::FinishAnswer ImportRunReports::finishAnswer(const JobPiece &piece, int key, const QString &order,
                                                              ImportKind importType,
                                                              const ImportOrder::Unrecorded &basis)
{
    return [this, piece, key, order, importType,
            basis](const Failure &failure, const std::shared_ptr<OwedReport::Flight> &flight) {
        ImportOrder::Unrecorded answeredBasis = basis;
        answeredBasis.unanswered = failure.unanswered;
        landThen(piece, flight, failure.isEmpty(), [this, key, order, importType, answeredBasis, failure] {
            answered(key);
            emit finishAnswered(order, importType, answeredBasis, failure.text);
        });
    };
}

void ImportRunReports::recount(const JobPiece &piece, const ImportOrder &order, ImportKind importType)
{
    const QString name = order.getOrderFolderName();
    const QList<std::shared_ptr<OwedReport>> owed = order.unrecordedOfType(importType).owed;
    const int key = await(name, unrecordedLine(name, importType, -1),
                          keptLine(name, importType, OwedReport::photoCount(owed)), owed);
    const QString server = order.getCurOrderPath();
    Job::onPoolAs(
        piece, m_pool, server,
        [server, backup = order.getCurOrderBakPath(), importType] { return ImportCounts::of(server, backup, importType); },
        [this, key, name, importType](const ImportCounts::Counts &now) {
            answered(key);
            emit recounted(name, importType, now);
        });
}

QStringList ImportRunReports::awaitingRecord() const
{
    QStringList orders;
    for (const Awaiting &awaiting : m_awaiting) {
        if (!orders.contains(awaiting.order))
            orders << awaiting.order;
    }
    return orders;
}

QStringList ImportRunReports::awaitingKept() const
{
    QStringList orders = awaitingRecord();
    for (const Awaiting &awaiting : m_awaiting) {
        if (!OwedReport::allKept(awaiting.owed))
            orders.removeAll(awaiting.order);
    }
    return orders;
}

ImportRunReports::Unanswered ImportRunReports::unanswered() const
{
    Unanswered lines;
    // What is kept is what the records hold: the photos a next start
    // sends, also those placed while the rest of them waits on the share.
    for (const Awaiting &awaiting : m_awaiting) {
        if (OwedReport::allKept(awaiting.owed))
            lines.kept << awaiting.keptLine;
        else
            lines.lost << awaiting.line;
    }
    if (m_closing.due) {
        if (OwedReport::allKept(m_closing.basis.owed))
            lines.kept << keptLine(m_closing.name, m_closing.importType, OwedReport::photoCount(m_closing.basis.owed));
        else
            lines.lost << unrecordedLine(m_closing.name, m_closing.importType, m_closing.count);
    }
    lines.kept << m_owed->keptLines();
    return lines;
}

QString ImportRunReports::keptLine(const QString &order, ImportKind importType, int count)
{
    return OwedReportSend::keptLine(order, importType, count);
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

void ImportRunReports::landThen(const JobPiece &piece, const std::shared_ptr<OwedReport::Flight> &flight, bool taken,
                                std::function<void()> then)
{
    if (!flight) {
        then();
        return;
    }
    Job::onPoolAs(
        piece, OwedReport::writer(), OwedReport::folder(), [flight, taken] { flight->land(taken); }, std::move(then));
}

void ImportRunReports::sendOwed(const JobPiece &piece, const QList<ImportOrder> &orders)
{
    QStringList ids;
    for (const ImportOrder &order : orders) {
        if (!ids.contains(order.getOrderPhotoId()))
            ids << order.getOrderPhotoId();
    }
    if (ids.isEmpty())
        return;
    m_owed->send(piece, {{ImportOwedReport::tool, ImportOwedReport::builder(m_session, m_shop)}}, m_shop.shopId, ids,
                 m_pool, m_session.uid);
    emit awaitingChanged();
}

// --- The closing report -----------------------------------------------------------------

void ImportRunReports::holdClosing(const ImportOrder &order, ImportKind importType,
                                   const ImportOrder::Unrecorded &basis, int stored)
{
    m_closing = Closing();
    m_closing.due = true;
    m_closing.name = order.getOrderFolderName();
    m_closing.importType = importType;
    m_closing.report = ImportReport::PicPathOrder::from(order, importType);
    m_closing.basis = basis;
    m_closing.count = stored;
    emit awaitingChanged();
}

void ImportRunReports::closeWithoutReport()
{
    answerClosing(JobPiece(), {}, nullptr);
}

void ImportRunReports::sendClosing(const JobPiece &piece, const OrderFolderTree &folders,
                                   const ImportCounts::Counts &after, const QStringList &names)
{
    // The folders the order's thread made, also when the run stopped before
    // it heard of them.
    if (!folders.serverFolder().isEmpty()) {
        m_closing.report.currentFolder = folders.serverFolder();
        m_closing.report.currentBakFolder = folders.backupFolder();
    }
    const QString unreadable =
        unreadableOf(m_closing.report.currentFolder, m_closing.report.currentBakFolder, m_closing.basis, after);
    if (!unreadable.isEmpty()) {
        // Nothing is sent: its records stay whole for the next sign-in or import.
        qCWarning(lcImport) << "the count of the stopped import of" << m_closing.name
                            << "is not known, a folder cannot be read:" << unreadable
                            << "; nothing is sent, it goes at the next sign-in or import";
        answerClosing(piece, {OwedReportSend::unreadableText(unreadable), false}, nullptr);
        return;
    }
    m_closing.count = qMax(0, after.server - m_closing.basis.serverBefore);
    emit awaitingChanged();
    // Sent at once, the report could overtake the order's start report (see
    // afterStartReport).
    afterStartReport(m_closing.name, [this, piece, after, names] { sendClosingNow(piece, after, names); });
}

void ImportRunReports::sendClosingNow(const JobPiece &piece, const ImportCounts::Counts &after,
                                      const QStringList &names)
{
    const int picnumber = qMax(0, after.server - m_closing.basis.serverBefore);
    const int picbacknumber = qMax(0, after.backup - m_closing.basis.backupBefore);
    if (ImportKinds::isVideo(m_closing.importType)) {
        m_closing.basis.storedVideos = names;
        m_closing.report.videos = names;
    }
    // A request that is not answered in time is given up.
    const std::shared_ptr<OwedReport::Flight> flight =
        m_closing.basis.owed.isEmpty() ? nullptr : OwedReport::takeOff(m_closing.basis.owed);
    if (!sendPicPath(piece, m_closing.name, m_closing.report, m_closing.importType,
                     ImportReport::PicPathReport::Finish, picnumber, picbacknumber,
                     [this, piece, flight](const Failure &failure) {
                         answerClosing(piece, failure, flight);
                     }))
        answerClosing(piece, {}, nullptr);
}

void ImportRunReports::answerClosing(const JobPiece &piece, const Failure &failure,
                                     const std::shared_ptr<OwedReport::Flight> &flight)
{
    if (!m_closing.due)
        return;
    const auto close = [this, failure] {
        m_closing.due = false;
        emit awaitingChanged();
        emit closingAnswered(failure.isEmpty(), m_closing.name, failure.text, failure.unanswered);
    };
    landThen(piece, flight, failure.isEmpty(), close);
}
