/*
 * Builds a session in two layers: the anonymous one holds token and action table, and a sign-in
 * adds user name and id.
 */
#include "session.h"

#include "backendreply.h"
#include "globals.h"

Session Session::anonymous()
{
    Session session;
    session.token = g_token;
    session.actions = compiledInActions();
    return session;
}

Session Session::fromLogin(const QJsonObject &reply)
{
    Session session = anonymous();
    session.userName = jsonString(reply, QStringLiteral("USERNAME"));
    session.uid = jsonString(reply, QStringLiteral("UID"));
    return session;
}
