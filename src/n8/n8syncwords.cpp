/*
 * Turns a sync's outcome into the user's words, without keeping any state. endLine() and box()
 * read the same outcome for two places: the status line gives the main result, the box the
 * failures. A failed request goes through failureWords() for both, with `status` choosing the
 * form. A Box with empty text means that none is to be shown, even if it has a title; the dialog
 * and N8SyncJob::endLine both test for that.
 */
#include "n8syncwords.h"

#include <QJsonObject>
#include <QStringList>

namespace {

const QString kNoStore = QStringLiteral("没有门店的N8服务路径在和本机在同一局域网中,不能同步到N8！");

// The words of a failed request: the status line and the box.
N8SyncWords::Box failureWords(const N8SyncOutcome &outcome, bool status)
{
    using F = N8SyncOutcome::ListFailure;
    const BackendReply &r = outcome.reply;
    switch (outcome.failure) {
    case F::None:
        break;
    case F::Network: {
        // What did not come, and whether the back end answered at all.
        const QString words = r.networkFailureText(N8SyncWords::requestWhat(outcome.kind));
        // The status line takes just the first line of the failure text; the box shows all of it.
        return {QStringLiteral("警告"), status ? words.section(QLatin1Char('\n'), 0, 0) : words};
    }
    case F::NotJson:
        // Like the other two malformed replies, this one has nothing to add to the status line, so
        // the box stays empty.
        return {QString(), status ? QStringLiteral("数据格式错误100！") : QString()};
    case F::NotObject:
        return {QString(), status ? QStringLiteral("数据格式错误101！") : QString()};
    case F::Refused: {
        // The back end's own words; a refusal without any, its code.
        const QString why = r.message.isEmpty() ? r.refusalText() : r.message;
        return {QStringLiteral("警告"), why};
    }
    case F::NoList:
        return {QString(), status ? QStringLiteral("数据格式错误102！") : QString()};
    }
    return {};
}

} // namespace

QString N8SyncWords::kindWord(N8DataFile::Kind kind)
{
    return kind == N8DataFile::Staff ? QStringLiteral("员工") : QStringLiteral("产品");
}

QString N8SyncWords::requestWhat(N8DataFile::Kind kind)
{
    return QStringLiteral("获取%1信息").arg(kindWord(kind));
}

QString N8SyncWords::endLine(const N8SyncOutcome &outcome)
{
    switch (outcome.end) {
    case JobEnd::Failed:
        return failureWords(outcome, true).text;
    case JobEnd::Done:
        break;
    case JobEnd::Stopped:
    case JobEnd::Refused:
        return QString();
    }
    // Done without a single turn means that the list came but there was no store to write it to.
    if (outcome.stores.isEmpty())
        return kNoStore;
    QStringList written;
    QStringList refused;
    for (const N8StoreWork::StoreWrite &turn : outcome.stores)
        (turn.written() ? written : refused) << turn.store.name();
    const QString what = QStringLiteral(" 门店的") + kindWord(outcome.kind);
    // One written store is enough for the success line. With A and C written and B refused it
    // names A,C, and B appears only in box().
    if (!written.isEmpty())
        return written.join(QLatin1Char(',')) + what + QStringLiteral("数据导入N8成功！");
    return refused.join(QLatin1Char(',')) + what + QStringLiteral("数据导入N8失败！");
}

N8SyncWords::Box N8SyncWords::box(const N8SyncOutcome &outcome)
{
    if (outcome.end == JobEnd::Failed)
        return failureWords(outcome, false);
    if (outcome.end != JobEnd::Done)
        return {};
    QString lines;
    // A written store adds an empty string, so when all were written the text stays empty and no
    // box appears.
    for (const N8StoreWork::StoreWrite &turn : outcome.stores)
        lines += turn.store.failureLine(turn.result);
    return {QStringLiteral("温馨提示"), lines};
}

QString N8SyncWords::storeTurn(N8DataFile::Kind kind, const QJsonArray &stores, int index)
{
    // With three stores, index 0 names the first as done and the second as next, while index 2
    // gives 3 >= 3 and the closing line. The test also keeps index + 1 inside the array below.
    if (index + 1 >= stores.size())
        return QStringLiteral("数据全部导入完成");
    const QString name = N8Share(stores.at(index).toObject()).name();
    const QString next = N8Share(stores.at(index + 1).toObject()).name();
    return kindWord(kind) + QStringLiteral("数据: ") + name + QStringLiteral("数据导入完成，开始给导入") + next
        + QStringLiteral("数据...");
}

QString N8SyncWords::unreachable(const QList<N8Share> &stores)
{
    QStringList names;
    for (const N8Share &share : stores) {
        // A nameless store with a usable path has nothing to be called by.
        const QString text = share.unreachableText();
        if (!text.isEmpty())
            names << text;
    }
    return names.join(QLatin1Char(','));
}
