/*
 * Checks the store that lists the photos of one order folder: filling it from disk, stepping
 * through it, moving photos between the finished folder 成品 and the rejected folder 汰片, and
 * deleting them. Each case gets a temporary order folder and a store on it, and compares the
 * store's lists with the files that are really there. The lists and the disk are separate states,
 * and several cases fill a list by hand to set up a situation or to show which of the two an
 * operation changes. Failures come back to the caller as a list, and a separate helper turns them
 * into message boxes.
 */
#include "appmessagebox.h"
#include "imagedata.h"
#include "imagelistboxes.h"
#include "filefixture.h"
#include "jpegfixture.h"
#include "pathutil.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// addColumn and QFETCH carry their values in a QVariant, which has to know the enumeration. The
// macro must stand at global scope, outside the namespace below.
Q_DECLARE_METATYPE(PHOTOTYPE)

namespace {

QStringList names(const QList<Image> &list)
{
    QStringList n;
    for (const Image &image : list)
        n << image.fileName;
    return n;
}

// The order folder is left unset, which is enough for marks and list entries matched by name; a
// test that asks a record itself for a path sets orderDir first.
Image record(PHOTOTYPE type, const QString &name)
{
    Image image;
    image.type = type;
    image.fileName = name;
    return image;
}

} // namespace

class TestImageData : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir *m_dir = nullptr;
    ImageData *m_data = nullptr;

    // Called without an argument it gives the folder with its trailing slash, the form in which
    // the store receives it.
    QString order(const QString &sub = QString()) const { return m_dir->path() + "/order/" + sub; }

    // A failed QVERIFY returns only from this helper, not from the calling slot, though the test
    // is still marked as failed. Every file is written by the same call whatever its suffix, so
    // c.png differs from the others by name alone.
    void photo(const QString &relative)
    {
        QVERIFY(QDir().mkpath(QFileInfo(order(relative)).path()));
        QVERIFY(JpegFixture::write(order(relative), QSize(16, 16)));
    }

private slots:
    void initTestCase() { TestEnv::init(); }

    // Every case works on a fresh order folder holding
    // 成品/a.jpg, 成品/B.JPG, 成品/c.png, 成品/d.jpg/ (a folder) and 汰片/x.jpg.
    void init()
    {
        m_dir = new QTemporaryDir;
        QVERIFY(m_dir->isValid());
        photo("成品/a.jpg");
        photo("成品/B.JPG");
        photo("成品/c.png");
        photo("汰片/x.jpg");
        QVERIFY(QDir().mkpath(order("成品/d.jpg")));
        m_data = new ImageData(order());
    }

    void cleanup()
    {
        // The store goes first, while its folder still exists; deleting the QTemporaryDir then
        // removes the folder and its contents from the disk.
        delete m_data;
        m_data = nullptr;
        delete m_dir;
    }

    void importImage()
    {
        // Two marks carry the name a.jpg, and the later one wins: the record below has "eyes" and
        // the ellipse, not "first". The mark for b.jpg matches nothing, since the photo is listed
        // as B.jpg, and that record keeps the default rectangle.
        Image mark = record(PHOTO, "a.jpg");
        mark.descr = "first";
        QList<Image> marks{mark};
        mark.descr = "eyes";
        mark.setMarkRect(QRect(10, 20, 30, 40), true);
        marks << mark << record(PHOTO, "b.jpg");   // exact names only
        *m_data = ImageData(order(), marks);
        QCOMPARE(m_data->marks().size(), 3);

        // QtTest fails the case if this message does not come, so the line also checks the count:
        // a.jpg and B.JPG are two, while c.png and the folder named d.jpg are left out.
        QTest::ignoreMessage(QtDebugMsg, "成品 2");
        m_data->importImage(FINE);
        const QList<Image> &fine = m_data->getFineImages();
        // The suffix is folded to lower case and the rest of the name is kept, so B.JPG is listed
        // as B.jpg. The order ignores case; by character code the capital B would come before a.
        QCOMPARE(names(fine), (QStringList{"a.jpg", "B.jpg"}));
        // The marks were made with the type PHOTO. The records take over description and rectangle
        // from them, but their type is that of the folder imported.
        QCOMPARE(fine.at(0).type, FINE);
        QCOMPARE(fine.at(1).type, FINE);
        QCOMPARE(fine.at(0).descr, QString("eyes"));
        QCOMPARE(fine.at(0).markRect, QRect(10, 20, 30, 40));
        QVERIFY(fine.at(0).getIsEllipse());
        QCOMPARE(fine.at(1).markRect, QRect(0, 0, 1, 1));
        QVERIFY(!fine.at(1).getIsEllipse());
        QCOMPARE(m_data->getPhotoCount(), 0);
        QCOMPARE(m_data->getDeletedCount(), 0);
        QCOMPARE(m_data->getCurrentType(), 1);
        QCOMPARE(m_data->currentIndex(), 0);
        QCOMPARE(m_data->getIterator()->fileName, QString("a.jpg"));

        // The folded name still reaches the photo on this case-sensitive disk.
        QCOMPARE(QFileInfo(fine.at(1).getFilePath()).fileName(), QString("B.jpg"));
        QVERIFY(!PathUtil::findExisting(fine.at(1).getFilePath()).isEmpty());

        // The order folder as the back end spells it, in another case.
        *m_data = ImageData(m_dir->path() + "/ORDER/");
        m_data->importImage(FINE);
        QCOMPARE(m_data->getFineCount(), 2);

        // No finished folder: an empty list and no current entry.
        *m_data = ImageData(m_dir->path() + "/none/");
        m_data->importImage(FINE);
        QCOMPARE(m_data->getFineCount(), 0);
        QCOMPARE(m_data->currentIndex(), -1);
        QVERIFY(m_data->getIterator() == m_data->getFineImages().end());
    }

    // Two orders listed at once: each store keeps its own folder and marks,
    // and each record names the photo of its own order.
    void twoOrdersAtOnce()
    {
        const QString other = m_dir->path() + "/other/";
        QVERIFY(QDir().mkpath(other + "成品"));
        QVERIFY(JpegFixture::write(other + "成品/z.jpg", QSize(16, 16)));
        Image mark = record(PHOTO, "z.jpg");
        mark.descr = "other's";
        ImageData second(other, {mark});
        Image ours = record(PHOTO, "a.jpg");
        ours.descr = "ours";
        *m_data = ImageData(order(), {ours});
        // Both stores exist before either imports, and the imports alternate, so a folder or mark
        // list shared between them would show in the results below.
        second.importImage(FINE);
        m_data->importImage(FINE);
        QCOMPARE(names(second.getFineImages()), QStringList{"z.jpg"});
        QCOMPARE(second.getFineImages().first().descr, QString("other's"));
        QCOMPARE(second.getFineImages().first().getFilePath(), other + "成品/z.jpg");
        QCOMPARE(names(m_data->getFineImages()), (QStringList{"a.jpg", "B.jpg"}));
        QCOMPARE(m_data->getFineImages().first().descr, QString("ours"));
        QCOMPARE(m_data->getFineImages().first().getFilePath(), order("成品/a.jpg"));
    }

    void stepping()
    {
        // The list holds a.jpg at 0 and B.jpg at 1, so a step forward from the last entry leads to
        // index 0 and a step back from there to index 1.
        m_data->importImage(FINE);
        QCOMPARE(m_data->toLast()->fileName, QString("B.jpg"));
        QCOMPARE(m_data->stepForward()->fileName, QString("a.jpg"));   // wraps
        QCOMPARE(m_data->stepBack()->fileName, QString("B.jpg"));      // wraps
        QCOMPARE(m_data->stepBack()->fileName, QString("a.jpg"));
        QCOMPARE(m_data->currentIndex(), 0);
        // Index 2 is one past the last entry. The position becomes the end of the list, which
        // currentIndex() reports as -1, so the returned iterator must be compared with end()
        // before it is used.
        QVERIFY(m_data->setIndex(2) == m_data->getFineImages().end());
        QCOMPARE(m_data->currentIndex(), -1);
        QCOMPARE(m_data->toFirst()->fileName, QString("a.jpg"));

        QCOMPARE(m_data->fineAt(1)->fileName, QString("B.jpg"));
        QVERIFY(m_data->fineAt(5) == m_data->getFineImages().end());
        QCOMPARE(m_data->currentIndex(), 0);   // fineAt does not move

        QCOMPARE(m_data->getFineImage("B.jpg").type, FINE);
        // A name not in the list gives a default record, whose type is PHOTO even though the
        // finished photos were searched. The null file name is what tells a caller that nothing
        // was found.
        QCOMPARE(m_data->getFineImage("nope.jpg").type, PHOTO);
        QVERIFY(m_data->getFineImage("nope.jpg").fileName.isNull());

        m_data->setCurrentType(PHOTO);
        QCOMPARE(m_data->currentIndex(), -1);
        // Finding the name also switches the current type back to the finished photos. An unknown
        // name, tried below, leaves both type and position as they were.
        m_data->setIterator("B.jpg");
        QCOMPARE(m_data->getCurrentType(), int(FINE));
        QCOMPARE(m_data->currentIndex(), 1);
        m_data->setIterator("nope.jpg");
        QCOMPARE(m_data->currentIndex(), 1);

        m_data->clear();
        QCOMPARE(m_data->getFineCount(), 0);
        QCOMPARE(m_data->getCurrentType(), int(PHOTO));
        QCOMPARE(m_data->currentIndex(), -1);
    }

    void imagePaths_data()
    {
        QTest::addColumn<PHOTOTYPE>("type");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("thumb");
        QTest::addColumn<QString>("thumb2250");
        QTest::addColumn<QString>("counterpart");
        QTest::newRow("photo") << PHOTO << "照片/p.jpg" << "thumbnail/p.jpg"
                               << "thumbnail2250/p.jpg" << "成品/p.jpg";
        QTest::newRow("fine") << FINE << "成品/p.jpg" << "成品缩略图/p.jpg"
                              << "成品缩略图2250/p.jpg" << "照片/p.jpg";
        // Rejected photos share the thumbnail folders of the finished ones, so a photo keeps its
        // thumbnail path when it moves between the two. They have no counterpart.
        QTest::newRow("deleted") << DELETED << "汰片/p.jpg" << "成品缩略图/p.jpg"
                                 << "成品缩略图2250/p.jpg" << "";
    }

    void imagePaths()
    {
        QFETCH(PHOTOTYPE, type);
        QFETCH(QString, file);
        QFETCH(QString, thumb);
        QFETCH(QString, thumb2250);
        QFETCH(QString, counterpart);
        Image image = record(type, "p.jpg");
        image.orderDir = order();
        QCOMPARE(image.getFilePath(), order(file));
        QCOMPARE(image.getThumbPath(), order(thumb));
        QCOMPARE(image.getThumb2250Path(), order(thumb2250));
        // order() with an empty argument would give the order folder itself, so the missing
        // counterpart is compared with an empty string instead.
        QCOMPARE(image.getCounterpartPath(), counterpart.isEmpty() ? QString() : order(counterpart));
    }

    void imageRecord()
    {
        Image image;
        QCOMPARE(image.type, PHOTO);
        // A new record's description is empty but not null, whereas its file name is null.
        QVERIFY(image.descr.isEmpty() && !image.descr.isNull());
        QVERIFY(image.fileName.isNull());
        // QRect counts both corners as inside, so this rectangle is one pixel wide and high. It
        // equals the QRect(0, 0, 1, 1) that importImage() expects for a photo without a mark.
        QCOMPARE(image.markRect, QRect(QPoint(0, 0), QPoint(0, 0)));
        QCOMPARE(image.getUseCount(), 0);
        // The text names two uses, and the count derived from it is 2.
        image.setUseInfo("用于相册，用于台历");
        QCOMPARE(image.getUseCount(), 2);
        QCOMPARE(image.getUseInfo(), QString("用于相册，用于台历"));
    }

    void moveBetweenFineAndDeleted()
    {
        m_data->importImage(FINE);
        const QByteArray bytes = FileFixture::read(order("成品/B.JPG"));
        // The returned list holds the names that were really moved. An unknown name is left out of
        // it and does not stop the others, as the call with both names shows.
        QCOMPARE(m_data->moveToDeleted({"zz.jpg"}), QStringList());
        QCOMPARE(m_data->getFineCount(), 2);

        QCOMPARE(m_data->moveToDeleted({"B.jpg", "zz.jpg"}), QStringList{"B.jpg"});
        QCOMPARE(names(m_data->getFineImages()), QStringList{"a.jpg"});
        QVERIFY(!QFile::exists(order("成品/B.JPG")));
        // The photo is asked for by its folded name and found on disk as B.JPG, and the moved file
        // takes the folded name B.jpg. The bytes are unchanged.
        QCOMPARE(FileFixture::read(order("汰片/B.jpg")), bytes);
        QCOMPARE(m_data->getDeletedCount(), 0);   // not added to the rejected list

        // The move above did not list the photo as rejected, so the entry is added by hand:
        // moveToFine() is to find it there and take it out again.
        m_data->getDeletedImages() << record(DELETED, "B.jpg");
        QCOMPARE(m_data->moveToFine({"B.jpg"}), QStringList{"B.jpg"});
        QCOMPARE(m_data->getDeletedCount(), 0);
        QCOMPARE(FileFixture::read(order("成品/B.jpg")), bytes);
        QVERIFY(!QFile::exists(order("汰片/B.jpg")));
    }

    // A copy that fails keeps the photo where it was (and in the list), and
    // a target that was not written by the move is left alone.
    void failedMoveKeepsPhoto()
    {
        m_data->importImage(FINE);
        const QByteArray bytes = FileFixture::read(order("成品/a.jpg"));
        // With the target folder gone the copy has nowhere to go. The move does not create the
        // folder; it reports a failure and leaves the original in place.
        QVERIFY(QDir(order("汰片")).removeRecursively());
        AppMessageBox::clearCalls();
        QList<ImageData::Failure> failures;
        QCOMPARE(m_data->moveToDeleted({"a.jpg"}, &failures), QStringList());
        QVERIFY(AppMessageBox::calls().isEmpty());  // the store shows nothing; its caller does
        ImageListBoxes::show(failures);
        QCOMPARE(AppMessageBox::lastCall().title, QStringLiteral("警告"));
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("成品a.jpg移至汰片失败"));
        QCOMPARE(FileFixture::read(order("成品/a.jpg")), bytes);
        QCOMPARE(m_data->getFineCount(), 2);

        // The rejected record's file is gone: nothing to move, nothing lost.
        QVERIFY(QDir().mkpath(order("汰片")));
        m_data->getDeletedImages() << record(DELETED, "gone.jpg");
        // Emptied so that show() receives only the failure of the next move.
        failures.clear();
        QCOMPARE(m_data->moveToFine({"gone.jpg"}, &failures), QStringList());
        ImageListBoxes::show(failures);
        QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("汰片gone.jpg移至成品失败"));
        QCOMPARE(m_data->getDeletedCount(), 1);
    }

    void deleteImage()
    {
        photo("照片/p1.jpg");
        photo("照片/P2.JPG");
        m_data->getPhotoImages() << record(PHOTO, "p1.jpg") << record(PHOTO, "p2.jpg")
                                 << record(PHOTO, "p3.jpg");
        QList<ImageData::Failure> failures;
        // P2.JPG on disk is reached although its name is given in another case. p3.jpg has an
        // entry but no file, which counts as deleted: the entry goes and no failure is reported.
        m_data->deleteImage({"P2.jpg", "p2.jpg", "p3.jpg"}, &failures);
        QCOMPARE(names(m_data->getPhotoImages()), QStringList{"p1.jpg"});
        QVERIFY(!QFile::exists(order("照片/P2.JPG")));
        QVERIFY(QFile::exists(order("照片/p1.jpg")));
        QVERIFY(failures.isEmpty());

        // A photo whose file stays (its folder is read-only) keeps its entry
        // and is reported to the caller, who words the box.
        QVERIFY(QFile::setPermissions(order("照片"), QFile::ReadOwner | QFile::ExeOwner));
        m_data->deleteImage({"p1.jpg"}, &failures);
        // Write permission is given back before the checks, since a failing check returns at once
        // and the temporary folder could then not be emptied.
        QFile::setPermissions(order("照片"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (QFile::exists(order("照片/p1.jpg"))) {  // not when the tests run with rights to everything
            QCOMPARE(failures.size(), 1);
            QCOMPARE(ImageListBoxes::text(failures.first()), QStringLiteral("照片p1.jpg删除失败，请重试"));
            QCOMPARE(names(m_data->getPhotoImages()), QStringList{"p1.jpg"});
        }
    }

    void clearDeleted()
    {
        // The file x.jpg comes from init() and this entry is added by hand, so both have to go:
        // the list ends at 0 and the folder stays, but empty.
        m_data->getDeletedImages() << record(DELETED, "x.jpg");
        m_data->clearDeleted();
        QCOMPARE(m_data->getDeletedCount(), 0);
        QVERIFY(QFileInfo(order("汰片")).isDir());
        QCOMPARE(QDir(order("汰片")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries),
                 QStringList());
        QVERIFY(QFile::exists(order("成品/a.jpg")));
    }

    void getFineAndDeletedImage()
    {
        Image mark = record(PHOTO, "B.JPG");
        mark.setMarkRect(QRect(1, 2, 3, 4), false);
        *m_data = ImageData(order(), {mark});
        // The count covers both folders: two finished photos and one rejected make 3.
        QTest::ignoreMessage(QtDebugMsg, "导入成品和汰片 3");
        const QList<Image> all = m_data->getFineAndDeletedImage();
        // The finished photos come first, then the rejected ones. Names stay as on disk, so the
        // mark for B.JPG matches exactly here.
        QCOMPARE(names(all), (QStringList{"a.jpg", "B.JPG", "x.jpg"}));   // no folding here
        QCOMPARE(all.at(1).type, FINE);
        QCOMPARE(all.at(1).markRect, QRect(1, 2, 3, 4));
        QCOMPARE(all.at(2).type, DELETED);
        // The result is a list of its own; the store's list of finished photos has not been filled
        // by the call.
        QCOMPARE(m_data->getFineCount(), 0);
    }
};

QTEST_MAIN(TestImageData)
#include "tst_imagedata.moc"
