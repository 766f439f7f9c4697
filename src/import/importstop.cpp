/*
 * A flag that goes from false to true and is not cleared again; being atomic, it can be set and
 * read from different threads without a lock.
 */
#include "importstop.h"

QSharedPointer<ImportStop> ImportStop::forRun()
{
    return QSharedPointer<ImportStop>(new ImportStop);
}

void ImportStop::request()
{
    m_requested = true;
}

bool ImportStop::isRequested() const
{
    return m_requested;
}
