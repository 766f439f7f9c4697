/*
 * Carries an import run's reports to the back end and turns each reply into a Failure whose empty
 * text means accepted. A finish or closing report that counts photos waits for the order's start
 * report, has its records counted on the pool, is posted, and then has those records settled
 * before the run hears the outcome. Two pieces of state drive this: m_start holds what may follow
 * the current start report, and m_closing holds the one report of a stopped run. holdClosing has
 * to come before sendClosing or closeWithoutReport. Whatever is still pending stays listed for
 * unanswered() until its answer has been settled.
 */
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

namespace {

// The names of `names` in the order `hint` gives them (the clips as they
// were picked), the others after them as they came.
QStringList inOrder(QStringList names, const QStringList &hint)
{
    QStringList ordered;
    for (const QString &name : hint) {
        // removeOne takes a single match, so a hint that is absent from `names` adds nothing and a
        // repeated name is used up one copy at a time. Names [c, a, b] with hint [b, x, c] give
        // [b, c], and the leftover [a] is appended below.
        if (names.removeOne(name))
            ordered << name;
    }
    return ordered + names;
}

} // namespace

// The shop and session are copied, so later changes to the caller's objects do not reach this
// run's reports. The pool is only borrowed and has to outlive the work queued on it.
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
    // The answer is passed on before awaitingChanged, so listeners learn the outcome first and
    // then refresh what is still pending.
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

// On false nothing was posted and `answer` is never called, so a caller that waits for an answer
// has to supply one itself.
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

// The order of the tests matters: a reply that counts as no answer is sorted out first, because
// only then does "not refused" mean accepted. Every refusal must end with some text, since
// Failure::isEmpty looks at the text alone. A refusal without a message but with code 12 reads
// "后台没有接受，代码：12".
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

// Every report goes over a connection of its own, and the back end keeps the
// one it hears last: sent at once, a finish could overtake the order's start
// report and leave the order recorded as just started with no photos. So the
// start report is the one member of a group whose join lets the report after
// it go, once the start report is answered or given up and the run has said
// what follows (afterStartReport), or that nothing does (leaveOrder).
void ImportRunReports::sendStart(const JobPiece &piece, const ImportOrder &order, ImportKind importType)
{
    // Closes the previous order's group before m_start is reused. A report already queued behind
    // that order's start is not lost, because the old group's join holds its own share of the
    // function.
    leaveOrder();
    // The group's join is fixed now, but what it should send is known only later. Both sides
    // therefore share this initially empty function, and an empty one at the join means nothing
    // follows.
    auto next = std::make_shared<std::function<void()>>();
    m_start.order = order.getOrderFolderName();
    m_start.next = next;
    m_start.group = JobGroup(piece, [next] {
        // What follows holds its own piece: it goes with its call.
        if (const std::function<void()> send = std::exchange(*next, {}))
            send();
    });
    // Zero counts, as nothing is stored yet. The answer is ignored because a failed start report
    // must not hold back the finish; only its end matters. If there is nothing to post, the
    // temporary piece goes at once and leaves the group without a member.
    sendPicPath(m_start.group.piece(JobPiece::OnStop::Finish), m_start.order,
                ImportReport::PicPathOrder::from(order, importType), importType, ImportReport::PicPathReport::Start, 0,
                0, [](const Failure &) {});
}

void ImportRunReports::afterStartReport(const QString &order, std::function<void()> send)
{
    // There is nothing to wait for when the group is already closed, or when it belongs to another
    // order, as with a report sent again for an earlier one. This test also guards m_start.next,
    // which is null once leaveOrder has run.
    if (!m_start.group.isOpen() || m_start.order != order) {
        send();
        return;
    }
    *m_start.next = std::move(send);
    // Has to come after `send` is stored: with the start report already answered, closing the
    // group can run the join straight away, and it would find nothing to send. leaveOrder also
    // drops the pointer used above.
    leaveOrder();
}

void ImportRunReports::leaveOrder()
{
    m_start.group.close();
    m_start.next.reset();
}

// Calls exactly one of `send` and `unsent` for each count that comes back, so the caller's pending
// entry is cleared on every path.
void ImportRunReports::boardCounted(const JobPiece &piece, const ImportOrder &order, ImportKind importType,
                                    const QList<std::shared_ptr<OwedReport>> &owed, Send send, Unsent unsent)
{
    const auto flight = std::make_shared<OwedReport::Flight>(
        OwedOrder{m_shop.shopId, order.getOrderPhotoId(), importType}, owed);
    const QString name = order.getOrderFolderName();
    OwedReportSend::board(piece, this, m_pool, flight, order.getCurOrderPath(),
                          [flight, name, send, unsent](const OwedReportSend::Counted &counted) {
                              if (!counted.unreadable.isEmpty()) {
                                  qCWarning(lcImport) << "the count of" << name
                                                      << "waits, its folder cannot be read now:" << counted.unreadable;
                                  // The failure has text, so settling treats the report as not
                                  // taken and the records stay for a later try. `unanswered` is
                                  // false because nothing went out that the back end could have
                                  // accepted.
                                  unsent({OwedReportSend::unreadableText(counted.unreadable), false}, flight);
                              } else if (counted.voided) {
                                  // The photos it counted went with a reset of
                                  // the order's kind, which the back end took.
                                  qCInfo(lcImport) << "the count of" << name << "was voided by a reset; it goes unsent";
                                  // An empty failure settles this as taken: the flight is landed
                                  // like that of an accepted report, and the run hears success.
                                  unsent({}, flight);
                              } else {
                                  send(counted, flight);
                              }
                          });
}

void ImportRunReports::sendFinish(const JobPiece &piece, const ImportOrder &order, ImportKind importType,
                                  const ImportOrder::Unrecorded &basis)
{
    const QString name = order.getOrderFolderName();
    if (importType == ImportKind::N8Dir) {
        // An N8 report carries no photo records, so it has no kept line and no owed list. The -1
        // is never shown, as the N8 wording leaves the count out.
        const AwaitedReport awaited = await(name, unrecordedLine(name, importType, -1), QString(), {});
        qCDebug(lcImport) << "getOrderPath=" << order.getCurOrderPath();
        // The empty order id keeps finishAnswer from sending reports owed by earlier runs after
        // this one.
        const FinishAnswer answer = finishAnswer(piece, awaited, name, importType, basis, QString());
        post(piece, QStringLiteral("导入完成报告 ") + name, m_session.actions.saven8path,
             ImportReport::saveN8PathBody(m_shop, order.getOrderPhotoId(), order.getN8PathTop()),
             [answer](const Failure &failure) { answer(failure, nullptr); });
        return;
    }
    // What a next start would send of it is what its records hold.
    const int owes = OwedReport::photoCount(basis.owed);
    // Registered before the wait for the start report, so the order already shows as unanswered
    // while its finish report is queued or being counted.
    const AwaitedReport awaited =
            await(name, unrecordedLine(name, importType, owes), keptLine(name, importType, owes), basis.owed);
    const FinishAnswer answer = finishAnswer(piece, awaited, name, importType, basis, order.getOrderPhotoId());
    // Captures by value because this may run long after sendFinish has returned and its reference
    // arguments are gone.
    afterStartReport(name, [=] {
        boardCounted(
            piece, order, importType, basis.owed,
            [=](const OwedReportSend::Counted &counted, const std::shared_ptr<OwedReport::Flight> &flight) {
                // The order is read now, as it is when its import ends.
                ImportReport::PicPathOrder report = ImportReport::PicPathOrder::from(order, importType);
                // The video names come from the count, not from the order, so the list matches the
                // records; the stored clips only decide the sequence.
                report.videos = inOrder(counted.serverNames, basis.storedVideos);
                // Without a body no request exists to call `answer`, so it is called here with an
                // empty failure; otherwise the order would stay in the awaiting list.
                if (!sendPicPath(piece, name, report, importType, ImportReport::PicPathReport::Finish, counted.server,
                                 counted.backup, [answer, flight](const Failure &failure) { answer(failure, flight); }))
                    answer({}, flight);
            },
            answer);
    });
}

ImportRunReports::AwaitedReport ImportRunReports::await(const QString &order, const QString &line,
                                                        const QString &keptLine,
                                                        const QList<std::shared_ptr<OwedReport>> &owed)
{
    // The shared pointer is the entry's identity: two reports for the same order stay separate,
    // and answering one leaves the other pending.
    const auto awaited = std::make_shared<const Awaiting>(Awaiting{order, line, keptLine, owed});
    m_awaiting.append(awaited);
    emit awaitingChanged();
    return awaited;
}

void ImportRunReports::answered(const AwaitedReport &awaited)
{
    // Signals only when the entry was still listed, so a repeated answer changes nothing.
    if (m_awaiting.removeOne(awaited))
        emit awaitingChanged();
}

ImportRunReports::FinishAnswer ImportRunReports::finishAnswer(const JobPiece &piece, const AwaitedReport &awaited,
                                                              const QString &order,
                                                              ImportKind importType,
                                                              const ImportOrder::Unrecorded &basis,
                                                              const QString &orderId)
{
    return [this, piece, awaited, order, importType, basis,
            orderId](const Failure &failure, const std::shared_ptr<OwedReport::Flight> &flight) {
        // A copy, because the captured basis is const inside the lambda and the answer adds its
        // own `unanswered` flag and final records.
        ImportOrder::Unrecorded answeredBasis = basis;
        answeredBasis.unanswered = failure.unanswered;
        // What a report sent again carries: its records, with what a reset
        // left owed that this one took along.
        if (flight)
            answeredBasis.owed = flight->records();
        // Settling comes first: the steps in `then` run only after the flight has landed, so
        // listeners never see an accepted report whose records are still to be removed.
        landThen(piece, flight, failure.isEmpty(),
                 [this, piece, awaited, order, importType, answeredBasis, failure, orderId] {
                     // Removed from the list before finishAnswered is emitted, so a slot that asks
                     // awaitingRecord() no longer finds this report.
                     answered(awaited);
                     emit finishAnswered(order, importType, answeredBasis, failure.text);
                     // Runs after a refusal too: earlier debts for the order wait for the answer,
                     // not for its success.
                     if (!orderId.isEmpty())
                         sendOwedAfter(piece, orderId, importType);
                 });
    };
}

QStringList ImportRunReports::awaitingRecord() const
{
    QStringList orders;
    for (const AwaitedReport &awaiting : m_awaiting) {
        // An order can have several reports pending, but its name is listed once.
        if (!orders.contains(awaiting->order))
            orders << awaiting->order;
    }
    return orders;
}

QStringList ImportRunReports::awaitingKept() const
{
    QStringList orders = awaitingRecord();
    for (const AwaitedReport &awaiting : m_awaiting) {
        // One report that is not fully kept rules the order out, even if another report of the
        // same order is kept.
        if (!OwedReport::allKept(awaiting->owed))
            orders.removeAll(awaiting->order);
    }
    return orders;
}

ImportRunReports::Unanswered ImportRunReports::unanswered() const
{
    Unanswered lines;
    // What is kept is what the records hold: the photos a next start
    // sends, also those placed while the rest of them waits on the share.
    for (const AwaitedReport &awaiting : m_awaiting) {
        if (OwedReport::allKept(awaiting->owed))
            lines.kept << awaiting->keptLine;
        else
            lines.lost << awaiting->line;
    }
    // The closing report is not in m_awaiting, so it is added from its own state. The kept line
    // counts the records, while the lost line uses m_closing.count, which is the number of stored
    // files until sendClosing replaces it.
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
    // The count in the words of the count kept, which it is not.
    return keptLine(order, importType, count) + QStringLiteral("不会提交到后台");
}

void ImportRunReports::landThen(const JobPiece &piece, const std::shared_ptr<OwedReport::Flight> &flight, bool taken,
                                std::function<void()> then)
{
    // With no records to settle, `then` runs before this call returns; with a flight it is handed
    // to the landing step. Callers must cope with both.
    if (!flight) {
        then();
        return;
    }
    OwedReportSend::land(piece, flight, taken, std::move(then));
}

void ImportRunReports::sendOwed(const JobPiece &piece, const QList<ImportOrder> &orders, ImportKind importType,
                                const QStringList &reported)
{
    QStringList ids;
    for (const ImportOrder &order : orders) {
        // Several entries can share one photo id, which is asked for once.
        if (!ids.contains(order.getOrderPhotoId()))
            ids << order.getOrderPhotoId();
    }
    if (ids.isEmpty())
        return;
    // The predicate picks the owed reports to hold back, and `reported` is compared with order
    // ids, not folder names. If A is in `reported`, its owed report of this kind waits for
    // sendOwedAfter, while one of another kind goes now.
    m_owed->send(piece, {{ImportOwedReport::tool, ImportOwedReport::builder(m_session, m_shop)}}, m_shop.shopId, ids,
                 m_pool, m_session.uid, [importType, reported](const OwedOrder &order) {
                     return order.kind == importType && reported.contains(order.orderId);
                 });
    emit awaitingChanged();
}

void ImportRunReports::sendOwedAfter(const JobPiece &piece, const QString &orderId, ImportKind importType)
{
    // The predicate is the counterpart of the one in sendOwed: it leaves out the other kinds, so
    // only the kind that was held back goes now.
    m_owed->send(piece, {{ImportOwedReport::tool, ImportOwedReport::builder(m_session, m_shop)}}, m_shop.shopId,
                 {orderId}, m_pool, m_session.uid,
                 [importType](const OwedOrder &order) { return order.kind != importType; });
    emit awaitingChanged();
}

// --- The closing report -----------------------------------------------------------------

void ImportRunReports::holdClosing(const ImportOrder &order, ImportKind importType,
                                   const ImportOrder::Unrecorded &basis, int stored)
{
    // Starts from a fresh Closing so that no folder, clip name or count of an earlier closing
    // report carries over.
    m_closing = Closing();
    m_closing.due = true;
    m_closing.name = order.getOrderFolderName();
    m_closing.importType = importType;
    // A snapshot taken while the run still holds the order; sendClosing later replaces only its
    // folders, and the video list is filled in after the count.
    m_closing.report = ImportReport::PicPathOrder::from(order, importType);
    m_closing.basis = basis;
    m_closing.count = stored;
    m_closing.order = order;
    emit awaitingChanged();
}

void ImportRunReports::closeWithoutReport()
{
    leaveOrder();
    // The null piece and null flight make this finish at once: no record is touched,
    // closingAnswered reports success, and no owed reports follow. Without a closing report due it
    // does nothing.
    answerClosing(JobPiece(), {}, nullptr);
}

void ImportRunReports::sendClosing(const JobPiece &piece, const OrderFolderTree &folders, const QStringList &names)
{
    // The folders the order's thread made, also when the run stopped before
    // it heard of them.
    if (!folders.serverFolder().isEmpty()) {
        // The folders are set in both places because the count reads its path from the order while
        // the request body is built from the report. With an empty server folder, the paths taken
        // by holdClosing stay.
        m_closing.report.currentFolder = folders.serverFolder();
        m_closing.report.currentBakFolder = folders.backupFolder();
        m_closing.order.setCurOrderPath(folders.serverFolder());
        m_closing.order.setCurOrderBakPath(folders.backupFolder());
    }
    // From here the pending line shows the photos in the records, the same basis the report is
    // counted on, instead of the stored files.
    m_closing.count = OwedReport::photoCount(m_closing.basis.owed);
    emit awaitingChanged();
    // Sent at once, the report could overtake the order's start report (see
    // afterStartReport).
    afterStartReport(m_closing.name, [this, piece, names] { sendClosingNow(piece, names); });
}

void ImportRunReports::sendClosingNow(const JobPiece &piece, const QStringList &names)
{
    // For video kinds the names join the clips already in the basis and serve only as the sort
    // hint for inOrder; they add no clip that the count did not find.
    if (ImportKinds::isVideo(m_closing.importType))
        m_closing.basis.storedVideos += names;
    // The callbacks read m_closing when they run, so it has to keep describing this order until
    // the answer is settled.
    boardCounted(
        piece, m_closing.order, m_closing.importType, m_closing.basis.owed,
        [this, piece](const OwedReportSend::Counted &counted, const std::shared_ptr<OwedReport::Flight> &flight) {
            ImportReport::PicPathOrder report = m_closing.report;
            if (ImportKinds::isVideo(m_closing.importType))
                report.videos = inOrder(counted.serverNames, m_closing.basis.storedVideos);
            // A request that is not answered in time is given up.
            if (!sendPicPath(piece, m_closing.name, report, m_closing.importType, ImportReport::PicPathReport::Finish,
                             counted.server, counted.backup,
                             [this, piece, flight](const Failure &failure) { answerClosing(piece, failure, flight); }))
                answerClosing(piece, {}, flight);
        },
        [this, piece](const Failure &failure, const std::shared_ptr<OwedReport::Flight> &flight) {
            answerClosing(piece, failure, flight);
        });
}

void ImportRunReports::answerClosing(const JobPiece &piece, const Failure &failure,
                                     const std::shared_ptr<OwedReport::Flight> &flight)
{
    // Makes a second answer, or one without a held report, harmless. `due` is cleared only in
    // `close`, so closingDue() stays true while the records are being settled.
    if (!m_closing.due)
        return;
    const auto close = [this, piece, failure] {
        // Cleared before the signals, so their slots find closingDue() false and no closing line
        // in unanswered(). The other fields stay filled, as the lines below still use them.
        m_closing.due = false;
        emit awaitingChanged();
        emit closingAnswered(failure.isEmpty(), m_closing.name, failure.text, failure.unanswered);
        if (!piece.isNull())
            sendOwedAfter(piece, m_closing.order.getOrderPhotoId(), m_closing.importType);
    };
    landThen(piece, flight, failure.isEmpty(), close);
}
