/*
 * Implements the WCAG relative luminance and contrast ratio together with plain alpha compositing,
 * and combines them to search for the smallest tint alpha that keeps text readable over a known
 * backdrop.
 */
#include "talvo_frame/contrast.h"

#include <cmath>

namespace talvo {
namespace {
// Linearises one sRGB channel in 0 to 1: at or below 0.04045 the curve is linear, above it follows
// the 2.4 power.
double channel(double value) {
    return value <= 0.04045 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}

double luminance(const QColor& color) {
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) +
           0.0722 * channel(color.blueF());
}
} // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 offsets bound the result: black against white gives (1 + 0.05) / (0 + 0.05) = 21,
    // and equal colours give 1.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor composite(const QColor& top, const QColor& bottom) {
    const double alpha = top.alphaF();
    auto mix = [alpha](double over, double under) { return over * alpha + under * (1 - alpha); };
    return QColor::fromRgbF(static_cast<float>(mix(top.redF(), bottom.redF())),
                            static_cast<float>(mix(top.greenF(), bottom.greenF())),
                            static_cast<float>(mix(top.blueF(), bottom.blueF())));
}

int tintAlphaFor(const QColor& tint, int designed, const QColor& text, const QColor& behind, double ratio) {
    // Scans upward one step at a time from designed; when no alpha below 255 reaches the ratio, or
    // designed is already 255 or more, the result is 255.
    for (int alpha = designed; alpha < 255; ++alpha) {
        QColor candidate = tint;
        candidate.setAlpha(alpha);
        if (contrastRatio(text, composite(candidate, behind)) >= ratio) {
            return alpha;
        }
    }
    return 255;
}

} // namespace talvo
