#ifndef SESSION_H
#define SESSION_H

#include "backendactions.h"

#include <QJsonObject>
#include <QString>

// Who is signed in and at which back end: the user's values from the sign-in
// reply, the application token and the back end's action table. The sign-in
// makes one and hands it to the launcher, which hands it with the shop to
// every tool window it opens; windows hand it on to what sends their
// requests. Request bodies take the token and the user id from here, the
// shop's ids, its super id and the staff member's id among them, from the
// ShopContext: the launcher's switch to a shop sends them, and a tool opens
// only for a shop.
struct Session
{
    QString userName;  // "USERNAME"
    QString uid;       // "UID", sent as "uid"
    // The staff member's phone the deletion's verification code goes to.
    // The sign-in reply carries none, so it stays empty in the program.
    QString phone;

    QString token;            // the application's token, sent as "token"
    BackendActions actions;   // where each request goes

    // Nobody signed in yet: the token and the program's action table.
    static Session anonymous();
    // The session of an accepted sign-in reply; each value is read as a JSON
    // string (a missing key or another type gives an empty one).
    static Session fromLogin(const QJsonObject &reply);
};

#endif // SESSION_H
