#include "cr2downloadwindow.h"
#include "ui_cr2downloadwindow.h"

#include "appmessagebox.h"
#include "imagetimefile.h"
#include "rawdownload.h"
#include "stallline.h"
#include "windowjobs.h"

#include <QCloseEvent>
#include <QLabel>

// A window of its own even with a parent: it stays above the window that
// started the download, and so does its closing box.
CR2DownLoadWindow::CR2DownLoadWindow(QWidget *parent)
    : QWidget(parent, Qt::Dialog), ui(new Ui::CR2DownLoadWindow), m_download(new RawDownload)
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
    // Closed or gone, the window lets the download go on to its end.
    WindowJobs::View view;
    view.ended = [this] { onDownloadFinish(m_download->end() != JobEnd::Refused, m_download->result().tip); };
    view.stallLine = m_stallLine;
    WindowJobs::of(this)->show(m_download, WindowJobs::OnClose::GoOn, view);
    connect(m_download, &RawDownload::progressed, this, &CR2DownLoadWindow::onDownloadProcess);
}

CR2DownLoadWindow::~CR2DownLoadWindow()
{
    delete ui;
}

void CR2DownLoadWindow::startDownload(QString pairFile, QString photoDir, QString localDir)
{
    m_download->start(pairFile, photoDir, localDir);
}

bool CR2DownLoadWindow::isDownloading() const
{
    return m_download && m_download->isActive();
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
    AppMessageBox::information(this, QStringLiteral("提示"), tip);
    close();
}

void CR2DownLoadWindow::closeEvent(QCloseEvent *event)
{
    if (isDownloading())
        event->ignore();
    else
        event->accept();
}
