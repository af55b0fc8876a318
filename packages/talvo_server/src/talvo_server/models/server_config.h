#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace talvo {

// One server instance.
struct ServerConfig {
    QString key;
    QString name;
    QString apiUrl;
    std::optional<QString> ssoProvider;
    std::optional<QString> ssoProviderName;

    bool operator==(const ServerConfig&) const = default;

    QString authApiUrl() const { return apiUrl + QStringLiteral("/auth"); }
    QString toString() const;

    static ServerConfig custom(const QString& apiUrl);
};

// The built-in presets, in display order, and the fallback whenever the settings resolve to none.
namespace ServerPresets {
inline const QString velmarKey = QStringLiteral("velmar-zrb");
const ServerConfig& velmar();
QList<ServerConfig> all();
} // namespace ServerPresets

class ServerConfigFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The user's persisted choice: a preset key, or a custom API URL that takes precedence.
struct ServerConfigSettings {
    QString serverKey;
    std::optional<QString> customApiUrl;

    bool operator==(const ServerConfigSettings&) const = default;

    std::optional<ServerConfig> serverConfig() const;

    QJsonObject toData() const;
    QString toJsonString() const;
    static ServerConfigSettings fromData(const QJsonObject& data);
    static ServerConfigSettings fromJsonString(const QString& text);
    QString toString() const;
};

} // namespace talvo
