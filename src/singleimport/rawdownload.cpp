#include "rawdownload.h"

#include "cr2downloadrunnable.h"
#include "imagetimefile.h"
#include "singleimportlog.h"

#include <QFileInfo>

RawDownload::RawDownload() : JobOf(QStringLiteral("单个订单导入"))
{
    m_pool.setMaxThreadCount(1);
}

RawDownload::~RawDownload() = default;

StartAnswer<> RawDownload::start(const QString &pairFile, const QString &photoDir, const QString &localDir)
{
    const StartAnswer<> answer = beginRun([] {});
    if (!answer.started())
        return answer;
    setDoing(QStringLiteral("下载原片"));
    const JobPiece held = piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run);
    const RawDownloadAnswers answers{{held, this, &RawDownload::progress},
                                     {held, this, &RawDownload::downloaded},
                                     {held, this, &RawDownload::notAllCopied}};
    m_pool.start([answers, pairFile, photoDir, localDir] {
        const std::shared_ptr<ShareWatch> watch = answers.finished.piece().watch();
        QString pairText;
        {
            const ShareWatch::Call reading(watch, QFileInfo(pairFile).path());
            pairText = ImageTimeFile::read(pairFile);
        }
        CR2DownloadRunnable download(answers, photoDir, localDir, pairText);
        download.run();
    });
    finish();
    return answer;
}

void RawDownload::progress(int max, int value)
{
    emit progressed(max, value);
}

void RawDownload::notAllCopied()
{
    resultSoFar().end = JobEnd::Failed;
}

void RawDownload::downloaded(bool ran, QString tip)
{
    resultSoFar().tip = tip;
    if (!ran)
        resultSoFar().end = JobEnd::Refused;
}
