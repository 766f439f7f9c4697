/*
 * Helpers that list and decode stored photos, build the import job for picked files and unpack the
 * result a spy caught.
 */
#include "photostoretest.h"

#include <QDirIterator>
#include <QImageReader>

namespace PhotoStoreTesting {

QStringList files(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList everyFile(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

bool decodesWhole(const QString &path)
{
    QImageReader reader(path);
    const QImage image = reader.read();
    // A cut-off picture can still give an image that is not null, so the reader's error must also
    // be at its initial value, UnknownError.
    return !image.isNull() && reader.error() == QImageReader::UnknownError;
}

ImportJob jobOf(const Order &o, const QStringList &picked, ImportKind type)
{
    ImportJob job;
    job.type = ImportKind(type);
    job.files = picked;
    for (const QString &path : picked)
        job.names << QFileInfo(path).fileName();
    job.folders = o.tree;
    return job;
}

ImportOrderThread::Result resultOf(const QSignalSpy &done)
{
    // With no signal or more than one the result is a default one, so at(0) never reads an empty
    // spy.
    return done.count() == 1 ? done.at(0).at(0).value<ImportOrderThread::Result>() : ImportOrderThread::Result();
}

} // namespace PhotoStoreTesting
