#include "talvo_server/models/server_config.h"

#include "orvel_utils/utils/ordered_json.h"
#include "orvel_utils/utils/text_form.h"

#include <QJsonDocument>
#include <QUrl>

#ifndef TALVO_DEFAULT_API_URL
#error "TALVO_DEFAULT_API_URL must be set by the build"
#endif

namespace talvo {

namespace {

// Text forms end up in log lines; a URL typed as https://user:password@host must not carry its password there.
QString withoutUserInfo(const QString& url) {
    const QUrl parsed(url);
    return parsed.userInfo().isEmpty() ? url : parsed.toString(QUrl::RemoveUserInfo);
}

std::optional<QString> withoutUserInfo(const std::optional<QString>& url) {
    return url ? std::optional(withoutUserInfo(*url)) : std::nullopt;
}

} // namespace

QString ServerConfig::toString() const {
    return QStringLiteral("ServerConfig(key: ") + key + QStringLiteral(", name: ") + name +
           QStringLiteral(", apiUrl: ") + withoutUserInfo(apiUrl) + QStringLiteral(", ssoProvider: ") + orvel::textForm(ssoProvider) +
           QStringLiteral(", ssoProviderName: ") + orvel::textForm(ssoProviderName) + QStringLiteral(")");
}

ServerConfig ServerConfig::custom(const QString& apiUrl) {
    return {QStringLiteral("custom"), QStringLiteral("Custom"), apiUrl, std::nullopt, std::nullopt};
}

const ServerConfig& ServerPresets::velmar() {
    static const ServerConfig preset{velmarKey, QStringLiteral("Velmar (ZRB)"), QStringLiteral(TALVO_DEFAULT_API_URL),
                                     QStringLiteral("zrb"), QStringLiteral("ZRB-SSO")};
    return preset;
}

QList<ServerConfig> ServerPresets::all() { return {velmar()}; }

std::optional<ServerConfig> ServerConfigSettings::serverConfig() const {
    if (customApiUrl && !customApiUrl->isEmpty()) {
        return ServerConfig::custom(*customApiUrl);
    }
    if (serverKey == ServerPresets::velmarKey) {
        return ServerPresets::velmar();
    }
    return std::nullopt;
}

QJsonObject ServerConfigSettings::toData() const {
    return QJsonObject{{QStringLiteral("serverKey"), serverKey},
                       {QStringLiteral("customApiUrl"), customApiUrl ? QJsonValue(*customApiUrl) : QJsonValue()}};
}

QString ServerConfigSettings::toJsonString() const {
    orvel::OrderedJsonObject o;
    o.insert(QStringLiteral("serverKey"), serverKey)
        .insert(QStringLiteral("customApiUrl"), customApiUrl ? QJsonValue(*customApiUrl) : QJsonValue());
    return QString::fromUtf8(o.toCompactJson());
}

ServerConfigSettings ServerConfigSettings::fromData(const QJsonObject& data) {
    const QJsonValue key = data.value(QStringLiteral("serverKey"));
    const QJsonValue url = data.value(QStringLiteral("customApiUrl"));
    if (!key.isString()) {
        throw ServerConfigFormatError("Invalid server choice: \"serverKey\" must be a string");
    }
    if (!url.isString() && !url.isNull() && !url.isUndefined()) {
        throw ServerConfigFormatError("Invalid server choice: \"customApiUrl\" must be a string or null");
    }
    return {key.toString(), url.isString() ? std::optional(url.toString()) : std::nullopt};
}

ServerConfigSettings ServerConfigSettings::fromJsonString(const QString& text) {
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        throw ServerConfigFormatError("Invalid server choice: not a JSON object");
    }
    return fromData(doc.object());
}

QString ServerConfigSettings::toString() const {
    return QStringLiteral("ServerConfigSettings(serverKey: ") + serverKey + QStringLiteral(", customApiUrl: ") +
           orvel::textForm(withoutUserInfo(customApiUrl)) + QStringLiteral(")");
}

} // namespace talvo
