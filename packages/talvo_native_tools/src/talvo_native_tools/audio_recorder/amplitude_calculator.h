#pragma once

#include <deque>

namespace talvo {

// Turns dBFS levels into display values from 0 to 1, smoothed over the last three values. One
// calculator per take.
class AmplitudeCalculator {
public:
    double addValue(double level);
    const std::deque<double>& history() const { return history_; }

private:
    double lowerBound_ = -60.0;
    std::deque<double> history_;
    std::size_t capacity_ = 200;
};

} // namespace talvo
