#include "singleimportoutcomes.h"

#include "pathutil.h"

#include <QFileInfo>

#include <algorithm>

namespace {

bool writableFolder(const QString &folder)
{
    const QString found = PathUtil::findExisting(folder);
    const QFileInfo info(found.isEmpty() ? PathUtil::normalize(folder) : found);
    return info.isDir() && info.isWritable();
}

} // namespace

void SingleImportOutcomes::orderBy(const QStringList &sources)
{
    const auto position = [&sources](const Photo &photo) {
        const int at = sources.indexOf(photo.source);
        return at < 0 ? sources.size() : at;
    };
    std::stable_sort(m_photos.begin(), m_photos.end(),
                     [&position](const Photo &a, const Photo &b) { return position(a) < position(b); });
}

int SingleImportOutcomes::storedCount() const
{
    int stored = 0;
    for (const Photo &photo : m_photos)
        stored += photo.stored() ? 1 : 0;
    return stored;
}

QList<SingleImportOutcomes::Photo> SingleImportOutcomes::failed() const
{
    QList<Photo> failed;
    for (const Photo &photo : m_photos) {
        if (!photo.stored())
            failed << photo;
    }
    return failed;
}

QString SingleImportOutcomes::title() const
{
    const int stored = storedCount();
    if (stored == m_photos.size())
        return QStringLiteral("导片成功!");
    return stored > 0 ? QStringLiteral("部分照片导入失败") : QStringLiteral("导片失败");
}

QString SingleImportOutcomes::failureText() const
{
    const QList<Photo> notStored = failed();
    if (notStored.isEmpty())
        return QString();
    QString text = QStringLiteral("\n%1张照片没有导入：").arg(notStored.size());
    for (int i = 0; i < notStored.size() && i < kShownFailures; ++i) {
        const Photo &photo = notStored.at(i);
        const QString picked = QFileInfo(photo.source).fileName();
        text += QLatin1Char('\n') + picked;
        if (!photo.name.isEmpty() && photo.name != picked)
            text += QStringLiteral("（") + photo.name + QStringLiteral("）");
        text += QStringLiteral("：") + photo.failure;
    }
    if (notStored.size() > kShownFailures)
        text += QStringLiteral("\n等%1张").arg(notStored.size());
    return text;
}

QString SingleImportOutcomes::reasonFor(const PhotoStore::Result &result, const OrderFolderTree &tree, int kind,
                                        const QString &source)
{
    if (result.status == PhotoStore::Status::DiskFull)
        return QStringLiteral("服务器空间不足");
    const QString picked = PathUtil::findExisting(source);
    if (picked.isEmpty() || !QFileInfo(picked).isFile())
        return QStringLiteral("文件不存在");
    const QString folder = OrderFolderTree::foldersOf(kind).store;
    if (!writableFolder(tree.serverPath(folder)))
        return QStringLiteral("服务器") + folder.chopped(1) + QStringLiteral("目录不可写");
    if (kind == OrderFolderTree::Photos && !writableFolder(tree.backupPath(OrderFolderTree::photos)))
        return QStringLiteral("备份目录不可写");
    return QStringLiteral("未能保存");
}
