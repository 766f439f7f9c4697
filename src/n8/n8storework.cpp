/*
 * Goes through the stores one after another, either asking whether each share is there or writing
 * the same list file to it. Both loops test the stop before a store and wrap the share access in a
 * watched call, so a stop shortens the answer but never leaves a store half handled.
 */
#include "n8storework.h"

#include "n8log.h"
#include "sharewatch.h"

#include <QJsonObject>

namespace N8StoreWork {

Reach reach(const QJsonArray &stores, const StopToken &stop, ShareWatch *watch)
{
    Reach answer;
    for (const QJsonValue &value : stores) {
        if (stop.isStopped())
            break;
        const QJsonObject store = value.toObject();
        const N8Share share(store);
        bool reachable = false;
        {
            ShareWatch::Call call(watch, share.path());
            reachable = share.isReachable();
        }
        if (reachable)
            answer.reachable.append(store);
        else
            answer.unreachable << share;
    }
    return answer;
}

QList<StoreWrite> writeList(const ListWrite &request, const StopToken &stop, ShareWatch *watch,
                            const ListWriteSteps &steps)
{
    QList<StoreWrite> turns;
    if (stop.isStopped())
        return turns;
    const QByteArray bytes = N8DataFile::text(request.kind, request.list).toUtf8();
    if (steps.textBuilt)
        steps.textBuilt();
    const QString fileName = N8DataFile::fileName(request.kind);
    for (int i = 0; i < request.stores.size(); ++i) {
        if (stop.isStopped())
            break;
        StoreWrite turn{N8Share(request.stores.at(i).toObject()), {}};
        {
            ShareWatch::Call call(watch, turn.store.path());
            turn.result = turn.store.writeDataFile(fileName, bytes);
        }
        if (turn.result.outcome == N8Share::Outcome::OpenFailed)
            qCDebug(lcN8) << "文件打开失败，错误原因：" << turn.result.errorString;
        // A refused write is a turn too: later stores still get theirs, and turn i belongs to
        // store i. N8SyncJob::concluding relies on this, taking fewer turns than stores as a stop.
        turns << turn;
        if (steps.storeDone)
            steps.storeDone(i);
    }
    return turns;
}

} // namespace N8StoreWork
