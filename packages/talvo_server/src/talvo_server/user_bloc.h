#pragma once

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "talvo_server/talvo_backend_bloc.h"

#include <memory>
#include <optional>
#include <stdexcept>

namespace talvo {

struct UserSettings {
    bool useRecordingsForTraining = false;
    bool operator==(const UserSettings&) const = default;
};

// An answer that should have carried a body and did not (an unsuccessful status).
class NullValueError : public std::runtime_error {
public:
    NullValueError() : std::runtime_error("Null check operator used on a null value") {}
};

// What the backend knows about the signed-in user. Empty subjects mean nothing loaded yet.
class UserBloc : public orvel::BlocBase, public std::enable_shared_from_this<UserBloc> {
public:
    // Starts the first refresh without waiting; its failure goes to the uncaught-error handler.
    static std::shared_ptr<UserBloc> create(std::shared_ptr<TalvoBackendBloc> backend);
    static std::shared_ptr<UserBloc> of(const QWidget* context) { return orvel::BlocProvider::of<UserBloc>(context); }

    const std::shared_ptr<TalvoBackendBloc>& backend() const { return backend_; }
    orvel::DataSubject<std::optional<AuthUser>>& user() { return user_; }
    orvel::DataSubject<std::optional<UserSettings>>& settings() { return settings_; }

    // The user first, then the settings, one after the other.
    QCoro::Task<> refreshData();

private:
    explicit UserBloc(std::shared_ptr<TalvoBackendBloc> backend) : backend_(std::move(backend)) {}

    std::shared_ptr<TalvoBackendBloc> backend_;
    orvel::DataSubject<std::optional<AuthUser>> user_{std::nullopt};
    orvel::DataSubject<std::optional<UserSettings>> settings_{std::nullopt};
};

} // namespace talvo
