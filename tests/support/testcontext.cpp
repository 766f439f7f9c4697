/*
 * Builds the sessions and shops that tests start from; the overloads without arguments pass fixed
 * ids to the fuller ones, and each call returns a new value.
 */
#include "testcontext.h"

namespace TestContext {

Session session()
{
    return session(QStringLiteral("U9"));
}

Session session(const QString &uid)
{
    Session s = Session::anonymous();
    s.userName = QStringLiteral("测试员");
    s.uid = uid;
    return s;
}

BackendActions actions()
{
    return session().actions;
}

ShopContext shop()
{
    return shop(QStringLiteral("S3"), QStringLiteral("SU1"), QStringLiteral("E7"));
}

ShopContext shop(const QString &shopId, const QString &superId, const QString &eid)
{
    ShopContext s;
    s.shopId = shopId;
    s.shopName = QStringLiteral("测试店");
    s.superId = superId;
    s.eid = eid;
    // Takes the shop id from the field, which must therefore be set before.
    s.setSortingFolderNames(s.shopId);
    return s;
}

} // namespace TestContext
