/*
 * Runs unzip once per archive member and walks the XML it prints with a stream reader. rows()
 * fetches the sheet first and then the shared string table, which must be complete before the
 * sheet is parsed, because cells of type "s" hold only an index into it.
 */
#include "xlsxreader.h"

#include <QProcess>
#include <QXmlStreamReader>

namespace XlsxReader {

namespace {
QByteArray member(const QString &path, const QString &name, QString *error)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    // A failed start, a timeout or a nonzero exit code gives an empty array, which rows() takes as
    // its sign to stop.
    if (!unzip.waitForFinished(30000) || unzip.exitCode() != 0) {
        if (error)
            *error = QStringLiteral("unzip %1 %2: %3").arg(path, name, QString::fromLocal8Bit(unzip.readAllStandardError()) + unzip.errorString());
        return QByteArray();
    }
    return unzip.readAllStandardOutput();
}

// "C7" -> column 2.
int columnOf(const QString &reference)
{
    // Letters count as base 26 digits from 1 to 26: "AB12" gives 1, then 1 * 26 + 2 = 28, and
    // index 27 after the subtraction.
    int column = 0;
    for (const QChar c : reference) {
        if (!c.isLetter())
            break;
        column = column * 26 + (c.toUpper().unicode() - 'A' + 1);
    }
    return column - 1;
}

// Joins the t pieces of one si element into one text. An entry without text still takes its place,
// or later indexes would shift.
QStringList sharedStrings(const QByteArray &xml)
{
    QStringList strings;
    QXmlStreamReader reader(xml);
    QString current;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("si"))
            current.clear();
        else if (reader.isStartElement() && reader.name() == QLatin1String("t"))
            current += reader.readElementText();
        else if (reader.isEndElement() && reader.name() == QLatin1String("si"))
            strings << current;
    }
    return strings;
}
} // namespace

QList<QStringList> rows(const QString &path, QString *error)
{
    const QByteArray sheet = member(path, QStringLiteral("xl/worksheets/sheet1.xml"), error);
    if (sheet.isEmpty())
        return {};
    // A workbook may have no shared strings, so a failure here stays out of the caller's error.
    QString ignored;
    const QStringList strings = sharedStrings(member(path, QStringLiteral("xl/sharedStrings.xml"), &ignored));

    QList<QStringList> out;
    QXmlStreamReader reader(sheet);
    QStringList row;
    int column = 0;
    QString type;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && reader.name() == QLatin1String("row")) {
            row.clear();
            const int number = reader.attributes().value(QLatin1String("r")).toInt();
            // Fills gaps in the row numbers: with one row read and r="4" next, two empty rows go
            // in, and the new one lands at index 3.
            while (out.size() < number - 1)
                out << QStringList();
        } else if (reader.isStartElement() && reader.name() == QLatin1String("c")) {
            column = columnOf(reader.attributes().value(QLatin1String("r")).toString());
            type = reader.attributes().value(QLatin1String("t")).toString();
        } else if (reader.isStartElement()
                   && (reader.name() == QLatin1String("v") || reader.name() == QLatin1String("t"))) {
            const QString value = reader.readElementText();
            while (row.size() <= column)
                row << QString();
            // An index past the end of the table reads as an empty text.
            row[column] = type == QLatin1String("s") ? strings.value(value.toInt()) : value;
        } else if (reader.isEndElement() && reader.name() == QLatin1String("row")) {
            out << row;
        }
    }
    // Rows finished before a parse error are still returned with it.
    if (reader.hasError() && error)
        *error = reader.errorString();
    return out;
}

} // namespace XlsxReader
