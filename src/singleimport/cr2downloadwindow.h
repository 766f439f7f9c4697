#ifndef CR2DOWNLOADWINDOW_H
#define CR2DOWNLOADWINDOW_H

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class RawDownload;

namespace Ui {
class CR2DownLoadWindow;
}

// The small progress window of a RAW download: one bar, then the result in
// a box, after which the window closes itself. It has no close button. Its
// download is a job of the program (RawDownload): should the window go
// first, the download finishes its copies without it and tells nobody. A
// call of the download on a share that does not answer is named below the
// bar.
class CR2DownLoadWindow : public QWidget
{
    Q_OBJECT
public:
    explicit CR2DownLoadWindow(QWidget *parent = nullptr);
    ~CR2DownLoadWindow() override;

    // Downloads the RAW files below `photoDir` into `localDir`, named after
    // the records of the image-time file `pairFile`.
    void startDownload(QString pairFile, QString photoDir, QString localDir);
    // The image-time file's text, trimmed; empty for an empty or missing file.
    static QString readTextFile(QString path);
    void setDownloadProgress(int max, int value);

    bool isDownloading() const;

protected:
    // A download in progress keeps the window: it closes itself with the result.
    void closeEvent(QCloseEvent *event) override;

private:
    void onDownloadFinish(bool isSuccess, QString tip);
    void onDownloadProcess(int max, int value);

    Ui::CR2DownLoadWindow *ui;
    // Let go when the window closes or goes (WindowJobs): it ends by itself,
    // and one that has ended goes then.
    const QPointer<RawDownload> m_download;
    QLabel *m_stallLine = nullptr;
};

#endif // CR2DOWNLOADWINDOW_H
