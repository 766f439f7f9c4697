#include "login.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Vantor软件-Quorvel"));
    Q_INIT_RESOURCE(login);
    Login login(nullptr);
    login.show();
    return app.exec();
}
