#include "jpegfixture.h"
#include "testenv.h"

#include <QImageReader>
#include <QTemporaryDir>
#include <QtTest>

// The shared JPEG fixture must give files that real decoders read, with the
// orientation tag exactly where the byte order and placement put it.
class TestJpegFixture : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { TestEnv::init(); }

    void writesDecodableJpeg_data()
    {
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("placement");
        QTest::addColumn<int>("tagOffset");   // -1: no tag expected
        QTest::newRow("no exif") << 0 << int(JpegFixture::LittleEndian)
                                 << int(JpegFixture::InScanRange) << -1;
        QTest::newRow("le 6") << 6 << int(JpegFixture::LittleEndian)
                              << int(JpegFixture::InScanRange) << 22;
        QTest::newRow("be 8") << 8 << int(JpegFixture::BigEndian)
                              << int(JpegFixture::InScanRange) << 22;
        QTest::newRow("odd offset") << 3 << int(JpegFixture::LittleEndian)
                                    << int(JpegFixture::OddOffset) << 23;
        QTest::newRow("past range") << 6 << int(JpegFixture::BigEndian)
                                    << int(JpegFixture::PastScanRange) << 2114;
    }

    void writesDecodableJpeg()
    {
        QFETCH(int, orientation);
        QFETCH(int, order);
        QFETCH(int, placement);
        QFETCH(int, tagOffset);
        QTemporaryDir dir;
        const QString path = dir.filePath("p.jpg");
        QVERIFY(JpegFixture::write(path, QSize(64, 48), orientation,
                                   JpegFixture::ByteOrder(order),
                                   JpegFixture::TagPlacement(placement)));
        QCOMPARE(JpegFixture::jpegSize(path), QSize(64, 48));

        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        const QByteArray tag = order == JpegFixture::LittleEndian ? QByteArray("\x12\x01", 2)
                                                                 : QByteArray("\x01\x12", 2);
        if (tagOffset < 0) {
            QVERIFY(!bytes.contains("Exif"));
        } else {
            QCOMPARE(bytes.indexOf(tag), tagOffset);
            const int valueAt = tagOffset + (order == JpegFixture::LittleEndian ? 8 : 9);
            QCOMPARE(int(uchar(bytes.at(valueAt))), orientation);
        }

        QImageReader reader(path);
        reader.setAutoTransform(false);
        const QImage image = reader.read();
        QCOMPARE(image.size(), QSize(64, 48));
        QCOMPARE(JpegFixture::quarterColour(image, 0), JpegFixture::Red);
        QCOMPARE(JpegFixture::quarterColour(image, 1), JpegFixture::Blue);
        QCOMPARE(JpegFixture::quarterColour(image, 2), JpegFixture::Green);
        QCOMPARE(JpegFixture::quarterColour(image, 3), JpegFixture::White);
        if (tagOffset >= 0 && placement == JpegFixture::InScanRange) {
            // Qt's own EXIF reader agrees on the tag.
            QImageReader exifReader(path);
            const QImageIOHandler::Transformations t = exifReader.transformation();
            QCOMPARE(t == QImageIOHandler::TransformationNone, orientation == 1);
        }
    }

    void sizeOfNonJpegIsInvalid()
    {
        QTemporaryDir dir;
        QCOMPARE(JpegFixture::jpegSize(dir.filePath("missing.jpg")), QSize());
        QCOMPARE(JpegFixture::jpegSize(QByteArray("GIF89a....")), QSize());
    }
};

QTEST_MAIN(TestJpegFixture)
#include "tst_jpegfixture.moc"
