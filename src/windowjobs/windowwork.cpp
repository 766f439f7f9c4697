#include "windowwork.h"

#include "backendreply.h"
#include "jobrequest.h"
#include "jobslog.h"

WindowWork::WindowWork(const QString &title, QObject *window, int threads)
    : JobOf(title), m_window(window)
{
    m_pool.setMaxThreadCount(qMax(1, threads));
    declareSteps<Step>({{Step::Asked, {}}});
    attach(window);
}

// Deleted once ended (let go by its window's holder), or with nothing in
// hand: the pool has no work left that waits on a share.
WindowWork::~WindowWork() = default;

void WindowWork::begin(const QString &doing)
{
    if (isStopping())
        qCWarning(lcJobs) << title() << "starts work while its window lets it go";
    else if (beginRun([] {}).started())
        enterStep(Step::Asked);
    setDoing(doing);
    // It ends as soon as nothing is in hand; a later call starts it again.
    finish();
}

void WindowWork::dropQueued()
{
    m_pool.clear();
}

void WindowWork::supersede()
{
    m_asked.stop();
    m_asked = StopToken();
    if (isActive() && !isStopping())
        enterStep(Step::Asked);
}

void WindowWork::request(QNetworkAccessManager *manager, const QString &what, const QString &url,
                         const QByteArray &body, std::function<void(const BackendReply &)> answer)
{
    begin(what);
    JobRequest::post(
            piece(JobPiece::OnStop::Drop, JobPiece::Scope::Step), manager, url, body,
            [relay = WindowRelay::of(m_window), answer = std::move(answer)](const BackendReply &reply) {
                if (relay && relay->isOpen())
                    answer(reply);
            },
            what);
}
