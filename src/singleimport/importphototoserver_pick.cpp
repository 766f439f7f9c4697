// The pick of a single-order import: the photos the user picks, read on the
// window's pool for what they are to the order and named, and before a run
// of finished photos or design images the check of what it would replace.
// Both compare photos byte for byte with the order's on the share, which for
// a pick of a hundred photos taken again means gigabytes: the window goes on
// meanwhile, and an answer that comes after its pick went is dropped.

#include "importphototoserver.h"
#include "ui_importphototoserver.h"

#include "filedialogs.h"
#include "globals.h"
#include "photoquestions.h"
#include "singleimportnames.h"
#include "windowrelay.h"

#include <QLabel>
#include <QStandardItemModel>

namespace {
// Ahead of the icons of a listing, which may be hundreds: the user waits for it.
constexpr int kReadPriority = 1;
} // namespace

template <typename Work, typename Answer>
std::shared_ptr<WindowRelay> ImportPhotoToServer::readOnPool(Work work, void (ImportPhotoToServer::*answer)(Answer))
{
    // A relay of the read's own: the window cuts it when the answer is no
    // longer wanted, and it is cut when the window goes. The work holds
    // copies of what it reads, never the window.
    const std::shared_ptr<WindowRelay> relay = WindowRelay::to(this);
    const RelayTo<ImportPhotoToServer> window(relay, this);
    m_pool->start(
        [window, work, answer] {
            const auto reading = work([window] { return window.isCut(); });
            window.call(answer, reading);
        },
        kReadPriority);
    return relay;
}

bool ImportPhotoToServer::dropRead(std::shared_ptr<WindowRelay> &read)
{
    if (!read)
        return false;
    read->cut();
    read.reset();
    return true;
}

// --- Selection ------------------------------------------------------------------------

void ImportPhotoToServer::clickSelectPhoto()
{
    clickClearPhoto();
    const QStringList picked =
        FileDialogs::getOpenFileNames(this, QStringLiteral("选择照片"),
                                      g_lastSelectPhotoDir.isNull() ? QStringLiteral(".") : g_lastSelectPhotoDir,
                                      QStringLiteral("JPG(*.jpg*)"));
    for (const QString &path : picked) {
        if (!QFileInfo(path).isHidden())
            selectedFiles << path;
    }
    if (selectedFiles.isEmpty())
        return;
    g_lastSelectPhotoDir = selectedFiles.first();
    ui->label_importPhotoCount->setText(QStringLiteral("导入照片: %1张").arg(selectedFiles.size()));
    selectDir = QFileInfo(selectedFiles.first()).absolutePath();
    // Photos the order holds already keep the names they have there, and a
    // photo picked twice that of its first pick: only new photos are numbered,
    // on from the highest number of the order's photos.
    SingleImportPick::PickRequest request;
    request.picked = selectedFiles;
    if (m_kind.kind == OrderFolderTree::Photos) {
        if (!orderPath.isEmpty()) {
            request.numberedFolder = orderPath + m_kind.folder;
            request.holding << request.numberedFolder;
            if (!orderBakPath.isEmpty())
                request.holding << orderBakPath + m_kind.folder;
        }
        picNameInfix = SingleImportNames::nameInfix(ui->lineEdit_picAppendName->text());
        request.photoName = [prefix = ui->lineEdit_orderPRName->text(), key = m_order.orderPayForKey,
                             infix = picNameInfix](int n) { return SingleImportNames::photoName(prefix, key, infix, n); };
    }
    m_pickRead = readOnPool(
        [request](const SingleImportPick::Stopped &stopped) { return SingleImportPick::readPick(request, stopped); },
        &ImportPhotoToServer::onPickRead);
}

// The names of the latest pick: listed, and "导入" free for them.
void ImportPhotoToServer::onPickRead(SingleImportPick::Reading reading)
{
    m_pickRead.reset();
    m_sameAs = reading.sameAs;
    *newNames = reading.names;
    showSelectPhotos();
    ui->importButton->setEnabled(!runUnderWay());
}

// The count and the import button follow the list: nothing listed, nothing
// to import. A pick still being read goes with it.
void ImportPhotoToServer::clickClearPhoto()
{
    dropRead(m_pickRead);
    selectedFiles.clear();
    newNames->clear();
    m_sameAs.clear();
    ui->label_importPhotoCount->setText(QStringLiteral("导入照片: 0张"));
    ui->importButton->setEnabled(false);
    ui->progressBar->setValue(0);
    ui->progressBar->hide();
    showSelectPhotos();
}

void ImportPhotoToServer::showSelectPhotos()
{
    photoModel->removeRows(0, photoModel->rowCount());
    for (const QString &name : qAsConst(*newNames))
        photoModel->appendRow(new QStandardItem(name));
}

// --- Replacing ------------------------------------------------------------------------

// Finished photos and design images that would take the place of different
// photos of their names in the order are found on the pool (each is read
// with the photo of its name, and turned upright to compare where it was
// shot turned); then the user is asked once whether those go.
void ImportPhotoToServer::checkReplacing()
{
    m_replacingCheck = readOnPool(
        [sources = m_runSources, names = m_runNames, sameAs = m_runSameAs,
         kindFolder = orderPath + m_kind.folder](const SingleImportPick::Stopped &stopped) {
            return SingleImportPick::replacing(sources, names, sameAs, kindFolder, stopped);
        },
        &ImportPhotoToServer::onReplacingRead);
}

// "否" leaves those picks out; on "是" their names may be replaced.
void ImportPhotoToServer::onReplacingRead(SingleImportPick::Replacing replacing)
{
    m_replacingCheck.reset();
    QSet<int> leftOut;
    QSet<QString> mayReplace;
    if (!replacing.picks.isEmpty()) {
        if (PhotoQuestions::confirmReplacing(this, replacing.earlier)) {
            for (int i : qAsConst(replacing.picks))
                mayReplace.insert(m_runNames.at(i).toLower());
        } else {
            leftOut = replacing.picks;
        }
    }
    startRun(leftOut, mayReplace);
}
