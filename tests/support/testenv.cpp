#include "testenv.h"

#include "appmessagebox.h"
#include "platform.h"

#include <QDir>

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

} // namespace TestEnv
