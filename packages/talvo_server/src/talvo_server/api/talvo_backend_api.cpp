/*
 * Implements the typed backend client. create hands out a shared_ptr, so each operation can keep
 * the object alive with shared_from_this while its coroutine is suspended. Each call first
 * registers its response type's reader in the process-wide registry. It then builds the URL with
 * operationUrl, sends a JSON request through client_ and awaits the typed response.
 */
#include "talvo_server/api/talvo_backend_api.h"

namespace talvo {

using orvel::RestClient;

// The constructor is private, so create must call new itself; std::make_shared could not reach the
// constructor.
std::shared_ptr<TalvoBackendApi> TalvoBackendApi::create(QUrl baseUrl, RestClient::Interceptors interceptors,
                                                         orvel::HttpTimeouts timeouts) {
    return std::shared_ptr<TalvoBackendApi>(new TalvoBackendApi(std::move(baseUrl), std::move(interceptors), timeouts));
}

// This is a function-local static: it is built on first use and shared by every TalvoBackendApi in
// the process.
orvel::JsonReaderRegistry& TalvoBackendApi::generatedMapping() {
    static orvel::JsonReaderRegistry registry;
    return registry;
}

// Only the path changes; scheme, host and query of the base are kept. For example, base path
// "/api//" with "/auth/v1/user/get_user" gives "/api/auth/v1/user/get_user", and an empty base
// path gives "/auth/v1/user/get_user".
QUrl TalvoBackendApi::operationUrl(const QString& path) const {
    QString base = baseUrl_.path();
    while (base.endsWith(QLatin1Char('/'))) {
        base.chop(1);
    }
    QString op = path;
    while (op.startsWith(QLatin1Char('/'))) {
        op.remove(0, 1);
    }
    QUrl url = baseUrl_;
    url.setPath(base + QLatin1Char('/') + op);
    return url;
}

QCoro::Task<orvel::Response<AuthV1UserGetUserGetResponse>> TalvoBackendApi::authV1UserGetUserGet() {
    // self holds a reference across the co_await, because client_ is a member of this object.
    auto self = shared_from_this();
    // The reader is registered before the call so that the shared registry can convert the answer.
    // It is registered again on every call.
    generatedMapping().registerReader<AuthV1UserGetUserGetResponse>();
    co_return co_await client_.call<AuthV1UserGetUserGetResponse>(
        RestClient::jsonRequest("GET", operationUrl(QStringLiteral("/auth/v1/user/get_user")), std::nullopt), &generatedMapping());
}

QCoro::Task<orvel::Response<UserV1GetUserSettingsGetResponse>> TalvoBackendApi::userV1GetUserSettingsGet() {
    auto self = shared_from_this();
    generatedMapping().registerReader<UserV1GetUserSettingsGetResponse>();
    co_return co_await client_.call<UserV1GetUserSettingsGetResponse>(
        RestClient::jsonRequest("GET", operationUrl(QStringLiteral("/user/v1/get_user_settings")), std::nullopt),
        &generatedMapping());
}

// The answer is taken as a raw QJsonValue, so no reader is registered here.
QCoro::Task<orvel::Response<QJsonValue>> TalvoBackendApi::userV1UpdateUserSettingsPost(UserV1UpdateUserSettingsPostRequestBody body) {
    auto self = shared_from_this();
    co_return co_await client_.call<QJsonValue>(
        RestClient::jsonRequest("POST", operationUrl(QStringLiteral("/user/v1/update_user_settings")), body.toJson()),
        &generatedMapping());
}

QCoro::Task<orvel::Response<MainV1SubmitFeedbackPostResponse>> TalvoBackendApi::mainV1SubmitFeedbackPost(
    MainV1SubmitFeedbackPostRequestBody body) {
    auto self = shared_from_this();
    generatedMapping().registerReader<MainV1SubmitFeedbackPostResponse>();
    co_return co_await client_.call<MainV1SubmitFeedbackPostResponse>(
        RestClient::jsonRequest("POST", operationUrl(QStringLiteral("/main/v1/submit_feedback")), body.toJson()),
        &generatedMapping());
}

} // namespace talvo
