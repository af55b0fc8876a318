/*
 * Builds the signed-out core: a login navigation bloc plus sign-in and sign-up form blocs, both
 * working on the auth bloc's single login controller.
 */
#include "talvo_app/core/login_core.h"

namespace talvo {

std::vector<orvel::BlocDefiner> LoginCore::blocDefiners() const {
    return {orvel::BlocDefiner(loginNavigationBloc), orvel::BlocDefiner(signInEmailBloc),
            orvel::BlocDefiner(signUpEmailBloc)};
}

std::shared_ptr<LoginCore> buildLoginCore(const ServerCore& serverCore) {
    auto core = std::make_shared<LoginCore>();
    core->loginNavigationBloc = LoginNavigationBloc::create();
    core->signInEmailBloc = orvel::SignInEmailBloc::create(serverCore.authBloc->loginController());
    core->signUpEmailBloc = orvel::SignUpEmailBloc::create(serverCore.authBloc->loginController());
    return core;
}

} // namespace talvo
