/*
 * Writes a staff or product list as a single line of XML. text() joins opening(), one record() per
 * item and closing(), and record() escapes the id and name before it puts them between the tags.
 */
#include "n8datafile.h"

namespace N8DataFile {

QString fileName(int kind)
{
    return kind == Staff ? QStringLiteral("VgStaff.xml") : QStringLiteral("productList.xml");
}

QString opening()
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nemovg>");
}

QString closing()
{
    return QStringLiteral("</nemovg>");
}

QString record(int kind, const QJsonObject &item)
{
    const QString id = escaped(item.value(QStringLiteral("id")).toString());
    const QString name = escaped(item.value(QStringLiteral("name")).toString());
    // The two kinds spell the id tag differently, "id" for staff and "ID" for products. XML names
    // are case-sensitive, so the spelling must stay.
    if (kind == Staff)
        return QStringLiteral("<Staff><id>") + id + QStringLiteral("</id><name>") + name + QStringLiteral("</name></Staff>");
    return QStringLiteral("<product><ID>") + id + QStringLiteral("</ID><name>") + name
        + QStringLiteral("</name><width>0</width><height>0</height></product>");
}

QString text(int kind, const QJsonArray &items)
{
    QString out = opening();
    // An empty list gives the opening followed directly by the closing. An item that is not an
    // object still adds a record, with empty id and name.
    for (const QJsonValue &item : items)
        out += record(kind, item.toObject());
    return out + closing();
}

QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // Each source character is looked at once, so the ampersand of an inserted entity is not
    // escaped again: A&B becomes A&amp;B.
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        case '\'': out += QLatin1String("&apos;"); break;
        default: out += c;
        }
    }
    return out;
}

} // namespace N8DataFile
