#pragma once

#include "orvel_auth/http/rest_client.h"
#include "talvo_server/api/backend_models.h"

#include <QJsonValue>

#include <memory>

namespace talvo {

// Typed client of the main backend's JSON operations.
class TalvoBackendApi : public std::enable_shared_from_this<TalvoBackendApi> {
public:
    static std::shared_ptr<TalvoBackendApi> create(QUrl baseUrl, orvel::RestClient::Interceptors interceptors,
                                                   orvel::HttpTimeouts timeouts = {});

    const QUrl& baseUrl() const { return baseUrl_; }
    // The upload gateway sends through this client's connection (its own timeouts, no interceptors).
    orvel::HttpSender& sender() { return client_.sender(); }

    QCoro::Task<orvel::Response<AuthV1UserGetUserGetResponse>> authV1UserGetUserGet();
    QCoro::Task<orvel::Response<UserV1GetUserSettingsGetResponse>> userV1GetUserSettingsGet();
    QCoro::Task<orvel::Response<QJsonValue>> userV1UpdateUserSettingsPost(UserV1UpdateUserSettingsPostRequestBody body);
    QCoro::Task<orvel::Response<MainV1SubmitFeedbackPostResponse>> mainV1SubmitFeedbackPost(MainV1SubmitFeedbackPostRequestBody body);

    // The base path without trailing slashes, one slash, the operation path without leading slashes.
    QUrl operationUrl(const QString& path) const;

    // One table for every backend client of the process.
    static orvel::JsonReaderRegistry& generatedMapping();

private:
    TalvoBackendApi(QUrl baseUrl, orvel::RestClient::Interceptors interceptors, orvel::HttpTimeouts timeouts)
        : baseUrl_(std::move(baseUrl)), client_(std::move(interceptors), timeouts) {}

    QUrl baseUrl_;
    orvel::RestClient client_;
};

} // namespace talvo
