#ifndef SINGLEIMPORTFIXTURE_H
#define SINGLEIMPORTFIXTURE_H

#include "backendserver.h"
#include "orderinfo.h"
#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

class BackendFixture;
class ImportPhotoToServer;
class QPushButton;
class QWidget;

// The single-order import window in tests: the back end's replies it
// reads, camera photos, an order folder with photos, and the window opened,
// its kind chosen, photos picked and its boxes read back.
namespace SingleImportFixture {

// get_order_path with the order's two folders.
BackendServer::Reply orderPathReply(const QString &path, const QString &bakPath);
// {"code":"1"} for the reports.
BackendServer::Reply accepted();
// A JPEG shot on 2023-05-07 at 10:00:<second>, stored turned for `orientation`.
QByteArray cameraPhoto(int orientation, int second);
// "title/text" of each box shown since the calls were last cleared.
QStringList boxTexts();
QPushButton *button(QWidget *w, const char *name);

// An order folder with `photos` numbered photos of kind 0 (and their
// thumbnails), the same count on the backup; false when it cannot be made.
bool makeOrder(const QString &server, const QString &backup, int photos);

// The shop of the single-order import tests: shop "S1" of super "SU",
// staff "E5".
ShopContext shop();
// The order the windows of the tests work on: K1023 (id 880001), service
// count 2, shot 2023-05-07, customer 王五, photographer 张明, make-up 刘丽.
OrderInfo order();
// A new window on `o` for shop() and TestContext::session() (or `session`),
// deleted on close, shown.
ImportPhotoToServer *openWindow(const OrderInfo &o = order());
ImportPhotoToServer *openWindow(const Session &session, const OrderInfo &o = order());
// Waits until the lookup the window started has ended.
bool lookupDone(ImportPhotoToServer *w);
// Chooses a kind and waits for its lookup.
bool chooseKind(ImportPhotoToServer *w, const char *kindButton);
// Picks the files in the window's file dialog and waits until the window
// has read them (their names are listed).
void pickFiles(ImportPhotoToServer *w, const QStringList &files);

} // namespace SingleImportFixture

// The test object of a single-order import test program: each test case
// starts with no box recorded, a folder of its own and a new stand-in back
// end that accepts the reports and the photo date; it ends with boxes
// answered as before, every import window closed and the back end gone.
class SingleImportTest : public QObject
{
    Q_OBJECT
protected:
    QTemporaryDir m_dir;
    BackendFixture *m_backend = nullptr;
    QString m_case;  // this test case's own folder, ending in "/"

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

#endif // SINGLEIMPORTFIXTURE_H
