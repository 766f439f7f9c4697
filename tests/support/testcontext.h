#ifndef TESTCONTEXT_H
#define TESTCONTEXT_H

#include "session.h"
#include "shopcontext.h"

// The signed-in user and the shop a test opens its windows with, made in
// one place. A test that needs other values changes its copy.
namespace TestContext {

// Signed in as user "U9" ("测试员"), with the application's
// token, at the back end the program's table points at when it is made: made
// after the test's BackendFixture, its requests go to that stand-in.
Session session();
// The same user under another user id.
Session session(const QString &uid);
// The back end's actions as session() has them: where a test sends a request
// of its own.
BackendActions actions();

// Shop "S3" ("测试店") of super "SU1", staff "E7": the ordinary sorting folder
// names ("成品", "标注"), every switch off, no stores, no photo roots.
ShopContext shop();
// The same shop under other ids: the shop, its super id and the staff member.
ShopContext shop(const QString &shopId, const QString &superId, const QString &eid);

} // namespace TestContext

#endif // TESTCONTEXT_H
