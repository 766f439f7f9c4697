#include "importn8copy.h"

#include "sharework.h"

ImportN8Copy::ImportN8Copy(QObject *parent) : QObject(parent) {}

ImportN8Copy::~ImportN8Copy()
{
    // A run ends only once its copies have returned; one deleted earlier
    // (a test's run) has them stop first.
    *m_cancelled = true;
}

void ImportN8Copy::renew()
{
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
}

ImportN8Copy::State ImportN8Copy::start(int row, const QList<N8FileInfo> &plan, const QString &toDir,
                                        bool pickedDirExists, RelayTo<N8CopyReceiver> receiver,
                                        const std::shared_ptr<ShareWatch> &watch)
{
    m_tally = Tally();
    const int n = plan.size();
    if (n == 0) {
        m_tally.state = pickedDirExists ? State::Complete : State::Failed;
        return m_tally.state;
    }
    for (int i = 0; i < n; ++i) {
        auto copy = std::make_shared<N8ImportThread>(row, i + 1, n, toDir, plan.at(i), receiver);
        copy->setCancel(m_cancelled);
        copy->setWatch(watch);
        ++m_underWay;
        // Its report goes through the receiver's relay before this answer.
        ShareWork::run(&m_pool, this, [copy] { copy->run(); }, [this] {
            --m_underWay;
            emit returned();
        });
    }
    return m_tally.state;
}

// Reports are counted in arrival order. After the last one the copy is
// complete, unless a copy failed.
ImportN8Copy::Tally ImportN8Copy::reported(bool stored, int total)
{
    ++m_tally.done;
    if (!stored)
        ++m_tally.failed;
    if (m_tally.done >= total)
        m_tally.state = m_tally.failed > 0 ? State::Failed : State::Complete;
    return m_tally;
}

void ImportN8Copy::drop()
{
    *m_cancelled = true;
}
