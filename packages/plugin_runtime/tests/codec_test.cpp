/*
 * Tests for the plugin_runtime codec: every value kind must survive encode then decode, and int32
 * and int64 must stay distinct. Damaged, truncated, too deep or too large input must throw
 * CodecError. Method calls and result envelopes must round trip. sample() builds one map that
 * holds each kind, and several tests reuse it, so a kind added there is covered by the round-trip,
 * truncation and method-call tests at once.
 */
#include "plugin_runtime/codec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace plugin_runtime {
namespace {

// One map mixing every kind at its edges: an empty key, non-ASCII text, the int32 minimum, a value
// that needs 64 bits, and bytes 0 and 255. Its list holds int32 1, int64 1 and "1", which must
// come back as three different values.
EncodableValue sample() {
    return EncodableMap{
        {"null", EncodableValue()},
        {"yes", true},
        {"no", false},
        {"int32", std::int32_t(-2147483647 - 1)},
        {"int64", std::int64_t(1) << 40},
        {"double", 3.25},
        {"text", "Grüße, 世界"},
        {"bytes", ByteArray{0, 1, 254, 255}},
        {"list", EncodableList{1, std::int64_t(1), "1", EncodableList{}, EncodableMap{}}},
        {"", EncodableMap{{"nested", EncodableList{EncodableMap{{"deep", ByteArray{}}}}}}},
    };
}

TEST(CodecTest, EveryValueKindSurvivesARoundTrip) {
    // Edge values: the int32 and int64 extremes, infinity, and a string whose NUL sits inside it
    // (the explicit length 3 keeps "b"). Empty containers sit beside long ones of 300 bytes and
    // 200 items.
    const std::vector<EncodableValue> values = {
        EncodableValue(), true, false, std::int32_t(0), std::int32_t(-1), std::int32_t(2147483647),
        std::int64_t(0), std::int64_t(-9223372036854775807LL - 1), 0.0, -1.5e300,
        std::numeric_limits<double>::infinity(), "", std::string("a\0b", 3), ByteArray{}, ByteArray(300, 7),
        EncodableList{}, EncodableList(200, EncodableValue("x")), EncodableMap{}, sample()};
    for (const auto& value : values) {
        auto bytes = encodeValue(value);
        EXPECT_EQ(decodeValue(bytes), value) << toDebugString(value);
    }
    // NaN is checked apart from the rest because NaN never equals itself, so EXPECT_EQ would fail
    // even on a correct round trip.
    auto nan = decodeValue(encodeValue(std::numeric_limits<double>::quiet_NaN()));
    ASSERT_TRUE(nan.is<double>());
    EXPECT_TRUE(std::isnan(*nan.getIf<double>()));
}

TEST(CodecTest, Int32AndInt64StayDistinct) {
    auto small = decodeValue(encodeValue(std::int32_t(5)));
    auto wide = decodeValue(encodeValue(std::int64_t(5)));
    EXPECT_TRUE(small.is<std::int32_t>());
    EXPECT_TRUE(wide.is<std::int64_t>());
    // Equality includes the kind, so the same number 5 at two widths must compare unequal.
    EXPECT_NE(small, wide);
}

TEST(CodecTest, EveryTruncationIsAnError) {
    // Every prefix from 0 bytes up to one byte short must throw, so no shorter message may pass as
    // a whole value. The empty prefix is included, unlike decodeEnvelope, which accepts empty
    // input.
    const auto bytes = encodeValue(sample());
    for (std::size_t length = 0; length < bytes.size(); ++length)
        EXPECT_THROW(decodeValue(std::span(bytes.data(), length)), CodecError) << "prefix of " << length;
}

TEST(CodecTest, MalformedInputIsAnError) {
    const std::vector<std::vector<std::uint8_t>> cases = {
        {42},                                  // unknown tag
        {0, 0},                                // trailing byte
        {6, 5, 'a'},                           // string longer than the message
        {6, 0x80, 0x80, 0x80, 0x80, 0x10},     // length beyond 32 bits
        {6, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0},  // length that never ends
        {8, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},     // list count that is a lie
        {9, 0xFF, 0xFF, 0xFF, 0xFF, 0x0F},     // map count that is a lie
        {9, 2, 1, 'k', 0, 1, 'k', 0},          // duplicate map key
        {9, 2, 1, 'b', 0, 1, 'a', 0},          // map keys out of order
        {3, 1, 2, 3},                          // truncated int32
    };
    // Every case is non-empty, so bytes[0] exists; it is printed as a number so the failing case
    // can be named.
    for (const auto& bytes : cases) EXPECT_THROW(decodeValue(bytes), CodecError) << int(bytes[0]);
}

TEST(CodecTest, DeepNestingIsRefusedWithoutExhaustingTheStack) {
    // The repeated pair builds 100000 levels, far past kMaxNestingDepth. The decoder must refuse
    // it with CodecError rather than recurse until the stack runs out.
    std::vector<std::uint8_t> bomb;
    for (int i = 0; i < 100000; ++i) {
        bomb.push_back(8);
        bomb.push_back(1);
    }
    bomb.push_back(0);
    EXPECT_THROW(decodeValue(bomb), CodecError);

    EncodableValue nested;
    // Wrapping kMaxNestingDepth times lands exactly on the limit, so an off-by-one in the depth
    // check fails here.
    for (int i = 0; i < kMaxNestingDepth; ++i) nested = EncodableList{nested};
    EXPECT_EQ(decodeValue(encodeValue(nested)), nested) << "the limit itself is allowed";
}

TEST(CodecTest, OversizedMessagesAreRefused) {
    // One byte past kMaxMessageSize must be refused, whatever the bytes are.
    std::vector<std::uint8_t> huge(kMaxMessageSize + 1, 0);
    EXPECT_THROW(decodeValue(huge), CodecError);
}

TEST(CodecTest, MethodCallsAndEnvelopesRoundTrip) {
    auto call = decodeMethodCall(encodeMethodCall({"sendData", sample()}));
    EXPECT_EQ(call.method, "sendData");
    EXPECT_EQ(call.arguments, sample());

    auto ok = decodeEnvelope(encodeEnvelope(Envelope::success(EncodableList{1, 2})));
    EXPECT_EQ(ok.kind, Envelope::Kind::success);
    EXPECT_EQ(ok.value, EncodableValue(EncodableList{1, 2}));

    auto failed = decodeEnvelope(encodeEnvelope(Envelope::error("BAD_ARGS", "Missing args", false)));
    EXPECT_EQ(failed.kind, Envelope::Kind::error);
    EXPECT_EQ(failed.code, "BAD_ARGS");
    EXPECT_EQ(failed.message, "Missing args");
    // A falsy detail such as false must come back as a value, not be lost.
    EXPECT_EQ(failed.details, EncodableValue(false));

    // A not-implemented reply is the empty message, and the empty message decodes back to that
    // kind.
    EXPECT_TRUE(encodeEnvelope(Envelope::notImplemented()).empty());
    EXPECT_EQ(decodeEnvelope({}).kind, Envelope::Kind::notImplemented);
    EXPECT_THROW(decodeEnvelope(std::vector<std::uint8_t>{7, 0}), CodecError);
    EXPECT_THROW(decodeMethodCall(std::vector<std::uint8_t>{3, 'a', 'b'}), CodecError);
}

} // namespace
} // namespace plugin_runtime
