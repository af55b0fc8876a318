/*
 * Holds the plain value types for the backend's operations. Request bodies only serialize, through
 * toJson. Response types carry a typeName and a static fromJson, which the .cpp reads through
 * JsonReader and which TalvoBackendApi registers before each call. Every type has a defaulted
 * operator==, so two values compare field by field.
 */
#pragma once

#include "orvel_auth/models/auth_user.h"

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace talvo {

// The backend returns the same account record as the authentication API.
using AuthUser = orvel::AuthUser;

// A request body only, so it has no typeName or fromJson.
struct UserV1UpdateUserSettingsPostRequestBody {
    bool useRecordingsForTraining = false;
    bool operator==(const UserV1UpdateUserSettingsPostRequestBody&) const = default;
    QByteArray toJson() const;
};

struct MainV1SubmitFeedbackPostRequestBody {
    QString category;  // "bug", "general" or "featureRequest"
    int rating = 0;    // 1 to 5
    QString feedback;
    bool operator==(const MainV1SubmitFeedbackPostRequestBody&) const = default;
    QByteArray toJson() const;
};

struct AuthV1UserGetUserGetResponse {
    AuthUser user;
    bool operator==(const AuthV1UserGetUserGetResponse&) const = default;
    // This label is handed to JsonReader when the response is read.
    static QString typeName() { return QStringLiteral("AuthV1UserGetUserGet$Response"); }
    static AuthV1UserGetUserGetResponse fromJson(const QJsonObject& json);
};

struct UserV1GetUserSettingsGetResponse {
    bool useRecordingsForTraining = false;
    bool operator==(const UserV1GetUserSettingsGetResponse&) const = default;
    static QString typeName() { return QStringLiteral("UserV1GetUserSettingsGet$Response"); }
    static UserV1GetUserSettingsGetResponse fromJson(const QJsonObject& json);
};

// The "feedback" object nested inside the submit-feedback answer.
struct MainV1SubmitFeedbackPostResponseFeedback {
    QString id;
    QString category;
    // This is a double, while the request's rating is an int, because the answer is read with
    // requireNumber.
    double rating = 0;
    QString feedback;
    QString createdAt;  // as received
    bool operator==(const MainV1SubmitFeedbackPostResponseFeedback&) const = default;
    static QString typeName() { return QStringLiteral("MainV1SubmitFeedbackPost$Response$Feedback"); }
    static MainV1SubmitFeedbackPostResponseFeedback fromJson(const QJsonObject& json);
};

struct MainV1SubmitFeedbackPostResponse {
    bool success = false;
    QString message;
    // Read from the nested "feedback" key by its own fromJson.
    MainV1SubmitFeedbackPostResponseFeedback feedback;
    bool operator==(const MainV1SubmitFeedbackPostResponse&) const = default;
    static QString typeName() { return QStringLiteral("MainV1SubmitFeedbackPost$Response"); }
    static MainV1SubmitFeedbackPostResponse fromJson(const QJsonObject& json);
};

} // namespace talvo
