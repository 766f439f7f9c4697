// The thumbnails a stored photo lacks, written after the fact (each batch
// import's end and each showing of an order in the imported-photo view asks
// for them): only in the thumbnail folders the order's tree has, never for a
// name that is no plain file name, and a photo that cannot be decoded is not
// read again while it is unchanged.

#include "filefixture.h"
#include "photostoretest.h"
#include "photothumbnails.h"
#include "simulatedshare.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace PhotoStoreTesting;

namespace {

const OrderFolderTree::KindFolders kPhotos = OrderFolderTree::foldersOf(ImportKind::Photos);

// How often a file is looked at (opened or asked for its size and time) on
// the simulated share from now on.
class Looks
{
public:
    explicit Looks(const QString &path) : m_path(path) { watch(); }
    ~Looks() { SimulatedShare::afterLook(m_path, {}); }
    Looks(const Looks &) = delete;
    Looks &operator=(const Looks &) = delete;
    int count() const { return m_count; }

private:
    void watch()
    {
        SimulatedShare::afterLook(m_path, [this] {
            ++m_count;
            watch();
        });
    }
    QString m_path;
    int m_count = 0;
};

// What a store of this process gives an undecodable photo: plain copies as
// its two larger thumbnails, no 200-pixel one.
QByteArray undecodable(int length)
{
    return QByteArray(length, '\x11');
}

} // namespace

class TstPhotoStoreThumbnails : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { ImportFixture::initTestCase(); }
    void cleanup() { ImportFixture::cleanup(); }

    // An order tree of an earlier version has no "thumbnail2250/": a photo
    // with its other thumbnails lacks none, and is not read, however often
    // it is asked; one without its 200-pixel thumbnail gets that one, and
    // nothing is written for the folder the tree lacks.
    void olderTreeWithoutA2250Folder_data()
    {
        QTest::addColumn<bool>("with200");
        QTest::newRow("with its other thumbnails") << true;
        QTest::newRow("without its 200-pixel thumbnail") << false;
    }
    void olderTreeWithoutA2250Folder()
    {
        QFETCH(bool, with200);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Order o;
        QVERIFY(QDir(o.inServer(kPhotos.thumb2250)).removeRecursively());
        const QString photo = o.inServer(kPhotos.store) + "IMG_1.jpg";
        QVERIFY(JpegFixture::write(photo, QSize(120, 80)));
        const QByteArray thumb1000 = FileFixture::read(photo);
        QVERIFY(FileFixture::write(o.inServer(kPhotos.thumb1000) + "IMG_1.jpg", thumb1000));
        if (with200)
            QVERIFY(FileFixture::write(o.inServer(kPhotos.thumb200) + "IMG_1.jpg", "small"));
        SimulatedShare::Scope share(o.dir.path());

        for (int call = 0; call < 2; ++call) {
            Looks looks(photo);
            QCOMPARE(PhotoStore(o.options(ImportKind::Photos)).writeMissingThumbnails(), QStringList());
            QCOMPARE(looks.count() > 0, call == 0 && !with200);
        }
        QVERIFY(!QFileInfo::exists(o.inServer(kPhotos.thumb2250)));
        QCOMPARE(FileFixture::read(o.inServer(kPhotos.thumb1000) + "IMG_1.jpg"), thumb1000);
        if (!with200) {
            QCOMPARE(QImage(o.inServer(kPhotos.thumb200) + "IMG_1.jpg").size(),
                     PhotoThumbnails::chainSizes(QSize(120, 80)).size200);
        }
        for (const QString &path : everyFile(o.dir.path()))
            QVERIFY2(!path.contains(".storing-"), qPrintable(path));
    }

    // A name of the folder's listing that is no plain file name (one that
    // Windows reads as a device) is never made a path: that photo gets no
    // thumbnails, the others get theirs.
    void onlyPlainNamesGetThumbnails()
    {
        Order o;
        for (const char *name : {"a.jpg", "con.jpg"})
            QVERIFY(JpegFixture::write(o.inServer(kPhotos.store) + name, QSize(60, 40)));
        QCOMPARE(PhotoStore(o.options(ImportKind::Photos)).writeMissingThumbnails(), QStringList());
        for (const QString &folder : {kPhotos.thumb2250, kPhotos.thumb1000, kPhotos.thumb200})
            QCOMPARE(files(o.inServer(folder)), QStringList{"a.jpg"});
    }

    // A photo that cannot be decoded stays without its 200-pixel thumbnail:
    // it is named each time, and read once. Written anew, it is read again.
    void undecodablePhotoIsReadOnce()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        Order o;
        const QString photo = o.inServer(kPhotos.store) + "broken.jpg";
        QVERIFY(FileFixture::write(photo, undecodable(4000)));
        for (const QString &folder : {kPhotos.thumb2250, kPhotos.thumb1000})
            QVERIFY(FileFixture::write(o.inServer(folder) + "broken.jpg", undecodable(4000)));
        SimulatedShare::Scope share(o.dir.path());
        {
            Looks looks(photo);
            QCOMPARE(PhotoStore(o.options(ImportKind::Photos)).writeMissingThumbnails(), QStringList{"broken.jpg"});
            QVERIFY(looks.count() > 1);
        }
        {
            // Its size and time, to know it unchanged; it is not opened.
            Looks looks(photo);
            QCOMPARE(PhotoStore(o.options(ImportKind::Photos)).writeMissingThumbnails(), QStringList{"broken.jpg"});
            QVERIFY2(looks.count() <= 1, qPrintable(QString::number(looks.count())));
        }
        QVERIFY(!QFileInfo::exists(o.inServer(kPhotos.thumb200) + "broken.jpg"));

        QVERIFY(JpegFixture::write(photo, QSize(90, 60)));
        QCOMPARE(PhotoStore(o.options(ImportKind::Photos)).writeMissingThumbnails(), QStringList());
        QCOMPARE(QImage(o.inServer(kPhotos.thumb200) + "broken.jpg").size(),
                 PhotoThumbnails::chainSizes(QSize(90, 60)).size200);
    }
};

QTEST_MAIN(TstPhotoStoreThumbnails)
#include "tst_photostorethumbnails.moc"
