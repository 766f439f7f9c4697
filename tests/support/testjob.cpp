#include "testjob.h"

#include "sharework.h"

TestJob::TestJob(const QString &title, QObject *parent) : Job(title, parent), m_pool(new QThreadPool)
{
    m_pool->setMaxThreadCount(1);
}

TestJob::~TestJob()
{
    // A call still held on a share is not waited for: the test's share
    // answers it later, or the program ends without it.
    m_pool->clear();
    if (m_pool->activeThreadCount() == 0)
        delete m_pool;
}

void TestJob::start(std::function<void()> work, const QString &folder, const QString &doing)
{
    setRunning();
    setDoing(doing);
    ShareWork::run(m_pool, this, std::move(work), [this] { setEnded(); }, {watch(), folder});
}
