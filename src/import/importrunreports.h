#ifndef IMPORTRUNREPORTS_H
#define IMPORTRUNREPORTS_H

#include "importcounts.h"
#include "importordermodel.h"
#include "importreport.h"
#include "importkind.h"
#include "owedreportsend.h"
#include "orderfoldertree.h"
#include "sharewatch.h"
#include "session.h"
#include "shopcontext.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QWidget>

#include <functional>
#include <memory>

class HttpRequest;

// What a batch import run tells the back end, and what the back end answers:
// the start report of an order ("updatepicpath" with nothing stored yet), its
// finish report (the counts its folders gained, or for an N8 directory the
// "saven8path" report), the report that goes again for an order the back end
// has no record of (its folders recounted on the run's pool first), the
// report of a reset before an order is imported again, the video list
// report, the report of the order in work of a stopped run, and the reports
// an earlier run of the orders still owes (its program ended first).
//
// Its own class because the reports live by the back end's time, not the
// run's: a finish report waits for its order's start report to be answered,
// the run's end waits for every finish report's answer, and the report of a
// stopped run's order is answered after its window is gone. The run decides
// what an answer means for its orders; this class sends, waits, keeps what
// each report still unanswered would leave unrecorded, and hands the typed
// answer back by a signal. A report the back end took takes along what it
// owed (the records of its placed files in the state folder, OwedReport)
// before its answer is handed back, so a count goes twice only when the
// program ended during its round trip. What a report says is taken from the
// order when it is sent: an answer needs nothing of the order, which may
// have gone with its window meanwhile (the guards handed back are for a run
// that still has its window).
//
// How the back end answers: every request is an HttpRequest, which releases
// itself once it has delivered its outcome, and each of its signals is
// connected with this object as the context, so an answer whose run went
// reaches no one. Answers that may end the run are queued, so they are
// handled after the network code has let go of the reply.
class ImportRunReports : public QObject
{
    Q_OBJECT
public:
    // What an order's video folder holds, for the video list report.
    struct VideoListing
    {
        enum Status { NoOrderFolder, FolderMissing, Listed } status = NoOrderFolder;
        QString folder;      // the order's video folder of the type, ending in "/"
        QStringList names;   // its plain files, as the file system lists them
        QStringList paths;   // their absolute paths
    };

    // The recount of an order reported again runs on `pool`, a call of
    // `watch` (the run's).
    ImportRunReports(const ShopContext &shop, const Session &session, QThreadPool *pool,
                     std::shared_ptr<ShareWatch> watch, QObject *parent);
    // Finish reports still waiting for a start report's answer go unanswered
    // rather than not at all.
    ~ImportRunReports() override;

    // The import of `order` starts: nothing is stored yet. Its finish report
    // waits for this one's answer.
    void sendStart(ImportOrderModel *order, ImportKind importType);
    // The report that makes an order done, counted from `basis` (the folder
    // counts before its import, the clips it stored) to `now` (what the
    // folders hold now); finishAnswered follows.
    void sendFinish(ImportOrderModel *order, ImportKind importType, const ImportOrderModel::Unrecorded &basis,
                    const ImportCounts::Counts &now);
    // An imported order the back end has no record of: its folders are
    // counted on a worker, then recounted follows (the order counts as
    // awaiting its record meanwhile).
    void recount(ImportOrderModel *order, ImportKind importType);
    // What an earlier import of the type still owes for the order goes
    // unsent (on the state folder's thread, before anything read there
    // after), the records the order holds and those left by an earlier
    // program alike: its reset tells the back end the order holds none.
    void dropOwed(ImportOrderModel *order, ImportKind importType);
    // The order's folders of the type are gone: it is reported empty. A
    // failure is told in a box over `window`.
    void sendReset(ImportOrderModel *order, ImportKind importType, QWidget *window);
    void sendVideoList(ImportOrderModel *order, ImportKind importType, const QString &videofiles,
                       const QString &videopaths, QWidget *window);
    // The order's video folder of a video type. (A call on the share: for a worker.)
    static VideoListing listVideos(const QString &orderFolder, ImportKind importType);

    // A run stops while `order` is in work: what its report will say of the
    // order is taken now (the order goes with the window, the report goes
    // once the order's thread has ended); `basis` holds the folder counts
    // before its import, `stored` the files stored so far.
    void holdClosing(ImportOrderModel *order, ImportKind importType, const ImportOrderModel::Unrecorded &basis,
                     int stored);
    // closingAnswered is still to come.
    bool closingDue() const { return m_closing.due; }
    // The order's thread has ended: the report goes with what the `folders`
    // hold `after` it and the `names` of the files stored so far, in pick
    // order; or, with nothing to report, closingAnswered follows at once.
    void sendClosing(const OrderFolderTree &folders, const ImportCounts::Counts &after, const QStringList &names);
    void closeWithoutReport();

    // The reports an earlier run of `orders` still owes the back end (see
    // OwedReport): counted again on the run's pool and sent; each answered
    // with owedAnswered, then owedSent.
    void sendOwed(const QList<ImportOrderModel *> &orders);

    // Orders whose finish report has gone (or is about to) and is not
    // answered yet, while they are there.
    QList<ImportOrderModel *> awaitingRecord() const;
    // Those of them whose count the state folder keeps, should the program
    // end before the answer.
    QList<ImportOrderModel *> awaitingKept() const;
    bool allAnswered() const { return m_awaiting.isEmpty() && !m_closing.due && !m_owed->isSending(); }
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
    void finishAnswered(const QPointer<ImportOrderModel> &order, const QString &name, ImportKind importType,
                        const ImportOrderModel::Unrecorded &basis, const QString &failure);
    // The finish reports that waited for a start report have gone.
    void startAnswered();
    void recounted(const QPointer<ImportOrderModel> &order, ImportKind importType,
                   const ImportCounts::Counts &now);
    // The closing report is answered (also when nothing needed reporting).
    void closingAnswered(bool recorded, const QString &order, const QString &reason);
    // The back end's answer to a video list report ("message").
    void videoListAnswered(const QString &message);
    // unanswered() changed.
    void awaitingChanged();
    // The report an earlier run owed for `order` ("A1001-1") is answered:
    // `failure` is empty when the back end took it, else why not (it stays
    // owed).
    void owedAnswered(const QString &order, const QString &failure);
    void owedSent();

private:
    // Videos are reported as picked unless `videoNames` holds a stored name
    // for each of them, or the names are to be taken as given (a stopped order).
    enum class VideoNames { StoredOrPicked, AsGiven };
    // A report during a run is quiet: the run tells its failures at its end.
    HttpRequest *sendPicPath(ImportReport::PicPathOrder report, ImportKind importType,
                             ImportReport::PicPathReport reportKind, int picnumber, int picbacknumber,
                             const QStringList &videoNames, VideoNames names, QWidget *window = nullptr);
    HttpRequest *sendN8Path(ImportOrderModel *order, const QString &n8path);
    // A report whose answer is awaited: its order, what it would leave
    // unrecorded, and the records of what it owes. Returns its key.
    int await(ImportOrderModel *order, const QString &line, const QString &keptLine,
              const QList<std::shared_ptr<OwedReport>> &owed);
    // The records of what a report owed go (on the state folder's thread),
    // then `then`.
    void dropThen(const QList<std::shared_ptr<OwedReport>> &owed, std::function<void()> then);
    void answered(int key);
    void awaitFinishAnswer(int key, const QPointer<ImportOrderModel> &order, const QString &name,
                           ImportKind importType, const ImportOrderModel::Unrecorded &basis, HttpRequest *request);
    void sendClosingNow(const ImportCounts::Counts &after, const QStringList &names);
    // `taken`: the back end took the report (its records go first).
    void answerClosing(bool taken, const QString &failure);
    // What the back end's answer to a report refuses; empty when it took it.
    static QString refusalOf(const QJsonObject &reply);
    static void logAnswer(const QJsonObject &reply);

    const ShopContext m_shop;
    const Session m_session;
    QThreadPool *const m_pool;
    const std::shared_ptr<ShareWatch> m_watch;
    struct Awaiting
    {
        int key = 0;
        QPointer<ImportOrderModel> order;
        QString line;
        QString keptLine;
        QList<std::shared_ptr<OwedReport>> owed;
    };
    // The reports sent (or about to be) and not answered yet.
    QList<Awaiting> m_awaiting;
    int m_nextKey = 1;
    // The start report of the order last started, until it is answered or
    // given up: that order's finish report waits for it.
    QPointer<HttpRequest> m_startReport;
    const ImportOrderModel *m_startReportOrder = nullptr;
    struct WaitingFinish
    {
        int key = 0;
        QPointer<ImportOrderModel> order;
        QString name;
        ImportKind importType;
        ImportOrderModel::Unrecorded basis;
        std::function<HttpRequest *()> send;
    };
    QList<WaitingFinish> m_afterStartReport;
    // The report of a stopped run's order in work.
    struct Closing
    {
        bool due = false;
        QString name;
        ImportKind importType = ImportKind::Finished;
        ImportReport::PicPathOrder report;
        ImportOrderModel::Unrecorded basis;
        int count = -1;
        // The order's start report while it is not answered: the closing
        // report waits for it, as a finish report does.
        QPointer<HttpRequest> startReport;
    } m_closing;
    OwedReportSend *const m_owed;
};

#endif // IMPORTRUNREPORTS_H
