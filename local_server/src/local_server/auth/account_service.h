#pragma once

#include "local_server/auth/sign_in_throttle.h"
#include "local_server/store/account_store.h"

namespace local_server {

struct SignedIn {
    User user;
    SessionGrant session;
};

// Sign-up and sign-in by e-mail and password, shared by the JSON API and the sign-on page.
// Refusals are ApiErrors with the codes the client knows.
class AccountService {
public:
    static constexpr int kMinPasswordLength = 8;
    static constexpr int kMaxPasswordLength = 256;

    explicit AccountService(AccountStore& accounts);

    SignedIn signUp(const QString& name, const QString& email, const QString& password);
    SignedIn signIn(const QString& email, const QString& password);

private:
    AccountStore& accounts_;
    SignInThrottle throttle_;
};

} // namespace local_server
