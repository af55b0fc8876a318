#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace local_server {

// Reads a JSON object request body; every refusal is a 400 ApiError naming the member.
class JsonBody {
public:
    explicit JsonBody(const QByteArray& body);

    QString requiredString(const QString& name) const;
    bool requiredBool(const QString& name) const;
    int requiredInt(const QString& name) const;

private:
    QJsonValue member(const QString& name) const;
    QJsonObject object_;
};

} // namespace local_server
