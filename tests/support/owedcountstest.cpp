/*
 * Drives imports against a back end that can refuse or hold the finish reports of order A1, then
 * compares three things: the photos on disk, the counts the reports told, and the records still
 * owed. importRefused() leaves a count owed by running importAlone() while `refusing` is set. Once
 * a test has had that count reported again, expectCountedOnce() checks that the photos were added
 * up exactly once.
 */
#include "owedcountstest.h"

#include "appmessagebox.h"
#include "importordermodel.h"
#include "importorderresult.h"
#include "importowedreport.h"
#include "importrun.h"
#include "importwindow.h"
#include "importwindowtest.h"
#include "owedreport.h"
#include "selecttool.h"
#include "signin.h"
#include "simulatedshare.h"
#include "testenv.h"

#include <QDir>
#include <QtTest>

namespace OwedCountsTest {

using ImportContext::session;
using ImportContext::shop;

Counted counted(BackendFixture &backend)
{
    Counted sum;
    for (const BackendServer::Request &request : backend->requests(QStringLiteral("updatepicpath"))) {
        // The batch import's finish reports and the single-order import's
        // reports (no "importype"); a start or a reset tells 0.
        if (request.form.value(QStringLiteral("order_photo_id")) != QLatin1String("id-A1")
            || request.form.value(QStringLiteral("importype")) == QLatin1String("0"))
            continue;
        // A missing field reads as 0, so the two spellings of the backup count can be added
        // whichever one a report uses. Reports telling 2 and 1 server photos give server 3 and
        // reports 2; one telling 0 is not counted as a report.
        const int server = request.form.value(QStringLiteral("picnumber")).toInt();
        sum.server += server;
        sum.backup += request.form.value(QStringLiteral("picbacknumber")).toInt()
                      + request.form.value(QStringLiteral("picbaknumber")).toInt();
        sum.reports += server > 0 ? 1 : 0;
    }
    return sum;
}

QStringList owedBoxes()
{
    QStringList texts;
    for (const AppMessageBox::Call &call : AppMessageBox::calls()) {
        if (call.title == QStringLiteral("温馨提示"))
            texts << call.text;
    }
    return texts;
}

bool nothingOwed()
{
    const QStringList left =
        QDir(OwedReport::folder()).entryList({QStringLiteral("*.owed"), QStringLiteral("*.owed.*")}, QDir::Files);
    if (!left.isEmpty())
        qWarning() << "still owed:" << left;
    return left.isEmpty();
}

QList<int> owedPhotos()
{
    QList<int> photos;
    // One entry per record, not a total: two records with 2 and 3 placed photos give {2, 3}.
    for (const std::shared_ptr<OwedReport> &record : ImportOwedReport::owedFor(shop().shopId, "id-A1", ImportKind::Photos))
        photos << record->placed().size();
    return photos;
}

Backend::Backend()
{
    fixture->setReply(QStringLiteral("switch_shop"), BackendServer::Reply::json({{"code", "1"},
                                                                                {"SHOPID", shop().shopId},
                                                                                {"SUPERID", shop().superId},
                                                                                {"EID", shop().eid},
                                                                                {"SHOPNAME", shop().shopName}}));
    fixture->setHandler([this](const BackendServer::Request &request) -> std::optional<BackendServer::Reply> {
        const bool finish = request.form.value(QStringLiteral("order_photo_id")) == QLatin1String("id-A1")
                            && request.form.value(QStringLiteral("importype")) == QLatin1String("1");
        // exchange() clears the flag as it reads it, so setting `holding` once holds one report.
        // The test waits on `arrived`, then lets the report go with `released`.
        if (finish && holding.exchange(false)) {
            arrived.release();
            released.acquire();
        }
        // Read after the hold, so a test can still choose between refusal and acceptance while the
        // report is held.
        if (finish && refusing)
            return BackendFixture::refusal(QStringLiteral("code 0"), QStringLiteral("订单已锁定"));
        return BackendServer::Reply::json({{"code", "1"}});
    });
}

bool importAlone(ImportOrderModel *order, const QStringList &photos)
{
    order->setFileListOfType(ImportKind::Photos, photos);
    ImportRun run(shop(), session());
    run.start(ImportOrderModel::values({order}), ImportKind::Photos);
    // Waits with events going, for at most a minute; on a timeout the order is left without any
    // result.
    if (!QTest::qWaitFor([&run] { return !run.isActive(); }, 60000))
        return false;
    for (const ImportOrderResult &result : run.result().orders)
        order->take(result);
    return true;
}

Owed importRefused(Backend &backend, const ImportFixture::Roots &s, const QStringList &photos)
{
    backend.refusing = true;
    std::unique_ptr<ImportOrderModel> a(s.order("A1"));
    // qFail() records the failure but does not leave the function, so `refusing` is still switched
    // off below. The model dies on return; only its two folder paths go back to the caller.
    if (!importAlone(a.get(), photos) || !a->isUnrecordedOfType(ImportKind::Photos))
        QTest::qFail("the import's report was not refused", __FILE__, __LINE__);
    backend.refusing = false;
    return {a->getCurOrderPath(), a->getCurOrderBakPath()};
}

UnreadableFolder::UnreadableFolder(const QString &folder)
{
    SimulatedShare::failLooks(folder);
}

UnreadableFolder::~UnreadableFolder()
{
    SimulatedShare::clearFaults();
}

std::unique_ptr<SelectTool> startSignIn()
{
    return SignIn::begin(shop(), session());
}

void Case::initTestCase()
{
    ImportFixture::initTestCase();
}

void Case::init()
{
    AppMessageBox::clearCalls();
}

void Case::cleanup()
{
    AppMessageBox::setResponder(nullptr);
    ImportFixture::cleanup();
    TestEnv::forgetOwed();
}

void expectCountedOnce(BackendFixture &backend, const ImportFixture::Roots &s, int photos, int reports)
{
    // Comes first because a report still under way would be missing from the sums below. A failed
    // check leaves only this function, so the caller goes on unless it looks at
    // QTest::currentTestFailed().
    QVERIFY(TestEnv::requestsSettled());
    const QString folder = QStringLiteral("2023-05/21/A1-1/照片");
    QCOMPARE(ImportWindowTesting::filesIn(s.server + folder).size(), photos);
    QCOMPARE(ImportWindowTesting::filesIn(s.backup + folder).size(), photos);
    const Counted told = counted(backend);
    QCOMPARE(told.server, photos);
    QCOMPARE(told.backup, photos);
    QCOMPARE(told.reports, reports);
    QVERIFY(nothingOwed());
}

} // namespace OwedCountsTest
