#ifndef OWEDCOUNTSTEST_H
#define OWEDCOUNTSTEST_H

#include "backendfixture.h"
#include "importfixture.h"

#include <QList>
#include <QObject>
#include <QSemaphore>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class ImportOrderModel;
class SelectTool;

// What the tests of the counts owed to the back end share (order A1 of
// shop() on an ImportFixture::Roots): the finish reports it adds up, a back
// end that refuses or holds them, imports without a window, a sign-in.
namespace OwedCountsTest {

// The finish reports of order A1 the back end holds since it last forgot
// what they said (clearRequests): the photos it adds up for the server and
// the backup, and how many reports told some.
struct Counted
{
    int server = 0;
    int backup = 0;
    int reports = 0;
};
Counted counted(BackendFixture &backend);

// The texts of the boxes the sign-in showed ("温馨提示").
QStringList owedBoxes();
// Every record and claim has gone from the state folder (the marks of the
// orders' resets stay).
bool nothingOwed();
// The photos of the counts owed for A1's photos that no object holds.
QList<int> owedPhotos();

// The back end takes every request, except the finish reports of A1 while
// `refusing` (with "订单已锁定"), and holds a finish report of A1 coming
// in while `holding` until it is released (its request is recorded as it
// comes; no other request is taken meanwhile).
struct Backend
{
    BackendFixture fixture;
    std::atomic_bool refusing{false};
    std::atomic_bool holding{false};
    QSemaphore arrived;
    QSemaphore released;

    Backend();
    ~Backend() { released.release(); }
    BackendFixture &operator*() { return fixture; }
};

// `order` imports `photos` in a run of its own, without a window, and is
// marked from its result; true once the run has ended.
bool importAlone(ImportOrderModel *order, const QStringList &photos);

// A1's photos imported by a run whose finish report the back end refused:
// its count is owed, its record held by nobody. The order's folders as the
// back end then has them.
struct Owed
{
    QString folder;
    QString backupFolder;
};
Owed importRefused(Backend &backend, const ImportFixture::Roots &s, const QStringList &photos);

// The look at every path under a folder fails for as long as it lives, as
// on a share that is not connected.
struct UnreadableFolder
{
    explicit UnreadableFolder(const QString &folder);
    ~UnreadableFolder();
};

// The launcher of a new start, its OK pressed in shop() (no tool chosen):
// returns once the shop is chosen, with what the sign-in sends under way;
// null when the switch was not answered in time.
std::unique_ptr<SelectTool> startSignIn();

// The test object of such a test program: each test case begins with no
// box and ends with no box answered, no free-space answer and no count
// owed left over.
class Case : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
};

// The photos A1's server and backup "照片/" hold (on `s`) and the finish
// reports of A1 the back end holds (see counted()) are `photos` each, told
// in `reports` reports; the requests are settled, and nothing is owed.
void expectCountedOnce(BackendFixture &backend, const ImportFixture::Roots &s, int photos, int reports);

} // namespace OwedCountsTest

#endif // OWEDCOUNTSTEST_H
