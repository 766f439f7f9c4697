#include "copyfilethread.h"

#include "fileoperation.h"
#include "pathutil.h"

CopyFileThread::CopyFileThread(QString source, QString target)
    : m_source(std::move(source)), m_target(std::move(target)), m_mode(Move)
{
}

CopyFileThread::CopyFileThread(QString path)
    : m_source(std::move(path)), m_mode(Delete)
{
}

CopyFileThread::~CopyFileThread() = default;

void CopyFileThread::run()
{
    switch (m_mode) {
    case Delete:
        FileOperation::removeFile(m_source);
        return;
    case Nothing:
        return;
    default:
        break;
    }
    // The source goes only once its copy exists, and never when source and
    // target are one file: a failed or pointless move must not lose it.
    QString target = m_target;
    target.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (m_source == target || PathUtil::isSameEntry(m_source, target))
        return;
    if (FileOperation::copyFile(m_source, m_target, true))
        FileOperation::removeFile(m_source);
}
