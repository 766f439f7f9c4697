#ifndef SINGLEIMPORTRESET_H
#define SINGLEIMPORTRESET_H

#include "backendreply.h"
#include "importkind.h"
#include "job.h"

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

// "重新导入" of the single-order import window, a job: every count still
// owed for the order's kind goes first, of both imports and wherever the
// program holds it (a report that carries one is answered first, see
// OwedReport::voidOrder), then the order's shooting-time records go (they
// lie on the share, so on the job's pool), then the back end is told to
// forget the order's folder. Both go whatever
// comes: an order the back end forgot keeps no records of its earlier
// photos, and one whose records went is forgotten. Its result is the back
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
    // Voids the counts owed for `order`, removes `recordsFile` (nothing for
    // an empty one), then posts the report `body` to `url`.
    StartAnswer<> start(const Order &order, const QString &recordsFile, const QString &url, const QByteArray &body);

private:
    EndLine endLine() const override
    {
        return {m_orderKey + (result().reply.ok() ? QStringLiteral(" reset") : QStringLiteral(" reset failed: ")
                                                                                  + result().reply.refusalText()),
                result().end == JobEnd::Failed};
    }
    void removeRecords(const QString &recordsFile, const QString &url, const QByteArray &body);
    void post(const QString &url, const QByteArray &body);
    void answered(const BackendReply &reply);

    const QString m_orderKey;
    QNetworkAccessManager *const m_manager;
    QThreadPool m_folderWork;
};

#endif // SINGLEIMPORTRESET_H
