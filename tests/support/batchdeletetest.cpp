/*
 * Drives the batch deletion window without a user and collects what it reports. A responder
 * answers the question before a run, the click on the window's button starts the deleter, and
 * RunEnd listens to it until it has ended and gone. The recorded boxes are then split by icon into
 * questions and outcomes. Box records and responder outlast a single test, so init() sets them up
 * afresh and cleanup() takes the responder away.
 */
#include "batchdeletetest.h"

#include "batchdeleteorder.h"
#include "deletionwords.h"
#include "filefixture.h"
#include "orderphotodeleter.h"
#include "testcontext.h"
#include "testenv.h"

#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

OrderInfo BatchDeleteTesting::order(const QString &id, const QString &path, bool checked)
{
    OrderInfo o;
    o.checked = checked;
    o.orderPhotoId = id;
    o.orderPayForKey = QStringLiteral("YY") + id;
    o.orderPath = path;
    return o;
}

QStringList BatchDeleteTesting::boxTexts()
{
    QStringList texts;
    for (const AppMessageBox::Call &c : AppMessageBox::calls()) {
        if (c.icon != QMessageBox::Question)
            texts << c.text;
    }
    return texts;
}

QList<AppMessageBox::Call> BatchDeleteTesting::questions()
{
    QList<AppMessageBox::Call> asked;
    for (const AppMessageBox::Call &c : AppMessageBox::calls()) {
        if (c.icon == QMessageBox::Question)
            asked << c;
    }
    return asked;
}

void BatchDeleteTesting::answerDeletionQuestion(QMessageBox::StandardButton answer)
{
    // `answer` is captured by value because the responder is called long after this function has
    // returned.
    AppMessageBox::setResponder([answer](const AppMessageBox::Call &call) {
        AppMessageBox::Answer a;
        a.button = call.icon == QMessageBox::Question ? answer : call.defaultButton;
        return a;
    });
}

QJsonObject BatchDeleteTesting::ok()
{
    return QJsonObject{{"code", "1"}, {"message", "ok"}};
}

ShopContext BatchDeleteTesting::shop()
{
    return TestContext::shop(QStringLiteral("12"), QStringLiteral("3"), QStringLiteral("501"));
}

Session BatchDeleteTesting::session()
{
    return TestContext::session(QStringLiteral("77"));
}

BatchDeleteTesting::ShopFolders::ShopFolders()
{
    photos = dir.filePath("photos");
    backup = dir.filePath("backup");
    outside = dir.filePath("outside");
    QDir().mkpath(photos);
    QDir().mkpath(backup);
    FileFixture::write(outside + "/keep/a.jpg", "x");
}

ShopContext BatchDeleteTesting::ShopFolders::shop() const
{
    // The qualified name matters: a plain shop() would call this member again and never return.
    ShopContext s = BatchDeleteTesting::shop();
    s.picPath = photos;
    s.bakPicPath = backup;
    return s;
}

QString BatchDeleteTesting::ShopFolders::orderFolder(const QString &root, const QString &name)
{
    const QString folder = root + "/" + name;
    FileFixture::write(folder + "/照片/1.jpg", "jpg");
    FileFixture::write(folder + "/.thumbnail/1.jpg", "t");
    return folder;
}

BatchDeleteTesting::RunEnd::RunEnd(OrderPhotoDeleter *deleter) : m_deleter(deleter)
{
    // The result is copied while the deleter still exists, since wait() returns only after it is
    // gone. A second ended() would raise the count and overwrite the outcome, so a test can check
    // that count() is 1.
    connect(deleter, &Job::ended, this, [this, deleter] {
        ++m_count;
        m_outcome = deleter->result();
    });
}

bool BatchDeleteTesting::RunEnd::wait(int ms)
{
    // The QPointer turns null when the deleter is destroyed, so a run that has ended but whose
    // deleter is still alive keeps waiting, up to `ms`.
    return QTest::qWaitFor([this] { return m_count > 0 && m_deleter.isNull(); }, ms);
}

QString BatchDeleteTesting::RunEnd::boxText() const
{
    return DeletionWords::box(m_outcome).text;
}

DeletionWords::Box BatchDeleteTesting::RunEnd::box() const
{
    return DeletionWords::box(m_outcome);
}

bool BatchDeleteTesting::deleteTicked(BatchDeleteOrder &window, bool *allRemoved, int ms)
{
    window.findChild<QPushButton *>("pushButton_separate")->click();
    // Null when the click started no run, for instance after the question was answered No.
    OrderPhotoDeleter *deleter = window.deleter();
    if (!deleter)
        return false;
    // Connected only after the click, so the run must not end before click() returns; an earlier
    // end would go unheard and the wait would time out.
    RunEnd end(deleter);
    // A run that removed nothing is no deletion of the ticked rows.
    if (!end.wait(ms) || end.outcome().folders == 0)
        return false;
    // Written only on success: after a false return the caller's variable keeps its old value.
    if (allRemoved)
        *allRemoved = end.outcome().allRemoved();
    return true;
}

void BatchDeleteTest::initTestCase()
{
    TestEnv::init();
}

void BatchDeleteTest::init()
{
    AppMessageBox::clearCalls();
    BatchDeleteTesting::answerDeletionQuestion(QMessageBox::Yes);
}

void BatchDeleteTest::cleanup()
{
    AppMessageBox::setResponder(nullptr);
}
