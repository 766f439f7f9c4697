#ifndef DISPATCHFIELDS_H
#define DISPATCHFIELDS_H

#include <QJsonObject>
#include <QString>

#include <cstddef>

// What the put-up and send-out windows share: reading their records from
// reply objects.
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

} // namespace DispatchFields

#endif // DISPATCHFIELDS_H
