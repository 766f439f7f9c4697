// The steps of the single-order import window that its parts share: the
// state of a run and a pick, the kind buttons and the run's controls back
// to idle, the order's folders, their lookup and listing, and the window's
// requests to the back end. They call into no other part of the window.

#include "importphototoserver.h"
#include "ui_importphototoserver.h"

#include "pathutil.h"
#include "singleimportlog.h"
#include "singleimportorderpanel.h"
#include "singleimportselection.h"

#include <QLabel>
#include <QNetworkReply>
#include <QStandardItemModel>

bool ImportPhotoToServer::isRunning() const
{
    return m_run && m_run->isStoring();
}

bool ImportPhotoToServer::isReadingPick() const
{
    return m_selection->isReading();
}

bool ImportPhotoToServer::runUnderWay() const
{
    return (m_run && m_run->isActive()) || m_selection->isChecking();
}

QNetworkReply *ImportPhotoToServer::post(const QString &url, const QByteArray &body,
                                         void (ImportPhotoToServer::*slot)(QNetworkReply *), const char *urlLabel,
                                         const char *bodyLabel)
{
    QNetworkReply *reply = BackendRequest::post(manager, url, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply, slot] { (this->*slot)(reply); });
    if (urlLabel)
        qCDebug(lcSingleImport) << urlLabel << url;
    if (bodyLabel)
        qCDebug(lcSingleImport) << bodyLabel << body;
    return reply;
}

void ImportPhotoToServer::setOrderFolders(const QString &server, const QString &backup)
{
    sentOrderPath = server;
    sentOrderBakPath = backup;
    orderPath = PathUtil::readFolder(server);
    orderBakPath = PathUtil::readFolder(backup);
}

// The kind buttons back to idle. The window never waits for its icons here:
// they come in while the user goes on.
void ImportPhotoToServer::refreshBtn()
{
    const QList<QAbstractButton *> buttons{ui->importPic1, ui->importPic2, ui->importPic3};
    for (int i = 0; i < buttons.size(); ++i) {
        buttons.at(i)->setText(SingleImportKind::ofButton(i + 1).buttonText);
        buttons.at(i)->setEnabled(true);
    }
}

void ImportPhotoToServer::queryOrderPath()
{
    // Only the answer to the latest lookup counts, and no listing before it.
    m_panel->forgetListings();
    m_lookup->start();
}

void ImportPhotoToServer::clearListing(const QString &heading)
{
    m_panel->clear();
    ui->label_4->setText(heading);
}

// Lists the icons of the photos of the chosen kind that lie in the order
// folder; an order without a folder lists nothing. Until the answer comes
// the list shows what it showed.
void ImportPhotoToServer::refreshOrderPhotos()
{
    if (orderPath.isEmpty()) {
        m_panel->forgetListings();
        clearListing(m_kind.heading(0));
        return;
    }
    listOrder(false);
}

void ImportPhotoToServer::listOrder(bool lookupEnd)
{
    m_panel->list(PathUtil::withSeparator(orderPath), m_kind.isValid() ? m_kind : SingleImportKind::of(ImportKind::Photos), lookupEnd);
}

// The count and the import button follow the list: nothing listed, nothing
// to import. A pick still being read goes with it.
void ImportPhotoToServer::clickClearPhoto()
{
    m_selection->clear();
    ui->label_importPhotoCount->setText(QStringLiteral("导入照片: 0张"));
    ui->importButton->setEnabled(false);
    ui->progressBar->setValue(0);
    ui->progressBar->hide();
    showSelectPhotos();
}

void ImportPhotoToServer::showSelectPhotos()
{
    photoModel->removeRows(0, photoModel->rowCount());
    for (const QString &name : m_selection->names())
        photoModel->appendRow(new QStandardItem(name));
}

// The controls as they are between runs: the import button for the photos
// still selected, the kind buttons free.
void ImportPhotoToServer::restoreRunControls()
{
    ui->importButton->setText(QStringLiteral("导入"));
    ui->importButton->setEnabled(!m_selection->names().isEmpty());
    refreshBtn();
}
