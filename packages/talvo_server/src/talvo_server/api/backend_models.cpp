/*
 * Converts the backend's request and response models to and from JSON. Request bodies become
 * compact JSON whose keys come out in the order they are inserted. Each response is read through a
 * JsonReader labelled with that type's name, and every field goes through a require* call. Nested
 * objects are read by their own fromJson.
 */
#include "talvo_server/api/backend_models.h"

#include "orvel_auth/http/json_reader.h"
#include "orvel_utils/utils/ordered_json.h"

namespace talvo {

using orvel::JsonReader;

// The single key is snake_case, while the C++ member is camelCase.
QByteArray UserV1UpdateUserSettingsPostRequestBody::toJson() const {
    return orvel::OrderedJsonObject().insert(QStringLiteral("use_recordings_for_training"), useRecordingsForTraining).toCompactJson();
}

// The keys come out in the order category, rating, feedback.
QByteArray MainV1SubmitFeedbackPostRequestBody::toJson() const {
    return orvel::OrderedJsonObject()
        .insert(QStringLiteral("category"), category)
        .insert(QStringLiteral("rating"), rating)
        .insert(QStringLiteral("feedback"), feedback)
        .toCompactJson();
}

// The "user" object is handed whole to AuthUser::fromJson, which reads the account record.
AuthV1UserGetUserGetResponse AuthV1UserGetUserGetResponse::fromJson(const QJsonObject& json) {
    return {AuthUser::fromJson(JsonReader(json, typeName()).requireObject(QStringLiteral("user")))};
}

UserV1GetUserSettingsGetResponse UserV1GetUserSettingsGetResponse::fromJson(const QJsonObject& json) {
    return {JsonReader(json, typeName()).requireBool(QStringLiteral("use_recordings_for_training"))};
}

// The rating is read as a JSON number into a double. created_at stays a plain string and is not
// parsed as a date.
MainV1SubmitFeedbackPostResponseFeedback MainV1SubmitFeedbackPostResponseFeedback::fromJson(const QJsonObject& json) {
    const JsonReader r(json, typeName());
    return {r.requireString(QStringLiteral("id")), r.requireString(QStringLiteral("category")),
            r.requireNumber(QStringLiteral("rating")), r.requireString(QStringLiteral("feedback")),
            r.requireString(QStringLiteral("created_at"))};
}

// The nested "feedback" object is read by its own fromJson, under that type's own label.
MainV1SubmitFeedbackPostResponse MainV1SubmitFeedbackPostResponse::fromJson(const QJsonObject& json) {
    const JsonReader r(json, typeName());
    return {r.requireBool(QStringLiteral("success")), r.requireString(QStringLiteral("message")),
            MainV1SubmitFeedbackPostResponseFeedback::fromJson(r.requireObject(QStringLiteral("feedback")))};
}

} // namespace talvo
