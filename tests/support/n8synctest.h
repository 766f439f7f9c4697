#ifndef N8SYNCTEST_H
#define N8SYNCTEST_H

#include "backendfixture.h"
#include "session.h"
#include "sharefolders.h"

#include <QJsonArray>
#include <QObject>
#include <QString>

// Base of the tests of the N8 staff and product sync: the stand-in back end,
// the stores' shares in a temporary folder and the signed-in user whose ids
// the requests carry. Before each test function the back end has no replies
// and no requests and no box has been shown; after it every sync dialog is
// closed and gone.
class N8SyncTest : public QObject
{
    Q_OBJECT
public:
    ~N8SyncTest() override;

    // A list of `count` staff members (or products: the same keys).
    static QJsonArray persons(int count);

protected:
    QString newShare() { return m_shares.reachable(); }
    QString missingShare() { return m_shares.missing(); }

    BackendFixture *m_backend = nullptr;
    // Signed in as user "u-3", at the stand-in.
    Session m_session;

private slots:
    void initTestCase();
    void init();
    void cleanup();

private:
    ShareFolders m_shares;
};

#endif // N8SYNCTEST_H
