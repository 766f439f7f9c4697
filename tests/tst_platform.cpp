#include "filefixture.h"
#include "pathutil.h"
#include "platform.h"
#include "simulatedshare.h"
#include "testenv.h"

#include <QtTest>

#include <atomic>
#include <thread>
#include <vector>

class TstPlatform : public QObject
{
    Q_OBJECT
    QTemporaryDir m_tmp;
    QString path(const QString &relative) const { return m_tmp.path() + QLatin1Char('/') + relative; }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_tmp.isValid());
        for (const char *name : {"Orders/2026-12/A01-1/照片/IMG_1.JPG", "Orders/2026-12/A01-1/.thumbnail/IMG_1.jpg",
                                 "Orders/readme.txt", "both/Name.jpg", "both/name.jpg", "both/NAME.jpg"})
            QVERIFY(FileFixture::write(path(QString::fromUtf8(name))));
    }

#ifndef Q_OS_WIN
    void normalize_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("backslashes") << "D:\\orders\\A01" << "D:/orders/A01";
        QTest::newRow("mixed and doubled") << "/srv//orders\\\\A01/" << "/srv/orders/A01/";
        QTest::newRow("share keeps leading pair") << "\\\\server\\photos\\x" << "//server/photos/x";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("relative") << "a\\b" << "a/b";
    }
    void normalize()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(PathUtil::normalize(input), expected);
    }

    // A folder from the back end reads the same on every system, whatever
    // separators and blanks it came with.
    void readFolder_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("expected");
        QTest::newRow("share, backslashes, not closed") << "\\\\nas\\照片\\A1" << "//nas/照片/A1/";
        QTest::newRow("share, backslashes, closed") << "\\\\nas\\照片\\A1\\" << "//nas/照片/A1/";
        QTest::newRow("share, slashes") << "//nas/照片/A1/" << "//nas/照片/A1/";
        QTest::newRow("mixed, doubled, blanks around") << " \\\\nas\\照片//2023-05\\\\21/ " << "//nas/照片/2023-05/21/";
        QTest::newRow("drive") << "E:\\照片\\A1" << "E:/照片/A1/";
        QTest::newRow("a drive alone is no drive root") << "E:" << "E:";
        QTest::newRow("plain") << "/srv/photos/A1" << "/srv/photos/A1/";
        QTest::newRow("blanks inside stay") << "\\\\nas\\Photo Share\\A 1" << "//nas/Photo Share/A 1/";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("blank") << "  " << "";
    }
    void readFolder()
    {
        QFETCH(QString, input);
        QFETCH(QString, expected);
        QCOMPARE(PathUtil::readFolder(input), expected);
    }

    void join_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "/srv" << "x" << "/srv/x";
        QTest::newRow("separators on both sides") << "/srv/" << "\\x" << "/srv/x";
        QTest::newRow("backslash join is a sub-folder") << "/srv" << "选版服务器\\A01" << "/srv/选版服务器/A01";
        QTest::newRow("empty left") << "" << "a\\b" << "a/b";
        QTest::newRow("empty right") << "/srv\\" << "" << "/srv/";
    }
    void join()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(QString, expected);
        QCOMPARE(PathUtil::join(a, b), expected);
    }

    void findExisting_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("expected");  // relative to the tree, empty: not found
        QTest::newRow("exact") << "Orders/readme.txt" << "Orders/readme.txt";
        QTest::newRow("every level in other case") << "orders/2026-12/a01-1/照片/img_1.jpg"
                                                   << "Orders/2026-12/A01-1/照片/IMG_1.JPG";
        QTest::newRow("backslashes") << "ORDERS\\README.TXT" << "Orders/readme.txt";
        QTest::newRow("hidden folder") << "orders/2026-12/A01-1/.THUMBNAIL" << "Orders/2026-12/A01-1/.thumbnail";
        QTest::newRow("folder with trailing slash") << "orders/" << "Orders/";
        QTest::newRow("file with trailing slash") << "orders/readme.txt/" << "";
        QTest::newRow("missing leaf") << "orders/none.txt" << "";
        QTest::newRow("missing middle") << "nothing/readme.txt" << "";
        QTest::newRow("exact wins") << "both/name.jpg" << "both/name.jpg";
        QTest::newRow("several matches: smallest name") << "both/nAME.jpg" << "both/NAME.jpg";
    }
    void findExisting()
    {
        QFETCH(QString, query);
        QFETCH(QString, expected);
        const QString found = PathUtil::findExisting(path(query));
        QCOMPARE(found, expected.isEmpty() ? QString() : path(expected));
    }

    void findExistingRelative()
    {
        const QString previous = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_tmp.path()));
        const QString found = PathUtil::findExisting(QStringLiteral("ORDERS/Readme.TXT"));
        QDir::setCurrent(previous);
        QCOMPARE(found, QStringLiteral("Orders/readme.txt"));
        QCOMPARE(PathUtil::findExisting(QString()), QString());
    }

    // Folders once searched are remembered; every later change, by this or
    // another process, must still be seen, or a photo could take the place of
    // another whose name differs only in case.
    void findExistingFollowsChanges()
    {
        const QString live = path("changes/live/");
        QVERIFY(FileFixture::write(live + "a.jpg"));
        auto found = [&](const QString &query) {
            const QString hit = PathUtil::findExisting(path("changes/") + query);
            return hit.isEmpty() ? hit : hit.mid(path("changes/").size());
        };
        auto shell = [](const QString &command) {
            return QProcess::execute(QStringLiteral("sh"), {QStringLiteral("-c"), command}) == 0;
        };
        QCOMPARE(found("LIVE/B.JPG"), QString());

        QVERIFY(shell(QStringLiteral("echo x > '%1b.JPG'").arg(live)));
        QCOMPARE(found("live/B.jpg"), QStringLiteral("live/b.JPG"));

        QVERIFY(QFile::rename(live + "b.JPG", live + "c.jpg"));
        QCOMPARE(found("live/B.jpg"), QString());
        QCOMPARE(found("live/C.JPG"), QStringLiteral("live/c.jpg"));
        QVERIFY(shell(QStringLiteral("rm '%1c.jpg'").arg(live)));
        QCOMPARE(found("live/C.JPG"), QString());

        // Several spellings: the smallest one, also once it goes.
        QVERIFY(FileFixture::write(live + "d.jpg"));
        QVERIFY(FileFixture::write(live + "D.jpg"));
        QCOMPARE(found("live/d.JPG"), QStringLiteral("live/D.jpg"));
        QVERIFY(QFile::remove(live + "D.jpg"));
        QCOMPARE(found("live/d.JPG"), QStringLiteral("live/d.jpg"));
        QVERIFY(QDir().mkdir(live + "Sub"));
        QCOMPARE(found("LIVE/SUB/"), QStringLiteral("live/Sub/"));

        // The folder replaced by another one at the same path.
        QVERIFY(QDir().rename(live, path("changes/old")));
        QVERIFY(FileFixture::write(live + "E.jpg"));
        QCOMPARE(found("live/e.jpg"), QStringLiteral("live/E.jpg"));
        QCOMPARE(found("live/A.JPG"), QString());
        QCOMPARE(found("OLD/A.JPG"), QStringLiteral("old/a.jpg"));

        // A parent replaced: the path leads to a folder never searched.
        QVERIFY(QDir().rename(path("changes"), path("changes-moved")));
        QVERIFY(shell(QStringLiteral("mkdir -p '%1' && echo y > '%1f.jpg'").arg(live)));
        QCOMPARE(found("live/F.JPG"), QStringLiteral("live/f.jpg"));
        QCOMPARE(found("live/e.jpg"), QString());
    }

    // Threads creating files in one folder each find their own new file
    // right away under another case, and never a name still to come.
    void findExistingWhileOthersWrite()
    {
        const QString folder = path("busy/");
        QVERIFY(QDir().mkpath(folder));
        std::atomic<int> wrong{0};
        std::vector<std::thread> writers;
        for (int t = 0; t < 4; ++t) {
            writers.emplace_back([&, t] {
                for (int i = 0; i < 150; ++i) {
                    const QString name = QStringLiteral("T%1_%2.JPG").arg(t).arg(i);
                    if (!PathUtil::findExisting(folder + name.toLower()).isEmpty())
                        ++wrong;
                    QFile(folder + name).open(QIODevice::WriteOnly);
                    if (PathUtil::findExisting(folder + name.toLower()) != folder + name)
                        ++wrong;
                }
            });
        }
        for (std::thread &w : writers)
            w.join();
        QCOMPARE(wrong.load(), 0);
    }

    void isSameEntry()
    {
        QVERIFY(PathUtil::isSameEntry(path("Orders/readme.txt"), path("orders/./README.txt")));
        QVERIFY(PathUtil::isSameEntry(path("Orders"), path("Orders/2026-12/..")));
        QVERIFY(!PathUtil::isSameEntry(path("both/name.jpg"), path("both/Name.jpg")));
        QVERIFY(!PathUtil::isSameEntry(path("Orders/none"), path("Orders/none")));
    }

    void isDeletableFolderPath_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<bool>("deletable");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "   " << false;
        QTest::newRow("relative") << "orders/A01" << false;
        QTest::newRow("dot") << "." << false;
        QTest::newRow("root") << "/" << false;
        QTest::newRow("root by backslash") << "\\" << false;
        QTest::newRow("up to root") << "/srv/.." << false;
        QTest::newRow("above root") << "/../srv" << false;
        QTest::newRow("drive root") << "D:/" << false;
        QTest::newRow("share root") << "\\\\server\\photos" << false;
        QTest::newRow("share root with slash") << "//server/photos/" << false;
        QTest::newRow("share up") << "//server/photos/.." << false;
        QTest::newRow("share folder") << "\\\\server\\photos\\A01" << true;
        QTest::newRow("folder") << "/srv/orders/A01" << true;
        QTest::newRow("folder with slash") << "/srv/orders/A01/" << true;
    }
    void isDeletableFolderPath()
    {
        QFETCH(QString, input);
        QFETCH(bool, deletable);
        QCOMPARE(PathUtil::isDeletableFolderPath(input), deletable);
    }
#endif

    // The renames the photo store places files with: one that never
    // replaces, one that replaces in one step; of many writers racing for
    // one name exactly one wins.
    void fileSteps()
    {
        QVERIFY(FileFixture::write(path("steps/b"), "new bytes"));
        QVERIFY(FileFixture::write(path("steps/taken"), "old bytes"));

        QVERIFY(!Platform::renameNoReplace(path("steps/b"), path("steps/taken")));
        QCOMPARE(FileFixture::read(path("steps/taken")), QByteArray("old bytes"));
        QVERIFY(Platform::syncFile(path("steps/b")));
        QVERIFY(Platform::replaceFile(path("steps/b"), path("steps/taken")));
        QCOMPARE(FileFixture::read(path("steps/taken")), QByteArray("new bytes"));
        QVERIFY(!QFile::exists(path("steps/b")));

        std::atomic<int> wins{0};
        std::vector<std::thread> writers;
        for (int i = 0; i < 8; ++i) {
            const QString temp = path(QStringLiteral("steps/t%1").arg(i));
            QVERIFY(FileFixture::write(temp, QByteArray::number(i)));
            writers.emplace_back([&, temp] { wins += Platform::renameNoReplace(temp, path("steps/one")); });
        }
        for (std::thread &t : writers)
            t.join();
        QCOMPARE(wins.load(), 1);
        QVERIFY(Platform::usableCores() >= 1);
    }

    // Where neither the no-replace rename nor a hard link works (some
    // shares), placing without replacing still never replaces: another
    // writer that takes the name right after the call first looked at it,
    // whichever way it writes, keeps its file and the call says it placed
    // nothing; a writer that cannot take the name leaves it to the call.
    void renameNoReplaceWithoutExclusiveRenames_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::newRow("nobody in between") << "";
        QTest::newRow("the name taken before") << "before";
        QTest::newRow("another writer creates the name exclusively") << "exclusive";
        QTest::newRow("another writer creates or truncates the name") << "truncate";
        QTest::newRow("another writer renames its file onto the name") << "rename";
    }
    void renameNoReplaceWithoutExclusiveRenames()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QFETCH(QString, writer);
        const QString folder = path("noexclusive/");
        QDir(folder).removeRecursively();
        const QString ours = folder + ".ours.part";
        const QString theirs = folder + ".theirs.part";
        const QString target = folder + "B.jpg";
        QVERIFY(FileFixture::write(ours, "our photo") && FileFixture::write(theirs, "their photo"));
        SimulatedShare::Scope share(folder);
        SimulatedShare::refuseExclusiveRenames(folder);
        bool theirsIn = writer == "before" && Platform::replaceFile(theirs, target);
        bool looked = false;  // the call came to the way that looks first
        SimulatedShare::afterLook(target, [&] {
            looked = true;
            QFile file(target);
            if (writer == "exclusive")
                theirsIn = file.open(QIODevice::WriteOnly | QIODevice::NewOnly) && file.write("their photo") > 0;
            else if (writer == "truncate")
                theirsIn = file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write("their photo") > 0;
            else if (writer == "rename")
                theirsIn = Platform::replaceFile(theirs, target);
        });

        const bool placed = Platform::renameNoReplace(ours, target);
        QVERIFY(looked);
        QCOMPARE(placed, !theirsIn);
        QCOMPARE(FileFixture::read(target), theirsIn ? QByteArray("their photo") : QByteArray("our photo"));
        QCOMPARE(QFile::exists(ours), theirsIn);
    }

    // The empty file a placement cut short leaves under a name goes only
    // while it is empty at the step that removes it: a file with bytes, and
    // one another writer writes into, puts in its place or takes away right
    // after the call looked, stays as that writer left it, and nothing is
    // left aside.
    void removeEmptyFile_data()
    {
        QTest::addColumn<QByteArray>("there");  // what the name holds; "-": nothing, "/": a folder
        QTest::addColumn<QString>("writer");    // what another writer does right after the look
        QTest::addColumn<bool>("removed");
        QTest::newRow("an empty file") << QByteArray() << "" << true;
        QTest::newRow("a file with bytes") << QByteArray("a photo") << "" << false;
        QTest::newRow("no file") << QByteArray("-") << "" << false;
        QTest::newRow("a folder") << QByteArray("/") << "" << false;
        QTest::newRow("another writer writes into it") << QByteArray() << "write" << false;
        QTest::newRow("another writer renames its file onto it") << QByteArray() << "rename" << false;
        QTest::newRow("another writer removes it") << QByteArray() << "remove" << false;
    }
    void removeEmptyFile()
    {
        QFETCH(QByteArray, there);
        QFETCH(QString, writer);
        QFETCH(bool, removed);
        if (!writer.isEmpty() && !SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        const QString folder = path("emptyleft/");
        QDir(folder).removeRecursively();
        const QString target = folder + "IMG_1.jpg";
        const QString aside = folder + ".aside.part";
        QVERIFY(FileFixture::write(folder + ".theirs.part", "their photo"));
        if (there == "/")
            QVERIFY(QDir().mkpath(target));
        else if (there != "-")
            QVERIFY(FileFixture::write(target, there));
        SimulatedShare::Scope share(folder);
        SimulatedShare::refuseExclusiveRenames(folder);
        QByteArray left = there;  // what the name holds in the end ("-": nothing)
        SimulatedShare::afterLook(target, [&] {
            QFile file(target);
            if (writer == "write" && file.open(QIODevice::WriteOnly) && file.write("their photo") > 0)
                left = "their photo";
            else if (writer == "rename" && Platform::replaceFile(folder + ".theirs.part", target))
                left = "their photo";
            else if (writer == "remove" && file.remove())
                left = "-";
        });

        QCOMPARE(Platform::removeEmptyFile(target, aside), removed);
        if (removed || left == "-")
            QVERIFY(!QFileInfo::exists(target));
        else if (left == "/")
            QVERIFY(QFileInfo(target).isDir());
        else
            QCOMPARE(FileFixture::read(target), left);
        QVERIFY(!QFileInfo::exists(aside));
    }

    // A listing names every entry but "." and ".." with what it is (a
    // dotted name hidden off Windows); a folder that is not there, or a
    // file under its name, is Missing, never a folder that holds nothing.
    void listFolderTellsWhatItFound()
    {
        const Platform::FolderListing orders = Platform::listFolder(path("Orders/2026-12/A01-1"));
        QVERIFY(orders.isWhole());
        QStringList names = orders.names();
        names.sort();
        QCOMPARE(names, (QStringList{".thumbnail", "照片"}));
        for (const Platform::FolderEntry &entry : orders.entries) {
            QCOMPARE(entry.type, Platform::FolderEntry::Type::Folder);
#ifndef Q_OS_WIN
            QCOMPARE(entry.hidden, entry.name.startsWith('.'));
#endif
        }
        const Platform::FolderListing photos = Platform::listFolder(path("Orders/2026-12/A01-1/照片"));
        QCOMPARE(photos.entries.size(), 1);
        QCOMPARE(photos.entries.first().type, Platform::FolderEntry::Type::File);
        QCOMPARE(Platform::listFolder(path("Orders/none")).look, Platform::FolderLook::Missing);
        QCOMPARE(Platform::listFolder(path("Orders/readme.txt")).look, Platform::FolderLook::Missing);
        QVERIFY(Platform::listFolder(path("Orders/none")).entries.isEmpty());
    }

    // A file is known by its number on its volume: written over in place,
    // or renamed there, it keeps it; a new file under its name (the old one
    // still there elsewhere) has another; nothing there has none.
    void fileIdSurvivesAWriteInPlace()
    {
        const QString file = path("ids/photo.jpg");
        QVERIFY(FileFixture::write(file, "placed"));
        const Platform::FileId placed = Platform::fileId(file);
        QVERIFY(placed.isValid());
        QCOMPARE(Platform::FileId::fromText(placed.text()), placed);
        {
            QFile over(file);
            QVERIFY(over.open(QIODevice::ReadWrite | QIODevice::Truncate));
            QCOMPARE(Platform::fileId(over), placed);
            QVERIFY(over.write("retouched, and longer") > 0);
        }
        QCOMPARE(Platform::fileId(file), placed);
        QVERIFY(QFile::rename(file, path("ids/moved.jpg")));
        QCOMPARE(Platform::fileId(path("ids/moved.jpg")), placed);
        QVERIFY(FileFixture::write(file, "placed"));
        QVERIFY(Platform::fileId(file).isValid());
        QVERIFY(Platform::fileId(file) != placed);
        QVERIFY(!Platform::fileId(path("ids/none.jpg")).isValid());
        QVERIFY(!Platform::FileId::fromText(QString()).isValid());
        QVERIFY(!Platform::FileId::fromText(QStringLiteral("12:zz")).isValid());
    }

    void setHidden()
    {
        QVERIFY(Platform::setHidden(path("Orders/readme.txt")));
        QVERIFY(Platform::setHidden(path("Orders")));
        QVERIFY(!Platform::setHidden(path("Orders/none.txt")));
    }

    // A copy appears under its name only whole, never replaces a file, and
    // leaves nothing behind when it fails or is stopped between two steps.
    void copyFile_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<int>("goOn");   // how often the copy may go on when it asks; -1: it cannot be stopped
        QTest::addColumn<bool>("copied");
        QTest::newRow("a file, 3 MB") << "copy/big.jpg" << "copy/out/big.jpg" << -1 << true;
        QTest::newRow("an empty file") << "copy/empty.jpg" << "copy/out/empty.jpg" << -1 << true;
        QTest::newRow("target exists") << "copy/big.jpg" << "copy/out/kept.jpg" << -1 << false;
        QTest::newRow("a folder") << "copy/out" << "copy/out/folder" << -1 << false;
        QTest::newRow("missing source") << "copy/none.jpg" << "copy/out/none.jpg" << -1 << false;
        QTest::newRow("missing target folder") << "copy/big.jpg" << "copy/nowhere/big.jpg" << -1 << false;
        QTest::newRow("9 MB in steps") << "copy/large.jpg" << "copy/out/large.jpg" << 1000 << true;
        QTest::newRow("stopped after one step") << "copy/large.jpg" << "copy/out/large.jpg" << 2 << false;
        QTest::newRow("stopped before it starts") << "copy/empty.jpg" << "copy/out/empty.jpg" << 0 << false;
    }
    void copyFile()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(int, goOn);
        QFETCH(bool, copied);
        QByteArray big(3 * 1024 * 1024 + 17, Qt::Uninitialized);
        for (int i = 0; i < big.size(); ++i)
            big[i] = char(i * 131 % 251);
        QDir(path("copy")).removeRecursively();
        QVERIFY(FileFixture::write(path("copy/big.jpg"), big));
        QVERIFY(FileFixture::write(path("copy/large.jpg"), big + big + big));
        QVERIFY(FileFixture::write(path("copy/empty.jpg"), QByteArray()));
        QVERIFY(FileFixture::write(path("copy/out/kept.jpg"), "kept"));
        QFile(path("copy/big.jpg")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                   | QFileDevice::ReadGroup);
        // A copy keeps its source's time, as a Windows copy does.
        const QDateTime shot(QDate(2023, 5, 21), QTime(10, 30, 15));
        for (const char *file : {"copy/big.jpg", "copy/large.jpg", "copy/empty.jpg"}) {
            QFile f(path(QLatin1String(file)));
            QVERIFY(f.open(QIODevice::ReadWrite | QIODevice::Append));
            QVERIFY(f.setFileTime(shot, QFileDevice::FileModificationTime));
        }

        int asked = 0;
        Platform::CopySteps keepGoing;
        if (goOn >= 0)
            keepGoing = [&asked, goOn](Platform::CopySide) { return asked++ < goOn; };
        QCOMPARE(Platform::copyFile(path(source), path(target), keepGoing), copied);
        if (goOn > 1)
            QVERIFY2(asked >= 3, qPrintable(QString::number(asked)));   // 9 MB in steps of a few
        if (copied) {
            QCOMPARE(FileFixture::read(path(target)), FileFixture::read(path(source)));
            QCOMPARE(QFile(path(target)).permissions(), QFile(path(source)).permissions());
            QCOMPARE(QFileInfo(path(target)).lastModified(), shot);
        }
        QCOMPARE(FileFixture::read(path("copy/out/kept.jpg")), QByteArray("kept"));
        QStringList expected{"kept.jpg"};
        if (copied)
            expected << QFileInfo(target).fileName();
        expected.sort();
        QCOMPARE(QDir(path("copy/out")).entryList(QDir::Files | QDir::Hidden), expected);
    }

    // The file system answers for the path itself, also where no mount entry
    // covers it (a chroot or a container); -1 means unknown.
    void freeBytes_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("known");
        QTest::newRow("folder") << m_tmp.path() << true;
        QTest::newRow("file") << path("Orders/readme.txt") << true;
        QTest::newRow("non-ASCII folder") << path("Orders/2026-12/A01-1/照片/") << true;
        QTest::newRow("missing") << path("no such folder/x") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void freeBytes()
    {
        QFETCH(QString, where);
        QFETCH(bool, known);
        const qint64 available = Platform::freeBytes(where);
        if (known)
            QVERIFY2(available > 0, qPrintable(QString::number(available)));
        else
            QCOMPARE(available, qint64(-1));
    }

    void freeBytesHook()
    {
        QVERIFY(Platform::freeBytes(m_tmp.path()) > 0);
        QStringList asked;
        Platform::setFreeBytesHook([&asked](const QString &p) {
            asked << p;
            return qint64(-1);
        });
        QCOMPARE(Platform::freeBytes(QStringLiteral("X:/a")), qint64(-1));
        Platform::setFreeBytesHook({});
        QCOMPARE(asked, QStringList{QStringLiteral("X:/a")});
        QVERIFY(Platform::freeBytes(m_tmp.path()) > 0);
    }

    // A program run to its end: its exit code and error output, a program
    // that cannot start, and one that does not end in its time (killed).
    void runProgram()
    {
#ifdef Q_OS_WIN
        QSKIP("the programs of this test are a Unix shell's");
#else
        const Platform::ProgramResult failing =
            Platform::runProgram("/bin/sh", {"-c", "echo partial; echo 'corrupt input' >&2; exit 3"}, 60000);
        QVERIFY(failing.started && failing.finished);
        QCOMPARE(failing.exitCode, 3);
        QCOMPARE(failing.errors, QByteArray("corrupt input\n"));
        QVERIFY(!failing.succeeded());
        QVERIFY(Platform::runProgram("/bin/sh", {"-c", "exit 0"}, 60000).succeeded());

        QVERIFY(FileFixture::write(path("program/notaprogram"), "text"));
        QVERIFY(!Platform::runProgram(path("program/notaprogram"), {}, 60000).started);
        QVERIFY(!Platform::runProgram(path("program/missing"), {}, 60000).started);

        const Platform::ProgramResult endless = Platform::runProgram("/bin/sleep", {"600"}, 200);
        QVERIFY(endless.started);
        QVERIFY(!endless.finished);
        QVERIFY(!endless.succeeded());
#endif
    }

    void recording()
    {
        Platform::clearRecorded();
        QVERIFY(Platform::openFolder(QStringLiteral("/srv/A01")));
        QVERIFY(Platform::startUpdater(QStringLiteral("checkUpdate.exe"), {QStringLiteral("1"), QStringLiteral("2")}));
        Platform::terminateSelf();  // recorded, the test goes on
        QCOMPARE(Platform::recorded(), (QStringList{QStringLiteral("openFolder /srv/A01"),
                                                    QStringLiteral("startUpdater checkUpdate.exe 1 2"),
                                                    QStringLiteral("terminateSelf")}));
        Platform::clearRecorded();
        QVERIFY(Platform::recorded().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstPlatform)
#include "tst_platform.moc"
