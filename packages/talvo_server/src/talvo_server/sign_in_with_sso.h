#pragma once

#include "orvel_auth/orvel_auth_bloc.h"
#include "talvo_server/models/server_config.h"

namespace talvo {

// Starts a loopback listener, opens the server's single sign-on page in the browser and returns; the
// session arrives later through the listener and is published by the login controller. A failed
// sign-on (an error callback) goes to the uncaught-error handler.
QCoro::Task<> signInWithSSO(std::shared_ptr<orvel::OrvelAuthBloc> authBloc, ServerConfig serverConfig);

} // namespace talvo
