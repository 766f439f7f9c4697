// The pick of the single-order import window: the photos picked, listed
// under the names they are to have in the order once they are read.

#include "importphototoserver.h"
#include "ui_importphototoserver.h"

#include "filedialogs.h"
#include "folderopener.h"
#include "globals.h"
#include "singleimportselection.h"

#include <QFileInfo>
#include <QLabel>
#include <QStandardItemModel>

// --- Pick -----------------------------------------------------------------------------

void ImportPhotoToServer::clickSelectPhoto()
{
    clickClearPhoto();
    const QStringList picked =
        FileDialogs::getOpenFileNames(this, QStringLiteral("选择照片"),
                                      g_lastSelectPhotoDir.isNull() ? QStringLiteral(".") : g_lastSelectPhotoDir,
                                      QStringLiteral("JPG(*.jpg*)"));
    QStringList files;
    for (const QString &path : picked) {
        if (!QFileInfo(path).isHidden())
            files << path;
    }
    if (files.isEmpty())
        return;
    g_lastSelectPhotoDir = files.first();
    ui->label_importPhotoCount->setText(QStringLiteral("导入照片: %1张").arg(files.size()));
    // Only new photos are numbered, on from the highest number of the
    // order's photos.
    m_selection->pick(files, {m_kind, orderPath, orderBakPath, ui->lineEdit_orderPRName->text(),
                              m_order.orderPayForKey, ui->lineEdit_picAppendName->text()});
}

// The names of the latest pick: listed, and "导入" free for them.
void ImportPhotoToServer::onPickRead()
{
    showSelectPhotos();
    ui->importButton->setEnabled(!runUnderWay());
}

void ImportPhotoToServer::openSelfPhotoDir()
{
    QString dir = m_selection->folder();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    FolderOpener::open(this, dir);
}
