#include "singleimportoutcomes.h"

#include "pathutil.h"

#include <QFileInfo>

#include <algorithm>
#include <iterator>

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

int SingleImportOutcomes::alreadyCount() const
{
    return int(std::count_if(m_photos.cbegin(), m_photos.cend(), [](const Photo &p) { return p.alreadyThere; }));
}

int SingleImportOutcomes::leftOutCount() const
{
    return int(std::count_if(m_photos.cbegin(), m_photos.cend(), [](const Photo &p) { return p.leftOut; }));
}

QList<SingleImportOutcomes::Photo> SingleImportOutcomes::failed() const
{
    QList<Photo> failed;
    for (const Photo &photo : m_photos) {
        if (photo.failed())
            failed << photo;
    }
    return failed;
}

bool SingleImportOutcomes::hasFailures() const
{
    return !failed().isEmpty() || (storedCount() + alreadyCount() > 0 && hasReportFailures());
}

QString SingleImportOutcomes::title() const
{
    const int inOrder = storedCount() + alreadyCount();
    const bool unanswered = std::any_of(m_reportFailures.cbegin(), m_reportFailures.cend(),
                                        [](const ReportFailure &failure) { return failure.unanswered; });
    if (inOrder > 0 && unanswered)
        return QStringLiteral("后台没有答复");
    if (inOrder > 0 && !m_reportFailures.isEmpty())
        return QStringLiteral("后台没有记录");
    const int tried = m_photos.size() - leftOutCount();
    if (inOrder == tried) {
        if (tried == 0 && !m_photos.isEmpty())
            return QStringLiteral("没有导入照片");
        return storedCount() == 0 && inOrder > 0 ? QStringLiteral("照片已在订单中") : QStringLiteral("导片成功!");
    }
    return inOrder > 0 ? QStringLiteral("部分照片导入失败") : QStringLiteral("导片失败");
}

// "\n<heading>" and one line per photo, the first kShownFailures of them.
QString SingleImportOutcomes::listText(const QList<Photo> &photos, const QString &heading,
                                       const std::function<QString(const Photo &, const QString &)> &line)
{
    if (photos.isEmpty())
        return QString();
    QString text = QLatin1Char('\n') + heading.arg(photos.size());
    for (int i = 0; i < photos.size() && i < kShownFailures; ++i)
        text += QLatin1Char('\n') + line(photos.at(i), QFileInfo(photos.at(i).source).fileName());
    if (photos.size() > kShownFailures)
        text += QStringLiteral("\n等%1张").arg(photos.size());
    return text;
}

QString SingleImportOutcomes::failureText() const
{
    return listText(failed(), QStringLiteral("%1张照片没有导入："), [](const Photo &photo, const QString &picked) {
        QString line = picked;
        if (!photo.name.isEmpty() && photo.name != picked)
            line += QStringLiteral("（") + photo.name + QStringLiteral("）");
        return line + QStringLiteral("：") + failureText(photo);
    });
}

QString SingleImportOutcomes::alreadyText() const
{
    QList<Photo> already;
    std::copy_if(m_photos.cbegin(), m_photos.cend(), std::back_inserter(already),
                 [](const Photo &p) { return p.alreadyThere; });
    return listText(already, QStringLiteral("%1张照片已在订单中，没有再次导入："),
                    [](const Photo &photo, const QString &picked) {
                        return picked + QStringLiteral("：与") + photo.name + QStringLiteral("相同");
                    });
}

QString SingleImportOutcomes::leftOutText() const
{
    QList<Photo> leftOut;
    std::copy_if(m_photos.cbegin(), m_photos.cend(), std::back_inserter(leftOut),
                 [](const Photo &p) { return p.leftOut; });
    return listText(leftOut, QStringLiteral("%1张照片没有导入，订单中同名的原照片已保留："),
                    [](const Photo &, const QString &picked) { return picked; });
}

QString SingleImportOutcomes::reportText() const
{
    if (!hasReportFailures() || storedCount() + alreadyCount() == 0)
        return QString();
    QStringList unanswered;
    QStringList refused;
    bool countKept = false;
    for (const ReportFailure &failure : m_reportFailures) {
        (failure.unanswered ? unanswered : refused) << reportLine(failure);
        countKept = countKept || (failure.unanswered && failure.countKept);
    }
    QString text;
    // Not "没有记录": the back end may have taken a report it did not answer.
    if (!unanswered.isEmpty())
        text += QStringLiteral("\n照片已导入，后台没有答复：\n") + unanswered.join(QLatin1Char('\n'))
                + (countKept ? QStringLiteral("\n后台可能已经记录，也可能没有；导入数量下次登录或导入时再提交。")
                             : QStringLiteral("\n后台可能已经记录，也可能没有。"));
    if (!refused.isEmpty())
        text += QStringLiteral("\n照片已导入，但后台没有记录：\n") + refused.join(QLatin1Char('\n'));
    return text;
}

QString SingleImportOutcomes::reportLine(const ReportFailure &failure)
{
    switch (failure.report) {
    case ReportFailure::Report::Folder:
        return QStringLiteral("提交订单路径失败：") + failure.why;
    case ReportFailure::Report::Added:
        break;
    case ReportFailure::Report::Owed:
        return QStringLiteral("上次导入的数量没有提交：") + failure.why
               + QStringLiteral("（已保存在本机，下次登录或导入时再提交）");
    case ReportFailure::Report::Uncounted:
        return QStringLiteral("导入数量无法统计，没有提交：") + failure.why
               + (failure.countKept ? QStringLiteral("（已保存在本机，下次登录或导入时再提交）") : QString());
    }
    return QStringLiteral("提交导入数量失败：") + failure.why;
}

SingleImportOutcomes::Photo SingleImportOutcomes::reasonFor(Photo photo, const PhotoStore::Result &result,
                                                             const OrderFolderTree &tree, ImportKind kind)
{
    photo.failure = Failure::NotSaved;
    photo.detail.clear();
    const QString folder = OrderFolderTree::foldersOf(kind).store;
    const QString picked = PathUtil::findExisting(photo.source);
    if (result.status == PhotoStore::Status::DiskFull) {
        photo.failure = Failure::DiskFull;
    } else if (result.status == PhotoStore::Status::KeptEarlier) {
        photo.failure = Failure::KeptEarlier;
    } else if (picked.isEmpty() || !QFileInfo(picked).isFile()) {
        photo.failure = Failure::Missing;
    } else if (!writableFolder(tree.serverPath(folder))) {
        photo.failure = Failure::FolderNotWritable;
        photo.detail = folder.chopped(1);
    } else if (kind == ImportKind::Photos && !writableFolder(tree.backupPath(OrderFolderTree::photos))) {
        photo.failure = Failure::BackupNotWritable;
    }
    return photo;
}

QString SingleImportOutcomes::failureText(const Photo &photo)
{
    switch (photo.failure) {
    case Failure::None:
        return QString();
    case Failure::NotSaved:
        break;
    case Failure::Stopped:
        return QStringLiteral("未导入：导片已停止");
    case Failure::NameRefused:
        return QStringLiteral("照片名不可用：") + photo.detail;
    case Failure::DiskFull:
        return QStringLiteral("服务器空间不足");
    case Failure::KeptEarlier:
        return QStringLiteral("订单中已有同名的其他照片");
    case Failure::Missing:
        return QStringLiteral("文件不存在");
    case Failure::FolderNotWritable:
        return QStringLiteral("服务器") + photo.detail + QStringLiteral("目录不可写");
    case Failure::BackupNotWritable:
        return QStringLiteral("备份目录不可写");
    }
    return QStringLiteral("未能保存");
}
