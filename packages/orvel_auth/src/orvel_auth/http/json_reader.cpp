/*
 * Implements the member readers that models use to build themselves from a JSON object. Each
 * require reader looks the key up through require, which throws JsonFormatError naming the model
 * and key when it is absent, then checks the value's type and throws through fail with the
 * expected kind. The optional readers treat an absent member and a null one alike as nothing. The
 * date-time readers go through the string readers first, then parseIsoDateTime.
 */
#include "orvel_auth/http/json_reader.h"

#include "orvel_auth/utils/iso_date_time.h"

namespace orvel {

JsonFormatError::JsonFormatError(const QString& message) : std::runtime_error(message.toStdString()) {}

void JsonReader::fail(const QString& key, const char* expected) const {
    // With typeName_ "Session", key "token" and expected "a string", the message reads: Session:
    // member "token" must be a string.
    throw JsonFormatError(QStringLiteral("%1: member \"%2\" must be %3").arg(typeName_, key, QLatin1String(expected)));
}

QJsonValue JsonReader::require(const QString& key, const char* expected) const {
    const auto it = object_.constFind(key);
    if (it == object_.constEnd()) {
        throw JsonFormatError(QStringLiteral("%1: required member \"%2\" is missing").arg(typeName_, key));
    }
    (void)expected;
    return *it;
}

QString JsonReader::requireString(const QString& key) const {
    const QJsonValue v = require(key, "a string");
    if (!v.isString()) {
        fail(key, "a string");
    }
    return v.toString();
}

bool JsonReader::requireBool(const QString& key) const {
    const QJsonValue v = require(key, "a boolean");
    if (!v.isBool()) {
        fail(key, "a boolean");
    }
    return v.toBool();
}

double JsonReader::requireNumber(const QString& key) const {
    const QJsonValue v = require(key, "a number");
    // QJsonValue keeps every JSON number as a double, so integral numbers pass here too.
    if (!v.isDouble()) {
        fail(key, "a number");
    }
    return v.toDouble();
}

QJsonObject JsonReader::requireObject(const QString& key) const {
    const QJsonValue v = require(key, "an object");
    if (!v.isObject()) {
        fail(key, "an object");
    }
    return v.toObject();
}

QDateTime JsonReader::requireDateTime(const QString& key) const {
    // A missing member fails as missing and a non-string as "a string"; only a string that does
    // not parse gets the date-time message.
    const auto parsed = parseIsoDateTime(requireString(key));
    if (!parsed) {
        fail(key, "an ISO 8601 date-time");
    }
    return *parsed;
}

std::optional<QString> JsonReader::optionalString(const QString& key) const {
    const QJsonValue v = object_.value(key);
    // value() gives Undefined for an absent key, so absent and null both give nothing.
    if (v.isUndefined() || v.isNull()) {
        return std::nullopt;
    }
    if (!v.isString()) {
        fail(key, "a string or null");
    }
    return v.toString();
}

std::optional<QDateTime> JsonReader::optionalDateTime(const QString& key) const {
    const auto text = optionalString(key);
    if (!text) {
        return std::nullopt;
    }
    const auto parsed = parseIsoDateTime(*text);
    if (!parsed) {
        fail(key, "an ISO 8601 date-time");
    }
    return parsed;
}

} // namespace orvel
