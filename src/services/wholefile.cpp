#include "wholefile.h"

#include "fileoperation.h"
#include "platform.h"
#include "serviceslog.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QRandomGenerator>

namespace WholeFile {

namespace {
QMutex watcherMutex;
Watcher &installedWatcher()
{
    static Watcher watcher;
    return watcher;
}

// The temporary's name: the file's own with a random ending, as Windows
// gives the temporary of a file saved whole.
QString temporaryName(const QString &path)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QString name = path + QLatin1Char('.');
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

// Opens a new temporary file beside `path`; false when none can be made.
bool openTemporary(const QString &path, QFile *file)
{
    for (int attempt = 0; attempt < 5; ++attempt) {
        file->setFileName(temporaryName(path));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return true;
        // Only a name taken by chance is worth another try.
        if (!QFileInfo::exists(file->fileName()))
            return false;
    }
    return false;
}

// Puts `bytes` into the open file from its start, as all it holds, and sees
// them onto the disk: the write, the flush and the close each must succeed.
// The file is closed in any case. Empty when kept, else the system's words.
QString keep(QFile &file, const QByteArray &bytes)
{
    QString why;
    if (!file.seek(0) || file.write(bytes) != bytes.size() || !file.flush() || !file.resize(bytes.size()))
        why = file.errorString();
    else if (!Platform::syncFile(file))
        why = file.error() != QFileDevice::NoError ? file.errorString() : qt_error_string();
    file.close();
    if (why.isEmpty() && file.error() != QFileDevice::NoError)
        why = file.errorString();
    return why;
}

// The file written where it stands, for a folder that takes no new file:
// its earlier bytes are read first and put back when the write fails, so a
// refused write leaves it as it was.
QString writeInPlace(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    const bool existed = file.exists();
    if (!file.open(QIODevice::ReadWrite))
        return file.errorString();
    const QByteArray earlier = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    const QString why = keep(file, bytes);
    if (why.isEmpty())
        return why;
    if (!existed) {
        file.remove();
    } else {
        QFile back(path);
        const QString again = back.open(QIODevice::ReadWrite) ? keep(back, earlier) : back.errorString();
        if (!again.isEmpty())
            qCWarning(lcServices) << "the earlier file could not be put back:" << path << again;
    }
    return why;
}
} // namespace

void setWatcher(Watcher watcher)
{
    QMutexLocker lock(&watcherMutex);
    installedWatcher() = std::move(watcher);
}

void showWrite(const QString &path)
{
    QMutexLocker lock(&watcherMutex);
    if (installedWatcher())
        installedWatcher()(path);
}

namespace {

QString writeWhole(const QString &path, const QByteArray &bytes, Fallback fallback, Existing existing)
{
    showWrite(path);
    // A file that is kept needs no look first: the rename refuses its name.
    const QFileInfo earlier(existing == Existing::Replaced ? path : QString());
    if (earlier.isDir())
        return QStringLiteral("Filename refers to a directory");
    if (earlier.exists() && !earlier.isWritable())
        return QStringLiteral("Existing file %1 is not writable").arg(path);
    QFile temporary;
    if (!openTemporary(path, &temporary)) {
        if (fallback == Fallback::InPlace)
            return writeInPlace(path, bytes);
        return temporary.errorString();
    }
    // A replaced file keeps its permissions, as it does when saved in place.
    if (earlier.isFile() && !temporary.setPermissions(earlier.permissions()))
        qCWarning(lcServices) << "the earlier file's permissions are not kept:" << path;
    QString why = keep(temporary, bytes);
    if (why.isEmpty()) {
        const bool placed = existing == Existing::Replaced ? Platform::replaceFile(temporary.fileName(), path)
                                                           : Platform::renameNoReplace(temporary.fileName(), path);
        if (!placed)
            why = qt_error_string();
    }
    if (!why.isEmpty())
        temporary.remove();
    return why;
}

} // namespace

QString writeGivingReason(const QString &path, const QByteArray &bytes, Fallback fallback)
{
    return writeWhole(path, bytes, fallback, Existing::Replaced);
}

QString write(const QString &path, const QByteArray &bytes, Existing existing)
{
    const QString why = writeWhole(path, bytes, Fallback::None, existing);
    if (why.isEmpty())
        return why;
    qCDebug(lcServices) << "file not written:" << path << why;
    return FileOperation::writeFailure(path);
}

QString writeImage(const QString &path, const QImage &image, const char *format, Existing existing, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, format, quality)) {
        qCDebug(lcServices) << "picture not encoded:" << path << format;
        return FileOperation::writeFailure(path);
    }
    return write(path, bytes, existing);
}

} // namespace WholeFile
