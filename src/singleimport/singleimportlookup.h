#ifndef SINGLEIMPORTLOOKUP_H
#define SINGLEIMPORTLOOKUP_H

#include "backendreply.h"
#include "session.h"
#include "shopcontext.h"

#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QString>

class QNetworkAccessManager;
class QNetworkReply;

// The lookup of the order's folders at the back end, for the single-order
// import window: where the order's photos lie on the server and the backup.
// Photos are written to these folders and deleted from them, so a folder
// that is not a usable root is refused. Each lookup supersedes the one
// before: its reply is dropped unread, and only the latest is answered.
class SingleImportLookup : public QObject
{
    Q_OBJECT
public:
    struct Answer
    {
        enum Outcome { Found, NetworkError, NotObject, Refused, UnusableFolder };
        Outcome outcome = Found;
        BackendReply reply;  // the reply as read
        // Found: the folders as the back end spells them, each ending with
        // one separator, or empty for an order without folders.
        QString server;
        QString backup;
        // UnusableFolder: the folder refused, and why.
        QString refusedFolder;
        QString why;
    };
    // What a reply of get_order_path says.
    static Answer read(const BackendReply &reply);
    // The order folder as the back end or the folder tree gave it, ending
    // with one separator (the last one it had); empty stays empty.
    static QString asFolder(const QString &path);

    SingleImportLookup(QNetworkAccessManager *manager, const ShopContext &shop, const Session &session,
                       const QString &orderPhotoId, QObject *parent);

    // The latest lookup failed (its box is shown): choosing the kind once
    // more looks again.
    bool hasFailed() const { return m_failed; }
    void markFailed() { m_failed = true; }
    // Asks the back end; answered() follows.
    void start();

signals:
    void answered(const SingleImportLookup::Answer &answer);

private:
    void onReply(QNetworkReply *reply);

    QNetworkAccessManager *const m_manager;
    const ShopContext m_shop;
    const Session m_session;
    const QString m_orderPhotoId;
    // The reply of the latest lookup, while it is on its way.
    QPointer<QNetworkReply> m_pending;
    bool m_failed = false;
};

#endif // SINGLEIMPORTLOOKUP_H
