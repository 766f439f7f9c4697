#ifndef SIGNIN_H
#define SIGNIN_H

#include "backendfixture.h"
#include "session.h"
#include "shopcontext.h"

#include <memory>

class SelectTool;

// The user signs into a shop as after a start of the program: the launcher
// of `session` lists the shop, the stand-in back end answers its switch
// with the shop's ids, and its OK is pressed (no tool chosen). Returns once
// what the switch started has ended (what earlier runs still owed there has
// gone, or stays); false when the switch was not answered in time.
namespace SignIn {

bool intoShop(BackendFixture &backend, const ShopContext &shop, const Session &session);

// The launcher of `session`, its OK pressed in `shop` (no tool chosen; the
// back end's answer to the switch set by the caller): returns once the shop
// is chosen, with what the sign-in sends under way, the launcher there to
// show its boxes; null when the switch was not answered in time.
std::unique_ptr<SelectTool> begin(const ShopContext &shop, const Session &session);

} // namespace SignIn

#endif // SIGNIN_H
