// libFuzzer target: what a server answers, read into the response models of both REST clients (the
// authentication API and the backend) and into the authentication API's error body. The first byte picks
// the model and whether the status is a success; the rest is the body. Conversion either gives a
// model or throws JsonFormatError; an unsuccessful status keeps its body text as the error, whole.
#include "orvel_auth/api/auth_api_error.h"
#include "orvel_auth/api/openapi_models.h"
#include "orvel_auth/http/json_converter.h"
#include "talvo_server/api/backend_models.h"

#include <QJsonValue>

#include <cstdlib>

namespace {

template <typename T>
void convert(const orvel::HttpResponse& raw) {
    orvel::JsonReaderRegistry registry;
    if constexpr (requires { T::fromJson(QJsonObject()); }) {
        registry.registerReader<T>();
    }
    try {
        const auto response = orvel::convertResponse<T>(raw, registry);
        if (!raw.isSuccessful() && response.error != QString::fromUtf8(raw.body)) std::abort();
        if (!raw.isSuccessful() && response.body) std::abort();
    } catch (const orvel::JsonFormatError&) {
        if (!raw.isSuccessful()) std::abort(); // a refusal is never a conversion failure
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    orvel::HttpResponse raw;
    raw.statusCode = (data[0] & 0x80) ? 401 : 200;
    raw.body = QByteArray(reinterpret_cast<const char*>(data + 1), static_cast<qsizetype>(size - 1));
    switch (data[0] & 0x0f) {
    case 0: convert<orvel::V1UserSignInEmailPostResponse>(raw); break;
    case 1: convert<orvel::V1UserSignUpEmailPostResponse>(raw); break;
    case 2: convert<orvel::V1UserRefreshSessionPostResponse>(raw); break;
    case 3: convert<bool>(raw); break;
    case 4: convert<talvo::AuthV1UserGetUserGetResponse>(raw); break;
    case 5: convert<talvo::UserV1GetUserSettingsGetResponse>(raw); break;
    case 6: convert<QJsonValue>(raw); break;
    case 7: convert<talvo::MainV1SubmitFeedbackPostResponse>(raw); break;
    case 8: convert<QDateTime>(raw); break;
    default: {
        // Never fails: another form gives "UNKNOWN_ERROR" with the whole text.
        const QString body = QString::fromUtf8(raw.body);
        const auto error = orvel::AuthApiError::parse(body);
        if (error.errorCode.isNull() || (error.errorCode == QStringLiteral("UNKNOWN_ERROR") && error.message != body &&
                                         !body.contains(QStringLiteral("UNKNOWN_ERROR")))) {
            std::abort();
        }
    }
    }
    return 0;
}
