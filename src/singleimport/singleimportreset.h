#ifndef SINGLEIMPORTRESET_H
#define SINGLEIMPORTRESET_H

#include "backendreply.h"
#include "importkind.h"
#include "job.h"
#include "owedreport.h"

#include <QByteArray>
#include <QString>
#include <QThreadPool>

class QNetworkAccessManager;

// What a reset came to: the back end's answer to it (Failed when it did not
// take it).
struct SingleImportResetOutcome : JobOutcome
{
    BackendReply reply;
};

// "重新导入" of the single-order import window, a job: the order's
// shooting-time records go first (they lie on the share, so on the job's
// pool), then, once no report or reset of the order's kind is on its way
// (in this program or another on the state folder), the back end is told
// to forget the order's folder, and once it took that, every count still
// owed for the order's kind from before is void, of both imports and
// wherever it is held (OwedResets). Both go whatever comes: an order the
// back end forgot keeps no records of its earlier photos, and one whose
// records went is forgotten. Its result is the back
// end's answer, which the window words. Closed meanwhile, the window lets
// the job go: it ends by itself once the back end has answered, and a
// report refused then is named in the log.
class SingleImportReset : public JobOf<SingleImportResetOutcome>
{
    Q_OBJECT
public:
    // The resets of the order `orderKey` (as the staff read it).
    explicit SingleImportReset(const QString &orderKey);
    ~SingleImportReset() override;

    // The order and kind reset.
    struct Order
    {
        QString shopId;
        QString orderId;
        ImportKind kind = ImportKind::Photos;
    };
    // Removes `recordsFile` (nothing for an empty one), posts the report
    // `body` to `url`, then voids the counts owed for `order`.
    StartAnswer<> start(const Order &order, const QString &recordsFile, const QString &url, const QByteArray &body);

private:
    EndLine endLine() const override
    {
        return {m_orderKey + (result().reply.ok() ? QStringLiteral(" reset") : QStringLiteral(" reset failed: ")
                                                                                  + result().reply.refusalText()),
                result().end == JobEnd::Failed};
    }
    void removeRecords(const OwedOrder &order, const QString &recordsFile, const QString &url, const QByteArray &body);
    void post(const OwedOrder &order, const QString &url, const QByteArray &body);
    void answered(const BackendReply &reply);

    const QString m_orderKey;
    QNetworkAccessManager *const m_manager;
    QThreadPool m_folderWork;
};

#endif // SINGLEIMPORTRESET_H
