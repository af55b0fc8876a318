#pragma once

#include <QByteArray>
#include <QString>

#include <stdexcept>

namespace local_server {

// A refusal the client is meant to read: an HTTP status with the body
// {"error": {"code": ..., "message": ...}}.
class ApiError : public std::runtime_error {
public:
    ApiError(int status, QString code, QString message);

    int status() const { return status_; }
    const QString& code() const { return code_; }
    const QString& message() const { return message_; }
    QByteArray toJson() const;

    static ApiError badRequest(const QString& message);
    static ApiError unauthorized();

private:
    int status_;
    QString code_;
    QString message_;
};

} // namespace local_server
