#ifndef IMPORTTHREADTEST_H
#define IMPORTTHREADTEST_H

#include "importfixture.h"
#include "importjob.h"
#include "importordermodel.h"
#include "importorderthread.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QString>

// What the test programs of one order's import thread share: an order under
// temporary server and backup roots, the job a run makes of it, and the
// signals the thread sends. A test file takes them in with
// `using namespace ImportThreadTesting;`.
namespace ImportThreadTesting {

// One order under temporary server and backup roots, and the signals of a thread.
struct Fixture : ImportFixture::Roots
{
    QString serverRoot = server;
    QString backupRoot = backup;
    QString input = card;
    ImportOrderModel model;
    // Where a run sends the order's files: the two roots, no N8 root, no
    // "yptbcp".
    ImportJob::Targets targets{serverRoot, backupRoot, QString(), QString()};

    explicit Fixture(const QJsonObject &order = defaultOrder())
        : model(order)
    {
    }

    // The order's job as the run describes it when the order starts, with
    // its folders made at once as the order's thread makes them first; the
    // folders are not recorded in the order.
    ImportJob job(ImportKind type, ImportJob::Preparation *outcome = nullptr) const
    {
        return ImportJob::prepare(model, ImportKind(type), targets, outcome);
    }

    static QJsonObject defaultOrder()
    {
        return QJsonObject{{"orderpayforkey", "A123"}, {"servicetimes", "2"}, {"shotdate", "2023-05-21"},
                           {"wname", "Li"}, {"mname", "Wang"}, {"order_photo_id", "77"}};
    }

    QString orderFolder() const { return serverRoot + QStringLiteral("2023-05/21/A123-2-Li-Wang/"); }
    QString backupFolder() const { return backupRoot + QStringLiteral("2023-05/21/A123-2-Li-Wang/"); }
};

struct Spies
{
    explicit Spies(ImportOrderThread *t)
        : progress(t, &ImportOrderThread::hasImportedImgCount)
        , done(t, &ImportOrderThread::jobDone)
    {
    }
    // How the job ended; an empty result unless it was told exactly once.
    ImportOrderThread::Result result() const
    {
        return done.count() == 1 ? done.at(0).at(0).value<ImportOrderThread::Result>() : ImportOrderThread::Result();
    }
    // 1 when the job stored every file.
    int finished() const { return result().complete() ? 1 : 0; }
    QSignalSpy progress, done;
};

} // namespace ImportThreadTesting

#endif // IMPORTTHREADTEST_H
