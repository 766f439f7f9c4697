// The N8 tool's work on the stores' shares by its typed answers: the check
// which stores this computer reaches, and the staff and product data files
// written into the stores' shares store after store, each store written or
// refused with its reason, and a stop between two stores.

#include "filefixture.h"
#include "n8datafile.h"
#include "n8storework.h"
#include "n8syncwords.h"
#include "sentinel.h"
#include "sharefolders.h"
#include "sharewatch.h"
#include "testenv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const auto store = &ShareFolders::store;
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// A sync's outcome as the job puts it together from the write's answer.
N8SyncOutcome outcomeOf(N8DataFile::Kind kind, const QList<N8StoreWork::StoreWrite> &turns)
{
    N8SyncOutcome outcome;
    outcome.kind = kind;
    outcome.stores = turns;
    return outcome;
}

// What the write told as it went, in order: "text", then "store <index>".
struct Told
{
    QStringList steps;
    N8StoreWork::ListWriteSteps hooks()
    {
        N8StoreWork::ListWriteSteps h;
        h.textBuilt = [this] { steps << QStringLiteral("text"); };
        h.storeDone = [this](int index) { steps << QStringLiteral("store %1").arg(index); };
        return h;
    }
};
} // namespace

class TstN8StoreWork : public QObject
{
    Q_OBJECT

    ShareFolders m_dir;

    QString newShare() { return m_dir.reachable(); }
    QString missingShare() { return m_dir.missing(); }

    static QList<N8StoreWork::StoreWrite> write(N8DataFile::Kind kind, const QJsonArray &list, const QJsonArray &stores,
                                                Told *told = nullptr, const StopToken &stop = StopToken())
    {
        N8StoreWork::ListWrite request;
        request.kind = kind;
        request.list = list;
        request.stores = stores;
        return N8StoreWork::writeList(request, stop, nullptr, told ? told->hooks() : N8StoreWork::ListWriteSteps());
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
    }

    // The file bytes of both lists: one line, UTF-8 without byte-order mark,
    // ids and names read as strings and escaped where they hold markup. The
    // text is built before the store has its turn.
    void dataFiles_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QJsonArray>("items");
        QTest::addColumn<QByteArray>("body");  // the file without the declaration
        QTest::newRow("staff, one person")
            << 0 << QJsonArray{QJsonObject{{"id", "12"}, {"name", "Li"}}}
            << QByteArray("<nemovg><Staff><id>12</id><name>Li</name></Staff></nemovg>");
        QTest::newRow("staff, empty list") << 0 << QJsonArray() << QByteArray("<nemovg></nemovg>");
        QTest::newRow("products, empty list") << 1 << QJsonArray() << QByteArray("<nemovg></nemovg>");
        QTest::newRow("products, numeric id and extra keys")
            << 1 << QJsonArray{QJsonObject{{"id", 7}, {"name", "10寸成长相册"}, {"price", "99"}}, QJsonObject{{"id", "8"}}}
            << QByteArray("<nemovg><product><ID></ID><name>10寸成长相册</name><width>0</width><height>0</height></product>"
                          "<product><ID>8</ID><name></name><width>0</width><height>0</height></product></nemovg>");
        QTest::newRow("staff, markup in names")
            << 0 << QJsonArray{QJsonObject{{"id", "1<2"}, {"name", "A&B"}}, QJsonObject{{"id", "2"}, {"name", "\"王\" 'Li' <x>"}}}
            << QByteArray("<nemovg><Staff><id>1&lt;2</id><name>A&amp;B</name></Staff>"
                          "<Staff><id>2</id><name>&quot;王&quot; &apos;Li&apos; &lt;x&gt;</name></Staff></nemovg>");
    }
    void dataFiles()
    {
        QFETCH(int, kind);
        QFETCH(QJsonArray, items);
        QFETCH(QByteArray, body);
        const QByteArray expected = kDeclaration + body;
        const QString share = newShare();

        Told told;
        const QList<N8StoreWork::StoreWrite> turns =
            write(N8DataFile::Kind(kind), items, {store(QStringLiteral("一店"), share)}, &told);

        const QString file = share + (kind == 0 ? QStringLiteral("/产品/VgStaff.xml") : QStringLiteral("/产品/productList.xml"));
        QCOMPARE(FileFixture::read(file), expected);
        QCOMPARE(told.steps, (QStringList{"text", "store 0"}));
        QCOMPARE(turns.size(), 1);
        QVERIFY(turns.first().written());
        QCOMPARE(turns.first().store.name(), QStringLiteral("一店"));
        QCOMPARE(N8SyncWords::storeTurn(N8DataFile::Kind(kind), {store(QStringLiteral("一店"), share)}, 0),
                 QStringLiteral("数据全部导入完成"));
        QCOMPARE(N8DataFile::text(kind, items).toUtf8(), expected);
    }

    // Which shares this computer reaches: reachable stores whole and in
    // order, the others by name (a refused path with its reason), joined by
    // "," as the launcher names them (a nameless first one adds nothing, not
    // even a comma). Each share is asked inside a call of the watch.
    void storeCheck()
    {
        const QString a = newShare();
        const QString mixedCase = newShare() + QStringLiteral("/Fotos");
        QDir().mkpath(mixedCase);
        QJsonObject storeA = store(QStringLiteral("A"), a);
        storeA.insert(QStringLiteral("id"), QStringLiteral("1011"));
        const QJsonArray stores{
            QJsonObject{{"n8path", missingShare()}},                  // nameless, unreachable
            storeA,
            store(QStringLiteral("B"), missingShare()),
            store(QStringLiteral("C"), QString()),
            store(QStringLiteral("D"), 42),
            store(QStringLiteral("E"), a + QStringLiteral("\\")),     // trailing separator
            store(QStringLiteral("F"), mixedCase.toUpper().replace(m_dir.path().toUpper(), m_dir.path())),
            store(QStringLiteral("G"), QStringLiteral("share1")),     // relative: the working folder
            store(QStringLiteral("H"), QStringLiteral("\\")),         // the drive root
        };
        QDir::setCurrent(m_dir.path());
        ShareWatch watch;
        const N8StoreWork::Reach reach = N8StoreWork::reach(stores, StopToken(), &watch);
        QCOMPARE(reach.reachable, (QJsonArray{storeA, stores.at(5), stores.at(6)}));
        QStringList unreachable;
        for (const N8Share &share : reach.unreachable)
            unreachable << share.name();
        QCOMPARE(unreachable, (QStringList{"", "B", "C", "D", "G", "H"}));
        QCOMPARE(N8SyncWords::unreachable(reach.unreachable), QStringLiteral("B,C,D,G,H"));
        QCOMPARE(watch.callsUnderWay(), 0);

        // No stores: the answer still comes, empty.
        const N8StoreWork::Reach none = N8StoreWork::reach(QJsonArray(), StopToken(), nullptr);
        QVERIFY(none.reachable.isEmpty());
        QVERIFY(none.unreachable.isEmpty());
    }

    // A share path whose ".." levels lead out of the share (to the sentinel
    // beside it) is unreachable, named with its reason, and never written,
    // neither by the check nor by a sync handed that store all the same.
    void shareThatFoldsUp_data()
    {
        QTest::addColumn<QString>("path");   // "@" stands for the reachable share
        QTest::newRow("slash") << "@/../sentinel";
        QTest::newRow("backslash") << "@\\..\\sentinel";
        QTest::newRow("down and up") << "@/产品/../../sentinel";
        QTest::newRow("dot level") << "@/./../sentinel";
    }
    void shareThatFoldsUp()
    {
        QFETCH(QString, path);
        const QString share = newShare();
        Sentinel sentinel(QFileInfo(share).absolutePath() + QStringLiteral("/sentinel"));
        path.replace(QLatin1Char('@'), share);
        const QJsonArray stores{store(QStringLiteral("A"), share), store(QStringLiteral("B"), path)};
        const N8StoreWork::Reach reach = N8StoreWork::reach(stores, StopToken(), nullptr);
        QCOMPARE(reach.reachable, QJsonArray{stores.at(0)});
        QCOMPARE(N8SyncWords::unreachable(reach.unreachable), QStringLiteral("B（路径含有“.”或“..”）"));

        const QList<N8StoreWork::StoreWrite> turns = write(N8DataFile::Products, QJsonArray(), stores);
        QVERIFY2(sentinel.changes().isEmpty(), qPrintable(sentinel.changes()));
        QVERIFY(QFileInfo::exists(share + QStringLiteral("/产品/productList.xml")));
        QCOMPARE(turns.size(), 2);
        QCOMPARE(turns.at(1).result.outcome, N8Share::Outcome::FolderMissing);
        QCOMPARE(N8SyncWords::box(outcomeOf(N8DataFile::Products, turns)).text,
                 QStringLiteral("\nBn8路径错误，写入失败：") + path + QStringLiteral("\\产品"));
    }

    // Each store has its turn in store order: written, or refused with its
    // reason. As each has had it, the status line names the next store; the
    // box names every store not written, one line each with the reason.
    void storeTurns_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("setups");    // per store: ok, missing, readonly, readonlyfile, blocked
        QTest::addColumn<QStringList>("texts");     // the status line after each store's turn
        QTest::addColumn<QStringList>("failures");  // each store's line in the box; {A}.. a store's folder
        QTest::newRow("staff, middle store missing")
            << 0 << QStringList{"ok", "missing", "ok"}
            << QStringList{"员工数据: A数据导入完成，开始给导入B数据...", "员工数据: B数据导入完成，开始给导入C数据...", "数据全部导入完成"}
            << QStringList{"", "\nBn8路径错误，写入失败：{B}", ""};
        QTest::newRow("staff, first store's file read-only")
            << 0 << QStringList{"readonlyfile", "ok"}
            << QStringList{"员工数据: A数据导入完成，开始给导入B数据...", "数据全部导入完成"}
            << QStringList{"\nA 文件打开失败，错误原因：{error}", ""};
        QTest::newRow("products, every store failing")
            << 1 << QStringList{"missing", "readonly", "blocked"}
            << QStringList{"产品数据: A数据导入完成，开始给导入B数据...", "产品数据: B数据导入完成，开始给导入C数据...", "数据全部导入完成"}
            << QStringList{"\nAn8路径错误，写入失败：{A}", "\nBn8路径没有写入权限：{B}", "\nC 文件打开失败，错误原因：{error}"};
        QTest::newRow("one store") << 0 << QStringList{"ok"} << QStringList{"数据全部导入完成"} << QStringList{""};
    }
    void storeTurns()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, setups);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, failures);
        const QString fileName = N8DataFile::fileName(kind);
        QJsonArray stores;
        QStringList folders;
        QString readOnly;
        QString blockedError;
        const QByteArray oldText = "<nemovg></nemovg>";
        const QMap<QString, N8Share::Outcome> outcomes{{"ok", N8Share::Outcome::Written},
                                                       {"missing", N8Share::Outcome::FolderMissing},
                                                       {"readonly", N8Share::Outcome::FolderNotWritable},
                                                       {"readonlyfile", N8Share::Outcome::OpenFailed},
                                                       {"blocked", N8Share::Outcome::OpenFailed}};
        for (int i = 0; i < setups.size(); ++i) {
            const QString &setup = setups.at(i);
            const QString share = setup == QLatin1String("missing") ? missingShare() : newShare();
            if (setup == QLatin1String("readonly")) {
                readOnly = share + QStringLiteral("/产品");
                QDir().mkpath(readOnly);
                if (!FileFixture::setFolderReadOnly(readOnly, true))
                    QSKIP("no folder can be made read-only here");
            } else if (setup == QLatin1String("readonlyfile")) {
                readOnly = share + QStringLiteral("/产品/") + fileName;
                QVERIFY(FileFixture::write(readOnly, oldText));
                if (!FileFixture::setFolderReadOnly(readOnly, true))
                    QSKIP("no file can be made read-only here");
                blockedError = QStringLiteral("Existing file %1 is not writable").arg(readOnly);
            } else if (setup == QLatin1String("blocked")) {
                // A folder where the file should be: the file cannot be opened.
                QDir().mkpath(share + QStringLiteral("/产品/") + fileName);
                blockedError = QStringLiteral("Filename refers to a directory");
            }
            stores.append(store(QString(QChar('A' + i)), share));
            folders << share + QStringLiteral("\\产品");
        }

        Told told;
        const QList<N8StoreWork::StoreWrite> turns =
            write(N8DataFile::Kind(kind), QJsonArray{QJsonObject{{"id", "1"}, {"name", "张明"}}}, stores, &told);
        if (!readOnly.isEmpty())
            FileFixture::setFolderReadOnly(readOnly, false);

        QStringList steps{"text"};
        for (int i = 0; i < setups.size(); ++i)
            steps << QStringLiteral("store %1").arg(i);
        QCOMPARE(told.steps, steps);
        QCOMPARE(turns.size(), setups.size());
        QString box;
        for (int i = 0; i < turns.size(); ++i) {
            QString expected = failures.at(i);
            for (int f = 0; f < folders.size(); ++f)
                expected.replace(QLatin1Char('{') + QChar('A' + f) + QLatin1Char('}'), folders.at(f));
            expected.replace(QStringLiteral("{error}"), blockedError);
            box += expected;
            QCOMPARE(turns.at(i).store.name(), QString(QChar('A' + i)));
            QCOMPARE(turns.at(i).result.outcome, outcomes.value(setups.at(i)));
            QCOMPARE(turns.at(i).store.failureLine(turns.at(i).result), expected);
            QCOMPARE(N8SyncWords::storeTurn(N8DataFile::Kind(kind), stores, i), texts.at(i));
        }
        QCOMPARE(N8SyncWords::box(outcomeOf(N8DataFile::Kind(kind), turns)).text, box);
        for (int i = 0; i < setups.size(); ++i) {
            const QString file = stores.at(i).toObject().value(QStringLiteral("n8path")).toString() + QStringLiteral("/产品/") + fileName;
            if (setups.at(i) == QLatin1String("readonlyfile"))
                QCOMPARE(FileFixture::read(file), oldText);
            else
                QCOMPARE(QFileInfo(file).isFile(), setups.at(i) == QLatin1String("ok"));
        }
    }

    // Where the file goes: the "产品" folder is made inside an existing
    // share, a trailing separator is not doubled, an earlier file (in any
    // letter case) is replaced whole and nothing else is left behind.
    void fileLocation()
    {
        const QString withSlash = newShare() + QLatin1Char('/');
        const QString withBackslash = newShare() + QLatin1Char('\\');
        const QString existing = newShare();
        QVERIFY(FileFixture::write(existing + QStringLiteral("/产品/vgstaff.xml"), QByteArray(5000, 'x')));
        const QString missing = missingShare() + QLatin1Char('\\');

        const QList<N8StoreWork::StoreWrite> turns =
            write(N8DataFile::Staff, QJsonArray(),
                  {store("A", withSlash), store("B", withBackslash), store("C", existing), store("D", missing)});

        const QByteArray expected = kDeclaration + "<nemovg></nemovg>";
        QCOMPARE(FileFixture::tree(withSlash), (QStringList{"产品", "产品/VgStaff.xml"}));
        QCOMPARE(FileFixture::read(withSlash + QStringLiteral("产品/VgStaff.xml")), expected);
        QCOMPARE(FileFixture::read(withBackslash.chopped(1) + QStringLiteral("/产品/VgStaff.xml")), expected);
        QCOMPARE(FileFixture::tree(existing), (QStringList{"产品", "产品/vgstaff.xml"}));
        QCOMPARE(FileFixture::read(existing + QStringLiteral("/产品/vgstaff.xml")), expected);
        QVERIFY(!QFileInfo::exists(missing.chopped(1)));
        QCOMPARE(N8SyncWords::box(outcomeOf(N8DataFile::Staff, turns)).text,
                 QStringLiteral("\nDn8路径错误，写入失败：") + missing + QStringLiteral("产品"));
    }

    // A store without a usable N8 path is a failed store: nothing is made in
    // the working folder or at the root.
    void emptyPathNeverWrites()
    {
        QTemporaryDir work;
        QVERIFY(QDir::setCurrent(work.path()));
        const QList<N8StoreWork::StoreWrite> turns =
            write(N8DataFile::Products, QJsonArray(), {store("A", QString()), store("B", 3), store("C", QStringLiteral("\\"))});
        QCOMPARE(N8SyncWords::box(outcomeOf(N8DataFile::Products, turns)).text,
                 QStringLiteral("\nAn8路径错误，写入失败：\\产品\nBn8路径错误，写入失败：\\产品\nCn8路径错误，写入失败：\\产品"));
        QVERIFY(FileFixture::tree(work.path()).isEmpty());
        QVERIFY(!QFileInfo::exists(QStringLiteral("/产品")));
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }

    // The kind chooses the file; a write whose stop came before it began
    // builds nothing and writes nothing.
    void kindsAndEarlyStop_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("file");   // empty: none
        QTest::newRow("staff") << 0 << false << "VgStaff.xml";
        QTest::newRow("products") << 1 << false << "productList.xml";
        QTest::newRow("stopped before it began") << 0 << true << "";
    }
    void kindsAndEarlyStop()
    {
        QFETCH(int, kind);
        QFETCH(bool, stopped);
        QFETCH(QString, file);
        const QString share = newShare();
        StopToken stop;
        if (stopped)
            stop.stop();
        Told told;
        const QList<N8StoreWork::StoreWrite> turns = write(N8DataFile::Kind(kind), QJsonArray(), {store("A", share)}, &told, stop);
        QCOMPARE(turns.size(), file.isEmpty() ? 0 : 1);
        QCOMPARE(told.steps.size(), file.isEmpty() ? 0 : 2);
        const QStringList expected = file.isEmpty() ? QStringList() : QStringList{"产品", "产品/" + file};
        QCOMPARE(FileFixture::tree(share), expected);
    }

    // A stop asked before the check begins asks no share: an owner that
    // closes right after the start waits for nothing more.
    void stopBeforeTheCheck()
    {
        StopToken stop;
        stop.stop();
        ShareWatch watch;
        const N8StoreWork::Reach reach = N8StoreWork::reach(QJsonArray{store("A", newShare()), store("B", missingShare())}, stop, &watch);
        QVERIFY(reach.reachable.isEmpty());
        QVERIFY(reach.unreachable.isEmpty());
    }

    // A stop during the write ends it between two stores: the store in hand
    // is written whole and told, no store after it has a turn, and every
    // file there is complete.
    void stopDuringWrite()
    {
        QJsonArray persons;
        for (int i = 0; i < 5000; ++i)
            persons.append(QJsonObject{{"id", QString::number(i)}, {"name", QStringLiteral("员工%1").arg(i)}});
        QJsonArray stores;
        for (int i = 0; i < 200; ++i)
            stores.append(store(QStringLiteral("S%1").arg(i), newShare()));

        StopToken stop;
        N8StoreWork::ListWrite request;
        request.kind = N8DataFile::Staff;
        request.list = persons;
        request.stores = stores;
        N8StoreWork::ListWriteSteps steps;
        QList<int> told;
        steps.storeDone = [&told, stop](int index) {
            told << index;
            stop.stop();
        };
        const QList<N8StoreWork::StoreWrite> turns = N8StoreWork::writeList(request, stop, nullptr, steps);
        QCOMPARE(told, QList<int>{0});
        QCOMPARE(turns.size(), 1);
        QVERIFY(turns.first().written());
        QCOMPARE(ShareFolders::completeDataFiles(stores, QStringLiteral("VgStaff.xml"), N8DataFile::text(0, persons).toUtf8()), 1);
    }
};

QTEST_MAIN(TstN8StoreWork)
#include "tst_n8storework.moc"
