#ifndef IMPORTFIXTURE_H
#define IMPORTFIXTURE_H

#include "backendserver.h"
#include "importkind.h"
#include "importrun.h"

#include <QList>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class BackendFixture;
class ImportOrderModel;
class QThread;

// What the import tests share: a temporary server root, backup root and
// camera card, photos on the card, and the process state an import leaves.
namespace ImportFixture {

struct Roots
{
    QTemporaryDir dir;
    QString server;  // each ends with "/"
    QString backup;
    QString card;
    Roots();
    // `count` JPEGs "<card><sub>/IMG_0001.jpg", ... of the test pattern, every
    // fourth one stored sideways (orientation 6).
    QStringList photos(const QString &sub, int count, const QSize &size = QSize(64, 48)) const;
    // An order of the back end's list on these roots ("id-<key>", shot on
    // 2023-05-21, service count 1), owned by the caller.
    ImportOrderModel *order(const QString &key, const QString &orderPath = QString(),
                            const QString &n8Share = QString(), const QString &orderBakPath = QString()) const;
};

// The stand-in back end takes the finish reports ("importype" 1, and the N8
// path reports) of the orders in `refused` with `refusal`, every other
// request with code 1.
void refuseFinishReports(BackendFixture &backend, const QSet<QString> *refused, const BackendServer::Reply &refusal);

// Starts `run` over `orders` as their window does: the run takes their
// values now, and each order is marked from what the run tells of it
// (ImportOrderModel::take) while it goes and, once it has ended, from its
// result (also what a stopped run tells no window any more).
ImportRun::StartAnswer start(ImportRun &run, const QList<ImportOrderModel *> &orders, ImportKind type);

// Starts the thread and waits for its end (true unless it takes minutes).
bool runToEnd(QThread &thread);

// The import kind of the current data row, kept in an int column.
ImportKind fetchType(const char *column = "type");

// Once per test program: the test environment.
void initTestCase();
// After each test: the real free-space query, an import stop flag "go", and
// no count owed.
void cleanup();

} // namespace ImportFixture

#endif // IMPORTFIXTURE_H
