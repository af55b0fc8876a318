/*
 * Parses a request's in-memory body as a single JSON object and reads typed, required members from
 * it. Each refusal is thrown as an ApiError: 400, or 415 for a wrong content type.
 */
#include "local_server/http/json_body.h"

#include "local_server/http/api_error.h"
#include "local_server/http/http_router.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include <cmath>

using namespace Qt::StringLiterals;

namespace local_server {

JsonBody::JsonBody(const Request& request) {
    if (request.header("content-type").split(';').first().trimmed().toLower() != "application/json") {
        throw ApiError(415, u"UNSUPPORTED_MEDIA_TYPE"_s, u"The request body must be application/json."_s);
    }
    const QByteArray& body = request.body;
    // A body of only whitespace gets its own message before parsing.
    if (body.trimmed().isEmpty()) throw ApiError::badRequest(u"The request body is empty."_s);
    QJsonParseError parseError;
    const auto document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        throw ApiError::badRequest(u"The request body is not valid JSON: %1."_s.arg(parseError.errorString()));
    }
    // Valid JSON that is not an object, such as an array or a bare number, is refused here.
    if (!document.isObject()) throw ApiError::badRequest(u"The request body must be a JSON object."_s);
    object_ = document.object();
}

QJsonValue JsonBody::member(const QString& name) const {
    if (!object_.contains(name)) throw ApiError::badRequest(u"The member \"%1\" is missing."_s.arg(name));
    return object_.value(name);
}

QString JsonBody::requiredString(const QString& name) const {
    const auto value = member(name);
    if (!value.isString()) throw ApiError::badRequest(u"The member \"%1\" must be a string."_s.arg(name));
    return value.toString();
}

bool JsonBody::requiredBool(const QString& name) const {
    const auto value = member(name);
    if (!value.isBool()) throw ApiError::badRequest(u"The member \"%1\" must be a boolean."_s.arg(name));
    return value.toBool();
}

int JsonBody::requiredInt(const QString& name) const {
    const auto value = member(name);
    // The NaN default makes a non-number fail the floor comparison as well as isDouble.
    const double number = value.toDouble(std::nan(""));
    // Accepts whole values within ±1e9, so 3.0 gives 3 while 3.5 or 2e9 is refused; the bound
    // keeps the cast inside int's range.
    if (!value.isDouble() || std::floor(number) != number || std::abs(number) > 1e9) {
        throw ApiError::badRequest(u"The member \"%1\" must be a whole number."_s.arg(name));
    }
    return static_cast<int>(number);
}

} // namespace local_server
