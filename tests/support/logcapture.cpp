/*
 * The installed handler appends each message it receives to one mutex-guarded list, which the
 * query functions read under the same lock; start() has to come before stop(), because stop() puts
 * back the handler that start() saved.
 */
#include "logcapture.h"

#include <QMutex>
#include <QMutexLocker>
#include <QtGlobal>

namespace {
QStringList s_lines;
QtMessageHandler s_previous = nullptr;
// Workers log from their own threads.
QMutex s_mutex;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    {
        QMutexLocker lock(&s_mutex);
        s_lines.append(text);
    }
    // The list is unlocked again by now, so a slow previous handler does not hold up other threads
    // that log or read lines.
    if (type != QtDebugMsg && s_previous)
        s_previous(type, context, text);
}
} // namespace

namespace LogCapture {

void start()
{
    clear();
    s_previous = qInstallMessageHandler(capture);
}

void stop()
{
    qInstallMessageHandler(s_previous);
}

void clear()
{
    QMutexLocker lock(&s_mutex);
    s_lines.clear();
}

QStringList lines()
{
    QMutexLocker lock(&s_mutex);
    return s_lines;
}

bool has(const QString &prefix)
{
    QMutexLocker lock(&s_mutex);
    for (const QString &line : qAsConst(s_lines)) {
        if (line.startsWith(prefix))
            return true;
    }
    return false;
}

QString linesHolding(const QString &text)
{
    QMutexLocker lock(&s_mutex);
    QStringList found;
    for (const QString &line : qAsConst(s_lines)) {
        if (line.contains(text))
            found << line;
    }
    return found.join(QLatin1Char('\n'));
}

} // namespace LogCapture
