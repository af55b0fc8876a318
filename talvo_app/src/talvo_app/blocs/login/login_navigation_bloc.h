/*
 * Keeps the signed-out screen choice as a stream that screens read through of() and change through
 * changeState(). The constructor is private, so the bloc can only be made through create() and is
 * always held by a shared pointer.
 */
#pragma once

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"

#include <memory>

namespace talvo {

enum class LoginState { overview, signInEmail, signUpEmail, settings };

// Which screen the signed-out application shows; every new login core starts at the overview.
class LoginNavigationBloc : public orvel::BlocBase {
public:
    static std::shared_ptr<LoginNavigationBloc> create() {
        return std::shared_ptr<LoginNavigationBloc>(new LoginNavigationBloc);
    }

    orvel::DataSubject<LoginState>& state() { return state_; }
    // Publishes the new screen to the listeners of state(); nothing here compares it with the
    // current value first.
    void changeState(LoginState state) { state_.add(state); }

    static std::shared_ptr<LoginNavigationBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<LoginNavigationBloc>(context);
    }

private:
    LoginNavigationBloc() = default;
    orvel::DataSubject<LoginState> state_{LoginState::overview};
};

} // namespace talvo
