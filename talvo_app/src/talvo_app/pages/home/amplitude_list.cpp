/*
 * Turns a take's level history into the 100 chart bars, with the newest level on the right.
 */
#include "talvo_app/pages/home/amplitude_list.h"

namespace talvo {

std::array<std::optional<double>, kAmplitudeBars> generateAmplitudeList(const std::optional<QList<double>>& levels) {
    std::array<std::optional<double>, kAmplitudeBars> bars{};
    if (!levels || levels->isEmpty()) {
        return bars;
    }
    const qsizetype length = levels->size();
    for (int i = 0; i < kAmplitudeBars; ++i) {
        // With 30 levels, bars 0–69 get a negative source and stay empty, bar 70 gets level 0, and
        // bar 99 gets level 29.
        const qsizetype source = length - kAmplitudeBars + i;
        if (source >= 0) {
            bars[i] = levels->at(source);
        }
    }
    return bars;
}

} // namespace talvo
