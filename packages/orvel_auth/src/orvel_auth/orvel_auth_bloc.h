/*
 * Bundles the API controller and login controller of one server instance so widgets can find both
 * through BlocProvider.
 */
#pragma once

#include "orvel_auth/login/orvel_auth_login_controller.h"
#include "orvel_auth/orvel_auth_api_controller.h"
#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"

#include <memory>

namespace orvel {

// How the screens of one server instance reach its session and login operations.
class OrvelAuthBloc : public BlocBase {
public:
    static std::shared_ptr<OrvelAuthBloc> create(QUrl baseUrl, std::shared_ptr<KeyValueStore> secureStore,
                                                 HttpTimeouts timeouts = {}) {
        // The API controller comes first: creating it already starts reading the stored session,
        // and the login controller then shares that same instance, so both see one published
        // session.
        auto api = OrvelAuthApiController::create(std::move(baseUrl), std::move(secureStore), timeouts);
        auto login = OrvelAuthLoginController::create(api);
        return std::shared_ptr<OrvelAuthBloc>(new OrvelAuthBloc(std::move(api), std::move(login)));
    }
    // Looks the bloc up for the given widget through BlocProvider.
    static std::shared_ptr<OrvelAuthBloc> of(const QWidget* context) { return BlocProvider::of<OrvelAuthBloc>(context); }

    const std::shared_ptr<OrvelAuthApiController>& apiController() const { return apiController_; }
    const std::shared_ptr<OrvelAuthLoginController>& loginController() const { return loginController_; }

private:
    // Private so that create is the only way to build it, with both controllers wired to the same
    // API controller.
    OrvelAuthBloc(std::shared_ptr<OrvelAuthApiController> api, std::shared_ptr<OrvelAuthLoginController> login)
        : apiController_(std::move(api)), loginController_(std::move(login)) {}

    std::shared_ptr<OrvelAuthApiController> apiController_;
    std::shared_ptr<OrvelAuthLoginController> loginController_;
};

} // namespace orvel
