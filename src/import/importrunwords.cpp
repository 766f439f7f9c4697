/*
 * Turns the notes of a run's outcome into display lines, one per note and in the same order. The
 * two withWhy helpers put the reason in full-width brackets behind the order; unfinished picks its
 * wording note by note instead, as its notes may carry a reason, a count of failed files or
 * neither.
 */
#include "importrunwords.h"

namespace {

QString withWhy(const QString &order, const QString &why)
{
    return order + QStringLiteral("（") + why + QStringLiteral("）");
}

QStringList withWhy(const QList<ImportOrderNote> &notes)
{
    QStringList lines;
    for (const ImportOrderNote &note : notes)
        lines << withWhy(note.order, note.why);
    return lines;
}

} // namespace

namespace ImportRunWords {

QStringList unfinished(const ImportRunOutcome &outcome)
{
    QStringList lines;
    for (const ImportOrderNote &note : outcome.unfinished) {
        // A reason wins over a count: an empty why with failedFiles 3 gives "<order>（3个文件未能导入）",
        // and with failedFiles 0 the bare order.
        if (!note.why.isEmpty())
            lines << withWhy(note.order, note.why);
        else if (note.failedFiles > 0)
            lines << withWhy(note.order, QStringLiteral("%1个文件未能导入").arg(note.failedFiles));
        else
            lines << note.order;
    }
    return lines;
}

QStringList unrecorded(const ImportRunOutcome &outcome)
{
    return withWhy(outcome.unrecorded);
}

QStringList owedLeft(const ImportRunOutcome &outcome)
{
    return withWhy(outcome.owedLeft);
}

} // namespace ImportRunWords
