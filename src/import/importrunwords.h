#ifndef IMPORTRUNWORDS_H
#define IMPORTRUNWORDS_H

#include "importrun.h"

#include <QStringList>

// How the orders a batch import run names at its end are put in words, one
// line an order, for the window's end box and the run's end log.
namespace ImportRunWords {

// Orders not imported: "<folder name>（<reason>）" for one refused before
// anything was written, "<folder name>（n个文件未能导入）" for one whose
// files were not all stored, else "<folder name>".
QStringList unfinished(const ImportRunOutcome &outcome);
// Orders imported whose record the back end does not have:
// "<folder name>（<why>）".
QStringList unrecorded(const ImportRunOutcome &outcome);
// Counts an earlier run owed that stay owed: "<folder name>（<why>）".
QStringList owedLeft(const ImportRunOutcome &outcome);

} // namespace ImportRunWords

#endif // IMPORTRUNWORDS_H
