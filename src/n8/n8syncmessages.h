#ifndef N8SYNCMESSAGES_H
#define N8SYNCMESSAGES_H

#include "jobwork.h"
#include "n8thread.h"

#include <QJsonObject>
#include <QObject>
#include <QString>

#include <functional>

// One message of the N8 worker's "xml" task, read.
struct N8SyncMessage
{
    enum class Kind {
        TextBuilt,   // "数据配置完成": the file's text is built
        StoreDone,   // "门店数据导入成功": a store other than the last had its turn
        AllDone,     // "全部导入成功": every store had its turn
        Other
    };
    Kind kind = Kind::Other;
    QString text;     // "msg": the worker's words for the store
    QString errors;   // "errormsg" of the end: a line per store not written

    static N8SyncMessage read(const QJsonObject &objc);
};

// The N8 worker's edge for the sync job: the worker speaks JSON to an
// N8WorkerReceiver; this one reads each message once and hands it to the
// job while the worker's piece of the job is current (JobPiece), so the job
// sees typed messages of its own worker only.
class N8SyncMessages : public QObject, public N8WorkerReceiver
{
public:
    using Handler = std::function<void(const N8SyncMessage &)>;
    N8SyncMessages(JobPiece piece, Handler handler, QObject *parent)
        : QObject(parent), m_piece(std::move(piece)), m_handler(std::move(handler))
    {
    }

    void slt_threademit(QJsonObject objc) override
    {
        if (m_piece.isCurrent())
            m_handler(N8SyncMessage::read(objc));
    }

private:
    const JobPiece m_piece;
    const Handler m_handler;
};

#endif // N8SYNCMESSAGES_H
