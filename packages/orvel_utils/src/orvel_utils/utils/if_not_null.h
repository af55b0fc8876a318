#pragma once

#include <optional>
#include <type_traits>

namespace orvel::Utils {

// Nothing for an absent value, otherwise the transform of the value.
template <typename T, typename F>
auto ifNotNull(const std::optional<T>& value, F&& transform)
    -> std::optional<std::invoke_result_t<F, const T&>> {
    if (!value) {
        return std::nullopt;
    }
    return std::forward<F>(transform)(*value);
}

} // namespace orvel::Utils
