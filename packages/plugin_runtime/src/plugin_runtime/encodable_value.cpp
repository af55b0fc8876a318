/*
 * Looks up map entries and renders any EncodableValue as text for diagnostics. The renderer visits
 * the variant and calls itself on each list element and map entry, so nested containers print as
 * nested brackets, and map entries appear in sorted key order. Strings print without quotes and
 * byte arrays as their length only, so the text cannot be parsed back into a value.
 */
#include "plugin_runtime/encodable_value.h"

#include <sstream>

namespace plugin_runtime {

// The map's std::less<> comparator lets a string_view key be searched without building a
// std::string. The returned pointer is valid only while that entry lives.
const EncodableValue* findValue(const EncodableMap& map, std::string_view key) {
    auto it = map.find(key);
    return it == map.end() ? nullptr : &it->second;
}

namespace {

void write(std::ostringstream& out, const EncodableValue& value) {
    std::visit(
        [&out](const auto& v) {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>) {
                out << "null";
            } else if constexpr (std::is_same_v<T, bool>) {
                out << (v ? "true" : "false");
            } else if constexpr (std::is_same_v<T, std::int32_t> || std::is_same_v<T, std::int64_t> ||
                                 std::is_same_v<T, double>) {
                out << v;
            } else if constexpr (std::is_same_v<T, std::string>) {
                out << v;
            } else if constexpr (std::is_same_v<T, ByteArray>) {
                // Contents are left out; three bytes print as "bytes(3)".
                out << "bytes(" << v.size() << ")";
            } else if constexpr (std::is_same_v<T, EncodableList>) {
                out << '[';
                for (std::size_t i = 0; i < v.size(); ++i) {
                    if (i) out << ", ";
                    write(out, v[i]);
                }
                out << ']';
            } else {
                out << '{';
                bool first = true;
                for (const auto& [key, item] : v) {
                    if (!first) out << ", ";
                    first = false;
                    out << key << ": ";
                    write(out, item);
                }
                out << '}';
            }
        },
        value.variant());
}

} // namespace

std::string toDebugString(const EncodableValue& value) {
    std::ostringstream out;
    write(out, value);
    return out.str();
}

} // namespace plugin_runtime
