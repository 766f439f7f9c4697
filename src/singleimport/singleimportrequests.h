#ifndef SINGLEIMPORTREQUESTS_H
#define SINGLEIMPORTREQUESTS_H

#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QString>

// The form bodies of the single-order import's five back-end actions, field
// by field in the order the back end reads them. The token comes from the
// session, the ids from the window's shop; the order id is the window's.
namespace SingleImportRequests {

// get_order_path: where the order's folders lie.
QByteArray orderPathBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId);
// updatephotodate: the order's new photo date (the order id goes as "orderid").
QByteArray photoDateBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId,
                         const QString &photoDate);
// get_order_pic_path: the shop's photo roots.
QByteArray picRootsBody(const Session &session, const ShopContext &shop);
// updatepicpath2: the order folder at the start of a run.
QByteArray picPath2Body(const Session &session, const ShopContext &shop, const QString &orderPhotoId,
                        const QString &orderPath, const QString &orderBakPath);
// updatepicpath: the order folder and the photos a run added, by kind
// ("typeid" 1 photos, 2 finished photos, 3 design images).
QByteArray picPathBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId,
                       const QString &orderPath, const QString &orderBakPath, int picNumber, int picBakNumber,
                       int typeId);

} // namespace SingleImportRequests

#endif // SINGLEIMPORTREQUESTS_H
