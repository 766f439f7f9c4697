// What a batch import run tells of each order it works on (ImportOrderResult),
// read from the run alone: an order imported and recorded, one with a file
// not imported, one whose report the back end refuses, one stopped in work.
// And the window marking its own rows from those results, by the order,
// after its list changed during the run.

#include "backendfixture.h"
#include "filefixture.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "importorderresult.h"
#include "importorderrows.h"
#include "importrun.h"
#include "importrunwords.h"
#include "importwindowtest.h"
#include "owedreport.h"
#include "testcontext.h"

#include <QDir>
#include <QMap>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableWidget>
#include <QtTest>

#include <memory>

using namespace ImportWindowTesting;
using End = ImportOrderResult::End;
using Record = ImportOrderResult::Record;

namespace {

// The values of order `key` on `s`'s roots, picked `photos` for kind Photos.
ImportOrder orderWith(const ImportFixture::Roots &s, const QString &key, const QStringList &photos)
{
    std::unique_ptr<ImportOrderModel> model(s.order(key));
    model->setFileListOfType(ImportKind::Photos, photos);
    return *model;
}

} // namespace

class TstImportResults : public ImportWindowTest
{
    Q_OBJECT
private slots:
    void eachOrderTellsWhatBecameOfIt();
    void aStoppedOrderTellsItsFolderAndCount();
    void rowsMarkedByTheirOrderAfterTheListChanged();
};

// A1 is imported and recorded, B2 has a picked file that is not there, the
// back end refuses C3's finish report. Each result names its order, and the
// last one told of each is the one in the run's result.
void TstImportResults::eachOrderTellsWhatBecameOfIt()
{
    QSet<QString> refused{QStringLiteral("id-C3")};
    BackendFixture backend;
    ImportFixture::refuseFinishReports(backend, &refused,
                                       BackendFixture::refusal("code 0", QStringLiteral("订单已锁定")));
    ImportFixture::Roots s;
    const QStringList withMissing = s.photos("b", 2) << s.card + QStringLiteral("b/gone.jpg");
    const QList<ImportOrder> orders{orderWith(s, "A1", s.photos("a", 3)), orderWith(s, "B2", withMissing),
                                    orderWith(s, "C3", s.photos("c", 2))};
    ImportRun run(TestContext::shop(), TestContext::session());
    QMap<QString, ImportOrderResult> told;
    connect(&run, &ImportRun::orderResult, &run,
            [&told](const ImportOrderResult &result) { told.insert(result.order, result); });
    QSignalSpy ended(&run, &Job::ended);
    QCOMPARE(run.start(orders, ImportKind::Photos).refusal, ImportRun::Refusal::None);
    QVERIFY(ended.wait(30000));

    const QList<ImportOrderResult> results = run.result().orders;
    QCOMPARE(results.size(), 3);
    const ImportOrderResult &a = results.at(0);
    const ImportOrderResult &b = results.at(1);
    const ImportOrderResult &c = results.at(2);
    QCOMPARE(a.order, QStringLiteral("A1-1"));
    QCOMPARE(a.type, ImportKind::Photos);
    QCOMPARE(a.end, End::Imported);
    QCOMPARE(a.stored, 3);
    QCOMPARE(a.selected, 3);
    QCOMPARE(a.record, Record::Recorded);
    QCOMPARE(a.serverFolder, s.server + "2023-05/21/A1-1/");
    QCOMPARE(a.backupFolder, s.backup + "2023-05/21/A1-1/");

    QCOMPARE(b.order, QStringLiteral("B2-1"));
    QCOMPARE(b.end, End::NotImported);
    QCOMPARE(b.failedFiles, 1);
    QCOMPARE(b.why, QString());
    QCOMPARE(b.record, Record::None);
    QCOMPARE(b.serverFolder, s.server + "2023-05/21/B2-1/");
    QCOMPARE(QDir(b.serverFolder + "照片").entryList(QDir::Files).size(), 2);

    QCOMPARE(c.order, QStringLiteral("C3-1"));
    QCOMPARE(c.end, End::Imported);
    QCOMPARE(c.stored, 2);
    QCOMPARE(c.record, Record::Unrecorded);
    QVERIFY(c.unrecorded.pending);
    QCOMPARE(c.unrecorded.reason, QStringLiteral("订单已锁定"));
    // A report sent again counts the photos of the run's record.
    QCOMPARE(OwedReport::photoCount(c.unrecorded.owed), 2);

    QCOMPARE(told.keys(), (QStringList{"A1-1", "B2-1", "C3-1"}));
    for (const ImportOrderResult &result : results) {
        QCOMPARE(told.value(result.order).end, result.end);
        QCOMPARE(told.value(result.order).record, result.record);
        QCOMPARE(told.value(result.order).serverFolder, result.serverFolder);
    }
    QCOMPARE(run.result().finished, 1);
    QCOMPARE(ImportRunWords::unfinished(run.result()), QStringList{QStringLiteral("B2-1（1个文件未能导入）")});
    QCOMPARE(ImportRunWords::unrecorded(run.result()), QStringList{QStringLiteral("C3-1（订单已锁定）")});
}

// Stopped while its files go (its window closes): the order's result says
// stopped, with the folders made and the files stored, and whether the back
// end took the report of what it holds; the orders after it are not begun.
void TstImportResults::aStoppedOrderTellsItsFolderAndCount()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportFixture::Roots s;
    const QList<ImportOrder> orders{orderWith(s, "A1", s.photos("a", 40, QSize(1200, 900))),
                                    orderWith(s, "B2", s.photos("b", 1))};
    ImportRun run(TestContext::shop(), TestContext::session());
    QSignalSpy ended(&run, &Job::ended);
    QCOMPARE(run.start(orders, ImportKind::Photos).refusal, ImportRun::Refusal::None);
    QTRY_VERIFY_WITH_TIMEOUT(run.storedInWork() >= 2, 30000);
    run.stop();
    QVERIFY(ended.wait(30000));

    QCOMPARE(run.result().end, ImportRun::Outcome::End::Stopped);
    QCOMPARE(run.result().orders.size(), 1);
    const ImportOrderResult a = run.result().orders.first();
    QCOMPARE(a.order, QStringLiteral("A1-1"));
    QCOMPARE(a.end, End::Stopped);
    QVERIFY(!a.imported());
    QCOMPARE(a.stored, run.storedInWork());
    QVERIFY(a.stored < 40);
    QCOMPARE(a.serverFolder, s.server + "2023-05/21/A1-1/");
    QCOMPARE(QDir(a.serverFolder + "照片").entryList(QDir::Files).size(), a.stored);
    QCOMPARE(a.record, Record::Recorded);
}

// A run over A1, B2 and C3: while it holds A1's first photo, A1's row goes
// and D4 is handed over. The rows the run's orders stand in by then show
// their progress and state; the removed order and the late one are left as
// they were.
void TstImportResults::rowsMarkedByTheirOrderAfterTheListChanged()
{
    BackendFixture backend;
    backend->setReply(QStringLiteral("updatepicpath"), BackendServer::Reply::json({{"code", "1"}}));
    ImportWindow w;
    ImportOrderModel *a = makeOrder("A1", "1", m_roots);
    ImportOrderModel *b = makeOrder("B2", "1", m_roots);
    ImportOrderModel *c = makeOrder("C3", "1", m_roots);
    w.add({a, b, c});
    w.setType(ImportKind::Photos);
    a->setFileListOfType(ImportKind::Photos, makePhotos("a", 3));
    b->setFileListOfType(ImportKind::Photos, makePhotos("b", 2));
    c->setFileListOfType(ImportKind::Photos, makePhotos("c", 1));
    auto *rows = w.dlg->findChild<ImportOrderRows *>();
    QVERIFY(rows);

    PhotoGate gate(0);
    w.importAll()->click();
    QTRY_VERIFY_WITH_TIMEOUT(w.dlg->run() && w.dlg->run()->isInWork(*a), 30000);
    ImportOrderModel *d = makeOrder("D4", "1", m_roots);
    w.add({d});
    w.tick(0);
    QVERIFY(rows->removeTicked());
    QCOMPARE(w.dlg->orders(), (QList<ImportOrderModel *>{b, c, d}));
    gate.release();
    QTRY_VERIFY_WITH_TIMEOUT(!w.dlg->isRunning(), 30000);

    QCOMPARE(w.status(0), QStringLiteral("已导入(2)"));
    QCOMPARE(w.progressText(0), QStringLiteral("2/2"));
    QCOMPARE(w.status(1), QStringLiteral("已导入(1)"));
    QCOMPARE(w.progressText(1), QStringLiteral("1/1"));
    QCOMPARE(w.status(2), QStringLiteral("未导入"));
    QVERIFY(b->isImportedOfType(ImportKind::Photos) && c->isImportedOfType(ImportKind::Photos));
    QCOMPARE(b->getCurOrderPath(), m_roots.server + "2023-05/21/B2-1-李/");
    QVERIFY(!d->isImportedOfType(ImportKind::Photos));
    // A1 is no order of the window any more: the window marks its import no more.
    QVERIFY(!a->isImportedOfType(ImportKind::Photos));
    QCOMPARE(AppMessageBox::lastCall().text, QStringLiteral("3个订单已经全部导完"));
    qDeleteAll(QList<ImportOrderModel *>{a, b, c, d});
}

QTEST_MAIN(TstImportResults)
#include "tst_importresults.moc"
