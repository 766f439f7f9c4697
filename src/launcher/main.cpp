#include "login.h"
#include "startup.h"
#include "windowplacement.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    Startup::prepare(app);
    Q_INIT_RESOURCE(login);
    Login login(nullptr);
    WindowPlacement::fitOnScreen(&login);
    login.show();
    Startup::runAndLeave(app);
}
