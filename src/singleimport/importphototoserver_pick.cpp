// The pick of the single-order import window: the photos picked, listed
// under the names they are to have in the order once they are read.

#include "importphototoserver.h"
#include "ui_importphototoserver.h"

#include "filedialogs.h"
#include "fileoperation.h"
#include "globals.h"
#include "singleimportnames.h"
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
    SingleImportPick::PickRequest request;
    for (const QString &path : picked) {
        if (!QFileInfo(path).isHidden())
            request.picked << path;
    }
    if (request.picked.isEmpty())
        return;
    g_lastSelectPhotoDir = request.picked.first();
    ui->label_importPhotoCount->setText(QStringLiteral("导入照片: %1张").arg(request.picked.size()));
    // Photos the order holds already keep the names they have there, and a
    // photo picked twice that of its first pick: only new photos are numbered,
    // on from the highest number of the order's photos.
    if (m_kind.kind == OrderFolderTree::Photos) {
        if (!orderPath.isEmpty()) {
            request.numberedFolder = orderPath + m_kind.folder;
            request.holding << request.numberedFolder;
            if (!orderBakPath.isEmpty())
                request.holding << orderBakPath + m_kind.folder;
        }
        request.photoName = [prefix = ui->lineEdit_orderPRName->text(), key = m_order.orderPayForKey,
                             infix = SingleImportNames::nameInfix(ui->lineEdit_picAppendName->text())](int n) {
            return SingleImportNames::photoName(prefix, key, infix, n);
        };
    }
    m_selection->pick(request);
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
    FileOperation::openFileDir(dir);
}
