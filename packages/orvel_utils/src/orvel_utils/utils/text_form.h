#pragma once

#include <QString>

#include <concepts>
#include <optional>
#include <type_traits>

namespace orvel {

// Text forms of values as the product prints them: absent values as "null".
inline QString textForm(const QString& s) { return s; }
inline QString textForm(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

template <typename T>
    requires std::is_arithmetic_v<T>
QString textForm(T v) {
    return QString::number(v);
}

template <typename T>
    requires requires(const T& t) {
        { t.toString() } -> std::convertible_to<QString>;
    }
QString textForm(const T& v) {
    return v.toString();
}

template <typename T>
QString textForm(const std::optional<T>& v) {
    return v ? textForm(*v) : QStringLiteral("null");
}

} // namespace orvel
