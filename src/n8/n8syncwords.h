#ifndef N8SYNCWORDS_H
#define N8SYNCWORDS_H

#include "n8share.h"
#include "n8syncjob.h"

#include <QJsonArray>
#include <QList>
#include <QString>

// How the N8 sync and its store check are put in words for the user: the
// sync dialog's status line and box, the line as each store has its turn,
// and the stores the launcher's check could not reach.
namespace N8SyncWords {

struct Box
{
    QString title;
    QString text;   // empty: no box
};

// "员工" or "产品".
QString kindWord(N8DataFile::Kind kind);
// What the sync's request does: "获取员工信息", "获取产品信息".
QString requestWhat(N8DataFile::Kind kind);

// The status line a sync ends with: the stores written ("A,C 门店的员工数据
// 导入N8成功！"), or, when none was, those refused ("…失败！"); why the list
// did not come ("获取员工信息失败：后台没有答复"); that there was no store
// to write to. Empty for a stop.
QString endLine(const N8SyncOutcome &outcome);

// The box a sync ends with, each a failure's: under "温馨提示" a line per store not written,
// with the reason; under "警告" why the list did not come, where the reply
// says more than the status line.
Box box(const N8SyncOutcome &outcome);

// The status line once store `index` of `stores` has had its turn: it names
// the next store, or says the last has had its turn.
QString storeTurn(N8DataFile::Kind kind, const QJsonArray &stores, int index);

// The stores a check could not reach, joined by ",": each by its name, and
// with the reason in brackets when its path is refused.
QString unreachable(const QList<N8Share> &stores);

} // namespace N8SyncWords

#endif // N8SYNCWORDS_H
