#ifndef BACKENDFIXTURE_H
#define BACKENDFIXTURE_H

#include "backendreply.h"
#include "backendserver.h"
#include "job.h"

#include <QJsonObject>
#include <QString>

// A stand-in back end on an OS-picked port with every action URL of the
// client pointed at it. Create one per test function (or per test case) and
// register the replies the test needs on server().
class BackendFixture
{
public:
    BackendFixture();
    ~BackendFixture();

    BackendServer &server() { return m_server; }
    BackendServer *operator->() { return &m_server; }
    bool isListening() const { return m_server.port() != 0; }

    // Processes events until the server holds at least `count` requests for
    // `action` (all requests when action is empty). False on time-out.
    bool waitForRequests(const QString &action, int count = 1, int timeoutMs = 5000);

    // The last request for `action`; a default request when there is none.
    BackendServer::Request lastRequest(const QString &action) const;

    // A reply the client must refuse, by kind: "closed" (no HTTP answer),
    // "unanswered" (the request taken and never answered: see ShortTimeLimit),
    // "404" or "500" (that HTTP status), "html" (not JSON), "array" (JSON but
    // not an object), "code 0" (a failing code with `message`), "numeric 1"
    // (code 1 as a number, with `message` and the `extra` keys), "no code"
    // (`message` and the `extra` keys without any "code").
    static BackendServer::Reply refusal(const QString &kind, const QString &message = QString(),
                                        const QJsonObject &extra = QJsonObject());

private:
    BackendServer m_server;
    QString m_previousHost;
};

// The back end's time limit (BackendRequest) shortened for a scope, so that
// a test sees a request given up without waiting half a minute. Long enough
// that every answer a test delays on purpose still comes in time.
class ShortTimeLimit
{
public:
    explicit ShortTimeLimit(int ms = 1500) { BackendRequest::setTimeLimitMsForTests(ms); }
    ~ShortTimeLimit() { BackendRequest::setTimeLimitMsForTests(0); }
    ShortTimeLimit(const ShortTimeLimit &) = delete;
    ShortTimeLimit &operator=(const ShortTimeLimit &) = delete;
};

// The time after which a request (or a call on a share) that does not
// answer is named (Job::stallAfterMs) shortened for a scope, so that a test
// sees a wait named without waiting ten seconds.
class ShortStallTime
{
public:
    explicit ShortStallTime(int ms = 300) { Job::setStallAfterMsForTests(ms); }
    ~ShortStallTime() { Job::setStallAfterMsForTests(0); }
    ShortStallTime(const ShortStallTime &) = delete;
    ShortStallTime &operator=(const ShortStallTime &) = delete;
};

#endif // BACKENDFIXTURE_H
