#ifndef IMPORTWINDOWTEST_H
#define IMPORTWINDOWTEST_H

#include "appmessagebox.h"
#include "importwindow.h"

#include <QByteArray>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <atomic>

class ImportOrderModel;
class SearchOrderWindow;

// What the batch import window's test programs share: the roots an order
// names, orders on them, files and request bodies read back, boxes answered,
// and a run held at a chosen photo. A test file takes them in with
// `using namespace ImportWindowTesting;`.
namespace ImportWindowTesting {

using ImportContext::session;
using ImportContext::shop;

// The photo root, backup root and N8 share an order of the back end names.
struct Roots
{
    QString server;
    QString backup;
    QString n8;
};

// An order of the back end's list on `roots` ("id-<key>", shot on
// 2023-05-21, customer `wname`), owned by the caller.
ImportOrderModel *makeOrder(const QString &key, const QString &times, const Roots &roots,
                            const QString &orderPath = QString(), const QString &wname = QStringLiteral("李"));

// Writes the file, creating the folders above; fails the test otherwise.
void touch(const QString &path, const QByteArray &bytes = "x");

// A body with its 13-digit "timestamp" value replaced by "T", for exact comparison.
QString stamped(const QByteArray &body);
// The value of `name` in a form body, as sent.
QString field(const QByteArray &body, const QString &name);
// The files of a folder (hidden ones too), by name.
QStringList filesIn(const QString &dir);
// Files whose names start with a dot (the photo store's temporary names)
// anywhere below `root`.
QStringList temporaryFiles(const QString &root);

// A message box answered with `button`.
AppMessageBox::Answer answer(QMessageBox::StandardButton button);

// Presses the window's "添加订单"; the search window that opened then, or
// null when none did (an open one was brought forward instead).
SearchOrderWindow *openSearchWindow(importOrdersPhotoDlg *dlg);

// Holds every photo of an import before its first byte is written, once
// `passing` photos have gone through, until it is opened. (The free-space
// query is the step right before a photo is written.)
struct PhotoGate
{
    std::atomic<int> passing;
    std::atomic<bool> open{false};
    explicit PhotoGate(int pass);
    ~PhotoGate() { release(); }
    void release();
};

} // namespace ImportWindowTesting

// The test object of a batch import window test program: each test case
// gets roots of its own (server and backup made, the N8 share not) and a
// camera card folder, with no box, file dialog or free-space answer left
// over from the case before.
class ImportWindowTest : public QObject
{
    Q_OBJECT
protected:
    QTemporaryDir *m_tmp = nullptr;
    ImportWindowTesting::Roots m_roots;
    QString m_source; // folder of the picked files
    // `count` JPEGs "<m_source>/<sub>/IMG_0001.jpg", ...
    QStringList makePhotos(const QString &sub, int count, const QSize &size = QSize(64, 48));

private slots:
    void initTestCase();
    void init();
    void cleanup();
};

#endif // IMPORTWINDOWTEST_H
