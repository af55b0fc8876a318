#include "talvo_server/user_bloc.h"

#include "orvel_utils/async/fire_and_forget.h"

namespace talvo {

std::shared_ptr<UserBloc> UserBloc::create(std::shared_ptr<TalvoBackendBloc> backend) {
    std::shared_ptr<UserBloc> bloc(new UserBloc(std::move(backend)));
    orvel::fireAndForget(bloc->refreshData());
    return bloc;
}

QCoro::Task<> UserBloc::refreshData() {
    auto self = shared_from_this();
    const auto user = co_await backend_->client()->authV1UserGetUserGet();
    if (!user.body) {
        throw NullValueError();
    }
    user_.add(user.body->user);
    const auto settings = co_await backend_->client()->userV1GetUserSettingsGet();
    if (!settings.body) {
        throw NullValueError();
    }
    settings_.add(UserSettings{settings.body->useRecordingsForTraining});
}

} // namespace talvo
