#pragma once

#include "talvo_app/blocs/login/login_navigation_bloc.h"
#include "talvo_app/core/server_core.h"

#include "orvel_auth/login/email_form_bloc.h"

namespace talvo {

// What the signed-out screens share; the form texts live here, so they survive leaving a page.
struct LoginCore {
    std::shared_ptr<LoginNavigationBloc> loginNavigationBloc;
    std::shared_ptr<orvel::SignInEmailBloc> signInEmailBloc;
    std::shared_ptr<orvel::SignUpEmailBloc> signUpEmailBloc;

    // LoginNavigationBloc, SignInEmailBloc, SignUpEmailBloc.
    std::vector<orvel::BlocDefiner> blocDefiners() const;
};

std::shared_ptr<LoginCore> buildLoginCore(const ServerCore& serverCore);

} // namespace talvo
