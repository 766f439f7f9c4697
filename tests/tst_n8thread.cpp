// The N8 worker on its own: the store check, the staff and product data
// files written into the stores' shares with one message per store, the task
// selection and the stop request, with a plain object as the owner.

#include "filefixture.h"
#include "n8datafile.h"
#include "n8thread.h"
#include "sentinel.h"
#include "sharefolders.h"
#include "testenv.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {
const auto store = &ShareFolders::store;
const QByteArray kDeclaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

QJsonObject message(const QString &type, const QString &msg, const QString &errors)
{
    return QJsonObject{{QStringLiteral("type"), type}, {QStringLiteral("msg"), msg}, {QStringLiteral("errormsg"), errors}};
}
} // namespace

// Receives the worker's reports, as the three owner windows do.
class Owner : public QObject, public N8WorkerReceiver
{
    Q_OBJECT
public:
    QList<QJsonObject> messages;
    QList<QJsonObject> exportMessages;
    QList<QPair<QJsonArray, QString>> storeResults;
    N8thread *stopOnFirstMessage = nullptr;

    void slt_threademit(QJsonObject objc) override
    {
        messages << objc;
        if (stopOnFirstMessage && objc.value(QStringLiteral("type")).toString() == QStringLiteral("门店数据导入成功"))
            stopOnFirstMessage->stop();
    }
    void slt_n8stores(QJsonArray storeables, QString msg) override { storeResults << qMakePair(storeables, msg); }
    void slt_exportN8Result(QJsonObject objc) override { exportMessages << objc; }
};

class TstN8Thread : public QObject
{
    Q_OBJECT

    ShareFolders m_dir;

    QString newShare() { return m_dir.reachable(); }
    QString missingShare() { return m_dir.missing(); }

    // Runs the worker's task to its end and delivers its calls to the owner.
    static void runTask(N8thread &worker, Owner &owner)
    {
        worker.start();
        QVERIFY(worker.wait(30000));
        QCoreApplication::sendPostedEvents(&owner, QEvent::MetaCall);
    }

    // Messages of the write only (the XML text's message left out).
    static QList<QJsonObject> writeMessages(const Owner &owner)
    {
        QList<QJsonObject> out;
        for (const QJsonObject &m : owner.messages) {
            if (m.value(QStringLiteral("type")).toString() != QStringLiteral("数据配置完成"))
                out << m;
        }
        return out;
    }

private slots:
    void initTestCase()
    {
        TestEnv::init();
        QVERIFY(m_dir.isValid());
    }

    // The file bytes of both lists: one line, UTF-8 without byte-order mark,
    // ids and names read as strings and escaped where they hold markup.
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

        Owner owner;
        N8thread worker(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        worker.taskType = QStringLiteral("xml");
        worker.xmlKind = kind;
        worker.dataArray = items;
        worker.stores = QJsonArray{store(QStringLiteral("一店"), share)};
        runTask(worker, owner);

        const QString file = share + (kind == 0 ? QStringLiteral("/产品/VgStaff.xml") : QStringLiteral("/产品/productList.xml"));
        QCOMPARE(FileFixture::read(file), expected);
        QCOMPARE(owner.messages.size(), 2);
        QCOMPARE(owner.messages.at(0),
                 (QJsonObject{{"type", "数据配置完成"}, {"xmlstr", QString::fromUtf8(expected)}}));
        QCOMPARE(owner.messages.at(1), message("全部导入成功", "数据全部导入完成", QString()));
        QCOMPARE(worker.xmlText.toUtf8(), expected);
        QCOMPARE(N8DataFile::text(kind, items).toUtf8(), expected);
    }

    // Which shares this computer reaches: reachable stores whole and in
    // order, the others' names joined by "," (a nameless first one adds
    // nothing, not even a comma).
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
        Owner owner;
        N8thread worker(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        worker.taskType = QStringLiteral("stores");
        worker.stores = stores;
        QDir::setCurrent(m_dir.path());
        runTask(worker, owner);
        QCOMPARE(owner.storeResults.size(), 1);
        QCOMPARE(owner.storeResults.first().first, (QJsonArray{storeA, stores.at(5), stores.at(6)}));
        QCOMPARE(owner.storeResults.first().second, QStringLiteral("B,C,D,G,H"));

        // No stores: the answer still comes, empty.
        worker.stores = QJsonArray();
        runTask(worker, owner);
        QCOMPARE(owner.storeResults.size(), 2);
        QCOMPARE(owner.storeResults.last(), qMakePair(QJsonArray(), QString()));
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
        Owner owner;
        N8thread check(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        check.taskType = QStringLiteral("stores");
        check.stores = stores;
        runTask(check, owner);
        QCOMPARE(owner.storeResults.size(), 1);
        QCOMPARE(owner.storeResults.first().first, QJsonArray{stores.at(0)});
        QCOMPARE(owner.storeResults.first().second, QStringLiteral("B（路径含有“.”或“..”）"));

        N8thread sync(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        sync.taskType = QStringLiteral("xml");
        sync.xmlKind = 1;
        sync.stores = stores;
        runTask(sync, owner);
        QVERIFY2(sentinel.changes().isEmpty(), qPrintable(sentinel.changes()));
        QVERIFY(QFileInfo::exists(share + QStringLiteral("/产品/productList.xml")));
        QCOMPARE(writeMessages(owner).last().value(QStringLiteral("errormsg")).toString(),
                 QStringLiteral("\nBn8路径错误，写入失败：") + path + QStringLiteral("\\产品"));
    }

    // One message per store, in store order, naming the following store;
    // a failed store is told only through "errormsg", which the failed
    // store's message and the end message carry with every failure so far.
    void writeMessages_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QStringList>("setups");  // per store: ok, missing, readonly, readonlyfile, blocked
        QTest::addColumn<QStringList>("texts");   // expected "msg" per message
        QTest::addColumn<QStringList>("errors");  // expected "errormsg" per message; {A}.. a store's folder
        QTest::newRow("staff, middle store missing")
            << 0 << QStringList{"ok", "missing", "ok"}
            << QStringList{"员工数据: A数据导入完成，开始给导入B数据...", "员工数据: B数据导入完成，开始给导入C数据...", "数据全部导入完成"}
            << QStringList{"", "\nBn8路径错误，写入失败：{B}", "\nBn8路径错误，写入失败：{B}"};
        QTest::newRow("staff, first store's file read-only")
            << 0 << QStringList{"readonlyfile", "ok"}
            << QStringList{"员工数据: A数据导入完成，开始给导入B数据...", "数据全部导入完成"}
            << QStringList{"\nA 文件打开失败，错误原因：{error}", "\nA 文件打开失败，错误原因：{error}"};
        QTest::newRow("products, every store failing")
            << 1 << QStringList{"missing", "readonly", "blocked"}
            << QStringList{"产品数据: A数据导入完成，开始给导入B数据...", "产品数据: B数据导入完成，开始给导入C数据...", "数据全部导入完成"}
            << QStringList{"\nAn8路径错误，写入失败：{A}", "\nAn8路径错误，写入失败：{A}\nBn8路径没有写入权限：{B}",
                           "\nAn8路径错误，写入失败：{A}\nBn8路径没有写入权限：{B}\nC 文件打开失败，错误原因：{error}"};
        QTest::newRow("one store") << 0 << QStringList{"ok"} << QStringList{"数据全部导入完成"} << QStringList{""};
    }
    void writeMessages()
    {
        QFETCH(int, kind);
        QFETCH(QStringList, setups);
        QFETCH(QStringList, texts);
        QFETCH(QStringList, errors);
        const QString fileName = N8DataFile::fileName(kind);
        QJsonArray stores;
        QStringList folders;
        QString readOnly;
        QString blockedError;
        const QByteArray oldText = "<nemovg></nemovg>";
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

        Owner owner;
        N8thread worker(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        worker.taskType = QStringLiteral("xml");
        worker.xmlKind = kind;
        worker.dataArray = QJsonArray{QJsonObject{{"id", "1"}, {"name", "张明"}}};
        worker.stores = stores;
        runTask(worker, owner);
        if (!readOnly.isEmpty())
            FileFixture::setFolderReadOnly(readOnly, false);

        const QList<QJsonObject> got = writeMessages(owner);
        QCOMPARE(got.size(), setups.size());
        for (int i = 0; i < got.size(); ++i) {
            QString expectedErrors = errors.at(i);
            for (int f = 0; f < folders.size(); ++f)
                expectedErrors.replace(QLatin1Char('{') + QChar('A' + f) + QLatin1Char('}'), folders.at(f));
            expectedErrors.replace(QStringLiteral("{error}"), blockedError);
            const bool last = i == got.size() - 1;
            QCOMPARE(got.at(i), message(last ? "全部导入成功" : "门店数据导入成功", texts.at(i), expectedErrors));
        }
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

        Owner owner;
        N8thread worker(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        worker.taskType = QStringLiteral("xml");
        worker.xmlKind = 0;
        worker.stores = QJsonArray{store("A", withSlash), store("B", withBackslash), store("C", existing), store("D", missing)};
        runTask(worker, owner);

        const QByteArray expected = kDeclaration + "<nemovg></nemovg>";
        QCOMPARE(FileFixture::tree(withSlash), (QStringList{"产品", "产品/VgStaff.xml"}));
        QCOMPARE(FileFixture::read(withSlash + QStringLiteral("产品/VgStaff.xml")), expected);
        QCOMPARE(FileFixture::read(withBackslash.chopped(1) + QStringLiteral("/产品/VgStaff.xml")), expected);
        QCOMPARE(FileFixture::tree(existing), (QStringList{"产品", "产品/vgstaff.xml"}));
        QCOMPARE(FileFixture::read(existing + QStringLiteral("/产品/vgstaff.xml")), expected);
        QVERIFY(!QFileInfo::exists(missing.chopped(1)));
        QCOMPARE(writeMessages(owner).last().value(QStringLiteral("errormsg")).toString(),
                 QStringLiteral("\nDn8路径错误，写入失败：") + missing + QStringLiteral("产品"));
    }

    // A store without a usable N8 path is a failed store: nothing is made in
    // the working folder or at the root.
    void emptyPathNeverWrites()
    {
        QTemporaryDir work;
        QVERIFY(QDir::setCurrent(work.path()));
        Owner owner;
        N8thread worker(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        worker.taskType = QStringLiteral("xml");
        worker.xmlKind = 1;
        worker.stores = QJsonArray{store("A", QString()), store("B", 3), store("C", QStringLiteral("\\"))};
        runTask(worker, owner);
        QCOMPARE(writeMessages(owner).last().value(QStringLiteral("errormsg")).toString(),
                 QStringLiteral("\nAn8路径错误，写入失败：\\产品\nBn8路径错误，写入失败：\\产品\nCn8路径错误，写入失败：\\产品"));
        QVERIFY(FileFixture::tree(work.path()).isEmpty());
        QVERIFY(!QFileInfo::exists(QStringLiteral("/产品")));
        QVERIFY(QDir::setCurrent(m_dir.path()));
    }

    // Only the exact task names run; a stop before the start does nothing.
    void taskSelection_data()
    {
        QTest::addColumn<QString>("task");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("messages");
        QTest::newRow("no task") << "" << 0 << 0;
        QTest::newRow("letter case") << "XML" << 0 << 0;
        QTest::newRow("other kind") << "xml" << 2 << 0;
        QTest::newRow("staff") << "xml" << 0 << 2;
    }
    void taskSelection()
    {
        QFETCH(QString, task);
        QFETCH(int, kind);
        QFETCH(int, messages);
        const QString share = newShare();
        Owner owner;
        N8thread worker(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        worker.taskType = task;
        worker.xmlKind = kind;
        worker.stores = QJsonArray{store("A", share)};
        worker.stop();
        runTask(worker, owner);
        QCOMPARE(owner.messages.size(), messages);
        QCOMPARE(owner.storeResults.size() + owner.exportMessages.size(), 0);
        QCOMPARE(QFileInfo::exists(share + QStringLiteral("/产品")), messages > 0);
    }

    // A stop asked as the task starts, before its first step, ends it there:
    // an owner that closes right after the start waits for nothing more.
    void stopAsTheTaskStarts()
    {
        Owner owner;
        N8thread worker(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        worker.taskType = QStringLiteral("stores");
        worker.stores = QJsonArray{store("A", newShare())};
        connect(&worker, &QThread::started, &worker, [&worker] { worker.stop(); }, Qt::DirectConnection);
        runTask(worker, owner);
        QCOMPARE(owner.storeResults.size(), 0);
    }

    // "write" writes the text built last again, to the stores set now.
    void writeTaskRepeatsLastText()
    {
        const QString first = newShare();
        const QString second = newShare();
        Owner owner;
        N8thread worker(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        worker.taskType = QStringLiteral("xml");
        worker.xmlKind = 1;
        worker.dataArray = QJsonArray{QJsonObject{{"id", "301"}, {"name", "摆台套装"}}};
        worker.stores = QJsonArray{store("A", first)};
        runTask(worker, owner);
        owner.messages.clear();

        worker.taskType = QStringLiteral("write");
        worker.stores = QJsonArray{store("B", second)};
        runTask(worker, owner);
        QCOMPARE(owner.messages, QList<QJsonObject>{message("全部导入成功", "数据全部导入完成", QString())});
        QCOMPARE(FileFixture::read(second + QStringLiteral("/产品/productList.xml")),
                 FileFixture::read(first + QStringLiteral("/产品/productList.xml")));
    }

    // The export of no ticked order still ends with its report: the title.
    void exportWithoutTickedOrders()
    {
        Owner owner;
        N8thread worker(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        worker.taskType = QStringLiteral("exportN8result");
        worker.exportDir = m_dir.path();
        worker.orders = {OrderInfo()};
        runTask(worker, owner);
        const QJsonObject report{{"type", "all_finish"}, {"message", "所选订单N8选版导出结果"}};
        QCOMPARE(owner.exportMessages, QList<QJsonObject>{report});
        QVERIFY(owner.messages.isEmpty());
    }

    // A stop during the write ends it between two stores: no message after
    // it, and every file there is complete.
    void stopDuringWrite()
    {
        QJsonArray persons;
        for (int i = 0; i < 5000; ++i)
            persons.append(QJsonObject{{"id", QString::number(i)}, {"name", QStringLiteral("员工%1").arg(i)}});
        QJsonArray stores;
        for (int i = 0; i < 200; ++i)
            stores.append(store(QStringLiteral("S%1").arg(i), newShare()));

        Owner owner;
        N8thread worker(RelayTo<N8WorkerReceiver>(&owner), nullptr);
        owner.stopOnFirstMessage = &worker;
        worker.taskType = QStringLiteral("xml");
        worker.xmlKind = 0;
        worker.dataArray = persons;
        worker.stores = stores;
        QSignalSpy finished(&worker, &QThread::finished);
        worker.start();
        QVERIFY(finished.wait(60000));
        QCoreApplication::sendPostedEvents(&owner, QEvent::MetaCall);

        const QList<QJsonObject> got = writeMessages(owner);
        if (got.size() == stores.size())
            QSKIP("the write ended before the stop reached it");
        for (const QJsonObject &m : got)
            QCOMPARE(m.value(QStringLiteral("type")).toString(), QStringLiteral("门店数据导入成功"));
        const int written =
            ShareFolders::completeDataFiles(stores, QStringLiteral("VgStaff.xml"), N8DataFile::text(0, persons).toUtf8());
        // The store written when the stop came sends nothing.
        QVERIFY2(written == got.size() || written == got.size() + 1, qPrintable(QString::number(written)));
    }
};

QTEST_MAIN(TstN8Thread)
#include "tst_n8thread.moc"
