#ifndef FORMBODY_H
#define FORMBODY_H

#include <QByteArray>
#include <QString>

// Builds the form-encoded bodies the back end takes: name=value pairs joined
// by '&', sent as UTF-8. Values keep every byte as it is (Chinese text stays
// raw UTF-8) except the four characters that would break the body apart:
// '%', '&', '=' and '+' are percent-encoded. Values that the back end expects
// fully percent-encoded go through addEncoded().
class FormBody
{
public:
    FormBody() = default;

    FormBody &add(const QString &name, const QString &value);
    // Value fully percent-encoded (QUrl::toPercentEncoding).
    FormBody &addEncoded(const QString &name, const QString &value);
    // Value already in its final byte form.
    FormBody &addRaw(const QString &name, const QByteArray &value);

    QByteArray toByteArray() const { return m_body; }
    operator QByteArray() const { return m_body; }

    // One value escaped for a body ('%', '&', '=', '+' only).
    static QByteArray escapeValue(const QString &value);
    // "&name=value" with the value escaped, for code that appends to a body.
    static QByteArray field(const QString &name, const QString &value);

    // `body` as the log shows it: the value of a search's "keyword" (a
    // customer's phone number or name) left out.
    static QByteArray forLog(const QByteArray &body);

private:
    QByteArray m_body;
};

#endif // FORMBODY_H
