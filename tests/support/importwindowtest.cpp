#include "importwindowtest.h"

#include "filedialogs.h"
#include "filefixture.h"
#include "importfixture.h"
#include "importordermodel.h"
#include "jpegfixture.h"
#include "platform.h"
#include "searchorderwindow.h"
#include "testenv.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QJsonObject>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QThread>
#include <QtTest>

ImportOrderModel *ImportWindowTesting::makeOrder(const QString &key, const QString &times, const Roots &roots,
                                                 const QString &orderPath, const QString &wname)
{
    QJsonObject picpathnew{{"picpath", roots.server}, {"bakpicpath", roots.backup}, {"homepicpath", QString()},
                           {"n8path", roots.n8}};
    QJsonObject order{{"order_photo_id", QStringLiteral("id-") + key},
                      {"orderpayforkey", key},
                      {"servicetimes", times},
                      {"wname", wname},
                      {"storesname", QStringLiteral("一店")},
                      {"phototype", QStringLiteral("写真")},
                      {"shotdate", QStringLiteral("2023-05-21")},
                      {"orderpath", orderPath},
                      {"orderbakpicpath", QString()},
                      {"picpathnew", picpathnew}};
    return new ImportOrderModel(order);
}

void ImportWindowTesting::touch(const QString &path, const QByteArray &bytes)
{
    QVERIFY(FileFixture::write(path, bytes));
}

QString ImportWindowTesting::stamped(const QByteArray &body)
{
    QString text = QString::fromUtf8(body);
    text.replace(QRegularExpression(QStringLiteral("timestamp=\\d{13}")), QStringLiteral("timestamp=T"));
    return text;
}

QString ImportWindowTesting::field(const QByteArray &body, const QString &name)
{
    for (const QString &pair : QString::fromUtf8(body).split(QLatin1Char('&'))) {
        if (pair.startsWith(name + QLatin1Char('=')))
            return pair.mid(name.size() + 1);
    }
    return QString();
}

QStringList ImportWindowTesting::filesIn(const QString &dir)
{
    return QDir(dir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
}

QStringList ImportWindowTesting::temporaryFiles(const QString &root)
{
    QStringList found;
    QDirIterator it(root, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().startsWith(QLatin1Char('.')))
            found << it.filePath();
    }
    return found;
}

AppMessageBox::Answer ImportWindowTesting::answer(QMessageBox::StandardButton button)
{
    AppMessageBox::Answer a;
    a.button = button;
    return a;
}

SearchOrderWindow *ImportWindowTesting::openSearchWindow(importOrdersPhotoDlg *dlg)
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    const QSet<QWidget *> before(tops.begin(), tops.end());
    dlg->findChild<QPushButton *>(QStringLiteral("addNewOrderBtn"))->click();
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!before.contains(top))
            if (auto *search = qobject_cast<SearchOrderWindow *>(top))
                return search;
    }
    return nullptr;
}

ImportWindowTesting::PhotoGate::PhotoGate(int pass) : passing(pass)
{
    Platform::setFreeBytesHook([this](const QString &) {
        while (passing.fetch_sub(1) <= 0 && !open)
            QThread::msleep(2);
        return qint64(1) << 40;
    });
}

void ImportWindowTesting::PhotoGate::release()
{
    open = true;
    Platform::setFreeBytesHook(nullptr);
}

void ImportWindowTest::initTestCase()
{
    TestEnv::init();
}

void ImportWindowTest::init()
{
    m_tmp = new QTemporaryDir;
    QVERIFY(m_tmp->isValid());
    const QString base = m_tmp->path();
    m_roots = {base + "/server/", base + "/backup/", base + "/n8"};
    QDir().mkpath(m_roots.server);
    QDir().mkpath(m_roots.backup);
    m_source = base + "/card";
    QDir().mkpath(m_source);
    AppMessageBox::setResponder(nullptr);
    AppMessageBox::clearCalls();
    FileDialogs::setResponder(nullptr);
    FileDialogs::clearCalls();
    Platform::setFreeBytesHook(nullptr);
}

void ImportWindowTest::cleanup()
{
    // The counts and reset marks a test left name folders that went with it.
    ImportFixture::cleanup();
    FileDialogs::setResponder(nullptr);
    AppMessageBox::setResponder(nullptr);
    delete m_tmp;
    m_tmp = nullptr;
}

QStringList ImportWindowTest::makePhotos(const QString &sub, int count, const QSize &size)
{
    QStringList paths;
    for (int i = 0; i < count; ++i) {
        const QString path = m_source + "/" + sub + QStringLiteral("/IMG_%1.jpg").arg(i + 1, 4, 10, QChar('0'));
        QDir().mkpath(QFileInfo(path).absolutePath());
        JpegFixture::write(path, size);
        paths << path;
    }
    return paths;
}
