// The simulated share the tool tests stand on: what it counts as a round
// trip, whose thread made it, that each waits the delay, that a held share
// holds every thread but the window's, and that the refusals at the flush,
// the close, a removal and a look reach the files under their folder and no
// others, and that a listing made to break off does so after the entries
// given, which a listing through QDir takes for its end and
// Platform::listFolder does not.
#include "platform.h"
#include "simulatedshare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <cerrno>
#include <cstdio>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray local(const QString &path)
{
    return QFile::encodeName(path);
}

// Runs `work` on a thread of its own and waits for its end.
void onOtherThread(const std::function<void()> &work)
{
    std::unique_ptr<QThread> thread(QThread::create(work));
    thread->start();
    thread->wait();
}

} // namespace

class TestSimulatedShare : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void callsOnTheShareAreCounted_data();
    void callsOnTheShareAreCounted();
    void countsTellTheWindowThreadFromOthers();
    void eachCallWaitsTheDelay();
    void heldShareHoldsAllButTheWindowThread();
    void refusalsReachFilesUnderTheirFolder_data();
    void refusalsReachFilesUnderTheirFolder();
    void refusedRemovalsLeaveTheirEntries();
    void refusedLooksReadNothing();
    void listingsBreakOffPartway();

private:
    std::unique_ptr<QTemporaryDir> base;
    QString share;    // the root
    QString beside;   // a folder next to it, off the share
};

void TestSimulatedShare::init()
{
    if (!SimulatedShare::available())
        QSKIP("the simulated share is not preloaded");
    base.reset(new QTemporaryDir);
    QVERIFY(base->isValid());
    share = base->filePath(QStringLiteral("share"));
    beside = base->filePath(QStringLiteral("share-not"));
    QVERIFY(QDir().mkpath(share + QStringLiteral("/photos")));
    QVERIFY(QDir().mkpath(beside));
    for (const QString &file : {share + QStringLiteral("/photos/a.jpg"), beside + QStringLiteral("/b.jpg")}) {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
}

// One call of the C library on a path under the root is one round trip,
// however the path reaches it; paths elsewhere (a folder whose name merely
// begins like the root's among them) cost none.
void TestSimulatedShare::callsOnTheShareAreCounted_data()
{
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("calls");
    QTest::newRow("stat of a photo") << "stat" << 1;
    QTest::newRow("stat through .. from beside") << "stat-dotdot" << 1;
    QTest::newRow("chdir into the share, stat of a relative path") << "stat-relative" << 2;
    QTest::newRow("openat relative to a folder of the share") << "openat" << 2;  // the folder's open and the openat
    QTest::newRow("rename from beside onto the share") << "rename-in" << 1;
    QTest::newRow("mkdir and rmdir") << "mkdir-rmdir" << 2;
    QTest::newRow("listing") << "opendir" << 1;
    QTest::newRow("stat beside the share") << "stat-beside" << 0;
    QTest::newRow("rename beside the share") << "rename-beside" << 0;
}

void TestSimulatedShare::callsOnTheShareAreCounted()
{
    QFETCH(QString, call);
    QFETCH(int, calls);
    const QByteArray photo = local(share + QStringLiteral("/photos/a.jpg"));
    const QByteArray other = local(beside + QStringLiteral("/b.jpg"));
    const QString cwd = QDir::currentPath();
    struct stat st;
    int result = 0;
    {
        SimulatedShare::Scope scope(share);
        if (call == QLatin1String("stat")) {
            result = ::stat(photo.constData(), &st);
        } else if (call == QLatin1String("stat-dotdot")) {
            result = ::stat(local(beside + QStringLiteral("/../share/photos/a.jpg")).constData(), &st);
        } else if (call == QLatin1String("stat-relative")) {
            const QByteArray folder = local(share + QStringLiteral("/photos"));
            QVERIFY(::chdir(folder.constData()) == 0);
            result = ::stat("a.jpg", &st);
            QVERIFY(::chdir(local(cwd).constData()) == 0);  // off the share: not counted
        } else if (call == QLatin1String("openat")) {
            const int dir = ::open(local(share + QStringLiteral("/photos")).constData(), O_RDONLY | O_DIRECTORY);
            QVERIFY(dir >= 0);
            const int fd = ::openat(dir, "a.jpg", O_RDONLY);
            result = fd >= 0 ? 0 : -1;
            ::close(fd);
            ::close(dir);
        } else if (call == QLatin1String("rename-in")) {
            result = ::rename(other.constData(), local(share + QStringLiteral("/photos/b.jpg")).constData());
        } else if (call == QLatin1String("mkdir-rmdir")) {
            const QByteArray folder = local(share + QStringLiteral("/new"));
            result = ::mkdir(folder.constData(), 0755) | ::rmdir(folder.constData());
        } else if (call == QLatin1String("opendir")) {
            DIR *listing = ::opendir(local(share).constData());
            result = listing ? ::closedir(listing) : -1;
        } else if (call == QLatin1String("stat-beside")) {
            result = ::stat(other.constData(), &st);
        } else if (call == QLatin1String("rename-beside")) {
            result = ::rename(other.constData(), local(beside + QStringLiteral("/c.jpg")).constData());
        }
        QCOMPARE(result, 0);
        QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(calls));
        QCOMPARE(SimulatedShare::otherThreadCalls(), quint64(0));
    }
    // Without a root nothing is on the share.
    SimulatedShare::resetCounts();
    QCOMPARE(::stat(photo.constData(), &st), 0);
    QCOMPARE(SimulatedShare::windowThreadCalls() + SimulatedShare::otherThreadCalls(), quint64(0));
}

void TestSimulatedShare::countsTellTheWindowThreadFromOthers()
{
    SimulatedShare::Scope scope(share);
    const QString photo = share + QStringLiteral("/photos/a.jpg");
    QVERIFY(QFileInfo::exists(photo));
    const quint64 windowCalls = SimulatedShare::windowThreadCalls();
    QVERIFY(windowCalls > 0);
    QCOMPARE(SimulatedShare::otherThreadCalls(), quint64(0));

    bool seen = false;
    onOtherThread([&] { seen = QFileInfo::exists(photo) && QDir(share).entryList().contains("photos"); });
    QVERIFY(seen);
    QCOMPARE(SimulatedShare::windowThreadCalls(), windowCalls);
    QVERIFY(SimulatedShare::otherThreadCalls() >= 2);

    SimulatedShare::resetCounts();
    QCOMPARE(SimulatedShare::windowThreadCalls(), quint64(0));
    QCOMPARE(SimulatedShare::otherThreadCalls(), quint64(0));
}

// Every call on the share waits the delay once, from any thread; calls
// beside it wait nothing. Told by the share's own tally of the delays it
// gave, not by a clock.
void TestSimulatedShare::eachCallWaitsTheDelay()
{
    const int delay = 5000;
    SimulatedShare::Scope scope(share, delay);
    struct stat st;
    QCOMPARE(::stat(local(share + QStringLiteral("/photos/a.jpg")).constData(), &st), 0);
    QCOMPARE(::access(local(share).constData(), F_OK), 0);
    QCOMPARE(SimulatedShare::delaysApplied(), quint64(2));
    QCOMPARE(SimulatedShare::delayedMicroseconds(), quint64(2 * delay));

    QCOMPARE(::stat(local(beside + QStringLiteral("/b.jpg")).constData(), &st), 0);
    QCOMPARE(SimulatedShare::delaysApplied(), quint64(2));
    onOtherThread([&] { ::access(local(share).constData(), F_OK); });
    QCOMPARE(SimulatedShare::delaysApplied(), quint64(3));
    QCOMPARE(SimulatedShare::delayedMicroseconds(), quint64(3 * delay));

    SimulatedShare::resetCounts();
    QCOMPARE(SimulatedShare::delaysApplied(), quint64(0));
    QCOMPARE(SimulatedShare::delayedMicroseconds(), quint64(0));
}

void TestSimulatedShare::heldShareHoldsAllButTheWindowThread()
{
    SimulatedShare::Scope scope(share);
    const QString photo = share + QStringLiteral("/photos/a.jpg");
    SimulatedShare::hold();
    bool seen = false;
    std::unique_ptr<QThread> worker(QThread::create([&] { seen = QFileInfo::exists(photo); }));
    worker->start();
    QTRY_COMPARE(SimulatedShare::heldCalls(), 1);
    QVERIFY(!worker->isFinished());

    // The window's thread gets through, counted.
    QVERIFY(QFileInfo::exists(photo));
    QVERIFY(SimulatedShare::windowThreadCalls() > 0);
    QCOMPARE(SimulatedShare::heldCalls(), 1);

    SimulatedShare::release();
    QVERIFY(worker->wait(30000));
    QVERIFY(seen);
    QCOMPARE(SimulatedShare::heldCalls(), 0);
}

void TestSimulatedShare::refusalsReachFilesUnderTheirFolder_data()
{
    QTest::addColumn<bool>("saveFile");
    QTest::addColumn<bool>("atFlush");
    QTest::addColumn<bool>("inFaultyFolder");
    QTest::newRow("file: flush") << false << true << true;
    QTest::newRow("file: close") << false << false << true;
    QTest::newRow("save file: flush") << true << true << true;
    QTest::newRow("save file: close") << true << false << true;
    QTest::newRow("file beside: flush") << false << true << false;
    QTest::newRow("file beside: close") << false << false << false;
    QTest::newRow("save file beside: flush") << true << true << false;
}

void TestSimulatedShare::refusalsReachFilesUnderTheirFolder()
{
    QFETCH(bool, saveFile);
    QFETCH(bool, atFlush);
    QFETCH(bool, inFaultyFolder);
    SimulatedShare::Scope scope{QString()};
    if (atFlush)
        SimulatedShare::failFlush(share, ENOSPC);
    else
        SimulatedShare::failClose(share);
    const QString path = (inFaultyFolder ? share + QStringLiteral("/photos") : beside) + QStringLiteral("/sheet.html");

    std::unique_ptr<QFileDevice> file;
    if (saveFile)
        file.reset(new QSaveFile(path));
    else
        file.reset(new QFile(path));
    QVERIFY(file->open(QIODevice::WriteOnly));
    QCOMPARE(file->write("sheet"), qint64(5));
    QVERIFY(file->flush());
    const int fd = file->handle();
    QVERIFY(fd >= 0);
    if (atFlush) {
        errno = 0;
        const int synced = ::fdatasync(fd);
        const int syncedAgain = ::fsync(fd);
        QCOMPARE(synced, inFaultyFolder ? -1 : 0);
        QCOMPARE(syncedAgain, inFaultyFolder ? -1 : 0);
        if (inFaultyFolder)
            QCOMPARE(errno, ENOSPC);
    } else {
        // A copy of the descriptor stands for the same file; its close fails and still closes it.
        const int copy = ::dup(fd);
        QVERIFY(copy >= 0);
        errno = 0;
        QCOMPARE(::close(copy), inFaultyFolder ? -1 : 0);
        if (inFaultyFolder)
            QCOMPARE(errno, EIO);
        QCOMPARE(::fcntl(copy, F_GETFD), -1);
        if (!saveFile) {
            // Qt's own close of the file meets the refusal too.
            file->close();
            QCOMPARE(file->error() != QFileDevice::NoError, inFaultyFolder);
            QCOMPARE(::fcntl(fd, F_GETFD), -1);
        }
    }
}

// A removal under the folder fails with the error given and removes
// nothing, by whichever call it comes; one beside the folder goes.
void TestSimulatedShare::refusedRemovalsLeaveTheirEntries()
{
    SimulatedShare::Scope scope{QString()};
    SimulatedShare::failRemove(share, ENETRESET);
    const QString photos = share + QStringLiteral("/photos");
    QVERIFY(QDir().mkdir(photos + QStringLiteral("/empty")));
    errno = 0;
    QCOMPARE(::rmdir(local(photos + QStringLiteral("/empty")).constData()), -1);
    QCOMPARE(errno, ENETRESET);
    QCOMPARE(::unlink(local(photos + QStringLiteral("/a.jpg")).constData()), -1);
    const int folder = ::open(local(photos).constData(), O_RDONLY | O_DIRECTORY);
    QVERIFY(folder >= 0);
    QCOMPARE(::unlinkat(folder, "a.jpg", 0), -1);
    QCOMPARE(::unlinkat(folder, "empty", AT_REMOVEDIR), -1);
    ::close(folder);
    QVERIFY(!QFile::remove(photos + QStringLiteral("/a.jpg")));
    QVERIFY(QFileInfo(photos + QStringLiteral("/empty")).isDir());
    QVERIFY(QFileInfo::exists(photos + QStringLiteral("/a.jpg")));
    QVERIFY(QFile::remove(beside + QStringLiteral("/b.jpg")));

    SimulatedShare::clearFaults();
    QVERIFY(QDir().rmdir(photos + QStringLiteral("/empty")));
    QCOMPARE(::remove(local(photos + QStringLiteral("/a.jpg")).constData()), 0);
}

// As on a share that is not connected: every look under the folder fails
// with the error given (a listing, a stat, an open), and the program tells
// such a folder from one that is not there; a folder beside it answers.
void TestSimulatedShare::refusedLooksReadNothing()
{
    SimulatedShare::Scope scope{QString()};
    const QString photos = share + QStringLiteral("/photos");
    QCOMPARE(Platform::lookAtFolder(photos), Platform::FolderLook::Listable);
    QCOMPARE(Platform::lookAtFolder(share + QStringLiteral("/gone")), Platform::FolderLook::Missing);
    SimulatedShare::failLooks(share, EHOSTDOWN);
    errno = 0;
    QVERIFY(!::opendir(local(photos).constData()));
    QCOMPARE(errno, EHOSTDOWN);
    struct stat info;
    QCOMPARE(::stat(local(photos + QStringLiteral("/a.jpg")).constData(), &info), -1);
    QCOMPARE(::open(local(photos + QStringLiteral("/a.jpg")).constData(), O_RDONLY), -1);
    QVERIFY(QDir(photos).entryList(QDir::Files).isEmpty());
    QCOMPARE(Platform::lookAtFolder(photos), Platform::FolderLook::Unreadable);
    QCOMPARE(Platform::lookAtFolder(share + QStringLiteral("/gone")), Platform::FolderLook::Unreadable);
    QCOMPARE(Platform::lookAtFolder(beside), Platform::FolderLook::Listable);

    SimulatedShare::clearFaults();
    QCOMPARE(QDir(photos).entryList(QDir::Files), QStringList{QStringLiteral("a.jpg")});
}

// A share that stops answering in the middle of a listing: readdir() gives
// the entries asked for, then fails with the error; the listing says
// unknown, never the entries it gave. QDir reads the same break as the
// folder's end. A folder beside it, and a listing opened before, list
// whole.
void TestSimulatedShare::listingsBreakOffPartway()
{
    SimulatedShare::Scope scope{QString()};
    const QString photos = share + QStringLiteral("/photos");
    for (const char *name : {"b.jpg", "c.jpg", "d.jpg"}) {
        QFile f(photos + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    const Platform::FolderListing whole = Platform::listFolder(photos);
    QVERIFY(whole.isWhole());
    QCOMPARE(whole.entries.size(), 4);
    DIR *before = ::opendir(local(photos).constData());
    QVERIFY(before);

    SimulatedShare::failListings(share, 2, ECONNRESET);
    DIR *dir = ::opendir(local(photos).constData());
    QVERIFY(dir);
    int given = 0;
    errno = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (qstrcmp(entry->d_name, ".") != 0 && qstrcmp(entry->d_name, "..") != 0)
            ++given;
    }
    QCOMPARE(errno, ECONNRESET);
    QCOMPARE(given, 2);
    ::closedir(dir);
    QCOMPARE(QDir(photos).entryList(QDir::Files).size(), 2);
    const Platform::FolderListing broken = Platform::listFolder(photos);
    QCOMPARE(broken.look, Platform::FolderLook::Unreadable);
    QCOMPARE(broken.error, ECONNRESET);
    QVERIFY(broken.entries.isEmpty());
    QVERIFY(Platform::listFolder(beside).isWhole());
    int earlier = 0;
    while (const dirent *entry = ::readdir(before))
        earlier += entry->d_name[0] != '.' ? 1 : 0;
    QCOMPARE(earlier, 4);
    ::closedir(before);

    SimulatedShare::clearFaults();
    QCOMPARE(Platform::listFolder(photos).entries.size(), 4);
    QCOMPARE(Platform::listFolder(share + QStringLiteral("/gone")).look, Platform::FolderLook::Missing);
}

QTEST_GUILESS_MAIN(TestSimulatedShare)
#include "tst_simulatedshare.moc"
