// A file that the disk refuses in part must never stand under its name as
// written. The disk filling up is simulated by the limit on a process's file
// size (FileSizeLimit).
#include "filesizelimit.h"
#include "n8share.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestWholeFile : public QObject
{
    Q_OBJECT

private slots:
    void refusedWriteIsNamed_data();
    void refusedWriteIsNamed();
    void refusedN8ListKeepsTheEarlierList();
};

// Small files (a work sheet, a report, a state file) stay in the file's
// buffer until the commit; the refusal comes at that last flush.
void TestWholeFile::refusedWriteIsNamed_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("work sheet of 2 KB") << 2000;
    QTest::newRow("report of 8 KB") << 8000;
    QTest::newRow("barcode of 40 KB") << 40000;
}

void TestWholeFile::refusedWriteIsNamed()
{
    QFETCH(int, size);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("明细制作单.html"));
    const QByteArray earlier("earlier sheet");
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    QString failure;
    {
        FileSizeLimit limit(1024);
        QVERIFY(limit.active());
        failure = WholeFile::write(path, QByteArray(size, 'x'));
    }
    QVERIFY2(!failure.isEmpty(), "a write the disk refused was reported as written");
    QCOMPARE(readAll(path), earlier);
}

void TestWholeFile::refusedN8ListKeepsTheEarlierList()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("产品")));
    const QString list = dir.filePath(QStringLiteral("产品/productList.xml"));
    const QByteArray earlier("<products>earlier</products>");
    {
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(earlier);
    }
    const N8Share share(QJsonObject{{QStringLiteral("name"), QStringLiteral("二店门市")},
                                    {QStringLiteral("n8path"), dir.path()}});
    N8Share::WriteResult result;
    {
        FileSizeLimit limit(1024);
        QVERIFY(limit.active());
        result = share.writeDataFile(QStringLiteral("productList.xml"), QByteArray(3000, 'p'));
    }
    QVERIFY2(result.outcome != N8Share::Outcome::Written, "a list the share refused was reported as written");
    QCOMPARE(readAll(list), earlier);
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
