#include "logmask.h"

#include "formbody.h"
#include "globals.h"

#include <QDebug>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// A field name that ends in "password" or "token": "password", "token",
// "PASSWORD", "access_token", "newpassword".
#define LOGMASK_KEY "[A-Za-z0-9_]*(?:password|token)"

struct Rule
{
    QRegularExpression pattern;
    int valueGroup;  // the capture that holds the value
};

// The shapes in which requests and replies reach the log. A quote may come
// escaped ("\"") where qDebug prints a byte array that holds JSON.
const QList<Rule> &rules()
{
    static const QList<Rule> list = [] {
        const auto opts = QRegularExpression::CaseInsensitiveOption;
        return QList<Rule>{
            // JSON string member: "token": "…" (up to the quote that ends it).
            {QRegularExpression(QStringLiteral("(\\\\?\"" LOGMASK_KEY "\\\\?\"\\s*:\\s*\\\\?\")(.*?)"
                                               "(?=\\\\?\"(?:\\s*[,}\\]]|\\s*$|\\\\n|\\s*\\n))"),
                                opts),
             2},
            // JSON member of another type: "token": 123.
            {QRegularExpression(QStringLiteral("(\\\\?\"" LOGMASK_KEY "\\\\?\"\\s*:\\s*)(?!\\\\?\")([^\\s,}\\]\\\\]+)"),
                                opts),
             2},
            // Form body and query string: token=… up to the next field.
            {QRegularExpression(QStringLiteral("(?<![A-Za-z0-9_])(" LOGMASK_KEY "=)([^&\"'\\\\\\r\\n]*)"), opts), 2},
            // "name: value" lines, and a name logged beside its quoted value.
            {QRegularExpression(QStringLiteral("(?<![A-Za-z0-9_])(" LOGMASK_KEY ":[ \\t]*\\\\?\"?)([^\"\\\\\\r\\n&]*)"),
                                opts),
             2},
        };
    }();
    return list;
}

#undef LOGMASK_KEY

QMutex s_secretsLock;

QStringList &secrets()
{
    static QStringList list{g_token};
    return list;
}

void replaceValues(QString &text, const Rule &rule)
{
    QString out;
    int copied = 0;
    auto it = rule.pattern.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        if (m.capturedLength(rule.valueGroup) == 0)
            continue;
        out += text.midRef(copied, m.capturedStart(rule.valueGroup) - copied);
        out += LogMask::hidden();
        copied = m.capturedEnd(rule.valueGroup);
    }
    if (copied == 0)
        return;
    out += text.midRef(copied);
    text = out;
}

QtMessageHandler s_previous = nullptr;

void maskingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    s_previous(type, context, LogMask::mask(message));
}

} // namespace

namespace LogMask {

QString mask(const QString &text)
{
    QString result = text;
    {
        QMutexLocker lock(&s_secretsLock);
        for (const QString &secret : qAsConst(secrets())) {
            if (result.contains(secret))
                result.replace(secret, hidden());
        }
    }
    if (!result.contains(QLatin1String("password"), Qt::CaseInsensitive)
        && !result.contains(QLatin1String("token"), Qt::CaseInsensitive))
        return result;
    for (const Rule &rule : rules())
        replaceValues(result, rule);
    return result;
}

void addSecret(const QString &value)
{
    if (value.size() < 4)
        return;
    // As typed and as a form body carries it; each also as qDebug prints it
    // inside a string or a byte array, where quotes, backslashes and bytes
    // beyond ASCII come escaped.
    const QByteArray inBody = FormBody::escapeValue(value);
    QStringList forms{value, QString::fromUtf8(inBody)};
    for (const QByteArray &bytes : {value.toUtf8(), inBody}) {
        QString printed;
        QDebug(&printed).nospace() << bytes;
        forms << printed.mid(1, printed.size() - 2);  // without the quotes around it
        printed.clear();
        QDebug(&printed).nospace() << QString::fromUtf8(bytes);
        forms << printed.mid(1, printed.size() - 2);
    }
    QMutexLocker lock(&s_secretsLock);
    QStringList &list = secrets();
    for (const QString &form : qAsConst(forms)) {
        if (!list.contains(form))
            list.append(form);
    }
    // Longest first, so no shorter form cuts into a longer one.
    std::stable_sort(list.begin(), list.end(), [](const QString &a, const QString &b) { return a.size() > b.size(); });
}

void install()
{
    static QMutex lock;
    QMutexLocker locker(&lock);
    if (s_previous)
        return;
    rules();  // compiled before any thread logs
    s_previous = qInstallMessageHandler(maskingHandler);
}

} // namespace LogMask
