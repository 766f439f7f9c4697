#include "sortingnames.h"

#include <QDir>
#include <QRegularExpression>
#include <QStringList>

namespace SortingNames {

QString removeSpecialChars(QString text)
{
    text = text.trimmed();
    static const char16_t *const removed[] = {
        u"\\", u"/", u":", u"*", u"？", u"?", u"\"", u"'", u"“", u"”", u"‘", u"’",
        u"<", u"《", u">", u"》", u"|", u"  "};
    for (const char16_t *r : removed)
        text.remove(QString::fromUtf16(r));
    return text;
}

QString safeText(const QString &value)
{
    if (!value.contains(QLatin1Char('/')) && !value.contains(QLatin1Char('\\')))
        return value;
    QString v = value;
    v.replace(QLatin1Char('/'), QLatin1Char('_'));
    v.replace(QLatin1Char('\\'), QLatin1Char('_'));
    return v;
}

QString safeComponent(const QString &name)
{
    bool onlyDotsAndBlanks = true;
    bool hasDot = false;
    for (const QChar c : name) {
        if (c == QLatin1Char('.'))
            hasDot = true;
        else if (c != QLatin1Char(' '))
            onlyDotsAndBlanks = false;
    }
    if (!onlyDotsAndBlanks || !hasDot)
        return safeText(name);
    QString v = name;
    v.replace(QLatin1Char('.'), QLatin1Char('_'));
    return v;
}

bool isSafePhotoName(const QString &name)
{
    if (name.startsWith(QLatin1Char('/')) || name.startsWith(QLatin1Char('\\')) || QDir::isAbsolutePath(name))
        return false;
    static const QRegularExpression drive(QStringLiteral("^[A-Za-z]:"));
    if (drive.match(name).hasMatch())
        return false;
    const QStringList parts = name.split(QRegularExpression(QStringLiteral("[/\\\\]")));
    for (const QString &p : parts) {
        if (p.trimmed() == QLatin1String(".."))
            return false;
    }
    return true;
}

} // namespace SortingNames
