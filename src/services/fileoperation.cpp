#include "fileoperation.h"

#include "pathutil.h"
#include "platform.h"
#include "serviceslog.h"
#include "wholefile.h"

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSet>

namespace {

// A path to create: when its parent folder exists under another letter case
// (the shares are case-insensitive, this disk is not) the parent's real
// spelling is used, so the new entry lands in that folder.
QString pathForCreate(const QString &path)
{
    QString p = PathUtil::normalize(path);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    if (slash <= 0)
        return p;
    const QString parent = PathUtil::findExisting(p.left(slash));
    if (parent.isEmpty())
        return p;
    return PathUtil::join(parent, p.mid(slash + 1));
}

QString firstFreeNumberedName(const QString &path)
{
    for (int n = 1;; ++n) {
        const QString candidate = FileOperation::numberedName(path, n);
        if (PathUtil::findExisting(candidate).isEmpty())
            return candidate;
    }
}

bool isRealDir(const QFileInfo &info)
{
    // A link is removed as a link: never walk into the folder it points at.
    return info.isDir() && !info.isSymLink();
}

bool removeEmptyFolder(const QString &path)
{
    QDir().rmdir(path);
    return !QFileInfo::exists(path) && !QFileInfo(path).isSymLink();
}

void removeTreeBelow(const QString &dir)
{
    QDir folder(dir);
    const QFileInfoList entries =
        folder.entryInfoList(QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo &entry : entries) {
        if (isRealDir(entry)) {
            removeTreeBelow(entry.absoluteFilePath());
            folder.rmdir(entry.fileName());
        } else {
            folder.remove(entry.fileName());
        }
    }
}

// Resolves a folder that may be deleted: empty, relative and root paths are
// refused so that a missing order path can never wipe the working folder. A
// folder that is a link is removed as a link, never its target's files.
QString deletableFolder(const QString &dir)
{
    if (!PathUtil::isDeletableFolderPath(dir))
        return QString();
    const QString existing = PathUtil::findExisting(dir);
    if (existing.isEmpty() || !QFileInfo(existing).isDir())
        return QString();
    QString p = existing;
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

QString stateFilePath(const QString &fileName)
{
    return QDir::currentPath() + QLatin1Char('/') + fileName;
}

} // namespace

QString FileOperation::numberedName(const QString &path, int n)
{
    const int slash = path.lastIndexOf(QLatin1Char('/'));
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    const QString counter = QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
    if (dot > slash + 1)
        return path.left(dot) + counter + path.mid(dot);
    return path + counter;
}

bool FileOperation::copyFile(QString src, QString dst, bool overwrite, QString *reason,
                             const Platform::CopySteps &steps)
{
    const auto failed = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return false;
    };
    // Told, not asked: this copy goes to its end.
    const auto turnTo = [&steps](Platform::CopySide side) {
        if (steps)
            steps(side);
        return true;
    };
    const Platform::CopySteps told = steps ? Platform::CopySteps(turnTo) : Platform::CopySteps();
    dst.replace(QLatin1Char('\\'), QLatin1Char('/'));
    dst = PathUtil::normalize(dst);
    if (src == dst)
        return true;
    turnTo(Platform::CopySide::Source);
    const QString source = PathUtil::findExisting(src);
    if (source.isEmpty() || !QFileInfo(source).isFile())
        return failed(QStringLiteral("源文件不存在"));

    turnTo(Platform::CopySide::Target);
    dst = pathForCreate(dst);
    const QString requested = dst;
    const QString existingTarget = PathUtil::findExisting(dst);
    if (!existingTarget.isEmpty()) {
        // The same file under another spelling: replacing it would delete the source.
        if (PathUtil::isSameEntry(source, existingTarget))
            return true;
        if (overwrite)
            QFile::remove(existingTarget);  // a folder of that name stays and the copy fails
        else
            dst = firstFreeNumberedName(dst);
    }
    if (Platform::copyFile(source, dst, told))
        return true;
    // Another worker may have taken the free name between the search and the
    // copy (the copy never replaces a file): take the next free one.
    for (int attempt = 0; !overwrite && attempt < 100; ++attempt) {
        turnTo(Platform::CopySide::Target);
        if (PathUtil::findExisting(dst).isEmpty())
            break;
        dst = firstFreeNumberedName(requested);
        if (Platform::copyFile(source, dst, told))
            return true;
    }
    turnTo(Platform::CopySide::Source);
    if (!QFileInfo(source).isReadable())
        return failed(QStringLiteral("源文件无法读取"));
    turnTo(Platform::CopySide::Target);
    return failed(writeFailure(dst));
}

QString FileOperation::writeFailure(const QString &path)
{
    QString p = PathUtil::normalize(path);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    const QString existing = PathUtil::findExisting(p);
    if (!existing.isEmpty() && QFileInfo(existing).isDir())
        return QStringLiteral("已有同名文件夹");
    const int slash = p.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash > 0 ? p.left(slash) : QDir::currentPath();
    if (!isDirExist(folder))
        return QStringLiteral("所在文件夹不存在");
    if (!existing.isEmpty() && !QFileInfo(existing).isWritable())
        return QStringLiteral("已有同名文件，无法替换");
    if (!QFileInfo(PathUtil::findExisting(folder)).isWritable())
        return QStringLiteral("没有写入权限");
    return QStringLiteral("写入失败（可能磁盘已满或网络中断）");
}

bool FileOperation::makeDir(QString path)
{
    if (isDirExist(path))
        return true;
    // Another writer (a second sorting window into the same dated folder)
    // may make it between the look and the make: there it is all the same.
    return QDir().mkdir(pathForCreate(path)) || isDirExist(path);
}

QString FileOperation::createUniqueDir(QString path)
{
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    path.replace(QLatin1Char('*'), QLatin1Char('x'));
    if (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    while (path.endsWith(QLatin1Char(' ')))
        path.chop(1);
    if (path.isEmpty())
        return QString();
    path += QLatin1Char('/');
    if (isDirExist(path)) {
        path.chop(1);
        // A name that already carries a counter counts on from it.
        static const QRegularExpression counter(QStringLiteral("\\(\\d+\\)$"));
        const QString base = QString(path).remove(counter);
        for (int n = 1;; ++n) {
            path = base + QLatin1Char('(') + QString::number(n) + QLatin1Char(')');
            if (!isDirExist(path))
                break;
        }
    }
    if (!QDir().mkdir(pathForCreate(path)))
        return QString();
    return path;
}

bool FileOperation::isDirExist(QString path)
{
    if (path.isEmpty())
        return true;
    const QString existing = PathUtil::findExisting(path);
    return !existing.isEmpty() && QFileInfo(existing).isDir();
}

bool FileOperation::isFileExist(QString path)
{
    const QString existing = PathUtil::findExisting(path);
    return !existing.isEmpty() && QFileInfo(existing).isFile();
}

bool FileOperation::removeFile(QString path)
{
    const QString existing = PathUtil::findExisting(path);
    if (existing.isEmpty() || isRealDir(QFileInfo(existing)))
        return false;
    return QFile::remove(existing);
}

bool FileOperation::hideFile(QString path)
{
    const QString existing = PathUtil::findExisting(path);
    if (existing.isEmpty())
        return false;
    return Platform::setHidden(existing);
}

bool FileOperation::hideDir(QString path)
{
    return hideFile(path);
}

QString FileOperation::getRootPath(QString path)
{
    return path.left(3);
}

QString FileOperation::getFileName(QString path)
{
    return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

int FileOperation::getJpgCount(QString dir)
{
    const QString existing = PathUtil::findExisting(dir);
    if (existing.isEmpty() || !QFileInfo(existing).isDir())
        return 0;
    // Name filters ignore case unless asked otherwise: "A.JPG" counts.
    return QDir(existing)
        .entryList(QStringList{QStringLiteral("*.jpg")}, QDir::Dirs | QDir::Files | QDir::NoDotAndDotDot)
        .size();
}

bool FileOperation::removeDir(QString dir, const std::function<void()> &moved)
{
    const auto step = [&moved] {
        if (moved)
            moved();
    };
    const QString root = deletableFolder(dir);
    if (root.isEmpty())
        return false;
    if (QFileInfo(root).isSymLink())
        return QFile::remove(root);

    // Read-only entries are not listed: they stay, and so do their folders.
    const QDir::Filters filters = QDir::Dirs | QDir::Files | QDir::Hidden | QDir::Readable | QDir::Writable
                                  | QDir::NoDotAndDotDot;
    QFileInfoList work = QDir(root).entryInfoList(filters);
    step();
    QSet<QString> onList;
    QSet<QString> seen;
    for (const QFileInfo &info : qAsConst(work)) {
        onList.insert(info.absoluteFilePath());
        seen.insert(info.absoluteFilePath());
    }

    // Each pass walks the list from its end. A file that cannot be deleted
    // comes back through its folder's listing on every pass; a pass that
    // neither deletes anything nor finds a new entry ends the walk.
    bool progress = true;
    while (!work.isEmpty() && progress) {
        progress = false;
        for (int i = work.size() - 1; i >= 0; --i) {
            const QFileInfo info = work.at(i);
            const QString path = info.absoluteFilePath();
            if (isRealDir(info)) {
                const QFileInfoList children = QDir(path).entryInfoList(filters);
                step();
                if (children.isEmpty()) {
                    if (removeEmptyFolder(path)) {
                        progress = true;
                        step();
                    }
                    work.removeAt(i);
                    onList.remove(path);
                    continue;
                }
                for (const QFileInfo &child : children) {
                    const QString childPath = child.absoluteFilePath();
                    if (onList.contains(childPath))
                        continue;
                    work.append(child);
                    onList.insert(childPath);
                    if (!seen.contains(childPath)) {
                        seen.insert(childPath);
                        progress = true;
                    }
                }
            } else {
                if (QFile::remove(path)) {
                    progress = true;
                    step();
                }
                work.removeAt(i);
                onList.remove(path);
            }
        }
    }
    return removeEmptyFolder(root);
}

bool FileOperation::removeDirRecursive(QString dir)
{
    const QString root = deletableFolder(dir);
    if (root.isEmpty())
        return false;
    if (QFileInfo(root).isSymLink())
        return QFile::remove(root);
    removeTreeBelow(root);
    return removeEmptyFolder(root);
}

bool FileOperation::copyDir(QString from, QString to, bool overwrite)
{
    const QString source = PathUtil::findExisting(from);
    const QString sourceClean = QDir::cleanPath(QFileInfo(source.isEmpty() ? from : source).absoluteFilePath());
    const QString targetClean = QDir::cleanPath(QFileInfo(pathForCreate(to)).absoluteFilePath());
    // A target inside the source would be copied into itself without end.
    if (!source.isEmpty() && (targetClean == sourceClean || targetClean.startsWith(sourceClean + QLatin1Char('/'))))
        return false;
    if (!isDirExist(to) && !QDir().mkdir(targetClean))
        return false;
    const QString target = PathUtil::findExisting(to);

    const QFileInfoList entries = source.isEmpty()
        ? QFileInfoList()
        : QDir(source).entryInfoList(QDir::Dirs | QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (int i = 0; i < entries.size(); ++i) {
        const QFileInfo &entry = entries.at(i);
        qCDebug(lcServices).noquote() << QStringLiteral("复制目录") + QString::number((i + 1) * 100.0 / entries.size(), 'f', 2)
                                  + QLatin1Char('%');
        const QString name = entry.fileName();
        if (name == QLatin1String(".") || name == QLatin1String(".."))
            continue;
        const QString destination = PathUtil::join(target, name);
        if (isRealDir(entry)) {
            if (!copyDir(entry.absoluteFilePath(), destination, overwrite))
                return false;
            continue;
        }
        if (overwrite) {
            const QString existing = PathUtil::findExisting(destination);
            if (!existing.isEmpty())
                QFile::remove(existing);
        }
        // Through a temporary beside it: never half a file under the name.
        if (!Platform::copyFile(entry.absoluteFilePath(), destination))
            return false;
    }
    return true;
}

bool FileOperation::openFileDir(QString path)
{
    QString shown = path;
    shown.replace(QLatin1Char('/'), QLatin1Char('\\'));
    qCDebug(lcServices).noquote() << "filePath==" << QLatin1Char('"') + shown + QLatin1Char('"');
    return Platform::openFolder(PathUtil::normalize(path));
}

QString FileOperation::writeStrings(QString fileName, QStringList list, bool hidden)
{
    const QString path = stateFilePath(fileName);
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_4_4);
    for (const QString &text : qAsConst(list))
        out << text;
    // Runs of several windows write the same file from their writers. The
    // file is replaced whole, never emptied first: a refused write leaves
    // the state as it was.
    static QMutex writing;
    QMutexLocker lock(&writing);
    const QString failure = WholeFile::write(path, bytes);
    if (hidden && failure.isEmpty())
        hideFile(path);
    return failure;
}

QStringList FileOperation::readStrings(QString fileName, int count)
{
    QFile file(stateFilePath(fileName));
    if (file.size() == 0)
        return QStringList();
    QStringList result;
    const bool opened = file.open(QIODevice::ReadOnly);
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_4_4);
    for (int i = 0; i < count; ++i) {
        QString text;
        if (opened && in.status() == QDataStream::Ok) {
            in >> text;
            // A string cut off by the end of the file, or with an odd length, reads as empty.
            if (in.status() != QDataStream::Ok)
                text = QString();
        }
        result.append(text);
    }
    return result;
}
