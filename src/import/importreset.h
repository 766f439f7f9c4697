#ifndef IMPORTRESET_H
#define IMPORTRESET_H

#include "backendreply.h"
#include "importkind.h"
#include "job.h"
#include "owedreport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QNetworkAccessManager;

// What a reset came to: the back end's answer (Failed when it did not take
// it).
struct ImportResetOutcome : JobOutcome
{
    BackendReply reply;
};

// "重新导片" of an order's kind in the batch import window, a job: once no
// report or reset of the order's kind is on its way (in this program or
// another on the state folder: each holds it until its answer), the back
// end is told that the order holds none of the kind; once it took that,
// the order's kind is marked (OwedResets): the photos its folders hold then
// are owed again and go with the next report of the kind, which lists
// them, and no count owed from before goes for them, whoever holds it. A
// clip kind, of which the back end is told nothing, voids the counts owed
// from before. The window goes on at once; closed meanwhile, it lets the
// job go, which ends by itself once the back end has answered (a refusal
// then is named in the log).
class ImportReset : public JobOf<ImportResetOutcome>
{
    Q_OBJECT
public:
    // The resets of the order `orderLabel` ("A1001-1").
    explicit ImportReset(const QString &orderLabel, QObject *parent = nullptr);
    ~ImportReset() override;

    // Posts the reset `body` of `order`'s kind to `url` (none: the kind has
    // no report to tell, its counts owed are void all the same), then marks
    // it: `base` the header of the record of what the order's folders hold
    // (of the names `filters`), owed again (none: every count owed for it
    // from before is void).
    StartAnswer<> start(const OwedOrder &order, const QString &url, const std::optional<QByteArray> &body,
                        const std::optional<QJsonObject> &base, const QStringList &filters);

private:
    EndLine endLine() const override;
    void post(const QString &url, const QByteArray &body, const std::shared_ptr<OwedReport::Flight> &flight);
    void answered(const BackendReply &reply, const std::shared_ptr<OwedReport::Flight> &flight);

    const QString m_orderLabel;
    QNetworkAccessManager *const m_manager;
    std::optional<QJsonObject> m_base;
    QStringList m_filters;
};

#endif // IMPORTRESET_H
