#ifndef OWEDREPORTFILE_H
#define OWEDREPORTFILE_H

#include "owedreport.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The file of an OwedReport (its own reading and writing): a line of the
// header, then a line per photo, each a JSON text on one line ending with a
// line break. What is read back is untrusted.
namespace OwedReportFile {

extern const QString suffix;  // ".owed"

// `seen`: the last reset of its order's kind the record has seen.
QJsonObject headerObject(const OwedReport::Header &header, int seen);
QByteArray headerLine(const OwedReport::Header &header, int seen);
QByteArray photoLine(const QStringList &photo);
// A header as written (its line's object); false when it is none.
bool readHeader(const QJsonObject &object, OwedReport::Header *header, int *seen);

struct Read
{
    bool ok = false;
    QString why;    // what makes it unreadable, or unplaceable (its kind not known)
    QString words;  // the same for the staff
    bool cutBeforeAPhoto = false;  // its first write was cut short: it owes nothing
    OwedReport::Header header;
    int seen = 0;
    QList<QStringList> placed;
    QString damage;
};
Read read(const QString &file);

} // namespace OwedReportFile

#endif // OWEDREPORTFILE_H
