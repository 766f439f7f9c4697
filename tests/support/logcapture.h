#ifndef LOGCAPTURE_H
#define LOGCAPTURE_H

#include <QString>
#include <QStringList>

// Keeps the log lines a test program writes, for checks on what is logged.
// Debug lines are kept only; warnings and worse also go on to the handler
// that was in place (the test log).
namespace LogCapture {
// Starts keeping lines, none kept before.
void start();
void stop();
void clear();
// The lines kept so far (workers log from their own threads meanwhile).
QStringList lines();
// True when a kept line starts with `prefix`.
bool has(const QString &prefix);
// The kept lines that hold `text`, one per line; empty when there is none.
QString linesHolding(const QString &text);
}

#endif // LOGCAPTURE_H
