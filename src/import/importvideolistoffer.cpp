/*
 * Offers to replace the selection system's video list with the clips found in the current order's
 * folder. A click starts listVideos, which reads the folder through the window's work object; the
 * answer reaches offer, which asks the user, and a Yes goes on to send. The order and the kind are
 * not passed along but read from the rows at each step, so the answer is dropped if either changed
 * during the listing.
 */
#include "importvideolistoffer.h"

#include "appmessagebox.h"
#include "importordermodel.h"
#include "importorderrows.h"
#include "windowwork.h"

#include <QPointer>
#include <QPushButton>

namespace {
const QString kTitle = QStringLiteral("温馨提示");
} // namespace

ImportVideoListOffer::ImportVideoListOffer(QPushButton *button, const ImportOrderRows *rows, WindowWork *work,
                                           const ShopContext &shop, const Session &session, QWidget *window)
    : QObject(window)
    , m_button(button)
    , m_rows(rows)
    , m_work(work)
    , m_shop(shop)
    , m_session(session)
    , m_window(window)
{
    connect(m_button, &QPushButton::clicked, this, &ImportVideoListOffer::listVideos);
}

void ImportVideoListOffer::showFor(ImportKind type)
{
    // Hidden first, so a kind that is not video needs no branch of its own.
    m_button->hide();
    if (ImportKinds::isVideo(type)) {
        m_button->setText(type == ImportKind::TrialVideos ? QStringLiteral("更新试拍视频到选片系统")
                                                   : QStringLiteral("更新精修视频到选片系统"));
        m_button->show();
    }
}

void ImportVideoListOffer::listVideos()
{
    ImportOrderModel *current = m_rows->current();
    if (!current) {
        AppMessageBox::information(m_window, kTitle, QStringLiteral("请选择更新视频的订单"));
        return;
    }
    // The folder is listed on the pool: it is on the share.
    m_button->setEnabled(false);
    // Kept so that the answer can put it back after the waiting text.
    const QString caption = m_button->text();
    m_button->setText(QStringLiteral("正在读取视频列表..."));
    // The order may be deleted while the folder is read; the QPointer then turns null instead of
    // dangling.
    const QPointer<ImportOrderModel> order = current;
    const ImportKind type = m_rows->type();
    // Taken here and captured by value, so the work reads a plain string and does not touch the
    // order from another thread.
    const QString folder = current->getCurOrderPath();
    m_work->run(QStringLiteral("读取视频列表"), folder,
                [folder, type] { return ImportWindowReports::listVideos(folder, type); },
                [this, order, type, caption](const ImportWindowReports::VideoListing &listing) {
                    // The button is freed before the check below, so a dropped answer does not
                    // leave it locked.
                    m_button->setText(caption);
                    m_button->setEnabled(true);
                    // The user may have clicked another order or switched the kind meanwhile; the
                    // listing would then be offered for the wrong one.
                    if (order && order == m_rows->current() && type == m_rows->type())
                        offer(listing);
                });
}

void ImportVideoListOffer::offer(const ImportWindowReports::VideoListing &listing)
{
    // Both failures must return before the empty-list case: a folder that could not be read also
    // has no names, and would otherwise bring up the offer to clear the list.
    if (listing.status == ImportWindowReports::VideoListing::NoOrderFolder) {
        AppMessageBox::information(m_window, kTitle, QStringLiteral("此订单未导视频"));
        return;
    }
    if (listing.status == ImportWindowReports::VideoListing::FolderMissing) {
        AppMessageBox::warning(m_window, kTitle, QStringLiteral("此订单导片路径打不开，请检查服务器是否连接成功！"));
        return;
    }
    // Still the kind that was listed, since listVideos compared the two just before this call.
    const ImportKind type = m_rows->type();
    const bool trial = type == ImportKind::TrialVideos;
    const bool fine = type == ImportKind::FineVideos;
    // The question is rich text; the folder and the clips' names in it are
    // shown as they are.
    const QString folder = listing.folder.toHtmlEscaped();
    // The folder was read and holds no clips: a Yes sends two empty strings, any other answer
    // sends nothing.
    if (listing.names.isEmpty()) {
        QString text;
        if (trial)
            text = folder + QStringLiteral("  没有试拍视频， 是否要将<font color=\"red\">选片系统 试拍视频列表</font>列表清空？ ");
        else if (fine)
            text = folder + QStringLiteral("  没有精修视频， 是否要将<font color=\"red\">选片系统 精修视频列表</font>列表清空？ ");
        if (AppMessageBox::information(m_window, kTitle, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            send(QString(), QString());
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
    // Names and paths are each joined with "|", so a.mp4 and b.mp4 go as "a.mp4|b.mp4"; listVideos
    // in ImportWindowReports builds both lists in the same order, so the nth path belongs to the
    // nth name.
    if (AppMessageBox::information(m_window, kTitle, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        send(listing.names.join(QLatin1Char('|')), listing.paths.join(QLatin1Char('|')));
}

// The back end's answer ("message") is shown as it is.
void ImportVideoListOffer::send(const QString &videofiles, const QString &videopaths)
{
    // The current order may have gone while the question was open, and it is dereferenced below.
    if (!m_rows->current())
        return;
    // The reply is connected with the window as its context, so no box is shown once the window
    // has been destroyed.
    ImportWindowReports::sendVideoList(*m_rows->current(), m_rows->type(), videofiles, videopaths, m_shop, m_session,
                                       m_window,
                                       [this](const QString &message) {
                                           AppMessageBox::information(m_window, kTitle, message);
                                       });
}
