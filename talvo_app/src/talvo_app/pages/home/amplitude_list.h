#pragma once

#include <QList>

#include <array>
#include <optional>

namespace talvo {

constexpr int kAmplitudeBars = 100;

// The 100 bars of the level chart: the newest level is the rightmost bar; a short take is padded with
// absent bars on the left.
std::array<std::optional<double>, kAmplitudeBars> generateAmplitudeList(const std::optional<QList<double>>& levels);

} // namespace talvo
