#pragma once

#include "local_server/http/http_router.h"
#include "local_server/store/account_store.h"

#include <optional>

namespace local_server {

// The token of an "Authorization: Bearer <token>" header.
std::optional<QString> bearerToken(const Request& request);
// The signed-in user of the request; throws a 401 ApiError without a valid, unexpired session.
User requireUser(const Request& request, AccountStore& accounts);

} // namespace local_server
