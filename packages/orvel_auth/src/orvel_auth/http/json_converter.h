#pragma once

#include "orvel_auth/http/http_types.h"
#include "orvel_auth/http/json_reader.h"
#include "orvel_auth/utils/iso_date_time.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <any>
#include <functional>
#include <typeindex>
#include <unordered_map>

namespace orvel {

// Response model type -> its JSON reader. Operations register the reader of their response model
// before they send; a model without a reader cannot be read.
class JsonReaderRegistry {
public:
    template <typename T>
    void registerReader() {
        readers_.try_emplace(std::type_index(typeid(T)),
                             [](const QJsonObject& object) -> std::any { return T::fromJson(object); });
    }

    template <typename T>
    bool contains() const {
        return readers_.contains(std::type_index(typeid(T)));
    }

    template <typename T>
    T read(const QJsonObject& object) const {
        const auto it = readers_.find(std::type_index(typeid(T)));
        if (it == readers_.end()) {
            throw JsonFormatError(QStringLiteral("Could not find factory for type ") + T::typeName());
        }
        return std::any_cast<T>(it->second(object));
    }

private:
    std::unordered_map<std::type_index, std::function<std::any(const QJsonObject&)>> readers_;
};

namespace detail {
template <typename T>
T convertBody(const QByteArray& bytes, const JsonReaderRegistry& registry) {
    const QString text = QString::fromUtf8(bytes);
    if constexpr (std::is_same_v<T, QString>) {
        return text;
    } else if constexpr (std::is_same_v<T, QDateTime>) {
        const auto parsed = parseIsoDateTime(QString(text).remove(QLatin1Char('"')));
        if (!parsed) {
            throw JsonFormatError(QStringLiteral("The response body is not a date-time"));
        }
        return *parsed;
    } else {
        // Wrapped in a list so that scalar bodies ("true") parse as well.
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson("[" + bytes + "]", &parseError);
        if (parseError.error != QJsonParseError::NoError || document.array().size() != 1) {
            throw JsonFormatError(QStringLiteral("The response body is not JSON"));
        }
        const QJsonValue value = document.array().first();
        if constexpr (std::is_same_v<T, bool>) {
            if (!value.isBool()) {
                throw JsonFormatError(QStringLiteral("The response body is not a boolean"));
            }
            return value.toBool();
        } else if constexpr (std::is_same_v<T, QJsonValue>) {
            return value;
        } else {
            if (!value.isObject()) {
                throw JsonFormatError(T::typeName() + QStringLiteral(": the response body is not a JSON object"));
            }
            return registry.read<T>(value.toObject());
        }
    }
}
} // namespace detail

// Turns a raw response into the typed record: the body is converted only for a successful response with
// a non-empty body; an unsuccessful one keeps its text as the error.
template <typename T>
Response<T> convertResponse(const HttpResponse& raw, const JsonReaderRegistry& registry) {
    Response<T> response;
    response.statusCode = raw.statusCode;
    response.isSuccessful = raw.isSuccessful();
    response.reasonPhrase = raw.reasonPhrase;
    if (!response.isSuccessful) {
        response.error = QString::fromUtf8(raw.body);
        return response;
    }
    if (!raw.body.isEmpty()) {
        response.body = detail::convertBody<T>(raw.body, registry);
    }
    return response;
}

} // namespace orvel
