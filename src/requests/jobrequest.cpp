#include "jobrequest.h"

#include "sharewatch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>

void JobRequest::post(const JobPiece &piece, QNetworkAccessManager *manager, const QString &url,
                      const QByteArray &body, std::function<void(const BackendReply &)> answer, const QString &what)
{
    auto waiting = std::make_shared<ShareWatch::Call>(piece.watch(), what.isEmpty() ? QStringLiteral("后台请求") : what,
                                                      ShareWatch::On::Backend);
    QNetworkReply *reply = BackendRequest::post(manager, url, body);
    // (The reaction must not hold the piece: the job keeps it while the
    // piece is in hand.)
    if (piece.dropsOnStop()) {
        piece.onStop([reply = QPointer<QNetworkReply>(reply)] {
            if (reply)
                reply->abort();
        });
    }
    // The reply's own connection holds the piece: it returns as the reply goes.
    QObject::connect(reply, &QNetworkReply::finished, reply,
                     [reply, piece, answer = std::move(answer), waiting]() mutable {
                         waiting.reset();
                         reply->deleteLater();
                         if (!piece.isCurrent())
                             return;
                         answer(BackendReply::read(reply));
                     });
}
