#include "cr2downloadwindow.h"
#include "ui_cr2downloadwindow.h"

#include "appmessagebox.h"
#include "imagetimefile.h"
#include "windowrelay.h"

#include <QCloseEvent>
#include <QThreadPool>

namespace {
// Ahead of the icons of the window that opened it: the user waits for it.
constexpr int kDownloadPriority = 2;
} // namespace

// A window of its own even with a parent: it stays above the window that
// started the download, and so does its closing box.
CR2DownLoadWindow::CR2DownLoadWindow(QWidget *parent) : QWidget(parent, Qt::Dialog), ui(new Ui::CR2DownLoadWindow)
{
    ui->setupUi(this);
    setWindowFlags((windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowContextHelpButtonHint)
                   | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("正在下载照片..."));
    setDownloadProgress(0, 0);
    // A download still going reports to nobody once the window closed or went.
    WindowRelay::cutOnClose(this);
}

CR2DownLoadWindow::~CR2DownLoadWindow()
{
    delete ui;
}

void CR2DownLoadWindow::startDownload(QString pairFile, QString photoDir, QString localDir, QThreadPool *pool)
{
    m_downloading = true;
    // The image-time file lies on the server too: it is read with the download.
    const RelayTo<RawDownloadReceiver> window(this);
    (pool ? pool : QThreadPool::globalInstance())->start(
            [window, pairFile, photoDir, localDir] {
                CR2DownloadRunnable download(window, photoDir, localDir, readTextFile(pairFile));
                download.run();
            },
            kDownloadPriority);
}

QString CR2DownLoadWindow::readTextFile(QString path)
{
    return ImageTimeFile::read(path);
}

void CR2DownLoadWindow::setDownloadProgress(int max, int value)
{
    ui->progressBar->setMaximum(max);
    ui->progressBar->setValue(qMin(value, max));
}

void CR2DownLoadWindow::onDownloadProcess(int max, int value)
{
    setDownloadProgress(max, value);
}

void CR2DownLoadWindow::onDownloadFinish(bool, QString tip)
{
    m_downloading = false;
    AppMessageBox::information(this, QStringLiteral("提示"), tip);
    close();
}

void CR2DownLoadWindow::closeEvent(QCloseEvent *event)
{
    if (m_downloading)
        event->ignore();
    else
        event->accept();
}
