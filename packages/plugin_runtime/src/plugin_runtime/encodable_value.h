#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace plugin_runtime {

class EncodableValue;
using EncodableList = std::vector<EncodableValue>;
using EncodableMap = std::map<std::string, EncodableValue, std::less<>>;
using ByteArray = std::vector<std::uint8_t>;

using EncodableVariant = std::variant<std::monostate, bool, std::int32_t, std::int64_t, double, std::string,
                                      ByteArray, EncodableList, EncodableMap>;

// One value of the channel codec. int32 and int64 stay distinct kinds: a receiver that wants a 32-bit
// integer must be able to refuse a 64-bit one.
class EncodableValue : public EncodableVariant {
public:
    using EncodableVariant::EncodableVariant;
    EncodableValue() = default;
    EncodableValue(const char* text) : EncodableVariant(std::string(text)) {}

    bool isNull() const { return std::holds_alternative<std::monostate>(*this); }
    template <typename T> bool is() const { return std::holds_alternative<T>(*this); }
    template <typename T> const T* getIf() const { return std::get_if<T>(this); }

    const EncodableVariant& variant() const { return *this; }
};

// The value stored under `key`, or nullptr.
const EncodableValue* findValue(const EncodableMap& map, std::string_view key);

// A readable form for diagnostics ("Failed to cancel existing stream: ..."), never for the wire.
std::string toDebugString(const EncodableValue& value);

} // namespace plugin_runtime
