#ifndef FILEFIXTURE_H
#define FILEFIXTURE_H

#include <QByteArray>
#include <QString>
#include <QStringList>

// Small file-tree helpers for tests that work on temporary folders.
namespace FileFixture {
// Writes the bytes, creating the missing folders above; true on success.
bool write(const QString &path, const QByteArray &bytes = QByteArray());
// The file's bytes, or an empty array when it cannot be read.
QByteArray read(const QString &path);
// Every entry below root (hidden ones too), relative to root, sorted.
QStringList tree(const QString &root);
}

#endif
