#include "importfixture.h"

#include "backendfixture.h"
#include "globals.h"
#include "importordermodel.h"
#include "importorderresult.h"
#include "jpegfixture.h"
#include "owedreport.h"
#include "platform.h"
#include "testenv.h"

#include <QDir>
#include <QJsonObject>
#include <QPointer>
#include <QThread>
#include <QtTest>

namespace ImportFixture {

void refuseFinishReports(BackendFixture &backend, const QSet<QString> *refused, const BackendServer::Reply &refusal)
{
    backend->setHandler([refused, refusal](const BackendServer::Request &request) -> std::optional<BackendServer::Reply> {
        const QString id = request.form.value(QStringLiteral("order_photo_id"),
                                              request.form.value(QStringLiteral("orderphotoid")));
        const bool finish = request.a == QLatin1String("saven8path")
                            || request.form.value(QStringLiteral("importype")) == QLatin1String("1");
        if (finish && refused->contains(id))
            return refusal;
        return BackendServer::Reply::json({{"code", "1"}});
    });
}

Roots::Roots()
    : server(dir.path() + QStringLiteral("/server/"))
    , backup(dir.path() + QStringLiteral("/backup/"))
    , card(dir.path() + QStringLiteral("/card/"))
{
    for (const QString &folder : {server, backup, card})
        QDir().mkpath(folder);
}

QStringList Roots::photos(const QString &sub, int count, const QSize &size) const
{
    QStringList paths;
    QDir().mkpath(card + sub);
    for (int i = 0; i < count; ++i) {
        paths << card + sub + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QLatin1Char('0'));
        JpegFixture::write(paths.last(), size, i % 4 == 3 ? 6 : 1);
    }
    return paths;
}

ImportOrderModel *Roots::order(const QString &key, const QString &orderPath, const QString &n8Share,
                                const QString &orderBakPath) const
{
    const QJsonObject roots{{"picpath", server}, {"bakpicpath", backup}, {"n8path", n8Share}};
    return new ImportOrderModel(QJsonObject{{"order_photo_id", "id-" + key},
                                            {"orderpayforkey", key},
                                            {"servicetimes", "1"},
                                            {"shotdate", "2023-05-21"},
                                            {"orderpath", orderPath},
                                            {"orderbakpicpath", orderBakPath},
                                            {"picpathnew", roots}});
}

ImportRun::StartAnswer start(ImportRun &run, const QList<ImportOrderModel *> &orders, ImportKind type)
{
    // One follower per start: an earlier start's goes.
    delete run.findChild<QObject *>(QStringLiteral("marksOrders"));
    auto *follower = new QObject(&run);
    follower->setObjectName(QStringLiteral("marksOrders"));
    QList<QPointer<ImportOrderModel>> guarded;
    for (ImportOrderModel *order : orders)
        guarded << order;
    const auto mark = [guarded](const ImportOrderResult &result) {
        for (const QPointer<ImportOrderModel> &order : guarded) {
            if (order && order->getOrderFolderName() == result.order)
                order->take(result);
        }
    };
    QObject::connect(&run, &ImportRun::orderResult, follower, mark);
    QObject::connect(&run, &Job::ended, follower, [&run, mark] {
        for (const ImportOrderResult &result : run.result().orders)
            mark(result);
    });
    return run.start(ImportOrderModel::values(orders), type);
}

bool runToEnd(QThread &thread)
{
    thread.start();
    return thread.wait(120000);
}

void initTestCase()
{
    TestEnv::init();
}

void cleanup()
{
    Platform::setFreeBytesHook({});
    // A count a test left owed names folders that went with the test: a
    // root that is not there any more is no share that lost them, so the
    // record would wait for good and be sent with the next test's. (The
    // folder stays, as a run leaves it.)
    QDir owed(OwedReport::folder());
    for (const QString &record : owed.entryList(QDir::Files | QDir::Hidden))
        owed.remove(record);
}

} // namespace ImportFixture

ImportKind ImportFixture::fetchType(const char *column)
{
    return *static_cast<ImportKind *>(QTest::qData(column, qMetaTypeId<ImportKind>()));
}
