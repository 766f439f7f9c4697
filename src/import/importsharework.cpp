#include "importsharework.h"

#include "leftoverwork.h"

ImportShareWork::ImportShareWork(QObject *window)
    : QObject(window)
    , m_window(window)
    , m_pool(new QThreadPool)
{
    // One thread is what makes the calls run one after the other.
    m_pool->setMaxThreadCount(1);
}

ImportShareWork::~ImportShareWork()
{
    // The pool has no QObject parent, so it outlives this object; deleting it here would block
    // until its tasks end.
    LeftoverWork::adopt(m_pool);
}
