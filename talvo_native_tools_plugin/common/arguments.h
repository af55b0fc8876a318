#pragma once

#include "plugin_runtime/encodable_value.h"
#include "plugin_runtime/method_channel.h"

#include "backend.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>

namespace talvo_native_tools {

// Lookups for method arguments. Only a 32-bit integer counts as an integer: a 64-bit value is refused.
inline const plugin_runtime::EncodableMap* asMap(const plugin_runtime::EncodableValue& value) {
    return value.getIf<plugin_runtime::EncodableMap>();
}

inline std::optional<std::int32_t> int32At(const plugin_runtime::EncodableMap& map, std::string_view key) {
    const auto* v = plugin_runtime::findValue(map, key);
    if (!v) return std::nullopt;
    if (const auto* i = v->getIf<std::int32_t>()) return *i;
    return std::nullopt;
}

inline std::uint16_t low16(std::int32_t value) { return static_cast<std::uint16_t>(static_cast<std::uint32_t>(value) & 0xFFFFu); }

// Answers the method call with the paste's outcome, whenever the back end reports it.
inline PasteDone answerPasteWith(plugin_runtime::MethodResult result) {
    auto shared = std::make_shared<plugin_runtime::MethodResult>(std::move(result));
    return [shared](bool carriedOut) { shared->success(carriedOut); };
}

} // namespace talvo_native_tools
