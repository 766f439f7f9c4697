#include "testjob.h"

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
    // Runs also when stopped: a call on a share that is under way cannot be
    // taken back, and the job ends once it has returned.
    onPool(m_pool, folder, std::move(work), [] {}, JobPiece::OnStop::Finish);
    finish();
}

JobPiece TestJob::pieceInHand()
{
    if (!isActive())
        setRunning();
    return piece(JobPiece::OnStop::Drop, JobPiece::Scope::Run);
}
