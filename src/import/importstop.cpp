#include "importstop.h"

#include "globals.h"

QSharedPointer<ImportStop> ImportStop::forRun()
{
    return QSharedPointer<ImportStop>(new ImportStop(false));
}

QSharedPointer<ImportStop> ImportStop::followingProcessFlag()
{
    return QSharedPointer<ImportStop>(new ImportStop(true));
}

ImportStop::ImportStop(bool followsProcessFlag)
    : m_followsProcessFlag(followsProcessFlag)
    , m_writesAtStart(g_importStopFlag.writes())
{
}

void ImportStop::request()
{
    m_requested = true;
    g_importStopFlag = QStringLiteral("no");
}

void ImportStop::release()
{
    m_requested = false;
    g_importStopFlag = QStringLiteral("go");
}

bool ImportStop::isRequested() const
{
    if (m_requested)
        return true;
    return m_followsProcessFlag && g_importStopFlag.writes() != m_writesAtStart && g_importStopFlag.isStop();
}
