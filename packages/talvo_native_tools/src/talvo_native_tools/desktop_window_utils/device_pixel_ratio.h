#pragma once

// Shared by the Win32 and Qt back ends; free of Qt and of the Windows headers.

namespace talvo::window_ratio {

// Logical sizes are turned into pixels with DPI / 110, not 96: the page sizes were chosen on that scale.
inline constexpr double kDpiDivisor = 110.0;
inline constexpr double kFallbackRatio = 1.2;

struct DpiSources {
    bool hasWindow = false;
    unsigned dpiForWindow = 0;   // 0: unknown or the query is unavailable
    bool hasDeviceContext = false;
    int deviceContextDpi = 0;    // LOGPIXELSX of the window's device context
};

struct Ratio {
    double value = 1.0;
    bool usedFallback = false;   // the caller logs "Failed to get DPI, defaulting to 1.2"
};

constexpr Ratio devicePixelRatio(const DpiSources& sources) {
    if (!sources.hasWindow) {
        return {1.0, false};
    }
    if (sources.dpiForWindow != 0) {
        return {sources.dpiForWindow / kDpiDivisor, false};
    }
    if (sources.hasDeviceContext && sources.deviceContextDpi != 0) {
        return {sources.deviceContextDpi / kDpiDivisor, false};
    }
    return {kFallbackRatio, true};
}

// The whole part of a logical length in pixels.
constexpr int toPixels(double logical, double ratio) { return static_cast<int>(logical * ratio); }

} // namespace talvo::window_ratio
