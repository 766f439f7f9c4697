// The batch import window's video list update: the order's trial or
// retouched videos as the selection system is to list them.

#include "importordersphotodlg.h"

#include "appmessagebox.h"
#include "importrun.h"
#include "offthread.h"

#include <QPushButton>

// --- Video list update -------------------------------------------------------------

void importOrdersPhotoDlg::upDataVideoUrlsBtnSlot()
{
    const QString title = QStringLiteral("温馨提示");
    if (!m_curOrder) {
        AppMessageBox::information(this, title, QStringLiteral("请选择更新视频的订单"));
        return;
    }
    // The folder is listed on the pool: it is on the share.
    m_upDataVideoUrlsBtn->setEnabled(false);
    const QString caption = m_upDataVideoUrlsBtn->text();
    m_upDataVideoUrlsBtn->setText(QStringLiteral("正在读取视频列表..."));
    const QPointer<ImportOrderModel> order = m_curOrder;
    const ImportTypeEnum type = m_importType;
    ++m_shareTasks;
    OffThread::run(
        m_fileWork, this, [folder = m_curOrder->getCurOrderPath(), type] { return ImportRun::listVideos(folder, type); },
        [this, order, type, caption](const ImportRun::VideoListing &listing) {
            --m_shareTasks;
            m_upDataVideoUrlsBtn->setText(caption);
            m_upDataVideoUrlsBtn->setEnabled(true);
            if (order && order == m_curOrder && type == m_importType)
                offerVideoList(listing);
        });
}

void importOrdersPhotoDlg::offerVideoList(const ImportRun::VideoListing &listing)
{
    const QString title = QStringLiteral("温馨提示");
    if (listing.status == ImportRun::VideoListing::NoOrderFolder) {
        AppMessageBox::information(this, title, QStringLiteral("此订单未导视频"));
        return;
    }
    if (listing.status == ImportRun::VideoListing::FolderMissing) {
        AppMessageBox::information(this, title, QStringLiteral("此订单导片路径打不开，请检查服务器是否连接成功！"));
        return;
    }
    const bool trial = m_importType == ImportTrialVideo;
    const bool fine = m_importType == ImportFineVideo;
    // The question is rich text; the folder and the clips' names in it are
    // shown as they are.
    const QString folder = listing.folder.toHtmlEscaped();
    if (listing.names.isEmpty()) {
        QString text;
        if (trial)
            text = folder + QStringLiteral("  没有试拍视频， 是否要将<font color=\"red\">选片系统 试拍视频列表</font>列表清空？ ");
        else if (fine)
            text = folder + QStringLiteral("  没有精修视频， 是否要将<font color=\"red\">选片系统 精修视频列表</font>列表清空？ ");
        if (AppMessageBox::information(this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            m_run->sendVideoList(m_curOrder, m_importType, QString(), QString());
        return;
    }
    QString head;
    if (trial)
        head = QStringLiteral("是否要将<font color=\"red\">选片系统 试拍视频列表</font>更新为:  <br/> ");
    else if (fine)
        head = QStringLiteral("是否要将<font color=\"red\">选片系统 精修视频列表</font>更新为: <br/>");
    QString listingText;
    for (const QString &name : listing.names)
        listingText += name.toHtmlEscaped() + QStringLiteral("<br/>");
    const QString text = head + QStringLiteral("<font size='18' color='blue'>") + listingText + QStringLiteral("</font>");
    if (AppMessageBox::information(this, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        m_run->sendVideoList(m_curOrder, m_importType, listing.names.join(QLatin1Char('|')),
                             listing.paths.join(QLatin1Char('|')));
}
