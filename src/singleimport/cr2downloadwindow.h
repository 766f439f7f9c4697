#ifndef CR2DOWNLOADWINDOW_H
#define CR2DOWNLOADWINDOW_H

#include "cr2downloadrunnable.h"

#include <QTimer>
#include <QWidget>

#include <memory>

class QLabel;
class QThreadPool;

namespace Ui {
class CR2DownLoadWindow;
}

// The small progress window of a RAW download: one bar, then the result in
// a box, after which the window closes itself. It has no close button. Its
// download runs on the pool it is given; should the window go first, the
// download finishes its copies and reports to nobody. A call of the
// download on a share that does not answer is named below the bar.
class CR2DownLoadWindow : public QWidget, public RawDownloadReceiver
{
    Q_OBJECT
public:
    explicit CR2DownLoadWindow(QWidget *parent = nullptr);
    ~CR2DownLoadWindow() override;

    // Downloads the RAW files below `photoDir` into `localDir`, named after
    // the records of the image-time file `pairFile`, on `pool` (the pool of
    // the window that opened it, which does not wait for it when it goes;
    // the global pool without one).
    void startDownload(QString pairFile, QString photoDir, QString localDir, QThreadPool *pool = nullptr);
    // The image-time file's text, trimmed; empty for an empty or missing file.
    static QString readTextFile(QString path);
    void setDownloadProgress(int max, int value);

    bool isDownloading() const { return m_downloading; }

protected:
    // A download in progress keeps the window: it closes itself with the result.
    void closeEvent(QCloseEvent *event) override;

private:
    void onDownloadFinish(bool isSuccess, QString tip) override;
    void onDownloadProcess(int max, int value) override;

    void showStall();

    Ui::CR2DownLoadWindow *ui;
    bool m_downloading = false;
    // The download's calls on the shares, looked at while it runs.
    std::shared_ptr<ShareWatch> m_watch;
    QTimer m_stallCheck;
    QLabel *m_stallLine = nullptr;
};

#endif // CR2DOWNLOADWINDOW_H
