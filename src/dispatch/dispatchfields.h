#ifndef DISPATCHFIELDS_H
#define DISPATCHFIELDS_H

#include <QJsonObject>
#include <QString>

#include <cstddef>
#include <functional>

class QLineEdit;
class QObject;

// What the put-up and send-out windows share: reading their records from
// reply objects, the criteria field with its calendar popup and the scan
// field.
namespace DispatchFields {

// One text member of a record and the reply key it is read from (as a JSON
// string: other types and missing keys read as empty text).
template <class Record>
struct JsonField
{
    QString Record::*member;
    const char *key;
};

QString text(const QJsonObject &object, const char *key);

template <class Record, std::size_t N>
void read(Record &record, const QJsonObject &object, const JsonField<Record> (&fields)[N])
{
    for (const JsonField<Record> &f : fields)
        record.*(f.member) = text(object, f.key);
}

// The criterion changed: the field is emptied; a date criterion locks it
// against typing and opens a calendar popup of its own (not modal, deleted
// when closed), whose day, or empty text when cleared, goes to `onDate`.
void criterionChanged(QLineEdit *field, bool dateCriterion, QObject *context,
                      const std::function<void(const QString &)> &onDate);

// Keeps `field` wide enough for the longest value a criterion takes (a
// date, a mobile number, a booking number with its service count) however
// narrow the window gets: the criteria row would otherwise squeeze it to a
// few characters.
void keepRoomForCriteria(QLineEdit *field);

// Return in a scan field: an empty field is refused with "请输入订单号" and
// gives an empty text; otherwise the scanned text is selected, so the next
// scan replaces it, and returned as it is.
QString takeScan(QLineEdit *scan);

} // namespace DispatchFields

#endif // DISPATCHFIELDS_H
