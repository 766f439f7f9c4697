/*
 * Checks the static functions of ImageOperation against small images and temporary files: reading
 * a JPEG's orientation, turning photos with jpegtran or in memory, drawing thumbnails and marks,
 * and composing a label. Slots with a matching _data slot run once per row, with columns and
 * fetches tied together by name. Fixtures write the input photos, and results are judged by size,
 * quarter colours or bounding boxes of pixels. The jpegtran lookup is state shared by the whole
 * process: tests replace it through setJpegtranLookup() and cleanup() resets it after each run.
 * Expected debug messages are announced before the call that logs them, since an announced message
 * that never comes fails the test.
 */
#include "imageoperation.h"
#include "filefixture.h"
#include "jpegfixture.h"
#include "simulatedshare.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using JpegFixture::Blue;
using JpegFixture::Green;
using JpegFixture::Red;
using JpegFixture::White;

// Lets QList<JpegFixture::Colour> travel through QVariant, which addColumn and QFETCH need. The
// macro has to stand outside any namespace, before the first use of the type in a column.
Q_DECLARE_METATYPE(JpegFixture::Colour)

namespace {

// How the rotation tests provide jpegtran.
enum ToolMode { RealTool, NoTool, FailingTool, UnstartableTool };

// Quarters come in reading order: top left, top right, bottom left, bottom right. The unturned
// pattern gives Red, Blue, Green, White, and every expected list in the tests uses this order.
QList<JpegFixture::Colour> quarters(const QImage &image)
{
    QList<JpegFixture::Colour> q;
    for (int i = 0; i < 4; ++i)
        q << JpegFixture::quarterColour(image, i);
    return q;
}

// Matches the ending that losslessRotateJpeg() adds to the target's name for its temporary output.
// If that ending changes there, this filter finds nothing and the checks for an empty list pass
// without testing anything.
QStringList leftovers(const QString &dir)
{
    return FileFixture::tree(dir).filter(QStringLiteral(".rotz.jpg"));
}

// The bounding box of the pixels of one exact colour.
QRect boxOf(const QImage &image, QRgb colour)
{
    // Uniting a null rectangle with a pixel gives just that pixel, so the box needs no starting
    // value. It stays null, and so empty, when no pixel matches. The masks drop the alpha byte, so
    // only red, green and blue are compared.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The bounding box of the dark (text) pixels inside a band of the label.
QRect darkBox(const QImage &image, const QRect &band)
{
    // Pure red has a grey value of 87 and counts as dark here as well, so a test that must tell
    // red from black also needs boxOf(). The band has to lie inside the image, as each of its
    // pixels is read unchecked.
    QRect box;
    for (int y = band.top(); y <= band.bottom(); ++y)
        for (int x = band.left(); x <= band.right(); ++x)
            if (qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

// Only the private slots are run as tests. initTestCase() runs once before them, while cleanup()
// runs after every test function and after every data row.
class TestImageOperation : public QObject
{
    Q_OBJECT

private:
    // Lives as long as the suite and holds the two fake tools and the getDirection photos. Tests
    // that check for leftover files use a directory of their own instead.
    QTemporaryDir m_tmp;
    // Both tool paths are set in initTestCase() and only read afterwards, by useTool() and
    // findJpegtran().
    QString m_failingTool;
    QString m_unstartableTool;

    // Selects what the next rotation finds as jpegtran. The lambdas capture a copy of the path, so
    // the installed lookup stays valid after this method returns and does not depend on the test
    // object.
    void useTool(ToolMode mode)
    {
        switch (mode) {
        case RealTool:
            // A null lookup hands the search back to ImageOperation itself, so a test in this mode
            // must first ask findJpegtran() whether a tool is installed.
            ImageOperation::setJpegtranLookup(nullptr);
            break;
        case NoTool:
            ImageOperation::setJpegtranLookup([] { return QString(); });
            break;
        case FailingTool: {
            const QString tool = m_failingTool;
            ImageOperation::setJpegtranLookup([tool] { return tool; });
            break;
        }
        case UnstartableTool: {
            const QString tool = m_unstartableTool;
            ImageOperation::setJpegtranLookup([tool] { return tool; });
            break;
        }
        }
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_tmp.isValid());
        // A stand-in that writes half an output file, complains and fails.
        m_failingTool = m_tmp.filePath("failing/jpegtran");
        // The script takes its sixth argument as the output path, so it depends on the order in
        // which losslessRotateJpeg() passes arguments. With another order the partial file would
        // land elsewhere and the leftover checks would prove nothing. The exit code 3 and the text
        // on stderr reappear in the message that saveRotatedOriginal() expects.
        QVERIFY(FileFixture::write(m_failingTool, "#!/bin/sh\necho partial > \"$6\"\n"
                                                  "echo 'corrupt input' >&2\nexit 3\n"));
        // Without the execute permission this tool could not start, and the FailingTool rows would
        // take the path meant for UnstartableTool.
        QFile::setPermissions(m_failingTool, QFileDevice::ReadOwner | QFileDevice::WriteOwner
                              | QFileDevice::ExeOwner);
        // A file that is no program at all.
        m_unstartableTool = m_tmp.filePath("failing/notaprogram");
        QVERIFY(FileFixture::write(m_unstartableTool, "text"));
    }

    // Runs even when a test has failed or skipped halfway. That matters for losslessRotateJpeg(),
    // whose counting lookup refers to a local variable and must not be called once that function
    // has returned.
    void cleanup() { ImageOperation::setJpegtranLookup(nullptr); }

    void getDirection_data()
    {
        // The enum values travel as int, so they need no metatype of their own; getDirection()
        // casts them back.
        QTest::addColumn<int>("orientation");
        QTest::addColumn<int>("order");
        QTest::addColumn<int>("placement");
        QTest::addColumn<int>("expected");
        using namespace JpegFixture;
        for (int o : {1, 3, 6, 8}) {
            QTest::addRow("little-endian %d", o) << o << int(LittleEndian) << int(InScanRange) << o;
            QTest::addRow("big-endian %d", o) << o << int(BigEndian) << int(InScanRange) << o;
        }
        QTest::newRow("mirrored 5 is read") << 5 << int(BigEndian) << int(InScanRange) << 5;
        QTest::newRow("value 0x0A reads 0") << 10 << int(LittleEndian) << int(InScanRange) << 0;
        QTest::newRow("value 0x10 reads 10") << 16 << int(BigEndian) << int(InScanRange) << 10;
        // The answer is 1 when no tag is found, so these rows store 6 or 8. With a stored 1, a
        // found tag and a missed one would look the same.
        QTest::newRow("odd offset not found") << 6 << int(LittleEndian) << int(OddOffset) << 1;
        QTest::newRow("past scanned range") << 6 << int(LittleEndian) << int(PastScanRange) << 1;
        QTest::newRow("past scanned range BE") << 8 << int(BigEndian) << int(PastScanRange) << 1;
    }

    void getDirection()
    {
        QFETCH(int, orientation);
        QFETCH(int, order);
        QFETCH(int, placement);
        QFETCH(int, expected);
        const QString path = m_tmp.filePath(QStringLiteral("dir-%1.jpg").arg(QTest::currentDataTag()));
        QVERIFY(JpegFixture::write(path, QSize(32, 16), orientation, JpegFixture::ByteOrder(order),
                                   JpegFixture::TagPlacement(placement)));
        // A row that stores another value but expects 1 is one where the tag is missed, and that
        // is logged. A stored 1 that is found logs nothing, so announcing the message there would
        // fail the row.
        if (expected == 1 && orientation != 1)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^没找到方向 \".*dir-"));
        QCOMPARE(ImageOperation::getDirection(path), expected);
    }

    void getDirectionWithoutTag()
    {
        const QString noExif = m_tmp.filePath("noexif.jpg");
        QVERIFY(JpegFixture::writeWithoutExif(noExif, QSize(64, 64)));
        QTest::ignoreMessage(QtDebugMsg, QString("没找到方向 \"%1\"").arg(noExif).toUtf8().constData());
        QCOMPARE(ImageOperation::getDirection(noExif), 1);

        const QString missing = m_tmp.filePath("missing.jpg");
        QTest::ignoreMessage(QtDebugMsg, QString("文件不存在 \"%1\"").arg(missing).toUtf8().constData());
        QCOMPARE(ImageOperation::getDirection(missing), 1);

        // A tag in the last bytes of a short file, its value cut off.
        const QString cut = m_tmp.filePath("cut.bin");
        // The explicit length is needed because the literal contains zero bytes; without it the
        // array would end at the first one and be empty.
        QVERIFY(FileFixture::write(cut, QByteArray("\x00\x00\x12\x01\x03\x00", 6)));
        // The tag is found but has no value, which gives 0, unlike the 1 returned when there is no
        // tag at all.
        QCOMPARE(ImageOperation::getDirection(cut), 0);
    }

    void rotateImage_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<JpegFixture::Colour>>("expected");
        // The source is Red, Blue over Green, White. A clockwise turn brings the bottom-left Green
        // to the top left and the top-left Red to the top right, and 400 x 300 becomes 300 x 400.
        QTest::newRow("6 quarter turn clockwise") << 6 << QSize(300, 400)
                                                  << QList<JpegFixture::Colour>{Green, Red, White, Blue};
        QTest::newRow("8 quarter turn counter-clockwise") << 8 << QSize(300, 400)
                                                          << QList<JpegFixture::Colour>{Blue, White, Red, Green};
        QTest::newRow("3 half turn") << 3 << QSize(400, 300)
                                     << QList<JpegFixture::Colour>{White, Green, Blue, Red};
        QTest::newRow("2 unchanged") << 2 << QSize(400, 300)
                                     << QList<JpegFixture::Colour>{Red, Blue, Green, White};
        QTest::newRow("1 unchanged") << 1 << QSize(400, 300)
                                     << QList<JpegFixture::Colour>{Red, Blue, Green, White};
    }

    void rotateImage()
    {
        QFETCH(int, direction);
        QFETCH(QSize, size);
        QFETCH(QList<JpegFixture::Colour>, expected);
        // Width and height differ, so a quarter turn shows in the size as well as in the colours.
        // The QImage and QPixmap overloads must agree on both.
        const QImage source = JpegFixture::pattern(QSize(400, 300));
        const QImage turned = ImageOperation::rotateImage(source, direction);
        QCOMPARE(turned.size(), size);
        QCOMPARE(quarters(turned), expected);
        const QPixmap pixmap = ImageOperation::rotateImage(QPixmap::fromImage(source), direction);
        QCOMPARE(pixmap.size(), size);
        QCOMPARE(quarters(pixmap.toImage()), expected);
    }

    void saveRotatedOriginal_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("direction");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<JpegFixture::Colour>>("expected");
        const QList<JpegFixture::Colour> six{Green, Red, White, Blue};
        const QList<JpegFixture::Colour> eight{Blue, White, Red, Green};
        const QList<JpegFixture::Colour> three{White, Green, Blue, Red};
        const struct { const char *name; ToolMode mode; } modes[] = {
            {"jpegtran", RealTool}, {"no tool", NoTool},
            {"tool fails", FailingTool}, {"tool cannot start", UnstartableTool}};
        // Four ways to provide the tool times three directions give twelve rows. The expected size
        // and colours do not depend on the mode: a missing or broken tool may change how the photo
        // is turned, but not the result.
        for (const auto &m : modes) {
            QTest::addRow("%s, 6", m.name) << int(m.mode) << 6 << QSize(48, 64) << six;
            QTest::addRow("%s, 8", m.name) << int(m.mode) << 8 << QSize(48, 64) << eight;
            QTest::addRow("%s, 3", m.name) << int(m.mode) << 3 << QSize(64, 48) << three;
        }
        // Mirrored values are not turned: the photo is written as it is.
        QTest::newRow("jpegtran, mirrored 2") << int(RealTool) << 2 << QSize(64, 48)
                                              << QList<JpegFixture::Colour>{Red, Blue, Green, White};
    }

    // The upright photo lands identical in every target, `out` holds it, and
    // no temporary file is left, whichever way it was turned.
    void saveRotatedOriginal()
    {
        QFETCH(int, mode);
        QFETCH(int, direction);
        QFETCH(QSize, size);
        QFETCH(QList<JpegFixture::Colour>, expected);
        // The lookup is still the default one here, because cleanup() reset it after the previous
        // row. The other modes bring their own tool or none, so they run on machines without
        // jpegtran too.
        if (mode == RealTool && ImageOperation::findJpegtran().isEmpty())
            QSKIP("jpegtran is not installed");
        useTool(ToolMode(mode));

        QTemporaryDir dir;
        const QString src = dir.filePath("src.jpg");
        // 64 and 48 are both multiples of 16, so there are no partial edge blocks and jpegtran can
        // turn the photo in every direction used. oddSizedPhotoKeepsItsEdges() covers the other
        // sizes.
        QVERIFY(JpegFixture::write(src, QSize(64, 48), direction));
        // Kept to prove below that turning leaves the source file untouched, byte for byte.
        const QByteArray original = FileFixture::read(src);
        QVERIFY(QDir(dir.path()).mkpath("server/照片"));
        QVERIFY(QDir(dir.path()).mkpath("backup/照片"));
        const QString a = dir.filePath("server/照片/src.jpg");
        const QString b = dir.filePath("backup/照片/src.jpg");
        // A stale target is replaced.
        QVERIFY(FileFixture::write(b, "old"));

        // Each way of lacking a working tool logs its own reason first; the message about the way
        // finally taken follows below.
        if (mode == NoTool)
            QTest::ignoreMessage(QtDebugMsg, "未找到 jpegtran，无法无损旋转");
        else if (mode == FailingTool)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^jpegtran 执行失败 3 \"corrupt input"));
        else if (mode == UnstartableTool)
            QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^jpegtran 启动失败 \""));
        // Direction 2 takes the fallback even with a working tool, because losslessRotateJpeg()
        // refuses it. No tool failure is logged then, only the fallback.
        if (mode != RealTool || direction == 2)
            QTest::ignoreMessage(QtDebugMsg, "原图回退 QImage FastTransformation 旋转 true");
        else
            QTest::ignoreMessage(QtDebugMsg, "原图无损旋转成功");

        QImage out;
        QVERIFY(ImageOperation::saveRotatedOriginal(src, {a, b}, direction, &out));
        QCOMPARE(FileFixture::read(src), original);
        QCOMPARE(JpegFixture::jpegSize(a), size);
        QCOMPARE(FileFixture::read(a), FileFixture::read(b));
        // loadImageFile() ignores the orientation tag, so the colours show how the pixels are
        // really stored and not how a viewer would turn them.
        const QImage written = ImageOperation::loadImageFile(a);
        QCOMPARE(quarters(written), expected);
        QCOMPARE(out.size(), size);
        QCOMPARE(quarters(out), expected);
        // The upright file carries no orientation any more.
        QCOMPARE(ImageOperation::getDirection(a), 1);
        QCOMPARE(leftovers(dir.path()), QStringList());
    }

    // A photo turned in memory (no jpegtran) whose write the share refuses
    // at its flush to the disk or at its close is no turned photo: the call
    // says so, nothing stands under the target's name and no temporary is
    // left (the store then keeps the photo as shot, or names it).
    void refusedTurnedPhotoIsNotWritten_data()
    {
        QTest::addColumn<bool>("atFlush");
        QTest::newRow("flush refused") << true;
        QTest::newRow("close refused") << false;
    }
    void refusedTurnedPhotoIsNotWritten()
    {
        QFETCH(bool, atFlush);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        // Without a tool the photo is turned and written by this process, so the refused flush or
        // close hits that write.
        useTool(NoTool);
        QTemporaryDir dir;
        const QString src = dir.filePath("src.jpg");
        QVERIFY(JpegFixture::write(src, QSize(64, 48), 6));
        QVERIFY(QDir(dir.path()).mkpath("server/照片"));
        const QString target = dir.filePath("server/照片/src.jpg");
        // Declared outside the block so that it outlives the simulated faults. It starts as true,
        // the value the check rejects, so only the call's own answer can pass.
        bool turned = true;
        {
            // The inner block ends the fault scope before the checks, so the directory is listed
            // once the faults are over.
            SimulatedShare::Scope faults{QString()};
            if (atFlush)
                SimulatedShare::failFlush(dir.filePath("server/照片"));
            else
                SimulatedShare::failClose(dir.filePath("server/照片"));
            turned = ImageOperation::saveRotatedOriginal(src, {target}, 6);
        }
        QVERIFY2(!turned, "a photo the share refused was taken for turned");
        // Hidden files are listed too, so a temporary with a leading dot would not go unnoticed.
        QCOMPARE(QDir(dir.filePath("server/照片")).entryList(QDir::Files | QDir::Hidden), QStringList());
    }

    void saveRotatedOriginalRefuses()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath("src.jpg");
        QVERIFY(JpegFixture::write(src, QSize(32, 32), 6));
        const QString target = dir.filePath("t.jpg");
        QImage out;
        // No target and direction 1 are both refused, although a tool may be present. Direction 1
        // differs from the mirrored 2, which saveRotatedOriginal() does write, unturned. In each
        // refusal `out` must stay null.
        QVERIFY(!ImageOperation::saveRotatedOriginal(src, {}, 6, &out));
        QVERIFY(!ImageOperation::saveRotatedOriginal(src, {target}, 1, &out));
        QVERIFY(out.isNull());
        QVERIFY(!QFile::exists(target));

        // Neither way can read a missing photo.
        useTool(NoTool);
        QVERIFY(!ImageOperation::saveRotatedOriginal(dir.filePath("gone.jpg"), {target}, 6, &out));
        QVERIFY(!QFile::exists(target));
        QVERIFY(out.isNull());
    }

    void losslessRotateJpeg()
    {
        QTemporaryDir dir;
        const QString src = dir.filePath("src.jpg");
        QVERIFY(JpegFixture::write(src, QSize(32, 16), 6));
        const QString dst = dir.filePath("dst.jpg");
        // Known old content shows whether a refused or failed turn has touched the target.
        QVERIFY(FileFixture::write(dst, "previous"));

        // Direction 1 is nothing to do: the tool is not even looked up.
        int lookups = 0;
        // Counts how often the tool is looked up: not at all for direction 1, exactly once for
        // direction 6. The lambda refers to the local counter, so it has to be replaced before
        // this function ends.
        ImageOperation::setJpegtranLookup([&lookups] { ++lookups; return QString(); });
        QVERIFY(!ImageOperation::losslessRotateJpeg(src, dst, 1));
        QCOMPARE(lookups, 0);
        QTest::ignoreMessage(QtDebugMsg, "未找到 jpegtran，无法无损旋转");
        QVERIFY(!ImageOperation::losslessRotateJpeg(src, dst, 6));
        QCOMPARE(lookups, 1);

        // Failures leave the target as it was and no temporary output.
        useTool(FailingTool);
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^jpegtran 执行失败"));
        QVERIFY(!ImageOperation::losslessRotateJpeg(src, dst, 8));
        QCOMPARE(FileFixture::read(dst), QByteArray("previous"));
        QCOMPARE(leftovers(dir.path()), QStringList());

        useTool(RealTool);
        if (ImageOperation::findJpegtran().isEmpty())
            QSKIP("jpegtran is not installed");
        // Mirrored values are refused even with a working tool, and the target keeps its old
        // content.
        QVERIFY(!ImageOperation::losslessRotateJpeg(src, dst, 2));
        QCOMPARE(FileFixture::read(dst), QByteArray("previous"));
        // A temporary output left by an earlier crash is replaced.
        QVERIFY(FileFixture::write(dst + ".rotz.jpg", "junk"));
        QVERIFY(ImageOperation::losslessRotateJpeg(src, dst, 6));
        // The quarter turn swaps the sides, so 32 x 16 becomes 16 x 32.
        QCOMPARE(JpegFixture::jpegSize(dst), QSize(16, 32));
        QCOMPARE(leftovers(dir.path()), QStringList());
    }

    // jpegtran leaves partial edge blocks untransformed; photos whose size
    // would show that are turned in memory, the others still losslessly.
    void oddSizedPhotoKeepsItsEdges_data()
    {
        QTest::addColumn<int>("direction");
        QTest::addColumn<bool>("lossless");
        QTest::addColumn<QList<JpegFixture::Colour>>("expected");
        // The photo is 96 x 72, and 72 is four rows of 16 plus 8 pixels. Direction 6 moves that
        // partial bottom row to the left edge and direction 3 moves it to the top, so both need
        // the turn in memory. Direction 8 moves it to the right edge, where a partial block may
        // stay, and the edge that becomes the top has whole columns.
        QTest::newRow("6, partial bottom row") << 6 << false
                                               << QList<JpegFixture::Colour>{Green, Red, White, Blue};
        QTest::newRow("3, partial bottom row") << 3 << false
                                               << QList<JpegFixture::Colour>{White, Green, Blue, Red};
        QTest::newRow("8, full columns") << 8 << true
                                         << QList<JpegFixture::Colour>{Blue, White, Red, Green};
    }

    void oddSizedPhotoKeepsItsEdges()
    {
        QFETCH(int, direction);
        QFETCH(bool, lossless);
        QFETCH(QList<JpegFixture::Colour>, expected);
        if (ImageOperation::findJpegtran().isEmpty())
            QSKIP("jpegtran is not installed");
        QTemporaryDir dir;
        const QString src = dir.filePath("src.jpg");
        // 96 wide: whole 16-pixel columns; 72 high: a partial last row.
        QVERIFY(JpegFixture::write(src, QSize(96, 72), direction));
        // Asks losslessRotateJpeg() directly, because saveRotatedOriginal() returns true whichever
        // way it took. The probe file does not disturb the last check, which looks only for
        // temporary names.
        QCOMPARE(ImageOperation::losslessRotateJpeg(src, dir.filePath("probe.jpg"), direction),
                 lossless);
        const QString a = dir.filePath("a.jpg");
        QImage out;
        QVERIFY(ImageOperation::saveRotatedOriginal(src, {a}, direction, &out));
        QCOMPARE(quarters(out), expected);
        // The quarters right at the edges hold the right colours too.
        const int w = out.width(), h = out.height();
        // One point near the left or right edge for each quarter, in the order of quarters(). For
        // a 72 x 96 result they are (1, 24), (70, 24), (1, 72) and (70, 72).
        const QPoint edges[4] = {{1, h / 4}, {w - 2, h / 4}, {1, h * 3 / 4}, {w - 2, h * 3 / 4}};
        for (int q = 0; q < 4; ++q) {
            // A strip 2 wide and 8 high around the point; at (70, 24) it covers x 69 to 70 and y
            // 20 to 27. It should hold a single colour, so after enlarging it any quarter would
            // do, and quarter 0 is read.
            const QImage strip = out.copy(QRect(edges[q] - QPoint(1, 4), QSize(2, 8)));
            QCOMPARE(JpegFixture::quarterColour(strip.scaled(8, 16), 0), expected.at(q));
        }
        QCOMPARE(leftovers(dir.path()), QStringList());
    }

    void findJpegtran()
    {
        const QString appDir = QCoreApplication::applicationDirPath();
        for (const QString &fixed : {appDir + "/jpegtran", appDir + "/jpegtran.exe",
                                     appDir + "/tools/jpegtran", appDir + "/tools/jpegtran.exe",
                                     QStringLiteral("/usr/local/bin/jpegtran"),
                                     QStringLiteral("/opt/homebrew/bin/jpegtran")}) {
            // A tool in one of these places would be found whatever PATH says, so neither result
            // below could be controlled.
            if (QFileInfo::exists(fixed))
                QSKIP("a jpegtran in a fixed place comes before the search path");
        }
        // PATH belongs to the whole process. Both results are stored first and checked only after
        // it is restored, because a failing check returns at once and would leave later tests with
        // the changed value.
        const QByteArray savedPath = qgetenv("PATH");
        QTemporaryDir dir;
        qputenv("PATH", dir.path().toLocal8Bit());
        const QString none = ImageOperation::findJpegtran();
        // QFile::copy keeps the permissions, so the copy is executable like the script it comes
        // from.
        QFile::copy(m_failingTool, dir.filePath("jpegtran"));
        const QString found = ImageOperation::findJpegtran();
        qputenv("PATH", savedPath);
        QVERIFY(none.isNull());
        QCOMPARE(found, dir.filePath("jpegtran"));
    }

    void loadImageFile()
    {
        QTemporaryDir dir;
        // Decoded by content despite the suffix, and not turned by its EXIF.
        const QString misnamed = dir.filePath("photo.png");
        QVERIFY(JpegFixture::write(misnamed, QSize(64, 48), 6));
        const QImage image = ImageOperation::loadImageFile(misnamed);
        // The photo is tagged 6, so applying the tag would have given 48 x 64.
        QCOMPARE(image.size(), QSize(64, 48));
        QCOMPARE(quarters(image), (QList<JpegFixture::Colour>{Red, Blue, Green, White}));
        QVERIFY(ImageOperation::loadImageFile(dir.filePath("missing.jpg")).isNull());
        QVERIFY(FileFixture::write(dir.filePath("junk.jpg"), "not an image"));
        QVERIFY(ImageOperation::loadImageFile(dir.filePath("junk.jpg")).isNull());
    }

    void getSquareImage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("placed");
        // The photo is fitted inside a one-pixel frame: side 200 leaves 198, so 200 x 100 becomes
        // 198 x 99. Its top is (200 - 99) / 2 = 50, rounded down. Portrait is the same with the
        // axes swapped.
        QTest::newRow("landscape") << QSize(200, 100) << QRect(1, 50, 198, 99);
        QTest::newRow("portrait") << QSize(100, 200) << QRect(50, 1, 99, 198);
        QTest::newRow("square") << QSize(50, 50) << QRect(1, 1, 48, 48);
    }

    void getSquareImage()
    {
        QFETCH(QSize, size);
        QFETCH(QRect, placed);
        QImage red(size, QImage::Format_RGB32);
        red.fill(Qt::red);
        const QImage square = ImageOperation::getSquareImage(red);
        const int side = qMax(size.width(), size.height());
        QCOMPARE(square.size(), QSize(side, side));
        QCOMPARE(boxOf(square, qRgb(255, 0, 0)), placed);
        // Grey frame on the edges, white elsewhere.
        QCOMPARE(QColor(square.pixel(0, side / 3)), QColor(Qt::gray));
        QCOMPARE(QColor(square.pixel(side - 1, side / 3)), QColor(Qt::gray));
        QCOMPARE(QColor(square.pixel(side / 3, side - 1)), QColor(Qt::gray));
        // Only the landscape row has a margin above the photo; there (100, 49) is checked, the
        // pixel just over it. In the other rows the photo starts right under the frame.
        if (placed.top() > 2)
            QCOMPARE(QColor(square.pixel(side / 2, placed.top() - 1)), QColor(Qt::white));
        QVERIFY(ImageOperation::getSquareImage(QImage()).isNull());
    }

    void scaleMarkRect_data()
    {
        QTest::addColumn<QSize>("scaled");
        QTest::addColumn<QSize>("source");
        QTest::addColumn<QRect>("mark");
        QTest::addColumn<QRect>("expected");
        // Results are cut off, not rounded: at factor 0.5, 101 gives 50, 201 gives 100 and 99
        // gives 49. In the next row 30 x 0.333 = 9.99 gives 9.
        QTest::newRow("half") << QSize(500, 250) << QSize(1000, 500) << QRect(100, 101, 201, 99)
                              << QRect(50, 50, 100, 49);
        QTest::newRow("thirds truncate") << QSize(333, 333) << QSize(1000, 1000)
                                         << QRect(10, 20, 30, 40) << QRect(3, 6, 9, 13);
        // An empty source offers no size to divide by, so the result is a null rectangle.
        QTest::newRow("empty source") << QSize(0, 0) << QSize(0, 0) << QRect(1, 2, 3, 4) << QRect();
    }

    void scaleMarkRect()
    {
        QFETCH(QSize, scaled);
        QFETCH(QSize, source);
        QFETCH(QRect, mark);
        QFETCH(QRect, expected);
        // Only the sizes of the two images count, so their pixels are left uninitialised.
        const QImage s = scaled.isEmpty() ? QImage() : QImage(scaled, QImage::Format_RGB32);
        const QImage o = source.isEmpty() ? QImage() : QImage(source, QImage::Format_RGB32);
        QCOMPARE(ImageOperation::scaleMarkRect(s, o, mark), expected);
    }

    void markedThumbAndBadge()
    {
        const QRgb markColour = qRgb(32, 45, 98);
        QImage base(1000, 500, QImage::Format_RGB32);
        base.fill(Qt::white);
        // Rectangle mark: scaled to 500 x 250, mark (50, 50, 100, 50), then
        // squared (498 x 249 at 1, 125).
        const QImage thumb = ImageOperation::getMarkedThumb(base, QRect(100, 100, 200, 100), 500,
                                                            false, 0);
        QCOMPARE(thumb.size(), QSize(500, 500));
        // Squaring shrinks by 498 / 500 and shifts by (1, 125), so the mark's left edge lands near
        // 50 x 0.996 + 1 = 50.8 and its top near 174.8. The tolerance of 2 leaves room for line
        // width and rounding.
        const QRect box = boxOf(thumb, markColour);
        QVERIFY2(qAbs(box.left() - 50) <= 2 && qAbs(box.top() - 175) <= 2
                     && qAbs(box.right() - 150) <= 2 && qAbs(box.bottom() - 225) <= 2,
                 qPrintable(QString("mark at %1,%2 %3x%4").arg(box.x()).arg(box.y())
                                .arg(box.width()).arg(box.height())));
        // Outline only: the middle stays white.
        QCOMPARE(QColor(thumb.pixel(box.center())), QColor(Qt::white));

        // Ellipse: nothing on the rectangle's corners.
        const QImage ellipse = ImageOperation::drawMark(base, QRect(100, 100, 200, 100), true);
        QVERIFY((ellipse.pixel(100, 100) & 0xFFFFFF) != (markColour & 0xFFFFFF));
        // The middle of the mark's top side, x 100 + 200 / 2, is where the ellipse touches its
        // rectangle.
        QCOMPARE(ellipse.pixel(200, 100) & 0xFFFFFF, markColour & 0xFFFFFF);

        // Badge in the bottom-left corner, 22 x 18.
        QImage plain(100, 100, QImage::Format_RGB32);
        plain.fill(Qt::white);
        // Number 0 means no badge, and the image comes back unchanged.
        QCOMPARE(ImageOperation::drawNumberBadge(plain, 0), plain);
        const QImage badge = ImageOperation::drawNumberBadge(plain, 7);
        // On a 100 x 100 image the badge covers x 0 to 21 and y 82 to 99. The samples take two
        // corners of its black border, its red inside, and the white pixels just to the right of
        // it and above it.
        QCOMPARE(QColor(badge.pixel(0, 82)), QColor(Qt::black));
        QCOMPARE(QColor(badge.pixel(2, 84)), QColor(Qt::red));
        QCOMPARE(QColor(badge.pixel(21, 99)), QColor(Qt::black));
        QCOMPARE(QColor(badge.pixel(22, 99)), QColor(Qt::white));
        QCOMPARE(QColor(badge.pixel(10, 81)), QColor(Qt::white));
        QVERIFY(boxOf(badge, qRgb(255, 255, 255)).intersects(QRect(1, 83, 20, 16)));   // the digit

        // A grey photo can be marked too.
        QImage grey(40, 40, QImage::Format_Grayscale8);
        grey.fill(255);
        QCOMPARE(ImageOperation::drawMark(grey, QRect(5, 5, 10, 10), false).pixel(5, 10) & 0xFFFFFF,
                 markColour & 0xFFFFFF);
        QVERIFY(ImageOperation::getMarkedThumb(QImage(), QRect(1, 1, 5, 5), 100, false, 3).isNull());
    }

    void getWebViewThumb()
    {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkpath("成品"));
        QVERIFY(QDir(dir.path()).mkpath("成品缩略图"));
        // The folded name of a photo stored with an upper-case suffix.
        const QString photo = dir.filePath("成品/A.JPG");
        QVERIFY(JpegFixture::write(photo, QSize(2000, 1000), 1));
        Image image;
        image.type = FINE;
        image.fileName = "A.jpg";
        image.orderDir = dir.path() + "/";
        image.setMarkRect(QRect(100, 100, 200, 100), false);

        const QPixmap first = ImageOperation::getWebViewThumb(image, 300);
        QCOMPARE(first.size(), QSize(300, 300));
        // The cache file takes its name from image.fileName, not from the spelling of the photo on
        // disk.
        const QString cached = dir.filePath("成品缩略图/A.jpg");
        // The cached file is larger than the 300 asked for: 2000 x 1000 is stored as 1000 x 500.
        QCOMPARE(JpegFixture::jpegSize(cached), QSize(1000, 500));

        // The second call uses the cached thumbnail, not the photo.
        QVERIFY(QFile::remove(photo));
        const QPixmap second = ImageOperation::getWebViewThumb(image, 300);
        QCOMPARE(second.size(), QSize(300, 300));

        image.type = DELETED;   // rejected photos share the finished thumbnails
        QTest::ignoreMessage(QtDebugMsg, "出错：网页中的照片不是来自成品！");
        QVERIFY(!ImageOperation::getWebViewThumb(image, 300).isNull());

        image.type = FINE;
        image.fileName = "missing.jpg";
        // With neither a photo nor a cached thumbnail the result is null, and no cache file may be
        // created for it.
        QVERIFY(ImageOperation::getWebViewThumb(image, 300).isNull());
        QVERIFY(!QFile::exists(dir.filePath("成品缩略图/missing.jpg")));
    }

    void getCodeImage()
    {
        QTemporaryDir dir;
        CodeImageInfo info;
        info.line1 = "Album 30x30";
        info.line2 = "XL";
        // This file does not exist, so the text lines are drawn but the barcode area, rows 40 to
        // 109, must stay white.
        info.imagePath = dir.filePath("none.png");
        info.line3 = "1234  KEY-9";
        info.line4 = "Shop";
        QImage label = ImageOperation::getCodeImage(info);
        QCOMPARE(label.size(), QSize(218, 150));
        QCOMPARE(label.format(), QImage::Format_RGB32);
        // The label is 150 high: two text lines of 20, the barcode area of 70, then two more lines
        // of 20.
        const QRect l1 = darkBox(label, QRect(0, 0, 218, 20));
        const QRect l2 = darkBox(label, QRect(0, 20, 218, 20));
        const QRect l3 = darkBox(label, QRect(0, 110, 218, 20));
        const QRect l4 = darkBox(label, QRect(0, 130, 218, 20));
        for (const QRect &r : {l1, l2, l3, l4})
            QVERIFY(!r.isEmpty());
        // Left-aligned lines start just after x 5; centred lines straddle 109.
        QVERIFY(l1.left() >= 5 && l1.left() <= 8);
        QVERIFY(l2.left() >= 5 && l2.left() <= 8);
        QVERIFY(qAbs(l3.center().x() - 109) <= 3);
        QVERIFY(qAbs(l4.center().x() - 109) <= 3);
        QVERIFY(darkBox(label, QRect(0, 40, 218, 70)).isEmpty());

        // A barcode: its top 74 rows (black) fill the 208 x 70 area; the red
        // rows below are cut off.
        QImage barcode(300, 120, QImage::Format_RGB32);
        barcode.fill(Qt::red);
        // This loop fills the even columns and the next one the odd columns, so together they make
        // the top 74 rows solid black.
        for (int y = 0; y < 74; ++y)
            for (int x = 0; x < 300; x += 2)
                barcode.setPixel(x, y, qRgb(0, 0, 0));
        for (int y = 0; y < 74; ++y)
            for (int x = 1; x < 300; x += 2)
                barcode.setPixel(x, y, qRgb(0, 0, 0));
        info.imagePath = dir.filePath("1234.png");
        // PNG keeps colours exactly, so the search for pure red below can rely on the value.
        QVERIFY(barcode.save(info.imagePath));
        label = ImageOperation::getCodeImage(info);
        // 208 wide from x 5 leaves the same margin of 5 on the right of the 218 wide label. Red
        // would count as dark here, so the next check is what proves that the red rows are gone.
        QCOMPARE(darkBox(label, QRect(0, 40, 218, 70)), QRect(5, 40, 208, 70));
        QVERIFY(boxOf(label, qRgb(255, 0, 0)).isEmpty());

        // With all fields at their defaults there is no text and no barcode, so nothing dark is
        // found anywhere.
        QImage empty = ImageOperation::getCodeImage(CodeImageInfo());
        QCOMPARE(darkBox(empty, empty.rect()), QRect());
    }
};

// Pixmaps and text drawing need a GUI application object, which this macro creates before running
// the slots. The moc include after it is required because a class with Q_OBJECT is defined in a
// .cpp file.
QTEST_MAIN(TestImageOperation)
#include "tst_imageoperation.moc"
