#ifndef SAMPLEJSON_H
#define SAMPLEJSON_H

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>

// What the sample studio's answers are made of, in every file of it.
namespace SampleJson {

// A string member of `o`; empty for a missing key or one of another type
// (the back end sends every value as a JSON string).
inline QString str(const QJsonObject &o, const QString &key)
{
    const QJsonValue v = o.value(key);
    return v.isString() ? v.toString() : QString();
}

// An accepted request: code "1" and `message`.
inline QJsonObject ok(const QString &message = QString())
{
    QJsonObject o;
    o.insert(QStringLiteral("code"), QStringLiteral("1"));
    o.insert(QStringLiteral("message"), message);
    return o;
}

// The time as the back end writes it into its records.
inline QString now()
{
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// The first object of `list` whose `key` holds `value`; an empty value finds nothing.
inline QJsonObject findByKey(const QJsonArray &list, const QString &key, const QString &value)
{
    for (const QJsonValue &v : list) {
        const QJsonObject o = v.toObject();
        if (!value.isEmpty() && str(o, key) == value)
            return o;
    }
    return QJsonObject();
}

// A day as the back end writes it ("yyyy-MM-dd").
inline bool isDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).isValid();
}

// An answer's body.
inline QByteArray jsonBytes(const QJsonObject &o)
{
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

} // namespace SampleJson

#endif // SAMPLEJSON_H
