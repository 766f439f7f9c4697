/*
 * Prepares and drives the single-order import window for tests. Free helpers build back-end
 * replies, camera JPEGs, order folders and the order itself, then open the window, click its
 * buttons by object name and wait for what it shows. SingleImportTest surrounds them with a new
 * back end and a separate folder per test case, and cleanup() destroys the windows before the back
 * end they talk to.
 */
#include "singleimportfixture.h"

#include "appmessagebox.h"
#include "backendfixture.h"
#include "childwidget.h"
#include "filedialogs.h"
#include "filefixture.h"
#include "globals.h"
#include "importphototoserver.h"
#include "jpegfixture.h"
#include "orderfoldertree.h"
#include "samplejpeg.h"
#include "testcontext.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

namespace SingleImportFixture {

BackendServer::Reply orderPathReply(const QString &path, const QString &bakPath)
{
    QJsonObject data{{"orderpath", path}, {"orderbakpicpath", bakPath}};
    return BackendServer::Reply::json({{"code", "1"}, {"data", data}});
}

BackendServer::Reply accepted()
{
    return BackendServer::Reply::json({{"code", "1"}, {"message", ""}});
}

QByteArray cameraPhoto(int orientation, int second)
{
    QImage picture = JpegFixture::pattern(QSize(320, 240));
    // Orientation 6 tells a viewer to turn the picture 90 degrees clockwise, so the pixels are
    // stored turned the other way: 320x240 becomes 240x320 and is shown upright again. Other
    // orientations are only written as the tag, with the pixels left as they are.
    if (orientation == 6)
        picture = picture.transformed(QTransform().rotate(-90));
    // `second` has to lie in 0 to 59, or the shooting time is invalid; different values give
    // photos an order in time.
    return SampleJpeg::encode(picture, orientation, QDateTime({2023, 5, 7}, {10, 0, second}));
}

QStringList boxTexts()
{
    QStringList texts;
    for (const AppMessageBox::Call &c : AppMessageBox::calls())
        texts << c.title + QLatin1Char('/') + c.text;
    return texts;
}

QPushButton *button(QWidget *w, const char *name)
{
    return child<QPushButton>(w, name);
}

bool makeOrder(const QString &server, const QString &backup, int photos)
{
    const QByteArray small = cameraPhoto(1, 0);
    // Numbers start at 1 and are padded to three digits: n = 7 gives 507K1023-hs-007.jpg. The
    // folder names are joined on directly, so `server` and `backup` must end in "/".
    for (int n = 1; n <= photos; ++n) {
        const QString name = QStringLiteral("507K1023-hs-%1.jpg").arg(n, 3, 10, QLatin1Char('0'));
        for (const QString &folder : {server + "照片/", server + "thumbnail/", server + "thumbnail100/",
                                      backup + "照片/"}) {
            if (!FileFixture::write(folder + name, small))
                return false;
        }
    }
    // With `photos` 0 the loop writes nothing, so the two folders are made here; mkpath() also
    // succeeds when they already exist.
    return QDir().mkpath(server) && QDir().mkpath(backup + "照片")
           && OrderFolderTree::createServer(server, ".", OrderFolderTree::singleOrderSubFolders());
}

ShopContext shop()
{
    return TestContext::shop(QStringLiteral("S1"), QStringLiteral("SU"), QStringLiteral("E5"));
}

OrderInfo order()
{
    OrderInfo o;
    o.orderPhotoId = QStringLiteral("880001");
    o.orderPayForKey = QStringLiteral("K1023");
    o.serviceTimes = QStringLiteral("2");
    o.shotDate = QStringLiteral("2023-05-07");
    o.customerName = QStringLiteral("王五");
    o.role1 = QStringLiteral("张明");
    o.role2 = QStringLiteral("刘丽");
    return o;
}

ImportPhotoToServer *openWindow(const OrderInfo &o)
{
    return openWindow(TestContext::session(), o);
}

ImportPhotoToServer *openWindow(const Session &session, const OrderInfo &o)
{
    auto *window = new ImportPhotoToServer(nullptr, shop(), session, o);
    // The window deletes itself after close(), so callers must neither delete it nor use it
    // afterwards; cleanup() relies on this.
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
    return window;
}

bool lookupDone(ImportPhotoToServer *w)
{
    // Gives false after 10 seconds instead of failing the test, so callers must check it. A label
    // in a window not yet shown counts as invisible and would end the wait at once.
    return QTest::qWaitFor([w] { return !w->loadingLabel->isVisible(); }, 10000);
}

bool chooseKind(ImportPhotoToServer *w, const char *kindButton)
{
    // The wait relies on the click having shown the loading label by the time it returns; a label
    // still hidden would pass for a finished lookup.
    button(w, kindButton)->click();
    return lookupDone(w);
}

// A failed check in here leaves only this function: the test is marked failed, but its caller runs
// on.
void pickFiles(ImportPhotoToServer *w, const QStringList &files)
{
    // The answer must be in place before the click that asks for the files, and is taken away
    // after it so that a later dialog does not get the same files.
    FileDialogs::setResponder([files](const FileDialogs::Call &) { return files; });
    button(w, "selectButton")->click();
    FileDialogs::setResponder(nullptr);
    // The pick is read on the window's pool; its names come after.
    QVERIFY2(QTest::qWaitFor([w] { return !w->isReadingPick(); }, 30000), "the pick was not read");
}

} // namespace SingleImportFixture

void SingleImportTest::initTestCase()
{
    TestEnv::init();
    QVERIFY(m_dir.isValid());
}

void SingleImportTest::init()
{
    AppMessageBox::clearCalls();
    // Every case imports the same order, and the folders of the cases
    // before stay: a count one of them left owed is not this case's.
    TestEnv::forgetOwed();
    m_backend = new BackendFixture;
    for (const char *action : {"updatepicpath", "updatepicpath2", "updatephotodate"})
        (*m_backend)->setReply(action, SingleImportFixture::accepted());
    // Runs for each data row, so the row's tag is part of the name: function "picks" with row
    // "one" gives "picks-one/", and without rows "picks-/".
    m_case = m_dir.filePath(QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
                            + QString::fromUtf8(QTest::currentDataTag()))
             + "/";
    QVERIFY(QDir().mkpath(m_case));
}

void SingleImportTest::cleanup()
{
    AppMessageBox::setResponder(nullptr);
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (qobject_cast<ImportPhotoToServer *>(w))
            w->close();
    }
    // Closing only posts the deletion, and no event loop runs here to carry it out. It is forced
    // now so that the windows are gone before the back end is deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    delete m_backend;
    m_backend = nullptr;
}
