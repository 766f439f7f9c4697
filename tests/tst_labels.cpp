// Barcode labels: the Code 128 picture of a goods id scans back to the id,
// also once composed into the label; labels print one page each, on a page
// 2.5 mm taller than the paper the printer reports, without margins, scaled
// from the top-left corner; into a PDF when there is no printer, written
// whole or not at all.

#include "barcodepicture.h"
#include "filefixture.h"
#include "imageoperation.h"
#include "labelprinter.h"
#include "printtarget.h"
#include "productassignment.h"
#include "recordingprinttarget.h"
#include "simulatedshare.h"
#include "testenv.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {
// What zbarimg reads in a picture, as a printer makes it: three printer dots
// for each pixel.
QString scan(const QImage &image, const QString &scratch)
{
    const QString zbarimg = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbarimg.isEmpty() || !image.scaled(image.size() * 3).save(scratch))
        return QString();
    QProcess p;
    p.start(zbarimg, {QStringLiteral("-q"), QStringLiteral("--raw"), scratch});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

CodeImageInfo label(const QString &id, const QString &picture)
{
    CodeImageInfo info;
    info.line1 = QStringLiteral("10寸成长相册");
    info.line2 = QStringLiteral("10寸");
    info.imagePath = picture;
    info.line3 = id + QStringLiteral("  K1");
    info.line4 = QStringLiteral("样例影楼一店");
    return info;
}

// The columns and rows of a page that are not white.
QRect inkBounds(const QImage &image)
{
    QRect bounds;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (qGray(image.pixel(x, y)) < 200)
                bounds |= QRect(x, y, 1, 1);
        }
    }
    return bounds;
}
} // namespace

class TstLabels : public QObject
{
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
    }

    void cleanup() { PrintTarget::setFactory(nullptr); }

    void barcodeScansBack_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("goods id") << "5001";
        QTest::newRow("placeholder") << "0";
        QTest::newRow("long number") << "202401020304050607";
        QTest::newRow("letters and signs") << "A-12/x+%";
    }
    void barcodeScansBack()
    {
        QFETCH(QString, id);
        const QString picture = m_dir.filePath(QStringLiteral("code.png"));
        QVERIFY(BarcodePicture::write(id, picture));
        const QImage image(picture);
        QCOMPARE(image.size(), QSize(BarcodePicture::Width, BarcodePicture::Height));
        // Every column is all black or all white: whole bars.
        for (int x = 0; x < image.width(); ++x)
            QCOMPARE(image.pixel(x, 0), image.pixel(x, image.height() - 1));

        if (QStandardPaths::findExecutable(QStringLiteral("zbarimg")).isEmpty())
            QSKIP("zbarimg (zbar-tools) is not installed");
        const QString scratch = m_dir.filePath(QStringLiteral("scan.png"));
        QCOMPARE(scan(image, scratch), id);
        // The label made of it scans too: that is what is printed.
        QCOMPARE(scan(ImageOperation::getCodeImage(label(id, picture)), scratch), id);
    }

    void unencodableTextWritesNothing()
    {
        const QString picture = m_dir.filePath(QStringLiteral("none.png"));
        QVERIFY(!BarcodePicture::write(QString(), picture));
        QVERIFY(!BarcodePicture::write(QStringLiteral("条码"), picture));
        QVERIFY(!QFileInfo::exists(picture));
    }

    void picturePath()
    {
        const QString path = ProductAssignment::codeImagePath(QStringLiteral("5001"));
        QCOMPARE(path, QDir::toNativeSeparators(QDir::tempPath() + QStringLiteral("/5001.png")));
        // An id is a file name inside the temporary folder, never a path.
        const QString odd = ProductAssignment::codeImagePath(QStringLiteral("../a/b"));
        QCOMPARE(QFileInfo(odd).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    }

    void onePagePerLabel_data()
    {
        QTest::addColumn<QSizeF>("reported");
        QTest::addColumn<bool>("fillsHeight");
        // 80 x 42.5 mm is wider in proportion than 218 x 150: the label fills the height.
        QTest::newRow("label roll 80 x 40") << QSizeF(80, 40) << true;
        // 60 x 42.5 mm and A4 are narrower: the label fills the width.
        QTest::newRow("label roll 60 x 40") << QSizeF(60, 40) << false;
        QTest::newRow("A4") << QSizeF(210, 297) << false;
    }
    void onePagePerLabel()
    {
        QFETCH(QSizeF, reported);
        QFETCH(bool, fillsHeight);
        const QString picture = m_dir.filePath(QStringLiteral("p.png"));
        QVERIFY(BarcodePicture::write(QStringLiteral("5001"), picture));
        QList<RecordingPrintTarget::Page> pages;
        RecordingPrintTarget target(reported, &pages);
        const QList<CodeImageInfo> labels{label("5001", picture), label("5002", QString()), label("5003", picture)};
        const LabelPrinter::Result result = LabelPrinter::print(labels, target);
        QCOMPARE(result.pages, 3);
        QVERIFY(!result.startFailed);
        QCOMPARE(pages.size(), 3);
        for (const RecordingPrintTarget::Page &page : pages) {
            const QSizeF size = page.layout.fullRect(QPageLayout::Millimeter).size();
            QVERIFY2(qAbs(size.width() - reported.width()) < 0.01, qPrintable(QString::number(size.width())));
            QVERIFY2(qAbs(size.height() - (reported.height() + 2.5)) < 0.01, qPrintable(QString::number(size.height())));
            QCOMPARE(page.layout.margins(QPageLayout::Millimeter), QMarginsF(0, 0, 0, 0));
            QCOMPARE(page.layout.orientation(), QPageLayout::Portrait);
        }
        // The label starts at the top-left corner, keeps its proportions and
        // fills the page's height or width.
        const QSize page = pages.first().image.size();
        const QRect placed = LabelPrinter::placement(QRect(QPoint(0, 0), page), QSize(218, 150));
        QCOMPARE(placed.topLeft(), QPoint(0, 0));
        QCOMPARE(fillsHeight ? placed.height() : placed.width(), fillsHeight ? page.height() : page.width());
        QVERIFY(fillsHeight ? placed.width() < page.width() : placed.height() < page.height());
        QVERIFY(qAbs(placed.width() * 150.0 / placed.height() - 218) < 2);
        // The label's ink lies inside that rectangle, its text lines near its top and bottom.
        const QRect ink = inkBounds(pages.first().image);
        QVERIFY(placed.contains(ink));
        QVERIFY(ink.height() > placed.height() * 8 / 10);
    }

    void stopsWhenAPageCannotStart()
    {
        QList<RecordingPrintTarget::Page> pages;
        RecordingPrintTarget target(QSizeF(60, 40), &pages, 1);
        const LabelPrinter::Result result =
            LabelPrinter::print({label("1", QString()), label("2", QString()), label("3", QString())}, target);
        QVERIFY(result.startFailed);
        QCOMPARE(result.pages, 1);
        QCOMPARE(pages.size(), 1);
    }

    // Without a printer the labels go into one PDF, a page each.
    void pdfFile()
    {
        const QString pdf = m_dir.filePath(QStringLiteral("labels.pdf"));
        std::unique_ptr<PrintTarget> target = PrintTarget::pdfFile(pdf);
        const QSizeF paper = target->reportedPageSizeMM();
        const LabelPrinter::Result result =
            LabelPrinter::print({label("1", QString()), label("2", QString()), label("3", QString())}, *target);
        QCOMPARE(result.pages, 3);
        QCOMPARE(result.file, pdf);
        QCOMPARE(result.failure, QString());
        const QString pdfinfo = QStandardPaths::findExecutable(QStringLiteral("pdfinfo"));
        if (pdfinfo.isEmpty())
            QSKIP("pdfinfo (poppler-utils) is not installed");
        QProcess info;
        info.start(pdfinfo, {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString text = QString::fromUtf8(info.readAllStandardOutput());
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\b"))), qPrintable(text));
        const QRegularExpressionMatch size =
            QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+) pts")).match(text);
        QVERIFY2(size.hasMatch(), qPrintable(text));
        const double mm = 25.4 / 72;
        QVERIFY(qAbs(size.captured(1).toDouble() * mm - paper.width()) < 0.5);
        QVERIFY(qAbs(size.captured(2).toDouble() * mm - (paper.height() + 2.5)) < 0.5);

        // No label, no file.
        const QString none = m_dir.filePath(QStringLiteral("none.pdf"));
        std::unique_ptr<PrintTarget> empty = PrintTarget::pdfFile(none);
        QCOMPARE(LabelPrinter::print({}, *empty).file, QString());
        QVERIFY(!QFileInfo::exists(none));
    }

    // A PDF the disk refuses at its flush or its close is not written: the
    // result says why, and the earlier file under its name stays whole.
    void pdfRefusedKeepsEarlierFile_data()
    {
        QTest::addColumn<bool>("atFlush");
        QTest::newRow("flush refused") << true;
        QTest::newRow("close refused") << false;
    }
    void pdfRefusedKeepsEarlierFile()
    {
        QFETCH(bool, atFlush);
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("labels.pdf"));
        QVERIFY(FileFixture::write(pdf, "earlier"));
        SimulatedShare::Scope scope{QString()};
        if (atFlush)
            SimulatedShare::failFlush(dir.path());
        else
            SimulatedShare::failClose(dir.path());
        std::unique_ptr<PrintTarget> target = PrintTarget::pdfFile(pdf);
        const LabelPrinter::Result result = LabelPrinter::print({label("1", QString()), label("2", QString())}, *target);
        QCOMPARE(result.pages, 2);
        QCOMPARE(result.file, pdf);
        QVERIFY(!result.failure.isEmpty());
        QCOMPARE(FileFixture::read(pdf), QByteArray("earlier"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"labels.pdf"});
    }

    void fallbackNamesAreNew()
    {
        const QString first = PrintTarget::fallbackPdfPath();
        QCOMPARE(QFileInfo(first).absolutePath(), QDir::currentPath());
        QVERIFY(first.endsWith(QLatin1String(".pdf")));
        QFile taken(first);
        QVERIFY(taken.open(QIODevice::WriteOnly));
        taken.close();
        QVERIFY(PrintTarget::fallbackPdfPath() != first);
        QFile::remove(first);
    }
};

QTEST_MAIN(TstLabels)
#include "tst_labels.moc"
