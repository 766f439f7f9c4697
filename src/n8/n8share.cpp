/*
 * Reaches one store's N8 share and writes data files into its product folder. The name and path
 * come from the store's JSON object, and both the reachability test and the write resolve that
 * path anew through the same check. A write reports its outcome as a value, which a separate
 * method turns into a line of text for the user.
 */
#include "n8share.h"

#include "pathutil.h"
#include "safepath.h"
#include "wholefile.h"

#include <QDir>
#include <QFileInfo>

namespace {
const QString kDataFolder = QStringLiteral("产品");
const QString kFolderMissing = QStringLiteral("n8路径错误，写入失败：");
const QString kFolderNotWritable = QStringLiteral("n8路径没有写入权限：");
const QString kOpenFailed = QStringLiteral(" 文件打开失败，错误原因：");
} // namespace

N8Share::N8Share(const QJsonObject &store)
    : m_name(store.value(QStringLiteral("name")).toString())
    , m_path(store.value(QStringLiteral("n8path")).toString())
{
}

// Gives the share's folder as found on disk, or an empty string when the path is refused, not
// found or not a folder.
QString N8Share::existingShare() const
{
    // A path of separators alone names the root of the current drive, one
    // with ".." levels leads somewhere else than the store's share.
    if (!SafePath::isUsableRoot(m_path))
        return QString();
    const QString found = PathUtil::findExisting(PathUtil::normalize(m_path));
    return !found.isEmpty() && QFileInfo(found).isDir() ? found : QString();
}

bool N8Share::isReachable() const
{
    return !existingShare().isEmpty();
}

QString N8Share::refusal() const
{
    // Words are given for dot levels alone; another unusable path, such as an empty one, yields no
    // reason and unreachableText() shows just the store's name.
    return SafePath::hasDotLevel(m_path) ? SafePath::rootRefusal(m_path) : QString();
}

QString N8Share::unreachableText() const
{
    const QString why = refusal();
    return why.isEmpty() ? m_name : m_name + QStringLiteral("（") + why + QStringLiteral("）");
}

QString N8Share::dataFolderText() const
{
    QString path = m_path;
    // Trailing separators go first, so "D:\n8\" and "D:\n8" both show as "D:\n8\产品".
    while (!path.isEmpty() && PathUtil::isSeparator(path.back()))
        path.chop(1);
    return path + QLatin1Char('\\') + kDataFolder;
}

N8Share::WriteResult N8Share::writeDataFile(const QString &fileName, const QByteArray &bytes) const
{
    WriteResult result;
    const QString share = existingShare();
    if (share.isEmpty()) {
        result.outcome = Outcome::FolderMissing;
        return result;
    }
    QString folder = PathUtil::findExisting(PathUtil::join(share, kDataFolder));
    if (folder.isEmpty()) {
        // The result of mkdir is not looked at here: the isDir() check below catches a folder that
        // could not be made.
        QDir(share).mkdir(kDataFolder);
        folder = PathUtil::join(share, kDataFolder);
    }
    const QFileInfo folderInfo(folder);
    // Also true when a plain file bears the folder's name.
    if (!folderInfo.isDir()) {
        result.outcome = Outcome::FolderMissing;
        return result;
    }
    if (!folderInfo.isWritable()) {
        result.outcome = Outcome::FolderNotWritable;
        return result;
    }

    // An existing file keeps its spelling, as the share would keep it.
    QString target = PathUtil::findExisting(PathUtil::join(folder, fileName));
    // No file of that name yet, so the caller's spelling is used.
    if (target.isEmpty())
        target = PathUtil::join(folder, fileName);
    // Where no temporary file may be made beside it, the file is written in
    // place; a refused write there puts the earlier list back.
    const QString why = WholeFile::writeGivingReason(target, bytes, WholeFile::Fallback::InPlace);
    // An empty reason means the write succeeded.
    if (!why.isEmpty()) {
        result.outcome = Outcome::OpenFailed;
        result.errorString = why;
    }
    return result;
}

QString N8Share::failureLine(const WriteResult &result) const
{
    // Each failure line starts with a line break, so lines of several stores can be strung
    // together; a successful write gives an empty string and adds nothing.
    switch (result.outcome) {
    case Outcome::Written:
        break;
    case Outcome::FolderMissing:
        return QLatin1Char('\n') + m_name + kFolderMissing + dataFolderText();
    case Outcome::FolderNotWritable:
        return QLatin1Char('\n') + m_name + kFolderNotWritable + dataFolderText();
    case Outcome::OpenFailed:
        return QLatin1Char('\n') + m_name + kOpenFailed + result.errorString;
    }
    return QString();
}
