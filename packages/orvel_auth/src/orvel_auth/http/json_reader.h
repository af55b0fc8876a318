#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace orvel {

// A body that could not become the expected model. The message names the model and the member, never
// the received content (bodies may carry tokens).
class JsonFormatError : public std::runtime_error {
public:
    explicit JsonFormatError(const QString& message);
};

// Reads the members of one JSON object for the model `typeName`, failing on absent or mistyped members.
class JsonReader {
public:
    JsonReader(const QJsonObject& object, QString typeName) : object_(object), typeName_(std::move(typeName)) {}

    QString requireString(const QString& key) const;
    bool requireBool(const QString& key) const;
    double requireNumber(const QString& key) const;
    QJsonObject requireObject(const QString& key) const;
    QDateTime requireDateTime(const QString& key) const;
    // Absent or null gives nothing; any other type fails.
    std::optional<QString> optionalString(const QString& key) const;
    std::optional<QDateTime> optionalDateTime(const QString& key) const;

private:
    [[noreturn]] void fail(const QString& key, const char* expected) const;
    QJsonValue require(const QString& key, const char* expected) const;

    QJsonObject object_;
    QString typeName_;
};

} // namespace orvel
