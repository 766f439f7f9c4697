#include "cr2downloadwindow.h"
#include "ui_cr2downloadwindow.h"

#include "appmessagebox.h"
#include "imagetimefile.h"
#include "job.h"
#include "stallline.h"
#include "windowrelay.h"

#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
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
    m_stallLine = new QLabel(this);
    m_stallLine->setObjectName(QStringLiteral("stallLabel"));
    StallLine::setUp(m_stallLine);
    ui->gridLayout->addWidget(m_stallLine, 1, 0);
    m_stallCheck.setInterval(1000);
    connect(&m_stallCheck, &QTimer::timeout, this, &CR2DownLoadWindow::showStall);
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
    m_watch = std::make_shared<ShareWatch>();
    m_stallCheck.start();
    // The image-time file lies on the server too: it is read with the download.
    const RelayTo<RawDownloadReceiver> window(this);
    (pool ? pool : QThreadPool::globalInstance())->start(
            [window, pairFile, photoDir, localDir, watch = m_watch] {
                QString pairText;
                {
                    const ShareWatch::Call reading(watch, QFileInfo(pairFile).path());
                    pairText = readTextFile(pairFile);
                }
                CR2DownloadRunnable download(window, photoDir, localDir, pairText);
                download.setWatch(watch);
                download.run();
            },
            kDownloadPriority);
}

void CR2DownLoadWindow::showStall()
{
    StallLine::show(m_stallLine, m_watch ? Job::stallText(*m_watch) : QString());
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
    m_stallCheck.stop();
    m_watch.reset();
    showStall();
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
