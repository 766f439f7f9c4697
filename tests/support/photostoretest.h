#ifndef PHOTOSTORETEST_H
#define PHOTOSTORETEST_H

#include "importfixture.h"
#include "importjob.h"
#include "importorderthread.h"
#include "jpegfixture.h"
#include "orderfoldertree.h"
#include "photostore.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QSignalSpy>
#include <QString>
#include <QStringList>

// What the photo store's test programs share: an order folder tree under
// temporary roots with a camera card beside it, the files found below it,
// and the job a run hands the order's thread. A test file takes them in
// with `using namespace PhotoStoreTesting;`.
namespace PhotoStoreTesting {

// An order folder tree under temporary roots, and a camera card beside it.
struct Order : ImportFixture::Roots
{
    QString serverRoot = server;
    OrderFolderTree tree = OrderFolderTree::create(server, backup, QStringLiteral("2023-05/21/A1-1"));

    QString inServer(const QString &sub) const { return tree.serverPath(sub); }
    QString inBackup(const QString &sub) const { return tree.backupPath(sub); }
    PhotoStore::Options options(ImportKind kind) const
    {
        PhotoStore::Options o;
        o.tree = tree;
        o.kind = kind;
        return o;
    }
    // A photo on the card; each `seed` gives other pixels.
    QString photo(const QString &relative, int seed, int orientation = 1, const QSize &size = QSize(96, 64)) const
    {
        QImage image = JpegFixture::pattern(size);
        image.setPixel(seed % size.width(), 0, qRgb(seed * 7 % 256, 3, 5));
        const QString path = card + relative;
        QDir().mkpath(QFileInfo(path).absolutePath());
        JpegFixture::writeImage(path, image, JpegFixture::Exif{orientation});
        return path;
    }
};

// The files of a folder (hidden ones too), by name.
QStringList files(const QString &folder);

// Every file below the order folders, temporaries included.
QStringList everyFile(const QString &root);

bool decodesWhole(const QString &path);

// The job of the order of `o` (its folders made already) for `picked` of
// `type`, each under its own name, as a run hands it to the order's thread.
ImportJob jobOf(const Order &o, const QStringList &picked, ImportKind type = ImportKind::Photos);

// How the job a spy on jobDone saw ended; empty unless it was told once.
ImportOrderThread::Result resultOf(const QSignalSpy &done);

} // namespace PhotoStoreTesting

#endif // PHOTOSTORETEST_H
