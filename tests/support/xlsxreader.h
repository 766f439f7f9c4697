#ifndef XLSXREADER_H
#define XLSXREADER_H

#include <QList>
#include <QString>
#include <QStringList>

// Reads the first sheet of an .xlsx workbook back as rows of cell texts
// (shared, inline and number cells), through the unzip program. Missing
// cells read as empty texts; trailing empty cells are dropped.
namespace XlsxReader {
QList<QStringList> rows(const QString &path, QString *error = nullptr);
}

#endif // XLSXREADER_H
