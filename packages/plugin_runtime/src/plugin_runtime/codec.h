#pragma once

#include "plugin_runtime/encodable_value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace plugin_runtime {

// Malformed, truncated or oversized bytes. Decoding never reads outside the given span.
class CodecError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Upper bounds that keep a hostile message from exhausting the stack or memory.
inline constexpr std::size_t kMaxMessageSize = 64u * 1024u * 1024u;
inline constexpr int kMaxNestingDepth = 64;

std::vector<std::uint8_t> encodeValue(const EncodableValue& value);
EncodableValue decodeValue(std::span<const std::uint8_t> bytes);

struct MethodCall {
    std::string method;
    EncodableValue arguments;
};

std::vector<std::uint8_t> encodeMethodCall(const MethodCall& call);
MethodCall decodeMethodCall(std::span<const std::uint8_t> bytes);

// A reply to a method call or an event on an event channel.
struct Envelope {
    enum class Kind { success, error, notImplemented };
    Kind kind = Kind::notImplemented;
    EncodableValue value; // success
    std::string code;     // error
    std::string message;  // error
    EncodableValue details; // error

    static Envelope success(EncodableValue value);
    static Envelope error(std::string code, std::string message, EncodableValue details = {});
    static Envelope notImplemented();
};

std::vector<std::uint8_t> encodeEnvelope(const Envelope& envelope);
Envelope decodeEnvelope(std::span<const std::uint8_t> bytes);

} // namespace plugin_runtime
