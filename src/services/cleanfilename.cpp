#include "cleanfilename.h"

#include <QRegularExpression>

QString cleanFileName(const QString &name)
{
    // Compiled once, under the thread-safe initialisation of a local static.
    static const QRegularExpression forbidden(QStringLiteral("[<>:\"/\\\\|?*\\x00-\\x1F]"));
    QString result = name;
    result.remove(forbidden);
    result = result.trimmed();
    while (result.endsWith(QLatin1Char('.')))
        result.chop(1);
    return result;
}
