// Finding a file of a folder on a share by its bytes: a folder another index
// listed a moment ago costs one listing, not a round trip per file, and what
// changed in it since is seen all the same; a size is trusted only for
// minutes from the time it was read.

#include "filefixture.h"
#include "samecontentindex.h"
#include "simulatedshare.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

class TstSameContentIndex : public QObject
{
    Q_OBJECT

private slots:
    // A run's index of the order's folder, right after its pick listed it:
    // one call on the share before the comparisons. A file that went since
    // is not found, one that came is (its size asked alone), and a file
    // still there is found by its bytes.
    void secondListingAsksNoSizes()
    {
        if (!SimulatedShare::available())
            QSKIP("the simulated share is not preloaded");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString share = dir.filePath("share/");
        const QString folder = share + "照片/";
        const QString local = dir.filePath("card/");
        for (int i = 0; i < 30; ++i)
            QVERIFY(FileFixture::write(folder + QStringLiteral("K-%1.jpg").arg(i), QByteArray(100 + i, char('a' + i % 20))));
        const auto picked = [&](const QString &name, const QByteArray &bytes) {
            return FileFixture::write(local + name, bytes) ? local + name : QString();
        };
        const QString kept = picked("kept.jpg", QByteArray(105, char('a' + 5)));
        const QString gone = picked("gone.jpg", QByteArray(107, char('a' + 7)));
        const QString came = picked("came.jpg", QByteArray(300, 'z'));
        const QString other = picked("other.jpg", QByteArray(50, 'y'));  // of a size no file there has
        QVERIFY(!kept.isEmpty() && !gone.isEmpty() && !came.isEmpty() && !other.isEmpty());

        SimulatedShare::Scope scope(share);
        QCOMPARE(QFileInfo(SameContentIndex(folder, {}).find(kept)).fileName(), QStringLiteral("K-5.jpg"));
        QVERIFY(QFile::remove(folder + "K-7.jpg"));
        QVERIFY(FileFixture::write(folder + "K-new.jpg", QByteArray(300, 'z')));

        SimulatedShare::resetCounts();
        SameContentIndex again(folder, {});
        QVERIFY(again.find(other).isEmpty());
        const quint64 calls = SimulatedShare::otherThreadCalls() + SimulatedShare::windowThreadCalls();
        QVERIFY2(calls <= 3, qPrintable(QStringLiteral("%1 calls").arg(calls)));
        QCOMPARE(QFileInfo(again.find(kept)).fileName(), QStringLiteral("K-5.jpg"));
        QVERIFY(again.find(gone).isEmpty());
        QCOMPARE(QFileInfo(again.find(came)).fileName(), QStringLiteral("K-new.jpg"));
    }

    // A folder listed every few minutes: a finished photo replaced in place
    // by a newer version between two listings is found by its new bytes
    // once its size is twelve minutes old, although the folder was listed
    // six minutes ago.
    void sizeIsTrustedFromTheTimeItWasRead()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString folder = dir.filePath("成品/");
        const QString card = dir.filePath("card/");
        QVERIFY(FileFixture::write(folder + "B.jpg", QByteArray(100, 'a')));
        QVERIFY(FileFixture::write(card + "newer.jpg", QByteArray(150, 'b')));
        qint64 now = 0;
        SameContentIndex::setClock([&now] { return now; });
        const auto restore = qScopeGuard([] { SameContentIndex::setClock({}); });
        const qint64 minute = 60 * 1000;

        QVERIFY(SameContentIndex(folder, {}).find(card + "newer.jpg").isEmpty());
        now = 6 * minute;
        QVERIFY(SameContentIndex(folder, {}).find(card + "newer.jpg").isEmpty());
        QVERIFY(FileFixture::write(folder + "B.jpg", QByteArray(150, 'b')));
        now = 12 * minute;
        QCOMPARE(QFileInfo(SameContentIndex(folder, {}).find(card + "newer.jpg")).fileName(), QStringLiteral("B.jpg"));
    }
};

QTEST_MAIN(TstSameContentIndex)
#include "tst_samecontentindex.moc"
