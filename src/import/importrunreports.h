#ifndef IMPORTRUNREPORTS_H
#define IMPORTRUNREPORTS_H

#include "importcounts.h"
#include "importorder.h"
#include "importreport.h"
#include "importkind.h"
#include "jobwork.h"
#include "owedreportsend.h"
#include "orderfoldertree.h"
#include "session.h"
#include "shopcontext.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QThreadPool>

#include <functional>
#include <memory>

struct BackendReply;
class QNetworkAccessManager;

// What a batch import run tells the back end, and what the back end answers:
// the start report of an order ("updatepicpath" with nothing stored yet), its
// finish report (the photos of its records still there, or for an N8
// directory the "saven8path" report), the report that goes again for an
// order the back end has no record of, the report of the order in work of a
// stopped run, and the reports an earlier run of the orders still owes (its
// program ended first).
//
// Its own class because the reports live by the back end's time, not the
// run's: a finish report waits for its order's start report to be answered,
// and the report of a stopped run's order is answered after its window is
// gone. The run decides what an answer means for its orders; this class
// sends, waits, keeps what each report still unanswered would leave
// unrecorded, and hands the typed answer back by a signal. Every count a
// report carries is that of the records it carries (the photos the runs
// placed, in the state folder, OwedReport), counted on the run's pool as
// the report goes (OwedReportSend::board: what resets of the order's kind
// voided is not counted, and a report all of whose photos a reset voided
// does not go); never a folder's gain, so no photo is in two reports. A
// report the back end took takes its records along before its answer is
// handed back, so a count goes twice only when the program ended during
// its round trip. What a report says besides is taken from the run's values
// of the order when it is sent, and an answer names the order by its folder
// name.
//
// Each report is a piece of the run's work the run hands over as it asks
// for the report (JobRequest, Job::onPoolAs): the report, the wait for the
// start report before it, its count and the removal of the records it owed
// all hold it, so the run ends only once the last report is answered, and
// no answer reaches a run that went. A report shows nothing: its failure is
// handed back in words, and the run's window puts it in the end box.
class ImportRunReports : public QObject
{
    Q_OBJECT
public:
    // The counts of the reports run on `pool`.
    ImportRunReports(const ShopContext &shop, const Session &session, QThreadPool *pool, QObject *parent);

    // The import of `order` starts: nothing is stored yet. Its finish report
    // (or closing report) waits for this one's answer.
    void sendStart(const JobPiece &piece, const ImportOrder &order, ImportKind importType);
    // The run leaves the order in work (also without a report after its
    // start report): nothing more waits for its start report.
    void leaveOrder();
    // The report that makes an order done, of the photos `basis` owes (its
    // records; the clips it stored name them in pick order); finishAnswered
    // follows. Also for an imported order the back end has no record of.
    // Where the records' folders cannot be read, nothing is sent, the
    // records stay whole, and finishAnswered names the folder.
    void sendFinish(const JobPiece &piece, const ImportOrder &order, ImportKind importType,
                    const ImportOrder::Unrecorded &basis);

    // A run stops while `order` is in work: what its report will say of the
    // order is taken now (the report goes once the order's thread has
    // ended); `basis` holds what it owes, `stored` the files stored so far.
    void holdClosing(const ImportOrder &order, ImportKind importType, const ImportOrder::Unrecorded &basis,
                     int stored);
    // closingAnswered is still to come.
    bool closingDue() const { return m_closing.due; }
    // The order's thread has ended: the report goes with the photos of its
    // records in the `folders` still there and the `names` of the files
    // stored so far, in pick order; or, with nothing to report or a count
    // not known (nothing sent, the records kept whole), closingAnswered
    // follows at once.
    void sendClosing(const JobPiece &piece, const OrderFolderTree &folders, const QStringList &names);
    void closeWithoutReport();

    // The reports an earlier run of `orders` still owes the back end (see
    // OwedReport): counted again on the run's pool and sent; each answered
    // with owedAnswered. Those of the kind `importType` of the orders of
    // `reported` go once the run's own report of that order has its answer
    // (sendOwedAfter): that report takes along what a reset of the order's
    // kind left owed again.
    void sendOwed(const JobPiece &piece, const QList<ImportOrder> &orders, ImportKind importType,
                  const QStringList &reported);

    // Orders (their folder names) whose finish report has gone (or is about
    // to) and is not answered yet.
    QStringList awaitingRecord() const;
    // Those of them whose count the state folder keeps, should the program
    // end before the answer.
    QStringList awaitingKept() const;
    // What ending the program now would leave the back end without, a line
    // each: what would be lost (see unrecordedLine), and what the state
    // folder keeps for the next start (see keptLine).
    struct Unanswered
    {
        QStringList lost;
        QStringList kept;
    };
    Unanswered unanswered() const;
    // "<order> 的导入数量（3张）不会提交到后台": the back end would not learn
    // that `count` files of the type went into the order (-1: not counted yet).
    static QString unrecordedLine(const QString &order, ImportKind importType, int count);
    // "<order> 的导入数量（3张）": the count the state folder keeps.
    static QString keptLine(const QString &order, ImportKind importType, int count);

signals:
    // A finish report is answered: `failure` is empty when the back end took
    // it, else why it has no record.
    void finishAnswered(const QString &order, ImportKind importType, const ImportOrder::Unrecorded &basis,
                        const QString &failure);
    // The closing report is answered (also when nothing needed reporting);
    // `unanswered`: no answer came, the back end may have taken it.
    void closingAnswered(bool recorded, const QString &order, const QString &reason, bool unanswered);
    // unanswered() changed.
    void awaitingChanged();
    // The report an earlier run owed for `order` ("A1001-1") is answered:
    // `failure` is empty when the back end took it, else why not (it stays
    // owed).
    void owedAnswered(const QString &order, const QString &failure);

private:
    // Why the back end has no record of a report; empty when it took it.
    struct Failure
    {
        QString text;
        // No answer came (a network error, the time limit, a reply that
        // cannot be read): the back end may have taken the report, and
        // nothing tells.
        bool unanswered = false;
        bool isEmpty() const { return text.isEmpty(); }
    };
    // Posts `body` to `url` as `piece`; `answer` gets why the back end has
    // no record of it (empty when it took it).
    // `what`: the report as a stall line names it ("导入完成报告 A1003-1").
    void post(const JobPiece &piece, const QString &what, const QString &url, const QByteArray &body,
              std::function<void(const Failure &failure)> answer);
    // The "updatepicpath" report of `report` for the order `name`; false when
    // there is nothing to send (the start of a video order).
    bool sendPicPath(const JobPiece &piece, const QString &name, const ImportReport::PicPathOrder &report,
                     ImportKind importType, ImportReport::PicPathReport reportKind, int picnumber, int picbacknumber,
                     std::function<void(const Failure &failure)> answer);
    // Lets `send` go as the join of the start report of `order` (at once
    // when there is none), and closes that group: once the start report has
    // its answer.
    void afterStartReport(const QString &order, std::function<void()> send);
    // A report whose answer is awaited: its order, what it would leave
    // unrecorded, and the records of what it owes; the answer hands it back
    // (answered).
    struct Awaiting
    {
        QString order;
        QString line;
        QString keptLine;
        QList<std::shared_ptr<OwedReport>> owed;
    };
    using AwaitedReport = std::shared_ptr<const Awaiting>;
    AwaitedReport await(const QString &order, const QString &line, const QString &keptLine,
                        const QList<std::shared_ptr<OwedReport>> &owed);
    // The report that carried `flight` (none: it carried no record) is
    // answered: its records go when `taken`, on the state folder's thread,
    // then `then`.
    void landThen(const JobPiece &piece, const std::shared_ptr<OwedReport::Flight> &flight, bool taken,
                  std::function<void()> then);
    void answered(const AwaitedReport &awaited);
    // A report of `order`'s photos that `owed` records hold: counted and
    // boarded (OwedReportSend::board), then `send` posts it with what it
    // counted (a count a reset voided whole, or that cannot be read, is
    // answered without a post by `unsent`: why it was not sent, empty for
    // voided).
    using Send = std::function<void(const OwedReportSend::Counted &counted,
                                    const std::shared_ptr<OwedReport::Flight> &flight)>;
    using Unsent = std::function<void(const Failure &failure, const std::shared_ptr<OwedReport::Flight> &flight)>;
    void boardCounted(const JobPiece &piece, const ImportOrder &order, ImportKind importType,
                      const QList<std::shared_ptr<OwedReport>> &owed, Send send, Unsent unsent);
    // The answer to a finish report that carried `flight`, handed back once
    // what it owed has gone.
    using FinishAnswer = std::function<void(const Failure &, const std::shared_ptr<OwedReport::Flight> &)>;
    FinishAnswer finishAnswer(const JobPiece &piece, const AwaitedReport &awaited, const QString &order,
                              ImportKind importType,
                              const ImportOrder::Unrecorded &basis, const QString &orderId);
    // What earlier runs still owe for the order `orderId`'s kind, once the
    // run's own report of it has its answer.
    void sendOwedAfter(const JobPiece &piece, const QString &orderId, ImportKind importType);
    void sendClosingNow(const JobPiece &piece, const QStringList &names);
    // `taken`: the back end took the report (its records go first).
    void answerClosing(const JobPiece &piece, const Failure &failure,
                       const std::shared_ptr<OwedReport::Flight> &flight);
    // Why a report's answer says the back end has no record of it; empty
    // when it took it.
    static Failure failureOf(const BackendReply &reply);

    const ShopContext m_shop;
    const Session m_session;
    QThreadPool *const m_pool;
    QNetworkAccessManager *const m_manager;
    // The reports sent (or about to be) and not answered yet.
    QList<AwaitedReport> m_awaiting;
    // The start report of the order last started: a group of the run, its
    // one member the report, open until the run says what follows it
    // (`next`, the group's join) or leaves the order.
    struct StartReport
    {
        QString order;
        JobGroup group;
        std::shared_ptr<std::function<void()>> next;
    } m_start;
    // The report of a stopped run's order in work.
    struct Closing
    {
        bool due = false;
        QString name;
        ImportKind importType = ImportKind::Finished;
        ImportReport::PicPathOrder report;
        ImportOrder::Unrecorded basis;
        int count = -1;
        ImportOrder order;
    } m_closing;
    OwedReportSend *const m_owed;
};

#endif // IMPORTRUNREPORTS_H
