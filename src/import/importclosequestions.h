#ifndef IMPORTCLOSEQUESTIONS_H
#define IMPORTCLOSEQUESTIONS_H

#include "importkind.h"

#include <QList>
#include <QString>
#include <QStringList>

class ImportOrder;
class ImportOrderModel;

// The words of the batch import window's close: what closing would lose and
// the questions asked before it. Plain text from the orders and the run's
// state, read without a window; the window asks and acts.
namespace ImportCloseQuestions {

// Whether the lines name the orders with picks not yet imported, or leave
// them to the run's own words.
enum class Picks { Named, Unnamed };

// One line per kind of loss, naming its orders: picks not imported (as
// `picks` says), imports the back end did not record, and imports whose
// report it has not answered yet (`awaiting`: once the window is gone, an
// answer that refuses them is only logged). Where the state folder keeps
// such an import's count (`awaitingKept` of those awaiting), the line says
// that it goes at the next sign-in instead. Empty: nothing would be lost.
// Those awaiting are named by their folder names.
QStringList losses(const QList<ImportOrderModel *> &orders, const QStringList &awaiting,
                   const QStringList &awaitingKept, Picks picks);

// The question with no run in work, from losses(Picks::Named).
QString droppingPicks(const QStringList &losses);

// The question while a run works on `orderInWork` (none: between orders)
// of `type`, from losses(Picks::Unnamed).
QString duringRun(const ImportOrder *orderInWork, ImportKind type, const QStringList &losses);

} // namespace ImportCloseQuestions

#endif // IMPORTCLOSEQUESTIONS_H
