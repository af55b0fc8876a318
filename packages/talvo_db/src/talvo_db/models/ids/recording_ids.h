#pragma once

#include <QHash>
#include <QString>

#include <cstdint>

namespace talvo {

// The primary key of a recording and the base name of its audio file.
class RecordingId {
public:
    explicit RecordingId(QString value) : value_(std::move(value)) {}
    // A new random (version 4) UUID, 36 lowercase characters with hyphens.
    static RecordingId generate();

    const QString& value() const { return value_; }
    QString toString() const { return value_; }
    bool operator==(const RecordingId&) const = default;

private:
    QString value_;
};

// The backend's identifier of a recording.
class CloudRecordingId {
public:
    explicit CloudRecordingId(QString value) : value_(std::move(value)) {}

    const QString& value() const { return value_; }
    QString toString() const { return value_; }
    bool operator==(const CloudRecordingId&) const = default;

private:
    QString value_;
};

// Assigned by the database when an app session row is inserted.
class AppSessionId {
public:
    explicit AppSessionId(std::int64_t id) : id_(id) {}

    std::int64_t id() const { return id_; }
    QString toString() const { return QStringLiteral("AppSessionId{id: ") + QString::number(id_) + QLatin1Char('}'); }
    bool operator==(const AppSessionId&) const = default;

private:
    std::int64_t id_;
};

} // namespace talvo
