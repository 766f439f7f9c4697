#ifndef RAWDOWNLOAD_H
#define RAWDOWNLOAD_H

#include "job.h"

#include <QString>
#include <QThreadPool>

// How a RAW download ended: Done when it ran and copied every file, Failed
// when it ran but a file was not copied (the text names it), Refused when it
// could not start (no photo folder, no local folder).
struct RawDownloadOutcome : JobOutcome
{
    // The text for the user.
    QString tip;
};

// The RAW download of an order (CR2DownloadRunnable) as a job of the
// program: its window (CR2DownLoadWindow) shows it and may go before it has
// ended, with the window that opened it; the download then finishes its
// copies without it, the ending window lists it, and the program does not
// end before it has. It runs on a thread of its own; a download begun is never
// cut short (a RAW folder goes only once each of its files has a whole
// copy), so a stop changes nothing but its end.
class RawDownload : public JobOf<RawDownloadOutcome>
{
    Q_OBJECT
public:
    RawDownload();
    ~RawDownload() override;

    // Downloads the RAW files below `photoDir` into `localDir`, named after
    // the records of the image-time file `pairFile` (read with the download:
    // it lies on the server too).
    StartAnswer<> start(const QString &pairFile, const QString &photoDir, const QString &localDir);

signals:
    // After each file: `value` of `max` done.
    void progressed(int max, int value);

private:
    // Named also where no window shows the text any more.
    EndLine endLine() const override { return {result().tip, result().end != JobEnd::Done}; }
    void progress(int max, int value);
    void notAllCopied();
    void downloaded(bool ran, QString tip);

    QThreadPool m_pool;
};

#endif // RAWDOWNLOAD_H
