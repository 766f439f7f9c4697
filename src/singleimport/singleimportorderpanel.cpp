#include "singleimportorderpanel.h"

#include "fileoperation.h"
#include "importedphotos.h"
#include "singleimporticonreader.h"
#include "windowwork.h"

#include <QIcon>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QStyle>

namespace {
const int kIconSize = 100;
} // namespace

SingleImportOrderPanel::SingleImportOrderPanel(QListWidget *list, QObject *parent, Works works)
    : QObject(parent), m_list(list), m_work(works)
{
}

void SingleImportOrderPanel::list(const QString &orderFolder, const SingleImportKind &kind, bool askExists)
{
    m_work.listings->supersede();
    // On the folder pool: a listing asked after a removal reads what the
    // removal left.
    m_work.listings->runOn(
            m_work.folders->pool(), QStringLiteral("读取订单目录"), orderFolder,
            [orderFolder, kind, askExists] { return SingleImportListing::read(orderFolder, kind, askExists); },
            [this, askExists](const SingleImportListing::Listing &found) { emit listed(found, askExists); });
}

void SingleImportOrderPanel::forgetListings()
{
    m_work.listings->supersede();
}

void SingleImportOrderPanel::clear()
{
    retireIcons();
    m_list->clear();
    m_photoCount = 0;
}

void SingleImportOrderPanel::retireIcons()
{
    m_work.icons->supersede();
}

// Every item is as wide as the widest name, so the names are read whole
// under their icons, up to three icons' width (a name with its append name
// fits); a longer name is cut in its middle.
void SingleImportOrderPanel::fill(const QStringList &files)
{
    m_list->clear();
    QStringList names;
    int widest = 0;
    for (const QString &file : files) {
        names << FileOperation::getFileName(file);
        widest = qMax(widest, m_list->fontMetrics().horizontalAdvance(names.last()));
    }
    // The text keeps a focus-frame margin and a pixel on each side.
    const int margins = 2 * (m_list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, m_list) + 1);
    const int width = qBound(kIconSize, widest + margins, 3 * kIconSize);
    for (const QString &name : qAsConst(names)) {
        auto *item = new QListWidgetItem(name);
        item->setToolTip(item->text());
        item->setSizeHint(QSize(width, 120));
        item->setTextAlignment(Qt::AlignBottom);
        m_list->addItem(item);
    }
}

// One worker per icon, a piece of the window's work, reading the photo's
// 200-pixel thumbnail where there is one.
void SingleImportOrderPanel::showIcons(const QStringList &files, const SingleImportKind &kind)
{
    fill(files);
    retireIcons();
    const StopToken asked = m_work.icons->asked();
    const QString smallFolder = kind.folders().thumb200;
    for (int i = 0; i < files.size(); ++i) {
        const QString &file = files.at(i);
        const QString iconFolder = file.left(file.lastIndexOf(QLatin1Char('/')));
        const QString orderFolder = iconFolder.left(iconFolder.lastIndexOf(QLatin1Char('/')) + 1);
        const QString small =
                smallFolder.isEmpty() ? QString() : orderFolder + smallFolder + FileOperation::getFileName(file);
        m_work.icons->runOn(
                m_work.reading->pool(), QStringLiteral("读取照片图标"), iconFolder,
                [file, small, asked] {
                    // Nobody waits for this icon any more.
                    if (asked.isStopped())
                        return QImage();
                    return SingleImportIconReader::read(file, small, kIconSize);
                },
                [list = m_list, i](const QImage &icon) {
                    if (QListWidgetItem *item = list->item(i))
                        item->setIcon(QIcon(QPixmap::fromImage(icon)));
                });
    }
}

QStringList SingleImportOrderPanel::selectedNames() const
{
    QStringList names;
    for (const QListWidgetItem *item : m_list->selectedItems())
        names << item->text();
    return names;
}

void SingleImportOrderPanel::remove(const QString &orderFolder, ImportKind kind, const QStringList &names)
{
    m_work.folders->run(
            QStringLiteral("删除照片"), orderFolder,
            [orderFolder, kind, names] { ImportedPhotos::remove(orderFolder, kind, names); },
            [this] { emit removed(); }, 0, JobPiece::OnStop::Finish);
}
