#ifndef FILEFIXTURE_H
#define FILEFIXTURE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small file-tree helpers for tests that work on temporary folders.
namespace FileFixture {
// Writes the bytes, creating the missing folders above; true on success.
bool write(const QString &path, const QByteArray &bytes = QByteArray());
// Writes the bytes as write() does and dates the file's last change
// `ageSecs` seconds back from now; true on success.
bool writeAged(const QString &path, const QByteArray &bytes, qint64 ageSecs);
// The file's bytes, or an empty array when it cannot be read.
QByteArray read(const QString &path);
// Every entry below root (hidden ones too), relative to root, sorted.
QStringList tree(const QString &root);
// Makes a file that the listing offers as writable but that cannot be
// deleted, as a photo held open by another program on Windows: the
// append-only flag, which only root may set. False when that is not possible.
bool setUndeletable(const QString &file, bool on);
// Makes a folder that nothing may be written into, or a file that may not be
// changed, not even by root (the immutable flag there, the permissions
// otherwise). False when not possible.
bool setFolderReadOnly(const QString &folder, bool on);
}

#endif
