#ifndef APPMESSAGEBOX_H
#define APPMESSAGEBOX_H

#include <QMessageBox>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

// Every message box of the program goes through here. In the program it shows
// a real modal QMessageBox; a test installs a responder that answers each box
// at once, and reads back what was shown.
class AppMessageBox
{
public:
    struct Call
    {
        QMessageBox::Icon icon = QMessageBox::Information;
        QString title;
        QString text;
        QMessageBox::StandardButtons buttons = QMessageBox::Ok;
        QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
        QStringList customButtons;  // texts of added buttons, in order
        // Role of each added button (ActionRole where none is given). A box
        // with one NoRole or RejectRole button closes with it on Escape.
        QList<QMessageBox::ButtonRole> customRoles;
        bool hasParent = false;
        // The widget the box was shown over: its window is the one the box
        // stays in front of.
        QPointer<QWidget> parent;
    };

    // What the box returns: a standard button, or for boxes with custom
    // buttons the index of the chosen one in Call::customButtons (-1 for none).
    struct Answer
    {
        QMessageBox::StandardButton button = QMessageBox::NoButton;
        int customIndex = -1;
    };

    using Responder = std::function<Answer(const Call &)>;
    using Watcher = std::function<void(const Call &)>;

    // `parent` is the window the box belongs to (or a widget in it): a box
    // without one can end up behind the windows, modal and out of reach.
    // Only boxes shown before any window exists go without. A box that only
    // tells something offers "确定" unless the caller asks otherwise.
    static QMessageBox::StandardButton information(QWidget *parent, const QString &title, const QString &text,
                                                   QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                   QMessageBox::StandardButton defaultButton = QMessageBox::Ok);
    static QMessageBox::StandardButton warning(QWidget *parent, const QString &title, const QString &text,
                                               QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                               QMessageBox::StandardButton defaultButton = QMessageBox::Ok);
    static QMessageBox::StandardButton question(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::NoButton);
    static QMessageBox::StandardButton critical(QWidget *parent, const QString &title, const QString &text,
                                                QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                                QMessageBox::StandardButton defaultButton = QMessageBox::Ok);

    // General form: any icon, standard buttons and/or custom button texts.
    static Answer show(QWidget *parent, const Call &call);

    // Test hooks. With a responder installed no real box is shown; without one
    // but with setNonInteractive(true), every box is answered with its default
    // button (or the first custom button). Every box is recorded either way.
    static void setResponder(Responder responder);
    static void setNonInteractive(bool on);
    // Sees every box as it is shown, before it is answered; stays when the
    // responder changes (the test support checks each box's parent here).
    static void setWatcher(Watcher watcher);
    static QList<Call> calls();
    static Call lastCall();
    static void clearCalls();
};

#endif // APPMESSAGEBOX_H
