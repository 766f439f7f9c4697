/*
 * Signs into a shop by clicking through a real launcher window and running the event loop until
 * its state shows the switch went through.
 */
#include "signin.h"

#include "jobtracker.h"
#include "selecttool.h"
#include "shopinfo.h"

#include <QPushButton>
#include <QtTest>

namespace SignIn {

bool intoShop(BackendFixture &backend, const ShopContext &shop, const Session &session)
{
    // The answer has to be in place before begin() clicks.
    backend->setReply(QStringLiteral("switch_shop"),
                      BackendServer::Reply::json({{"code", "1"},
                                                  {"SHOPID", shop.shopId},
                                                  {"SUPERID", shop.superId},
                                                  {"EID", shop.eid},
                                                  {"SHOPNAME", shop.shopName}}));
    // The launcher that begin() returns is a temporary living to the end of this expression, so it
    // is still there during the wait of up to 60 s; a null one skips the wait.
    return begin(shop, session) && QTest::qWaitFor([] { return JobTracker::instance().isIdle(); }, 60000);
}

std::unique_ptr<SelectTool> begin(const ShopContext &shop, const Session &session)
{
    auto launcher = std::make_unique<SelectTool>(QList<ShopInfo>{ShopInfo{shop.shopName, shop.shopId}}, session);
    launcher->show();
    launcher->findChild<QPushButton *>(QStringLiteral("pushButton"))->click();
    // The launcher keeps the shop once it has handled the answer, after
    // starting what the sign-in sends.
    if (!QTest::qWaitFor([&launcher, &shop] { return launcher->shop().shopId == shop.shopId; }, 10000))
        return nullptr;
    return launcher;
}

} // namespace SignIn
