/*
 * Implements a tagged binary format for EncodableValue, and for the method calls and reply
 * envelopes built on it. Writer appends to a byte vector, and Reader consumes a span while
 * tracking a position, throwing CodecError on anything malformed. Each public encode function
 * pairs with a decode function. Decoding rejects padded lengths, unsorted or duplicate map keys
 * and trailing bytes, so one byte form stands for each message.
 */
#include "plugin_runtime/codec.h"

#include <bit>
#include <cstring>

namespace plugin_runtime {

namespace {

// Each encoded value starts with one of these tag bytes; the numbers are the byte format itself,
// so changing one breaks reading of bytes already encoded.
enum Tag : std::uint8_t {
    tagNull = 0,
    tagFalse = 1,
    tagTrue = 2,
    tagInt32 = 3,
    tagInt64 = 4,
    tagDouble = 5,
    tagString = 6,
    tagBytes = 7,
    tagList = 8,
    tagMap = 9,
};

// First byte of a non-empty reply; an empty reply stands for not implemented.
enum EnvelopeTag : std::uint8_t { envelopeSuccess = 0, envelopeError = 1 };

class Writer {
public:
    void byte(std::uint8_t b) { out.push_back(b); }
    // Writes n as LEB128: seven bits per byte, low bits first, high bit set on every byte but the
    // last, so 300 becomes 0xAC 0x02; sizes above 32 bits throw.
    void size(std::size_t n) {
        if (n > 0xFFFFFFFFu) throw CodecError("Value too large to encode");
        auto v = static_cast<std::uint32_t>(n);
        while (v >= 0x80) {
            out.push_back(static_cast<std::uint8_t>(v | 0x80));
            v >>= 7;
        }
        out.push_back(static_cast<std::uint8_t>(v));
    }
    // Copies the object's bits into a 64-bit integer and emits them low byte first, giving
    // little-endian output on any host; T must be at most eight bytes.
    template <typename T> void little(T v) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &v, sizeof(T));
        for (std::size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<std::uint8_t>(bits >> (8 * i)));
    }
    void raw(const void* data, std::size_t n) {
        const auto* p = static_cast<const std::uint8_t*>(data);
        out.insert(out.end(), p, p + n);
    }
    // A string is its byte length followed by its raw bytes, with no terminator.
    void text(const std::string& s) {
        size(s.size());
        raw(s.data(), s.size());
    }
    void value(const EncodableValue& v) {
        // Dispatches on the variant's active alternative to the matching item overload.
        std::visit([this](const auto& x) { item(x); }, v.variant());
    }

    std::vector<std::uint8_t> out;

private:
    void item(std::monostate) { byte(tagNull); }
    void item(bool b) { byte(b ? tagTrue : tagFalse); }
    void item(std::int32_t i) { byte(tagInt32); little(i); }
    void item(std::int64_t i) { byte(tagInt64); little(i); }
    void item(double d) { byte(tagDouble); little(d); }
    void item(const std::string& s) { byte(tagString); text(s); }
    void item(const ByteArray& b) { byte(tagBytes); size(b.size()); raw(b.data(), b.size()); }
    void item(const EncodableList& l) {
        byte(tagList);
        size(l.size());
        for (const auto& e : l) value(e);
    }
    // Keys are written as untagged length-prefixed strings, each followed by its value, in the
    // map's iteration order, which the Reader's ascending-key check expects.
    void item(const EncodableMap& m) {
        byte(tagMap);
        size(m.size());
        for (const auto& [k, e] : m) {
            text(k);
            value(e);
        }
    }
};

class Reader {
public:
    // The size cap is checked once, before any byte is read.
    explicit Reader(std::span<const std::uint8_t> bytes) : in(bytes) {
        if (bytes.size() > kMaxMessageSize) throw CodecError("Message too large");
    }

    std::size_t remaining() const { return in.size() - pos; }
    bool atEnd() const { return pos == in.size(); }
    void expectEnd() const {
        if (!atEnd()) throw CodecError("Trailing bytes after value");
    }

    std::uint8_t byte() {
        need(1);
        return in[pos++];
    }
    // LEB128, at most five bytes and at most 32 bits.
    std::size_t size() {
        // Accumulates up to five LEB128 bytes into 32 bits; for example, 0xAC 0x02 gives 0x2C + (2
        // << 7) = 300.
        std::uint32_t result = 0;
        for (int i = 0; i < 5; ++i) {
            std::uint8_t b = byte();
            // The fifth byte carries bits 28 to 31, so only its low four bits may be set, which
            // also rules out a continuation bit there.
            if (i == 4 && (b & 0xF0)) throw CodecError("Length out of range");
            // One form per length: a padded encoding would let two byte strings mean the same message.
            if (i > 0 && b == 0) throw CodecError("Overlong length");
            result |= static_cast<std::uint32_t>(b & 0x7F) << (7 * i);
            if (!(b & 0x80)) return result;
        }
        throw CodecError("Length out of range");
    }
    // Reassembles the bits low byte first, the inverse of Writer::little, then copies them into T.
    template <typename T> T little() {
        need(sizeof(T));
        std::uint64_t bits = 0;
        for (std::size_t i = 0; i < sizeof(T); ++i) bits |= std::uint64_t(in[pos + i]) << (8 * i);
        pos += sizeof(T);
        T v;
        std::memcpy(&v, &bits, sizeof(T));
        return v;
    }
    std::string text() {
        std::size_t n = size();
        // The declared length is checked against the remaining bytes before copying, so an
        // oversized length throws instead of reading past the span.
        need(n);
        std::string s(reinterpret_cast<const char*>(in.data() + pos), n);
        pos += n;
        return s;
    }
    EncodableValue value(int depth = 0) {
        // Depth rises by one per list or map level, so recursion stops at kMaxNestingDepth + 1
        // levels.
        if (depth > kMaxNestingDepth) throw CodecError("Nesting too deep");
        switch (byte()) {
        case tagNull: return EncodableValue();
        case tagFalse: return EncodableValue(false);
        case tagTrue: return EncodableValue(true);
        case tagInt32: return EncodableValue(little<std::int32_t>());
        case tagInt64: return EncodableValue(little<std::int64_t>());
        case tagDouble: return EncodableValue(little<double>());
        case tagString: return EncodableValue(text());
        case tagBytes: {
            std::size_t n = size();
            need(n);
            ByteArray b(in.begin() + static_cast<std::ptrdiff_t>(pos), in.begin() + static_cast<std::ptrdiff_t>(pos + n));
            pos += n;
            return EncodableValue(std::move(b));
        }
        case tagList: {
            std::size_t n = size();
            // Every element takes at least one byte: a count beyond that is a lie, not a reason to allocate.
            if (n > remaining()) throw CodecError("List longer than the message");
            EncodableList list;
            list.reserve(n);
            for (std::size_t i = 0; i < n; ++i) list.push_back(value(depth + 1));
            return EncodableValue(std::move(list));
        }
        case tagMap: {
            std::size_t n = size();
            // Each entry needs at least two bytes, a key length and a value tag, so a count above
            // half of what remains cannot be real.
            if (n > remaining() / 2) throw CodecError("Map longer than the message");
            EncodableMap map;
            for (std::size_t i = 0; i < n; ++i) {
                std::string key = text();
                // Keys in strictly ascending order, as the encoder writes them: one byte form per map, and
                // no duplicate can hide.
                if (!map.empty() && !(map.rbegin()->first < key)) throw CodecError("Map keys out of order");
                EncodableValue item = value(depth + 1);
                // Each key is larger than all before it, so the end hint is always the correct
                // position.
                map.emplace_hint(map.end(), std::move(key), std::move(item));
            }
            return EncodableValue(std::move(map));
        }
        default: throw CodecError("Unknown value tag");
        }
    }

private:
    // Compares against remaining() rather than computing pos + n, so the check itself cannot
    // overflow.
    void need(std::size_t n) const {
        if (n > remaining()) throw CodecError("Truncated message");
    }

    std::span<const std::uint8_t> in;
    std::size_t pos = 0;
};

} // namespace

std::vector<std::uint8_t> encodeValue(const EncodableValue& value) {
    Writer w;
    w.value(value);
    return std::move(w.out);
}

EncodableValue decodeValue(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    EncodableValue v = r.value();
    // A value followed by extra bytes is rejected, not partly read.
    r.expectEnd();
    return v;
}

// A method call is the method name as an untagged length-prefixed string, then one tagged argument
// value.
std::vector<std::uint8_t> encodeMethodCall(const MethodCall& call) {
    Writer w;
    w.text(call.method);
    w.value(call.arguments);
    return std::move(w.out);
}

MethodCall decodeMethodCall(std::span<const std::uint8_t> bytes) {
    Reader r(bytes);
    MethodCall call;
    call.method = r.text();
    call.arguments = r.value();
    r.expectEnd();
    return call;
}

Envelope Envelope::success(EncodableValue value) {
    Envelope e;
    e.kind = Kind::success;
    e.value = std::move(value);
    return e;
}

Envelope Envelope::error(std::string code, std::string message, EncodableValue details) {
    Envelope e;
    e.kind = Kind::error;
    e.code = std::move(code);
    e.message = std::move(message);
    e.details = std::move(details);
    return e;
}

// Returns a default-constructed Envelope, the same value decodeEnvelope returns for an empty
// reply.
Envelope Envelope::notImplemented() { return Envelope(); }

// Success is tag 0 then the value; error is tag 1, then code, message and details; not implemented
// writes nothing.
std::vector<std::uint8_t> encodeEnvelope(const Envelope& envelope) {
    Writer w;
    switch (envelope.kind) {
    case Envelope::Kind::notImplemented: break; // the empty reply
    case Envelope::Kind::success:
        w.byte(envelopeSuccess);
        w.value(envelope.value);
        break;
    case Envelope::Kind::error:
        w.byte(envelopeError);
        w.text(envelope.code);
        w.text(envelope.message);
        w.value(envelope.details);
        break;
    }
    return std::move(w.out);
}

Envelope decodeEnvelope(std::span<const std::uint8_t> bytes) {
    // The empty case is handled before any read, so zero bytes mean not implemented rather than a
    // truncation error.
    if (bytes.empty()) return Envelope::notImplemented();
    Reader r(bytes);
    Envelope e;
    switch (r.byte()) {
    case envelopeSuccess:
        e = Envelope::success(r.value());
        break;
    case envelopeError: {
        std::string code = r.text();
        std::string message = r.text();
        // Code and message are read into locals first because argument evaluation order is
        // unspecified, and the details must be read last.
        e = Envelope::error(std::move(code), std::move(message), r.value());
        break;
    }
    default: throw CodecError("Unknown envelope tag");
    }
    // Any bytes after the envelope's content make the whole reply invalid.
    r.expectEnd();
    return e;
}

} // namespace plugin_runtime
