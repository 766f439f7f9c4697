#ifndef JOBREQUEST_H
#define JOBREQUEST_H

#include "backendreply.h"
#include "jobwork.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QNetworkAccessManager;

// A request to the back end as a piece of a job's work: posted through the
// one request helper (BackendRequest, with its time limit), its reply read
// once and handed to `answer` on the job's thread, unless the piece's
// answers go unread by then (JobPiece). A piece that a stop drops is aborted
// by the stop; one that a stop finishes (a report) goes on to its answer.
// The piece is in hand until the reply has gone. While it waits, the job's
// watch has it as `what` ("导入完成报告 A1003-1"), in the words of what it
// does and for which order (the back end's action is no word for a window;
// one not named is "后台请求"): unanswered for long, it is named on the
// job's stall line.
namespace JobRequest {

void post(const JobPiece &piece, QNetworkAccessManager *manager, const QString &url, const QByteArray &body,
          std::function<void(const BackendReply &)> answer, const QString &what = QString());

} // namespace JobRequest

#endif // JOBREQUEST_H
