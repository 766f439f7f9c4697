#ifndef N8DATAFILE_H
#define N8DATAFILE_H

#include <QJsonArray>
#include <QJsonObject>
#include <QString>

// The staff list and the product list as the N8 layout-selection system reads
// them: one XML file per list, UTF-8 without byte-order mark, all on one line.
//   staff:    <nemovg><Staff><id>…</id><name>…</name></Staff>…</nemovg>
//   products: <nemovg><product><ID>…</ID><name>…</name><width>0</width><height>0</height></product>…</nemovg>
// Ids and names are XML-escaped, so a name such as "A&B" cannot make the file
// unreadable for N8; text without markup characters goes in unchanged.
namespace N8DataFile {

enum Kind { Staff = 0, Products = 1 };

// "VgStaff.xml" for the staff list, "productList.xml" for any other kind.
QString fileName(int kind);

// The declaration and the opening "<nemovg>", and the closing "</nemovg>".
QString opening();
QString closing();

// One list element ("id" and "name" read as JSON strings; anything else,
// a number included, gives an empty text) as a staff or product record.
QString record(int kind, const QJsonObject &item);

// The whole file text of a list.
QString text(int kind, const QJsonArray &items);

// & < > " ' replaced by their XML entities.
QString escaped(const QString &text);

} // namespace N8DataFile

#endif // N8DATAFILE_H
