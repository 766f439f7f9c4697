#ifndef BATCHDELETETEST_H
#define BATCHDELETETEST_H

#include "appmessagebox.h"
#include "deletionwords.h"
#include "orderinfo.h"
#include "orderphotodeleter.h"
#include "session.h"
#include "shopcontext.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class BatchDeleteOrder;

// What the batch deletion window's test programs share: the test shop and
// user, orders on folders of a temporary shop, the boxes told apart from
// the question before a run, and a run of the window's deletion waited
// out. A test file takes them in with `using namespace BatchDeleteTesting;`.
namespace BatchDeleteTesting {

// An order with id `id` ("YY<id>" its number) on folder `path`.
OrderInfo order(const QString &id, const QString &path, bool checked = true);

// The boxes that tell the outcome (the question before a run is checked on its own).
QStringList boxTexts();
QList<AppMessageBox::Call> questions();

// The question before a deletion gets `answer`, every other box its default.
void answerDeletionQuestion(QMessageBox::StandardButton answer);

// The back end's answer that a deletion is logged.
QJsonObject ok();

// Shop "12" of super "3", staff "501" (no photo roots) and user "77",
// signed in at the back end the program points at when it is made.
ShopContext shop();
Session session();

// A shop with a server and a backup photo root in a temporary folder, and a
// folder beside them that no deletion may touch.
struct ShopFolders
{
    QTemporaryDir dir;
    QString photos, backup, outside;

    ShopFolders();
    // The test shop with these photo and backup roots.
    ShopContext shop() const;
    // An order folder with a photo and a hidden thumbnail folder in it.
    QString orderFolder(const QString &root, const QString &name);
};

// The end of a deletion run as it came: how often ended() came, the result
// then, and the boxes that tell it (the window's words, also where no
// window shows them).
class RunEnd : public QObject
{
public:
    explicit RunEnd(OrderPhotoDeleter *deleter);
    // Waits until the run has ended and the deleter has gone.
    bool wait(int ms = 5000);
    int count() const { return m_count; }
    const OrderDeletion::Outcome &outcome() const { return m_outcome; }
    // The box that tells it (the window's words, also where no window
    // shows them), and its text; empty for a run that tells nothing.
    DeletionWords::Box box() const;
    QString boxText() const;

private:
    QPointer<OrderPhotoDeleter> m_deleter;
    int m_count = 0;
    OrderDeletion::Outcome m_outcome;
};

// Runs the window's deletion of its ticked rows and waits until the run is
// over and every log request is answered (a late answer would otherwise show
// its box in the following test).
bool deleteTicked(BatchDeleteOrder &window, bool *allRemoved = nullptr, int ms = 5000);

} // namespace BatchDeleteTesting

// The test object of a batch deletion test program: every test case starts
// with no box recorded and the question before a deletion answered Yes.
class BatchDeleteTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

#endif // BATCHDELETETEST_H
