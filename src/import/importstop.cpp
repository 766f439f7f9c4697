#include "importstop.h"

QSharedPointer<ImportStop> ImportStop::forRun()
{
    return QSharedPointer<ImportStop>(new ImportStop);
}

void ImportStop::request()
{
    m_requested = true;
}

void ImportStop::release()
{
    m_requested = false;
}

bool ImportStop::isRequested() const
{
    return m_requested;
}
