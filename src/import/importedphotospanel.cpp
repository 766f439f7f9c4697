#include "importedphotospanel.h"

#include "fileoperation.h"
#include "folderopener.h"
#include "importcounts.h"
#include "importedphotoloader.h"
#include "importlog.h"
#include "importordermodel.h"
#include "importorderrows.h"
#include "windowjobs.h"
#include "windowwork.h"
#include "photoquestions.h"

#include <QAction>
#include <QCursor>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QVBoxLayout>

ImportedPhotosPanel::ImportedPhotosPanel(QHBoxLayout *filesRow, QWidget *owner, const ImportOrderRows *rows,
                                         WindowWork *work, QWidget *window)
    : QObject(window)
    , m_rows(rows)
    , m_work(work)
    , m_window(window)
{
    auto *column = new QVBoxLayout;
    column->addWidget(new QLabel(QStringLiteral("已经导入的照片："), owner));
    m_view = new QListWidget(owner);
    m_view->setObjectName(QStringLiteral("importedImgLstWgt"));
    m_view->setViewMode(QListView::IconMode);
    m_view->setIconSize(QSize(1000, 1000));
    m_view->setResizeMode(QListView::Adjust);
    m_view->setMovement(QListView::Static);
    m_view->setDragEnabled(false);
    m_view->setSpacing(10);
    m_view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);
    column->addWidget(m_view);
    filesRow->addLayout(column, 3);

    // The names and then the pictures come from a worker while the window goes on.
    m_loader = new ImportedPhotoLoader(WindowJobs::of(window), this);
    connect(m_loader, &ImportedPhotoLoader::listed, this, &ImportedPhotosPanel::show);
    connect(m_loader, &ImportedPhotoLoader::iconReady, this, [this](int index, const QImage &icon) {
        QListWidgetItem *item = m_view->item(index);
        if (item && !icon.isNull())
            item->setIcon(QIcon(QPixmap::fromImage(icon)));
    });
    // A view emptied (another order, a re-import, the order removed) reads
    // nothing more of what it showed or was about to show.
    connect(m_view->model(), &QAbstractItemModel::modelReset, m_loader, &ImportedPhotoLoader::cancel);

    m_menu = new QMenu(m_view);
    auto *openAction = new QAction(QStringLiteral("打开照片目录"), this);
    auto *deleteAction = new QAction(QStringLiteral("删除选中照片"), this);
    m_menu->addAction(openAction);
    m_menu->addSeparator();
    m_menu->addAction(deleteAction);
    connect(openAction, &QAction::triggered, this, &ImportedPhotosPanel::openFolder);
    connect(deleteAction, &QAction::triggered, this, &ImportedPhotosPanel::deleteChosen);
    connect(m_view, &QWidget::customContextMenuRequested, this, [this] {
        if (!m_view->selectedItems().isEmpty())
            m_menu->popup(QCursor::pos());
    });
}

void ImportedPhotosPanel::load(const QString &orderFolder, ImportKind type)
{
    const QString source = QString::number(ImportKinds::typeId(type)) + QLatin1Char(' ') + orderFolder;
    if (source != m_source) {
        m_source = source;
        m_view->clear();
        m_listing = {};
    }
    m_type = type;
    m_loader->list(orderFolder, type);
}

void ImportedPhotosPanel::clear()
{
    m_view->clear();
}

// A listing that is what the view already shows (the same files, unchanged)
// leaves the view and its pictures as they are: the end of a run asks again
// for the order it has just shown.
void ImportedPhotosPanel::show(const ImportedPhotos::Listing &listing)
{
    if (listing == m_listing && m_view->count() == listing.paths.size())
        return;
    m_listing = listing;
    m_view->clear();  // the earlier pictures stop here
    for (const QString &path : listing.paths) {
        auto *item = new QListWidgetItem(FileOperation::getFileName(path));
        item->setSizeHint(QSize(ImportedPhotos::kIconSize, 120));
        item->setTextAlignment(Qt::AlignBottom);
        m_view->addItem(item);
    }
    m_loader->load(listing.paths);
}

void ImportedPhotosPanel::openFolder()
{
    const ImportOrderModel *order = m_rows->current();
    if (!order)
        return;
    qCDebug(lcImport) << "open orderPath:" << order->getCurOrderPath();
    const QString folder = ImportedPhotos::photoFolder(order->getCurOrderPath(), m_rows->type());
    if (!folder.isEmpty())
        FolderOpener::open(m_window, folder);
}

// The photos go only after the user agreed ("否" is the default): finished
// photos and design images have no copy anywhere else. The types without
// photo folders delete nothing and ask nothing. The photos are those of the
// type the view shows: same-named files of another type stay.
void ImportedPhotosPanel::deleteChosen()
{
    const ImportOrderModel *order = m_rows->current();
    if (!order)
        return;
    QStringList names;
    for (QListWidgetItem *item : m_view->selectedItems())
        names << item->text();
    const bool photos = !ImportedPhotos::photoFolder(order->getCurOrderPath(), m_type).isEmpty();
    if (!photos || names.isEmpty() || !PhotoQuestions::confirmDeletion(m_window, names))
        return;
    remove(names);
}

// The removal runs on the window's share pool; the window goes on meanwhile.
// Afterwards the view shows the folder as it is now, should the order still
// be the one shown.
void ImportedPhotosPanel::remove(const QStringList &names)
{
    ImportOrderModel *current = m_rows->current();
    if (!current)
        return;
    const ImportKind type = m_type;
    const QString folder = current->getCurOrderPath();
    m_work->run(
        QStringLiteral("删除订单照片"), folder,
        [folder, type, names] {
            ImportedPhotos::remove(folder, type, names);
            return ImportCounts::selected(folder, type);
        },
        [this, order = QPointer<ImportOrderModel>(current), type, any = !names.isEmpty()](int count) {
            if (!order || !m_rows->orders().contains(order))
                return;
            if (order == m_rows->current())
                load(order->getCurOrderPath(), m_rows->type());
            emit removed(order, type, any, count);
        });
}
