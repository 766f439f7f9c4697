/*
 * Runs CopyFileThread tasks on real files and checks what is left on disk: with two paths the task
 * moves a file, with one it deletes it. Each test writes its files below a temporary folder, hands
 * a task to runOnPool, and looks at the results once that returns.
 */
#include "copyfilethread.h"
#include "filefixture.h"
#include "testenv.h"

#include <QtTest>

#include <QThreadPool>

class TstCopyFileThread : public QObject
{
    Q_OBJECT
    QScopedPointer<QTemporaryDir> m_tmp;
    QString path(const QString &relative) const { return m_tmp->path() + QLatin1Char('/') + relative; }

    // Runs the task as its users would: on a pool that deletes it afterwards.
    static void runOnPool(CopyFileThread *task)
    {
        // The pool deletes the task after running it only if autoDelete is set, so callers must
        // not touch the pointer afterwards.
        QVERIFY(task->autoDelete());
        QThreadPool pool;
        pool.start(task);
        // Blocks until the task has run, so the callers' file checks cannot race with it.
        pool.waitForDone();
    }

private slots:
    void initTestCase() { TestEnv::init(); }
    void init()
    {
        // QtTest calls init before each data row too; replacing the old QTemporaryDir removes its
        // folder, so no row sees another's files.
        m_tmp.reset(new QTemporaryDir);
        QVERIFY(m_tmp->isValid());
    }

    void moveReplacesTarget()
    {
        QVERIFY(FileFixture::write(path("a/src.jpg"), "new"));
        QVERIFY(FileFixture::write(path("b/dst.jpg"), "old"));
        // The last separator is a backslash on every platform, yet the file must arrive as
        // b/dst.jpg.
        runOnPool(new CopyFileThread(path("a/src.jpg"), QDir::toNativeSeparators(path("b")) + "\\dst.jpg"));
        QCOMPARE(FileFixture::read(path("b/dst.jpg")), QByteArray("new"));
        QVERIFY(!QFileInfo::exists(path("a/src.jpg")));
    }

    void moveNeverLosesTheSource_data()
    {
        QTest::addColumn<QString>("target");
        QTest::newRow("same path") << "a/src.jpg";
        QTest::newRow("same file in other case") << "A/SRC.JPG";
        QTest::newRow("same file other spelling") << "a/./src.jpg";
        QTest::newRow("copy fails: folder in the way") << "a/blocked.jpg";
        QTest::newRow("copy fails: no such folder") << "missing/x.jpg";
    }
    void moveNeverLosesTheSource()
    {
        QFETCH(QString, target);
        QVERIFY(FileFixture::write(path("a/src.jpg"), "photo"));
        // The inner folder keeps blocked.jpg from being an empty directory, which a plain rmdir
        // could clear away.
        QVERIFY(QDir().mkpath(path("a/blocked.jpg/inner")));
        runOnPool(new CopyFileThread(path("a/src.jpg"), path(target)));
        QCOMPARE(FileFixture::read(path("a/src.jpg")), QByteArray("photo"));
    }

    void deleteTask()
    {
        QVERIFY(FileFixture::write(path("gone.jpg"), "x"));
        runOnPool(new CopyFileThread(path("gone.jpg")));
        QVERIFY(!QFileInfo::exists(path("gone.jpg")));
        runOnPool(new CopyFileThread(path("never.jpg")));  // missing: no effect
        QVERIFY(QDir(m_tmp->path()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TstCopyFileThread)
#include "tst_copyfilethread.moc"
