#ifndef DELETIONWORDS_H
#define DELETIONWORDS_H

#include "orderphotodeleter.h"

#include <QString>

// How a deletion's end is put in words for its user: the line beside its
// progress and the one box over its window (with no window, the log's line).
namespace DeletionWords {

struct Box
{
    QString title;
    QString text;
    bool warning = false;   // something did not happen: a warning's icon

    bool isNull() const { return text.isEmpty(); }
};

// The line while the end box is up: the run is over, and whether all went.
// Empty for a run that removed nothing.
QString endLine(const OrderDeletion::Outcome &outcome);

// The one box that tells the end, once every log is answered: what fell
// short first (folders that stayed, orders refused as unsafe, logs the back
// end did not answer or refused), then each folder removed with its log's
// end, the folders that stayed, the ticked orders not deleted and why, and
// that the backup keeps its photos. A warning when anything fell short.
// Null for a run declined or stopped before it removed anything.
Box box(const OrderDeletion::Outcome &outcome);

// What became of a removed folder's log: "后台已记录", "后台没有答复（…）…",
// "后台拒绝记录（…）", or "后台出错（…）…" for an HTTP error.
QString logEnd(const OrderDeletion::Removed &removed);

} // namespace DeletionWords

#endif // DELETIONWORDS_H
