// A file that the disk refuses in part must never stand under its name as
// written. The disk filling up is simulated by the limit on a process's file
// size (FileSizeLimit), a share that refuses a write at its flush or its
// close by the simulated share.
#include "filefixture.h"
#include "fileoperation.h"
#include "filesizelimit.h"
#include "imageoperation.h"
#include "imagetimefile.h"
#include "n8share.h"
#include "simulatedshare.h"
#include "wholefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonObject>
#include <QScopeGuard>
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
    void refusalAtFlushOrCloseIsNamed_data();
    void refusalAtFlushOrCloseIsNamed();
    void refusedWriteInPlaceKeepsTheEarlierFile_data();
    void refusedWriteInPlaceKeepsTheEarlierFile();
    void replacedFileKeepsItsPermissions();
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

// Each writer of a file meant to stay, with the share refusing the write at
// the flush to its disk or at the close: the failure is named in the
// writer's words, the earlier file stays whole and no temporary is left.
// The cached thumbnail of a finished photo never replaces one: refused, it
// leaves no file under its name.
void TestWholeFile::refusalAtFlushOrCloseIsNamed_data()
{
    QTest::addColumn<QString>("writer");
    QTest::addColumn<bool>("atFlush");
    for (const char *writer : {"work sheet", "N8 list", "state file", "shooting times", "thumbnail cache"}) {
        QTest::newRow(qPrintable(QStringLiteral("%1, flush").arg(writer))) << QString(writer) << true;
        QTest::newRow(qPrintable(QStringLiteral("%1, close").arg(writer))) << QString(writer) << false;
    }
}

void TestWholeFile::refusalAtFlushOrCloseIsNamed()
{
    QFETCH(QString, writer);
    QFETCH(bool, atFlush);
    if (!SimulatedShare::available())
        QSKIP("the simulated share is not preloaded");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The state files stay in the working folder.
    const QString previousFolder = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const bool cache = writer == QLatin1String("thumbnail cache");
    const QString name = writer == QLatin1String("N8 list") ? QStringLiteral("产品/productList.xml")
                         : writer == QLatin1String("state file") ? QStringLiteral("path_separatePhotos.dat")
                         : writer == QLatin1String("shooting times") ? QStringLiteral("ImageTime.txt")
                         : cache ? QStringLiteral("成品/缩略图1000/A-001.jpg")
                                 : QStringLiteral("明细制作单.html");
    const QString path = dir.filePath(name);
    const QByteArray earlier("A-001>13:05:12 14:22:33|");
    if (cache)
        QVERIFY(QDir().mkpath(QFileInfo(path).path()));
    else
        QVERIFY(FileFixture::write(path, earlier));
    const QString folder = QFileInfo(path).path();
    const QStringList before = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    QString failure;
    {
        SimulatedShare::Scope scope{QString()};
        if (atFlush)
            SimulatedShare::failFlush(folder);
        else
            SimulatedShare::failClose(folder);
        if (writer == QLatin1String("work sheet")) {
            failure = WholeFile::write(path, QByteArray(2000, 'x'));
        } else if (writer == QLatin1String("N8 list")) {
            const N8Share share(QJsonObject{{QStringLiteral("name"), QStringLiteral("二店门市")},
                                            {QStringLiteral("n8path"), dir.path()}});
            const N8Share::WriteResult result = share.writeDataFile(QStringLiteral("productList.xml"), "<nemovg></nemovg>");
            failure = result.outcome == N8Share::Outcome::Written ? QString() : share.failureLine(result);
        } else if (writer == QLatin1String("state file")) {
            failure = FileOperation::writeStrings(QStringLiteral("path_separatePhotos.dat"), {dir.path()}, true);
        } else if (cache) {
            QImage picture(120, 80, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            if (!ImageOperation::saveWebViewCache(picture, path))
                failure = QStringLiteral("not written");
        } else if (!ImageTimeFile::append(path, QStringLiteral("A-002>13:05:12 14:22:34|"))) {
            failure = QStringLiteral("not written");
        }
    }
    QVERIFY(QDir::setCurrent(previousFolder));

    QVERIFY2(!failure.isEmpty(), "a write the share refused was reported as written");
    if (writer == QLatin1String("work sheet") || writer == QLatin1String("state file"))
        QCOMPARE(failure, QStringLiteral("写入失败（可能磁盘已满或网络中断）"));
    if (writer == QLatin1String("N8 list"))
        QCOMPARE(failure, QStringLiteral("\n二店门市 文件打开失败，错误原因：") + qt_error_string(EIO));
    // Appended records may have reached the file; they count as not written
    // and the caller keeps them.
    if (cache)
        QVERIFY(!QFileInfo::exists(path));
    else if (writer != QLatin1String("shooting times"))
        QCOMPARE(readAll(path), earlier);
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), before);
}

// A share that lets a file be changed but no file be made beside it: the
// file is written in place, and a write refused there (the disk full, the
// flush or the close refused) puts the earlier bytes back.
void TestWholeFile::refusedWriteInPlaceKeepsTheEarlierFile_data()
{
    QTest::addColumn<QString>("refusal");
    QTest::newRow("disk full") << "write";
    QTest::newRow("flush refused") << "flush";
    QTest::newRow("close refused") << "close";
}

void TestWholeFile::refusedWriteInPlaceKeepsTheEarlierFile()
{
    QFETCH(QString, refusal);
    if (refusal != QLatin1String("write") && !SimulatedShare::available())
        QSKIP("the simulated share is not preloaded");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("产品"));
    const QString list = folder + QStringLiteral("/VgStaff.xml");
    const QByteArray earlier("<nemovg><Staff><id>1</id><name>张明</name></Staff></nemovg>");
    QVERIFY(FileFixture::write(list, earlier));
    if (!FileFixture::setFolderReadOnly(folder, true))
        QSKIP("no folder can be made read-only here");
    const auto unlock = qScopeGuard([&folder] { FileFixture::setFolderReadOnly(folder, false); });
    // Written in place, the new list reads back whole.
    const QByteArray longer = QByteArray("<nemovg>") + QByteArray(1500, 's') + "</nemovg>";
    QCOMPARE(WholeFile::writeGivingReason(list, longer, WholeFile::Fallback::InPlace), QString());
    const QByteArray inPlace = readAll(list);
    QVERIFY(FileFixture::write(list, earlier));
    QString why;

    {
        SimulatedShare::Scope scope{QString()};
        std::unique_ptr<FileSizeLimit> limit;
        if (refusal == QLatin1String("write"))
            limit.reset(new FileSizeLimit(1024));
        else if (refusal == QLatin1String("flush"))
            SimulatedShare::failFlush(folder);
        else
            SimulatedShare::failClose(folder);
        why = WholeFile::writeGivingReason(list, QByteArray(3000, 'p'), WholeFile::Fallback::InPlace);
    }
    const QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden);

    QCOMPARE(inPlace, longer);
    QVERIFY2(!why.isEmpty(), "a list the share refused was reported as written");
    QCOMPARE(readAll(list), earlier);
    QCOMPARE(left, QStringList{QStringLiteral("VgStaff.xml")});
}

// A file written anew takes the earlier file's place with its permissions
// (a sheet that staff made unwritable for the group stays so), as a file
// saved in place would.
void TestWholeFile::replacedFileKeepsItsPermissions()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("明细制作单.html"));
    QVERIFY(WholeFile::write(path, QByteArray("earlier")).isEmpty());
    const QFile::Permissions kept = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser
                                    | QFile::ReadGroup;
    QVERIFY(QFile::setPermissions(path, kept));
    QVERIFY(WholeFile::write(path, QByteArray("later")).isEmpty());
    QCOMPARE(readAll(path), QByteArray("later"));
    QCOMPARE(QFileInfo(path).permissions(), kept);
}

QTEST_GUILESS_MAIN(TestWholeFile)
#include "tst_wholefile.moc"
