/*
 * Builds the exception that carries an HTTP status, a code for the client and a message, writes it
 * out as compact JSON, and offers factories for the 400 and 401 cases.
 */
#include "local_server/http/api_error.h"

#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

namespace local_server {

// The message also becomes what(), so code that catches std::exception still sees it.
ApiError::ApiError(int status, QString code, QString message)
    : std::runtime_error(message.toStdString()), status_(status), code_(std::move(code)),
      message_(std::move(message)) {}

QByteArray ApiError::toJson() const {
    const QJsonObject error{{u"code"_s, code_}, {u"message"_s, message_}};
    return QJsonDocument(QJsonObject{{u"error"_s, error}}).toJson(QJsonDocument::Compact);
}

ApiError ApiError::badRequest(const QString& message) {
    return ApiError(400, u"INVALID_REQUEST"_s, message);
}

ApiError ApiError::unauthorized() {
    return ApiError(401, u"UNAUTHORIZED"_s, u"A valid bearer token is required."_s);
}

} // namespace local_server
