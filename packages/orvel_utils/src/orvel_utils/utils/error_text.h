#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace orvel {

// A failure with a plain message. Its text form is "Exception: " followed by the message.
class Exception : public std::runtime_error {
public:
    explicit Exception(const QString& message);
    QString message() const { return QString::fromUtf8(what()); }
};

// The text form of any failure: one place decides how each kind reads.
QString errorText(std::exception_ptr error);
QString errorText(const std::exception& error);

} // namespace orvel
