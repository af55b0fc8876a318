#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace local_server {

struct Request;

// Reads a JSON object request body; every refusal is a 400 ApiError naming the member, or 415 for
// a body that is not declared application/json (which a plain web form cannot send).
class JsonBody {
public:
    explicit JsonBody(const Request& request);

    QString requiredString(const QString& name) const;
    bool requiredBool(const QString& name) const;
    int requiredInt(const QString& name) const;

private:
    QJsonValue member(const QString& name) const;
    QJsonObject object_;
};

} // namespace local_server
