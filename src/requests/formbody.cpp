/*
 * Writes form bodies field by field. The add functions differ only in how the value is encoded and
 * all end in addRaw(), which places the separators.
 */
#include "formbody.h"

#include <QUrl>

QByteArray FormBody::escapeValue(const QString &value)
{
    const QByteArray utf8 = value.toUtf8();
    QByteArray out;
    out.reserve(utf8.size());
    // Going byte by byte is sound because UTF-8 uses no ASCII byte inside a multi-byte character:
    // "a+中" becomes "a%2B中".
    for (const char c : utf8) {
        switch (c) {
        case '%': out += "%25"; break;
        case '&': out += "%26"; break;
        case '=': out += "%3D"; break;
        case '+': out += "%2B"; break;
        default: out += c; break;
        }
    }
    return out;
}

QByteArray FormBody::forLog(const QByteArray &body)
{
    QList<QByteArray> fields = body.split('&');
    for (QByteArray &f : fields) {
        // Splitting at '&' is enough, as escaped values hold it as "%26".
        if (f.startsWith("keyword="))
            f = "keyword=";
    }
    return fields.join('&');
}

QByteArray FormBody::field(const QString &name, const QString &value)
{
    return '&' + name.toUtf8() + '=' + escapeValue(value);
}

FormBody &FormBody::add(const QString &name, const QString &value)
{
    return addRaw(name, escapeValue(value));
}

FormBody &FormBody::addEncoded(const QString &name, const QString &value)
{
    return addRaw(name, QUrl::toPercentEncoding(value));
}

FormBody &FormBody::addRaw(const QString &name, const QByteArray &value)
{
    // No separator before the first field.
    if (!m_body.isEmpty())
        m_body += '&';
    m_body += name.toUtf8();
    m_body += '=';
    m_body += value;
    return *this;
}
