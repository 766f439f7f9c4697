/*
 * Checks the FileOperation functions against real files: copying, folder creation, deletion, path
 * text helpers and small binary state files. Before each test or data row, init makes a new
 * temporary folder and makes it the working folder; cleanup steps out of it and deletes it. A test
 * writes its starting files through FileFixture, calls FileOperation with absolute paths built by
 * path(), then reads the disk back, so a true return value alone does not pass. The state file
 * tests pass bare file names instead and depend on the changed working folder. Functions ending in
 * _data supply the rows that the function of the same name fetches.
 */
#include "fileoperation.h"
#include "filefixture.h"
#include "platform.h"
#include "testenv.h"

#include <QtTest>

#include <QAtomicInt>
#include <QThreadPool>

class TstFileOperation : public QObject
{
    Q_OBJECT
    QScopedPointer<QTemporaryDir> m_tmp;
    // Working folder of the process before the first test, which cleanup returns to.
    QString m_previousCurrent;
    // Joins text and normalises nothing, so backslashes, odd case and closing slashes in a test's
    // argument reach FileOperation as written. Needs m_tmp, so it works between init and cleanup.
    QString path(const QString &relative) const { return m_tmp->path() + QLatin1Char('/') + relative; }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        // Has to be read here, because init changes the working folder before the first test runs.
        m_previousCurrent = QDir::currentPath();
    }
    void init()
    {
        // Qt Test calls init for each data row as well, so rows that use the same names, such as
        // x.jpg, do not see each other's files.
        m_tmp.reset(new QTemporaryDir);
        QVERIFY(m_tmp->isValid());
        // The state files live in the working folder.
        QDir::setCurrent(m_tmp->path());
    }
    void cleanup()
    {
        // Leave the folder before deleting it: Windows does not remove a folder that is the
        // working folder of a process.
        QDir::setCurrent(m_previousCurrent);
        m_tmp.reset();
    }

    // --- copyFile -------------------------------------------------------

    void copyFileNumbersFreeName_data()
    {
        // The files in "existing" are there first, "target" is the name asked for, and "expected"
        // is where the copy has to land.
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("expected");
        QTest::newRow("jpg") << QStringList{"x.jpg"} << "x.jpg" << "x(1).jpg";
        // Numbers are tried upwards from 1: x.jpg and x(1).jpg are taken, so the copy becomes
        // x(2).jpg.
        QTest::newRow("jpg second") << QStringList{"x.jpg", "x(1).jpg"} << "x.jpg" << "x(2).jpg";
        QTest::newRow("png keeps suffix") << QStringList{"x.png"} << "x.png" << "x(1).png";
        QTest::newRow("jpeg keeps suffix") << QStringList{"a.jpeg"} << "a.jpeg" << "a(1).jpeg";
        QTest::newRow("video keeps suffix") << QStringList{"clip.mp4"} << "clip.mp4" << "clip(1).mp4";
        QTest::newRow("no suffix") << QStringList{"clip"} << "clip" << "clip(1)";
        // The last dot of the path belongs to the folder. Splitting the whole path there would
        // give a(1).b/clip instead of a.b/clip(1).
        QTest::newRow("dot in folder only") << QStringList{"a.b/clip"} << "a.b/clip" << "a.b/clip(1)";
        // A name counts as taken when it differs only in case, even on a file system that could
        // hold both.
        QTest::newRow("existing in other case") << QStringList{"X.JPG"} << "x.jpg" << "x(1).jpg";
        QTest::newRow("counter taken in other case") << QStringList{"x.jpg", "X(1).JPG"} << "x.jpg" << "x(2).jpg";
        // The first free number wins, not the highest plus one: x(2).jpg exists, yet the copy
        // becomes x(1).jpg.
        QTest::newRow("gap is reused") << QStringList{"x.jpg", "x(2).jpg"} << "x.jpg" << "x(1).jpg";
        QTest::newRow("chinese") << QStringList{"照片/张三.JPG"} << "照片/张三.JPG" << "照片/张三(1).JPG";
    }
    void copyFileNumbersFreeName()
    {
        QFETCH(QStringList, existing);
        QFETCH(QString, target);
        QFETCH(QString, expected);
        // Each file holds its own name as content, so the check after the copy notices a file that
        // was overwritten or swapped.
        for (const QString &name : existing)
            QVERIFY(FileFixture::write(path(name), "old " + name.toUtf8()));
        QVERIFY(FileFixture::write(path("src/new.bin"), "new"));
        // Taken after src/new.bin is written, so the source is part of both lists.
        const QStringList before = FileFixture::tree(m_tmp->path());

        QVERIFY(FileOperation::copyFile(path("src/new.bin"), path(target), false));

        QCOMPARE(FileFixture::read(path(expected)), QByteArray("new"));
        for (const QString &name : existing)
            QCOMPARE(FileFixture::read(path(name)), "old " + name.toUtf8());
        QStringList after = FileFixture::tree(m_tmp->path());
        // With the expected name taken out, the list must equal the earlier one. A copy under
        // another name, a leftover temporary file or a lost file would all show here.
        after.removeOne(expected);
        QCOMPARE(after, before);
    }

    // The steps build on each other: q.jpg must not exist until the plain copy makes it, and the
    // overwrite step then replaces that same file.
    void copyFileRules()
    {
        QVERIFY(FileFixture::write(path("a/p.jpg"), "photo"));
        // Same text: nothing happens, even with overwrite.
        QVERIFY(FileOperation::copyFile(path("a/p.jpg"), path("a/p.jpg"), true));
        // An overwrite that cleared the target first would have destroyed its own source here.
        QCOMPARE(FileFixture::read(path("a/p.jpg")), QByteArray("photo"));
        // Missing source.
        QVERIFY(!FileOperation::copyFile(path("a/none.jpg"), path("a/q.jpg"), true));
        QVERIFY(!QFile::exists(path("a/q.jpg")));
        // A folder is no source.
        QVERIFY(!FileOperation::copyFile(path("a"), path("b"), true));
        // Plain copy to a free name.
        QVERIFY(FileOperation::copyFile(path("a/p.jpg"), path("a/q.jpg"), false));
        QCOMPARE(FileFixture::read(path("a/q.jpg")), QByteArray("photo"));
        // Overwrite replaces.
        QVERIFY(FileFixture::write(path("a/r.jpg"), "other"));
        QVERIFY(FileOperation::copyFile(path("a/r.jpg"), path("a/q.jpg"), true));
        QCOMPARE(FileFixture::read(path("a/q.jpg")), QByteArray("other"));
        // With overwrite on, the name is reused and no numbered copy appears beside it.
        QVERIFY(!QFile::exists(path("a/q(1).jpg")));
        // Overwrite onto a folder of that name: the folder stays, the copy fails.
        QVERIFY(QDir().mkpath(path("a/dir.jpg/inner")));
        // The folder has a sub-folder in it, so the next check also notices if its content was
        // cleared before the copy failed.
        QVERIFY(!FileOperation::copyFile(path("a/p.jpg"), path("a/dir.jpg"), true));
        QVERIFY(QFileInfo(path("a/dir.jpg/inner")).isDir());
    }

    // A copy that fails says why, in the words of the sorting report.
    void copyFailureReasons_data()
    {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("overwrite");
        QTest::addColumn<QString>("reason");
        QTest::newRow("source missing") << "a/none.jpg" << "b/none.jpg" << true << "源文件不存在";
        // A folder given as source is reported in the same words as a missing file.
        QTest::newRow("source is a folder") << "b" << "c" << true << "源文件不存在";
        QTest::newRow("target folder missing") << "a/p.jpg" << "none/p.jpg" << false << "所在文件夹不存在";
        // The parent a/p.jpg exists but is a file, which counts as a missing folder.
        QTest::newRow("target folder is a file") << "a/p.jpg" << "a/p.jpg/q.jpg" << false << "所在文件夹不存在";
        // Overwrite is on, so the copy has to take exactly this name, and a folder already has it.
        QTest::newRow("a folder holds the name") << "a/p.jpg" << "b/dir.jpg" << true << "已有同名文件夹";
    }
    void copyFailureReasons()
    {
        QFETCH(QString, source);
        QFETCH(QString, target);
        QFETCH(bool, overwrite);
        QVERIFY(FileFixture::write(path("a/p.jpg"), "photo"));
        QVERIFY(QDir().mkpath(path("b/dir.jpg")));
        // Preset text, so that a failure which leaves the reason unset is seen in the comparison.
        QString reason = QStringLiteral("unchanged");
        QVERIFY(!FileOperation::copyFile(path(source), path(target), overwrite, &reason));
        // QTEST compares with the "reason" column directly, which is why that column is not
        // fetched above. The check after it skips rows without a source file, as writeFailure is
        // given the target alone and cannot know about the source.
        QTEST(reason, "reason");
        // Asked afterwards about the target, the same answer.
        if (QFileInfo(path(source)).isFile())
            QCOMPARE(FileOperation::writeFailure(path(target)), reason);
    }

    void copyFileBackslashTarget()
    {
        QVERIFY(FileFixture::write(path("p.jpg"), "photo"));
        QVERIFY(QDir().mkpath(path("order/照片")));
        // toNativeSeparators changes nothing outside Windows, so the backslashes are written out
        // to test the conversion on other systems too.
        const QString target = QDir::toNativeSeparators(m_tmp->path()) + QStringLiteral("\\order\\照片\\p.jpg");
        QVERIFY(FileOperation::copyFile(path("p.jpg"), target, false));
        // On Unix a backslash is a legal character in a file name. Without conversion the photo
        // would not end up in this folder.
        QCOMPARE(FileFixture::read(path("order/照片/p.jpg")), QByteArray("photo"));
    }

    void copyFileIgnoresCaseOfExistingNames()
    {
        QVERIFY(FileFixture::write(path("Order/Photo.JPG"), "photo"));
        // Source spelled in another case is found.
        QVERIFY(FileOperation::copyFile(path("order/photo.jpg"), path("Order/copy.jpg"), false));
        QCOMPARE(FileFixture::read(path("Order/copy.jpg")), QByteArray("photo"));
        // Target folder spelled in another case: lands in the existing folder.
        QVERIFY(FileOperation::copyFile(path("Order/Photo.JPG"), path("ORDER/second.jpg"), false));
        QCOMPARE(FileFixture::read(path("Order/second.jpg")), QByteArray("photo"));
        // Where the file system tells case apart, this shows that no second folder was made beside
        // Order.
        QVERIFY(!QFileInfo::exists(path("ORDER")));
        // The same file under another spelling with overwrite: it must survive.
        QVERIFY(FileOperation::copyFile(path("Order/Photo.JPG"), path("order/photo.jpg"), true));
        // Here source and target are one file although their texts differ, so a plain text
        // comparison misses it, and removing the target first would lose the photo.
        QCOMPARE(FileFixture::read(path("Order/Photo.JPG")), QByteArray("photo"));
        // The same danger with equal case: the extra "./" makes the text differ.
        QVERIFY(FileOperation::copyFile(path("Order/Photo.JPG"), path("Order/./Photo.JPG"), true));
        QCOMPARE(FileFixture::read(path("Order/Photo.JPG")), QByteArray("photo"));
    }

    // All workers ask for the same taken name at once. If finding a free number and claiming it
    // were separate steps, two workers could pick the same number and one copy would be lost.
    void copyFileConcurrentWorkersKeepEveryCopy()
    {
        QVERIFY(FileFixture::write(path("src.jpg"), "photo"));
        QVERIFY(FileFixture::write(path("dst/p.jpg"), "first"));
        const int workers = 12;
        QAtomicInt succeeded;
        QThreadPool pool;
        // Twelve tasks on up to six threads, so several can search for a free name at the same
        // moment.
        pool.setMaxThreadCount(6);
        for (int i = 0; i < workers; ++i) {
            // The lambda refers to locals of this function, so waitForDone below must return
            // before they go out of scope. The workers just count, and the checks run in the
            // test's own thread.
            pool.start(QRunnable::create([&] {
                if (FileOperation::copyFile(path("src.jpg"), path("dst/p.jpg"), false))
                    succeeded.fetchAndAddOrdered(1);
            }));
        }
        pool.waitForDone();
        QCOMPARE(succeeded.loadAcquire(), workers);
        // Twelve numbered copies plus the untouched p.jpg make 13 files.
        QCOMPARE(QDir(path("dst")).entryList(QDir::Files).size(), workers + 1);
        QCOMPARE(FileFixture::read(path("dst/p.jpg")), QByteArray("first"));
    }

    // --- folders and files ----------------------------------------------

    void existence()
    {
        QVERIFY(FileFixture::write(path("Dir/File.txt"), "x"));
        QVERIFY(FileOperation::isDirExist(QString()));  // the working folder
        QVERIFY(FileOperation::isDirExist(path("Dir")));
        // Another case and a closing slash still find the folder.
        QVERIFY(FileOperation::isDirExist(path("dir/")));
        QVERIFY(!FileOperation::isDirExist(path("Dir/File.txt")));
        QVERIFY(!FileOperation::isDirExist(path("missing")));
        QVERIFY(FileOperation::isFileExist(path("Dir/File.txt")));
        // Both the backslash and the changed case have to be resolved to reach Dir/File.txt.
        QVERIFY(FileOperation::isFileExist(path("DIR\\file.TXT")));
        QVERIFY(!FileOperation::isFileExist(path("Dir")));
        QVERIFY(!FileOperation::isFileExist(path("Dir/none.txt")));
    }

    void makeDir()
    {
        QVERIFY(FileOperation::makeDir(path("a")));
        QVERIFY(FileOperation::makeDir(path("a")));  // exists already
        // One level is made per call; missing parents are not created, and the next check makes
        // sure none is left behind.
        QVERIFY(!FileOperation::makeDir(path("x/y")));  // parent missing
        QVERIFY(!QFileInfo::exists(path("x")));
        // "A" has to resolve to the existing folder a, with the new folder b inside it.
        QVERIFY(FileOperation::makeDir(path("A\\b")));  // backslash, parent in other case
        QVERIFY(QFileInfo(path("a/b")).isDir());
        QVERIFY(FileOperation::makeDir(path("a/缩略图/")));
        QVERIFY(QFileInfo(path("a/缩略图")).isDir());
    }

    void removeFileAndHide()
    {
        QVERIFY(FileFixture::write(path("f.jpg"), "x"));
        QVERIFY(FileOperation::hideFile(path("F.JPG")));
        QVERIFY(FileOperation::hideDir(m_tmp->path()));
        QVERIFY(!FileOperation::hideFile(path("none")));
        QVERIFY(!FileOperation::removeFile(path("none")));
        // removeFile refuses folders, even though this one exists.
        QVERIFY(!FileOperation::removeFile(m_tmp->path()));
        QVERIFY(QFileInfo(m_tmp->path()).isDir());
        // Hiding has left the file reachable under its name, and the changed case still finds it.
        QVERIFY(FileOperation::removeFile(path("F.jpg")));
        QVERIFY(!QFileInfo::exists(path("f.jpg")));
    }

    // The helpers work on text alone, so the paths need not exist. The root is the first three
    // characters, and the file name is what follows the last forward slash.
    void textHelpers_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("root");
        QTest::addColumn<QString>("fileName");
        QTest::newRow("drive") << "D:/x" << "D:/" << "x";
        // Backslashes do not separate here: the root is two backslashes and "s", and the file name
        // is the whole input.
        QTest::newRow("share") << "\\\\server\\p\\a.jpg" << "\\\\s" << "\\\\server\\p\\a.jpg";
        // Shorter than three characters, so the root is the whole text; there is no slash, so the
        // file name is too.
        QTest::newRow("short") << "ab" << "ab" << "ab";
        // Nothing follows the last slash, so the file name is empty, while the root is still the
        // first three characters.
        QTest::newRow("trailing slash") << "a/b/" << "a/b" << "";
        QTest::newRow("nested") << "D:/订单/张三.jpg" << "D:/" << "张三.jpg";
        QTest::newRow("empty") << "" << "" << "";
    }
    void textHelpers()
    {
        QFETCH(QString, input);
        QFETCH(QString, root);
        QFETCH(QString, fileName);
        QCOMPARE(FileOperation::getRootPath(input), root);
        QCOMPARE(FileOperation::getFileName(input), fileName);
    }

    void getJpgCount()
    {
        QCOMPARE(FileOperation::getJpgCount(path("none")), 0);
        // Of these, A.JPG, b.jpg and c.Jpg count. The suffix is compared without case, .jpeg is a
        // different suffix, and sub-folders are not searched.
        for (const char *name : {"A.JPG", "b.jpg", "c.Jpg", "d.png", "e.jpeg", "sub/f.jpg"})
            QVERIFY(FileFixture::write(path(QString::fromLatin1(name)), "x"));
        QVERIFY(QDir().mkpath(path("folder.jpg")));
        // Its leading dot makes it a hidden file on Unix, and it is left out of the count.
        QVERIFY(FileFixture::write(path(".hidden.jpg"), "x"));
        QCOMPARE(FileOperation::getJpgCount(m_tmp->path()), 4);  // three files and the folder
    }

    void createUniqueDir()
    {
        // The closing backslash is read as a separator and the blanks before it are cut, so the
        // folder is named "new".
        const QString free = FileOperation::createUniqueDir(path("new  \\"));
        QCOMPARE(free, path("new/"));
        QVERIFY(QFileInfo(path("new")).isDir());
        // A numbered result comes back without a closing slash, whereas a name that was free, as
        // above, comes back with one.
        QCOMPARE(FileOperation::createUniqueDir(path("new")), path("new(1)"));
        QCOMPARE(FileOperation::createUniqueDir(path("new/")), path("new(2)"));
        // A counter already in the name is replaced, not extended: new(1) is taken, so is new(2),
        // and the result is new(3), not new(1)(1).
        QCOMPARE(FileOperation::createUniqueDir(path("new(1)")), path("new(3)"));
        // The asterisk, which Windows does not allow in names, is replaced by x.
        QCOMPARE(FileOperation::createUniqueDir(path("a*b")), path("axb/"));
        // A missing parent is not created; the empty result reports the failure.
        QCOMPARE(FileOperation::createUniqueDir(path("missing/x")), QString());
        // Continues from new(3) above and runs past 9, so that counters of two digits occur.
        for (int i = 4; i <= 11; ++i)
            QCOMPARE(FileOperation::createUniqueDir(path("new")), path("new(%1)").arg(i));
        // Both digits of the counter have to be recognised for 11 to become 12.
        QCOMPARE(FileOperation::createUniqueDir(path("new(11)")), path("new(12)"));
    }

    // --- deletion -------------------------------------------------------

    void removeDirDeletesHiddenEntries()
    {
        const QString order = path("2026-12/12/A01-1");
        // Names with a leading dot are hidden on Unix and missing from a default listing; left
        // behind, they would keep the folder from being removed. The closing slash of "empty/"
        // marks a folder.
        for (const char *name : {"照片/1.jpg", ".thumbnail/1.jpg", ".thumbnail/.x", "成品/sub/2.jpg", "empty/"}) {
            const QString p = order + QLatin1Char('/') + QString::fromUtf8(name);
            QVERIFY(p.endsWith('/') ? QDir().mkpath(p) : FileFixture::write(p, "x"));
        }
        QVERIFY(FileFixture::write(path("outside/keep.jpg"), "keep"));
        // A link to a folder outside the order. The deletion has to remove the link itself and
        // leave the content of its target.
        QVERIFY(QFile::link(path("outside"), order + "/link"));
        QVERIFY(FileOperation::removeDir(order));
        QVERIFY(!QFileInfo::exists(order));
        // The day folder is now empty but stays: the deletion does not climb to parents.
        QVERIFY(QFileInfo(path("2026-12/12")).isDir());
        QCOMPARE(FileFixture::read(path("outside/keep.jpg")), QByteArray("keep"));  // a link is not followed
        QVERIFY(!FileOperation::removeDir(order));  // gone now
    }

    // One file cannot be deleted but keeps being listed, so a deletion that repeats until the
    // listing is empty would not return.
    void removeDirStopsWhenNothingMoves()
    {
        const QString order = path("order");
        QVERIFY(FileFixture::write(order + "/stuck/locked.jpg", "x"));
        QVERIFY(FileFixture::write(order + "/free/a.jpg", "x"));
        QVERIFY(FileFixture::write(order + "/b.jpg", "x"));
        if (!FileFixture::setUndeletable(order + "/stuck/locked.jpg", true))
            QSKIP("needs root and a file system with the append-only flag");
        // The results are stored and checked later, because a failing QVERIFY returns at once. The
        // file would then stay undeletable and cleanup could not remove the temporary folder.
        const bool removed = FileOperation::removeDir(order);
        const bool lockedLeft = QFileInfo::exists(order + "/stuck/locked.jpg");
        // Confirms the setup: the locked file still shows up as an ordinary writable file, so the
        // listing gives no hint that deleting it will fail.
        const bool listed = QDir(order + "/stuck").entryList(QDir::Files | QDir::Writable).size() == 1;
        FileFixture::setUndeletable(order + "/stuck/locked.jpg", false);
        QVERIFY(listed);
        QVERIFY(!removed);
        QVERIFY(lockedLeft);
        // One stuck file does not stop the rest from being deleted, so a false result can mean a
        // folder that is partly emptied.
        QVERIFY(!QFileInfo::exists(order + "/free"));
        QVERIFY(!QFileInfo::exists(order + "/b.jpg"));
    }

    void removeDirRecursive()
    {
        QVERIFY(FileFixture::write(path("t/a/1.jpg"), "x"));
        QVERIFY(FileFixture::write(path("t/B/c/2.jpg"), "x"));
        QVERIFY(FileFixture::write(path("outside/keep.jpg"), "keep"));
        // The same link rule as for removeDir: the link goes, its target stays.
        QVERIFY(QFile::link(path("outside"), path("t/link")));
        QVERIFY(FileOperation::removeDirRecursive(path("t")));
        QVERIFY(!QFileInfo::exists(path("t")));
        QCOMPARE(FileFixture::read(path("outside/keep.jpg")), QByteArray("keep"));
        QVERIFY(!FileOperation::removeDirRecursive(path("t")));

        // Hidden entries are not listed: the folder stays.
        QVERIFY(FileFixture::write(path("h/.hidden"), "x"));
        QVERIFY(FileFixture::write(path("h/seen.jpg"), "x"));
        // Unlike removeDir, this variant leaves hidden entries alone. The result is false, yet
        // seen.jpg is already gone.
        QVERIFY(!FileOperation::removeDirRecursive(path("h")));
        QVERIFY(QFileInfo::exists(path("h/.hidden")));
        QVERIFY(!QFileInfo::exists(path("h/seen.jpg")));
    }

    // These paths depend on the working folder, which here is the temporary folder. "." and
    // "work/.." both mean that folder itself, and "work" is a real folder in it.
    void removalRefusesUnsafePaths_data()
    {
        QTest::addColumn<QString>("dir");
        QTest::newRow("empty") << "";
        QTest::newRow("blank") << "  ";
        QTest::newRow("relative") << "work";
        QTest::newRow("dot") << ".";
        QTest::newRow("relative up") << "work/..";
        // Roots are refused by the same check (see the platform test's
        // table); they are not handed to a real deletion here.
    }
    void removalRefusesUnsafePaths()
    {
        QFETCH(QString, dir);
        // These two files are what a deletion would destroy if one of the paths were resolved and
        // accepted.
        QVERIFY(FileFixture::write(path("work/keep.jpg"), "keep"));
        QVERIFY(FileFixture::write(path("top.jpg"), "keep"));
        QVERIFY(!FileOperation::removeDir(dir));
        QVERIFY(!FileOperation::removeDirRecursive(dir));
        QCOMPARE(FileFixture::read(path("work/keep.jpg")), QByteArray("keep"));
        QCOMPARE(FileFixture::read(path("top.jpg")), QByteArray("keep"));
    }

    // --- copyDir --------------------------------------------------------

    void copyDir()
    {
        QVERIFY(FileFixture::write(path("from/a.jpg"), "a"));
        QVERIFY(FileFixture::write(path("from/sub/b.jpg"), "b"));
        QVERIFY(FileFixture::write(path("from/.hidden"), "h"));
        QVERIFY(FileOperation::copyDir(path("from"), path("to"), false));
        // The hidden file of the source is not part of the copy.
        QCOMPARE(FileFixture::tree(path("to")), (QStringList{"a.jpg", "sub", "sub/b.jpg"}));
        QCOMPARE(FileFixture::read(path("to/sub/b.jpg")), QByteArray("b"));

        QVERIFY(FileFixture::write(path("from/a.jpg"), "a2"));
        // Without overwrite an existing file makes the call fail; it is not given a number as in
        // copyFile.
        QVERIFY(!FileOperation::copyDir(path("from"), path("to"), false));  // a.jpg exists
        QCOMPARE(FileFixture::read(path("to/a.jpg")), QByteArray("a"));
        QVERIFY(FileOperation::copyDir(path("from"), path("to"), true));
        QCOMPARE(FileFixture::read(path("to/a.jpg")), QByteArray("a2"));

        // The target lies within the source, so a copy could go on finding its own output.
        QVERIFY(!FileOperation::copyDir(path("from"), path("from/sub/inner"), true));  // into itself
        QVERIFY(!QFileInfo::exists(path("from/sub/inner")));
        // The parent of the target has to exist already.
        QVERIFY(!FileOperation::copyDir(path("from"), path("missing/to"), true));
    }

    void openFileDir()
    {
        // The record is shared by the whole process, so it is emptied before the call whose entry
        // is compared.
        Platform::clearRecorded();
        FileOperation::openFileDir(QStringLiteral("/srv/orders\\A01/"));
        // The backslash becomes a slash and the closing slash is kept.
        QCOMPARE(Platform::recorded(), QStringList{QStringLiteral("openFolder /srv/orders/A01/")});
    }

    // --- state files ----------------------------------------------------

    void writeStringsBytes_data()
    {
        // Each string is stored as a four-byte length, high byte first, then its UTF-16 text in
        // the same byte order, as QDataStream writes a QString. The length counts bytes, not
        // characters: "ab" has length 4.
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("ab") << QStringList{"ab"} << QByteArray::fromHex("0000000400610062");
        // A null string is marked by a length of ffffffff, while the empty string in the next row
        // has length 0.
        QTest::newRow("null") << QStringList{QString()} << QByteArray::fromHex("ffffffff");
        QTest::newRow("empty") << QStringList{QStringLiteral("")} << QByteArray::fromHex("00000000");
        QTest::newRow("none") << QStringList{} << QByteArray();
        // No separator or total count is stored: three characters give length 6, then two
        // characters give length 4.
        QTest::newRow("two and chinese") << QStringList{"D:/", "分件"}
                                         << QByteArray::fromHex("00000006" "0044003a002f" "00000004" "52064ef6");
    }
    void writeStringsBytes()
    {
        QFETCH(QStringList, list);
        QFETCH(QByteArray, bytes);
        FileOperation::writeStrings(QStringLiteral("path_separatePhotos.dat"), list, true);
        // This comparison tells null from empty. The comparison after reading back cannot, as
        // QString treats the two as equal.
        QCOMPARE(FileFixture::read(path("path_separatePhotos.dat")), bytes);
        const QStringList back = FileOperation::readStrings(QStringLiteral("path_separatePhotos.dat"), list.size());
        if (bytes.isEmpty())
            QVERIFY(back.isEmpty());
        else
            QCOMPARE(back, list);
    }

    void writeStringsReplacesContent()
    {
        // The first text is longer on purpose: if the file were not cut, its tail would follow the
        // second text.
        FileOperation::writeStrings(QStringLiteral("s.dat"), {QStringLiteral("a long first path")}, true);
        FileOperation::writeStrings(QStringLiteral("s.dat"), {QStringLiteral("ab")}, true);
        QCOMPARE(FileFixture::read(path("s.dat")), QByteArray::fromHex("0000000400610062"));
        // Not writable (a folder of that name): nothing happens.
        QVERIFY(QDir().mkpath(path("blocked.dat")));
        // writeStrings returns nothing, so the check is that the call comes back and the folder is
        // still there.
        FileOperation::writeStrings(QStringLiteral("blocked.dat"), {QStringLiteral("x")}, false);
        QVERIFY(QFileInfo(path("blocked.dat")).isDir());
    }

    void readStrings_data()
    {
        QTest::addColumn<QByteArray>("bytes");  // empty: no file
        QTest::addColumn<int>("count");
        QTest::addColumn<QStringList>("expected");
        // A missing file gives an empty list whatever the count, while a file that exists gives as
        // many entries as asked for.
        QTest::newRow("no file") << QByteArray() << 1 << QStringList{};
        QTest::newRow("one") << QByteArray::fromHex("0000000400610062") << 1 << QStringList{"ab"};
        // One string is stored and three are wanted, so two empty ones fill up the list.
        QTest::newRow("fewer than asked") << QByteArray::fromHex("0000000400610062") << 3
                                          << QStringList{"ab", "", ""};
        // fromHex skips the blank. The second string stays unread because one was asked for.
        QTest::newRow("fewer asked") << QByteArray::fromHex("00000002006100000002 0062") << 1 << QStringList{"a"};
        // The second length promises four bytes but two are left, so that entry is empty and the
        // first one is kept.
        QTest::newRow("cut off") << QByteArray::fromHex("000000020061000000040062") << 2 << QStringList{"a", ""};
        // Three bytes cannot be whole UTF-16 units, so the entry is empty.
        QTest::newRow("odd length") << QByteArray::fromHex("000000030061 00") << 1 << QStringList{""};
        // Two bytes are too few even for the length.
        QTest::newRow("short length") << QByteArray::fromHex("0000") << 1 << QStringList{""};
        QTest::newRow("zero count") << QByteArray::fromHex("0000000400610062") << 0 << QStringList{};
    }
    void readStrings()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(int, count);
        QFETCH(QStringList, expected);
        // An empty value leaves the file unwritten, which is how the "no file" row gets its
        // missing file.
        if (!bytes.isEmpty())
            QVERIFY(FileFixture::write(path("path_copyPhotos.dat"), bytes));
        const QStringList got = FileOperation::readStrings(QStringLiteral("path_copyPhotos.dat"), count);
        QCOMPARE(got, expected);
    }
};

// Runs with a QCoreApplication, so the test needs no display.
QTEST_GUILESS_MAIN(TstFileOperation)
#include "tst_fileoperation.moc"
