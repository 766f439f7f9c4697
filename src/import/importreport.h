#ifndef IMPORTREPORT_H
#define IMPORTREPORT_H

#include "importkind.h"
#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

class ImportOrder;

// The bodies of the batch import's reports to the back end: where an order's
// photos now lie and how many were added ("updatepicpath"), where its N8
// directory was copied ("saven8path") and which videos its selection system
// lists ("updatevideo").
namespace ImportReport {

// Which of an order's "updatepicpath" reports: the one as its import starts
// ("importype" "0": the folders, no count) or the one once it has ended
// ("importype" "1": the photos it added).
enum class PicPathReport { Start, Finish };

// What "updatepicpath" says about one order.
struct PicPathOrder
{
    QString orderPhotoId;
    QString currentFolder;     // the order's server folder as this program uses it
    QString currentBakFolder;  // the same on the backup root
    QString picRoot;           // server root as this program reaches it
    QString bakPicRoot;
    QString backendPicRoot;    // the same roots as the back end writes them
    QString backendBakPicRoot;
    QString backendOrderPath;  // the folders the back end already knows
    QString backendOrderBakPath;
    QStringList videos;        // picked videos of a video kind

    static PicPathOrder from(const ImportOrder &order, ImportKind importType);
};

// A folder as the back end knows it: below the converted root it is written
// with the back end's root, otherwise the back end's own folder is kept.
QString backendFolder(const QString &current, const QString &root, const QString &backendRoot,
                      const QString &backendFolderPath);

// Empty when nothing is to be sent (the start of a video order).
std::optional<QByteArray> updatePicPathBody(const Session &session, const ShopContext &shop, const PicPathOrder &order,
                                            ImportKind importType, PicPathReport reportKind, int picnumber,
                                            int picbacknumber, qint64 timestampMs);

QByteArray saveN8PathBody(const ShopContext &shop, const QString &orderPhotoId, const QString &n8path);

QByteArray updateVideoBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId,
                           ImportKind importType, const QString &videofiles, const QString &videopaths,
                           qint64 timestampMs);

// The fixed token of the N8-path report (a second one, besides the session's).
extern const QString n8PathToken;

} // namespace ImportReport

#endif // IMPORTREPORT_H
