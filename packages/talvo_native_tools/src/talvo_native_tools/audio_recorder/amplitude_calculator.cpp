/*
 * Maps dBFS linearly onto 0 to 1 above a −60 dB floor (−15 dB gives 0.75), then stores a
 * 0.6/0.3/0.1 blend with the two previous stored values.
 */
#include "talvo_native_tools/audio_recorder/amplitude_calculator.h"

#include <algorithm>

namespace talvo {

double AmplitudeCalculator::addValue(double level) {
    level = std::min(level, 0.0);
    const double value = level > lowerBound_ ? (level - lowerBound_) / -lowerBound_ : 0.0;
    history_.push_back(value);
    if (history_.size() > capacity_) {
        history_.pop_front();
    }
    const auto n = history_.size();
    if (n < 3) {
        return value;
    }
    const double smoothed = 0.6 * history_[n - 1] + 0.3 * history_[n - 2] + 0.1 * history_[n - 3];
    history_[n - 1] = smoothed;
    return smoothed;
}

} // namespace talvo
