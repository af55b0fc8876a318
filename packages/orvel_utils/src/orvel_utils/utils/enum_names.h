#pragma once

#include <QString>

#include <array>
#include <optional>
#include <utility>

namespace orvel {

// Enumerations are stored and sent by their value names, never by index. Each enumeration declares
//   template <> struct EnumNames<E> { static constexpr std::array values{std::pair{E::a, "a"}, ...}; };
// in declaration order.
template <typename E>
struct EnumNames;

template <typename E>
QString enumName(E value) {
    for (const auto& [v, name] : EnumNames<E>::values) {
        if (v == value) {
            return QString::fromLatin1(name);
        }
    }
    return {};
}

template <typename E>
std::optional<E> enumByName(const QString& name) {
    for (const auto& [v, n] : EnumNames<E>::values) {
        if (name == QLatin1String(n)) {
            return v;
        }
    }
    return std::nullopt;
}

template <typename E>
auto enumValues() {
    std::array<E, EnumNames<E>::values.size()> out{};
    for (size_t i = 0; i < out.size(); ++i) {
        out[i] = EnumNames<E>::values[i].first;
    }
    return out;
}

} // namespace orvel
