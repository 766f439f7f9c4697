#ifndef OWEDCOUNTSJOB_H
#define OWEDCOUNTSJOB_H

#include "job.h"
#include "session.h"
#include "shopcontext.h"

#include <QStringList>
#include <QThreadPool>

class OwedReportSend;

// The counts that earlier import runs still owe the back end in a shop
// (their program ended before the back end took them, see OwedReport), sent
// as the user signs into the shop: the batch import's and the single-order
// import's, each counted again on the job's pool (the photos still there).
// A job of the program, so the program ends only once the back end has
// answered, or when the user leaves at once (the counts stay kept, and the
// ending window's question names each with its photos). Its result names
// the counts the back end did not take, "<order>（<why>）"; they stay for
// the next sign-in. A count whose folders do not answer for Job::kStallMs
// is told at once (waitsOnShare): it goes once the share answers, or at
// the next sign-in or import. And the records it found that this program
// cannot read or place (a damaged header, a kind of a later version),
// "<file>（<why>）", once: they stay, counted by nobody.
struct OwedCountsOutcome : JobOutcome
{
    QStringList notTaken;
    QStringList unreadable;
};

class OwedCountsJob : public JobOf<OwedCountsOutcome>
{
    Q_OBJECT
public:
    explicit OwedCountsJob(QObject *parent = nullptr);
    ~OwedCountsJob() override;

    // Sends what is owed in `shop`, for the back end of `session`.
    StartAnswer<> start(const Session &session, const ShopContext &shop);

signals:
    // The counts of `orders` ("A1001-1", each with the folder it is
    // counted in) wait on a share that does not answer; told once a start.
    void waitsOnShare(const QList<QPair<QString, QString>> &orders);

private:
    void tell();
    void watchStall();

    QThreadPool m_pool;
    OwedReportSend *const m_send;
    bool m_waitTold = false;
};

#endif // OWEDCOUNTSJOB_H
