#include "testenv.h"

#include "appmessagebox.h"
#include "platform.h"

#include <QDir>
#include <QtTest>

namespace TestEnv {

void init()
{
    AppMessageBox::setNonInteractive(true);
    Platform::setRecording(true);
}

QString sourceDir()
{
    return qEnvironmentVariable("STUDIO_TEST_SOURCE_DIR", QDir::currentPath());
}

void expectOneBoxOrNone(const QString &title, const QString &text)
{
    if (text.isNull()) {
        QTest::qWait(200);  // nothing may happen; give the reply its chance
        QVERIFY(AppMessageBox::calls().isEmpty());
        return;
    }
    QTRY_COMPARE(AppMessageBox::calls().size(), 1);
    QCOMPARE(AppMessageBox::lastCall().title, title);
    QCOMPARE(AppMessageBox::lastCall().text, text);
    QVERIFY(!AppMessageBox::lastCall().hasParent);
}

} // namespace TestEnv
