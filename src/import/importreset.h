#ifndef IMPORTRESET_H
#define IMPORTRESET_H

#include "backendreply.h"
#include "importkind.h"
#include "job.h"

#include <QByteArray>
#include <QString>

#include <optional>

class QNetworkAccessManager;

// What a reset came to: the back end's answer (Failed when it did not take
// it).
struct ImportResetOutcome : JobOutcome
{
    BackendReply reply;
};

// "重新导片" of an order's kind in the batch import window, a job: every
// count still owed for the order's kind goes first, of both imports and
// wherever the program holds it (a report that carries one is answered
// first, see OwedReport::voidOrder), then the back end is told that the
// order holds none of the kind. A count the back end took after its reset
// would count those photos twice, as the next import counts every photo
// of the order's folders. The window goes on at once; closed meanwhile, it
// lets the job go, which ends by itself once the back end has answered (a
// refusal then is named in the log).
class ImportReset : public JobOf<ImportResetOutcome>
{
    Q_OBJECT
public:
    // The resets of the order `orderLabel` ("A1001-1").
    explicit ImportReset(const QString &orderLabel, QObject *parent = nullptr);
    ~ImportReset() override;

    // Voids the counts owed for the order `orderId` of `shopId` and `kind`,
    // then posts the reset `body` to `url` (none: the kind has no report to
    // tell, its counts go all the same).
    StartAnswer<> start(const QString &shopId, const QString &orderId, ImportKind kind, const QString &url,
                        const std::optional<QByteArray> &body);

private:
    EndLine endLine() const override;
    void post(const QString &url, const QByteArray &body);
    void answered(const BackendReply &reply);

    const QString m_orderLabel;
    QNetworkAccessManager *const m_manager;
};

#endif // IMPORTRESET_H
