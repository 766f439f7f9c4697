// The order folder of the single-order import window: the kind chosen, the
// lookup of the folder at the back end, the append names read from it, the
// icons of what it holds, the photo date and the deletion of imported
// photos, wired to the form and worded.

#include "importphototoserver.h"
#include "ui_importphototoserver.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "calendarpicker.h"
#include "cr2downloadwindow.h"
#include "filedialogs.h"
#include "folderopener.h"
#include "imagetimefile.h"
#include "pathutil.h"
#include "photoquestions.h"
#include "singleimportlog.h"
#include "singleimportnames.h"
#include "singleimportorderpanel.h"
#include "singleimportrequests.h"
#include "windowplacement.h"

#include <QButtonGroup>
#include <QLabel>
#include <QNetworkReply>
#include <QStandardItemModel>

// --- Kind and lookup ----------------------------------------------------------------------

void ImportPhotoToServer::chooseKind()
{
    const SingleImportKind chosen = SingleImportKind::ofButton(kindGroup->checkedId());
    if (chosen.isValid()) {
        // The icons of the kind before are not this kind's photos.
        if (chosen.kind != m_kind.kind)
            clearListing(chosen.caption);
        m_kind = chosen;
        for (QAbstractButton *button : kindGroup->buttons()) {
            if (button == kindGroup->checkedButton())
                button->setText(chosen.loadingText);
            else
                button->setEnabled(false);
        }
        loadingLabel->show();
    }
    if (m_kind.isValid())
        setKindControls();
    queryOrderPath();
    // The picked photos were named for the kind and folder before: they are
    // picked again, and the count goes with them.
    if (photoModel) {
        clickClearPhoto();
        ui->tableView->setModel(photoModel);
    }
    ui->importButton->setEnabled(false);
}

void ImportPhotoToServer::setKindControls()
{
    setWindowTitle(m_kind.windowTitle);
    ui->pushButton_photodate->setEnabled(false);
    ui->lineEdit_orderPRName->setReadOnly(!m_kind.editableNames);
    ui->lineEdit_folderAppendName->setVisible(m_kind.editableNames);
    ui->label_6->setVisible(m_kind.editableNames);
    ui->label_8->setText(m_kind.appendNameLabel);
    ui->lineEdit_picAppendName->setReadOnly(!m_kind.editableNames);
}

void ImportPhotoToServer::onLookup(const SingleImportLookup::Answer &answer)
{
    switch (answer.outcome) {
    case SingleImportLookup::Answer::NetworkError:
        answer.reply.showNetworkError(this);
        return lookupFailed();
    case SingleImportLookup::Answer::NotObject:
        AppMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("数据格式错误"));
        return lookupFailed();
    case SingleImportLookup::Answer::Refused:
        AppMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("错误代码：") + answer.reply.code);
        return lookupFailed();
    case SingleImportLookup::Answer::UnusableFolder:
        // Photos are written to these folders and deleted from them: nothing
        // is done with a folder that is not a usable root.
        setOrderFolders(QString(), QString());
        AppMessageBox::warning(this, QStringLiteral("警告"),
                               QStringLiteral("订单%1的路径不可用：%2（%3）")
                                       .arg(m_order.orderPayForKey, answer.refusedFolder, answer.why));
        return lookupFailed();
    case SingleImportLookup::Answer::Found:
        break;
    }
    setOrderFolders(answer.server, answer.backup);
    ui->selectButton->show();
    if (!orderPath.isEmpty()) {
        ui->reimportButton->show();
        listOrder(true);
        return;
    }
    ui->reimportButton->hide();
    ui->lineEdit_folderAppendName->setReadOnly(false);
    ui->lineEdit_picAppendName->setReadOnly(false);
    refreshOrderPhotos();
    refreshBtn();
    loadingLabel->hide();
}

void ImportPhotoToServer::lookupFailed()
{
    m_lookup->markFailed();
    // Nothing is known of the folder: nothing is shown of it.
    clearListing(m_kind.caption);
    loadingLabel->hide();
    if (!isRunning())
        refreshBtn();
}

// The lookup's folder is not there: no folder, no photos, and the icons of
// an earlier listing go.
void ImportPhotoToServer::noOrderFolder()
{
    clearListing(m_kind.heading(0));
    refreshBtn();
    loadingLabel->hide();
}

void ImportPhotoToServer::writeOrderAppendPath(const SingleImportNames::KindFolderListing &photos)
{
    ui->lineEdit_folderAppendName->setReadOnly(true);
    ui->lineEdit_picAppendName->setReadOnly(true);
    QString appendName;
    if (SingleImportNames::folderAppendName(orderPath, m_order.serviceTimes, &appendName))
        ui->lineEdit_folderAppendName->setText(appendName);
    if (photos.firstJpg.isEmpty())
        return;
    qCDebug(lcSingleImport) << "photoName" << photos.firstJpg;
    qCDebug(lcSingleImport) << "sepratePhotoName" << photos.firstJpg.split(QLatin1Char('-'));
    if (SingleImportNames::photoAppendName(photos.firstJpg, &appendName))
        ui->lineEdit_picAppendName->setText(appendName);
}

// --- Icons --------------------------------------------------------------------------------

// A listing of a lookup's end is the latest lookup's: a lookup started
// since has superseded it (queryOrderPath).
void ImportPhotoToServer::showListing(const SingleImportListing::Listing &found, bool lookupEnd)
{
    if (lookupEnd) {
        qCDebug(lcSingleImport) << "目录是否存在" << (found.exists ? "true" : "false");
        if (!found.exists)
            return noOrderFolder();
        // One listing of the kind folder gives the append name, the photos
        // the icons stand for and the count.
        writeOrderAppendPath(found.photos);
    }
    m_panel->showIcons(found.icons, m_kind);
    m_panel->setPhotoCount(found.photos.jpgCount);
    ui->label_4->setText(m_kind.heading(found.photos.jpgCount));
    if (lookupEnd) {
        refreshBtn();
        loadingLabel->hide();
    }
}

void ImportPhotoToServer::on_refreshPushButton_clicked()
{
    refreshOrderPhotos();
}

void ImportPhotoToServer::openOrderPhotoDir()
{
    if (!m_kind.isValid() || orderPath.isEmpty())
        return;
    FolderOpener::open(this, PathUtil::withSeparator(orderPath) + m_kind.folder);
}

// The RAW files of the order's photo folder, named after their photos, into
// a local folder the user picks.
void ImportPhotoToServer::openRawDownload()
{
    if (orderPath.isEmpty())
        return;
    const QString localDir = FileDialogs::getExistingDirectory(this, QStringLiteral("选择原片下载目录"));
    if (localDir.isEmpty())
        return;
    auto *download = new CR2DownLoadWindow(this);
    download->setAttribute(Qt::WA_DeleteOnClose);
    // Over the middle of this window, where the user is looking.
    download->move(frameGeometry().center() - download->rect().center());
    download->show();
    download->startDownload(ImageTimeFile::pathIn(orderPath), PathUtil::join(orderPath, OrderFolderTree::photos),
                            localDir);
}

// The photos go only after the user agreed ("否" is the default): finished
// photos and design images have no copy anywhere else. Each goes with its
// three thumbnails; then the folder is looked up and listed again.
void ImportPhotoToServer::delListPhotoAction()
{
    qCDebug(lcSingleImport) << "orderPath:" << orderPath;
    const QStringList names = m_panel->selectedNames();
    if (!names.isEmpty() && !PhotoQuestions::confirmDeletion(this, names))
        return;
    if (!m_kind.isValid()) {
        queryOrderPath();
        return;
    }
    ui->label_4->setText(QStringLiteral("正在删除照片..."));
    m_panel->remove(orderPath, m_kind.kind, names);
}

// --- Append names -------------------------------------------------------------------------

void ImportPhotoToServer::on_lineEdit_folderAppendName_textChanged(QString text)
{
    if (!picAppendNameEdited)
        ui->lineEdit_picAppendName->setText(text);
}

void ImportPhotoToServer::on_lineEdit_folderAppendName_editingFinished()
{
    ui->lineEdit_folderAppendName->setText(SingleImportNames::withoutDashes(ui->lineEdit_folderAppendName->text()));
}

void ImportPhotoToServer::on_lineEdit_picAppendName_editingFinished()
{
    picAppendNameEdited = true;
    ui->lineEdit_picAppendName->setText(SingleImportNames::withoutDashes(ui->lineEdit_picAppendName->text()));
}

// --- Photo date -----------------------------------------------------------------------------

void ImportPhotoToServer::on_pushButton_photodate_clicked()
{
    auto *picker = new CalendarPicker(this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &CalendarPicker::urgentDate, this, &ImportPhotoToServer::on_newPhotoDateDate);
    WindowPlacement::fitOnScreen(picker);  // centred, not in a corner
    picker->show();
}

void ImportPhotoToServer::on_newPhotoDateDate(QString date)
{
    // A cleared date is no photo date: nothing is sent, nothing changes.
    if (date.isEmpty())
        return;
    ui->pushButton_photodate->setText(date);
    postPhotoDate();
    qCDebug(lcSingleImport) << "sepratePhotoName" << date.split(QLatin1Char('-'));
    const QString prefix = SingleImportNames::orderPrefix(date);
    if (!prefix.isEmpty())
        ui->lineEdit_orderPRName->setText(prefix);
}

void ImportPhotoToServer::postPhotoDate()
{
    const QString date = ui->pushButton_photodate->text();
    if (date.isEmpty())
        return;
    post(m_session.actions.updatephotodate,
         SingleImportRequests::photoDateBody(m_session, m_shop, m_order.orderPhotoId, date),
         &ImportPhotoToServer::photoDatePosted);
}

void ImportPhotoToServer::photoDatePosted(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::takeShowingNetworkError(reply, this);
    if (r.networkError || !r.isObject)
        return;
    if (r.refused()) {
        AppMessageBox::warning(this, QStringLiteral("警告"), QStringLiteral("错误代码：") + r.code);
        return;
    }
    emit refreshSearchTable();
    m_order.shotDate = ui->pushButton_photodate->text();
}
