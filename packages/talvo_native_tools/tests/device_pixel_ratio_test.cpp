/*
 * Checks the pixel-ratio rule against a table of DPI sources. A window's DPI is divided by 110,
 * and the device-context DPI is used when the window reports zero. When neither gives a value the
 * ratio is 1.2 with the fallback flag set, and with no window it is 1.0.
 */
#include "talvo_native_tools/desktop_window_utils/device_pixel_ratio.h"

#include <gtest/gtest.h>

using namespace talvo::window_ratio;

namespace {
struct RatioCase {
    const char* name;
    DpiSources sources;
    double ratio;
    bool fallback;
    int width320;  // pixels for a logical width of 320
    int height120; // pixels for a logical height of 120
};

// toPixels drops the fraction: 320 * 144 / 110 = 418.9 gives 418, and 120 * 96 / 110 = 104.7 gives
// 104.
const RatioCase kCases[] = {
    {"no window", {false, 96, true, 96}, 1.0, false, 320, 120},
    {"96 DPI", {true, 96, false, 0}, 96 / 110.0, false, 279, 104},
    {"120 DPI", {true, 120, false, 0}, 120 / 110.0, false, 349, 130},
    {"144 DPI", {true, 144, false, 0}, 144 / 110.0, false, 418, 157},
    {"zero DPI, device context 120", {true, 0, true, 120}, 120 / 110.0, false, 349, 130},
    {"zero DPI, device context zero", {true, 0, true, 0}, 1.2, true, 384, 144},
    {"zero DPI, no device context", {true, 0, false, 0}, 1.2, true, 384, 144},
};
} // namespace

TEST(DevicePixelRatio, FollowsTheRuleWithDivisor110) {
    for (const RatioCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const Ratio ratio = devicePixelRatio(c.sources);
        EXPECT_DOUBLE_EQ(ratio.value, c.ratio);
        EXPECT_EQ(ratio.usedFallback, c.fallback);
        EXPECT_EQ(toPixels(320, ratio.value), c.width320);
        EXPECT_EQ(toPixels(120, ratio.value), c.height120);
    }
}
