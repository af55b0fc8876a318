#pragma once

#include "local_server/auth/password_workers.h"
#include "local_server/auth/sign_in_throttle.h"
#include "local_server/http/api_error.h"
#include "local_server/store/account_store.h"

#include <QHostAddress>

#include <functional>
#include <variant>

namespace local_server {

struct SignedIn {
    User user;
    SessionGrant session;
};

struct SignInLimits {
    int perAddressPerMinute = 30; // every account, from one client address
    int perAccountPerMinute = 10; // one account, from one client address
    int signUpsPerAddressPerHour = 20;
    int passwordThreads = 1;
};

// Sign-up and sign-in by e-mail and password, shared by the JSON API and the sign-on page.
// Refusals are ApiErrors with the codes the client knows: thrown for what is refused at once
// (lengths, throttles), handed to `done` for what the password check decides.
class AccountService {
public:
    static constexpr int kMinPasswordLength = 8;
    using Outcome = std::variant<SignedIn, ApiError>;
    using Done = std::function<void(const Outcome&)>;

    AccountService(AccountStore& accounts, SignInLimits limits);

    void signUp(const QHostAddress& client, const QString& name, const QString& email,
                const QString& password, Done done);
    void signIn(const QHostAddress& client, const QString& email, const QString& password, Done done);

private:
    void requirePasswordWorker(bool started) const;

    AccountStore& accounts_;
    // Per client address and per address and account: a password spray from one address is
    // stopped, and guessing at one account does not lock its owner out on another address.
    SignInThrottle perAddress_;
    SignInThrottle perAccount_;
    SignInThrottle signUps_;
    PasswordWorkers passwords_;
};

} // namespace local_server
