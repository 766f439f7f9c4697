#ifndef DELETIONWORDS_H
#define DELETIONWORDS_H

#include "orderphotodeleter.h"

#include <QList>
#include <QString>

// How a deletion's end is put in words for its user: the line beside its
// progress and the boxes over its window (with no window, the log's lines).
namespace DeletionWords {

struct Box
{
    QString title;
    QString text;
    bool warning = false;   // something did not happen: a warning's icon
};

// The line while the end message is up: the run is over, and whether every
// ticked order's folder went. Empty for a run that removed nothing.
QString endLine(const OrderDeletion::Outcome &outcome);

// The boxes that tell the end, in order: the end message (none for a run
// declined or stopped before it removed anything), then, when logs failed,
// one box that names the orders whose deletion the back end has no record
// of, with each failure once.
QList<Box> boxes(const OrderDeletion::Outcome &outcome);

} // namespace DeletionWords

#endif // DELETIONWORDS_H
