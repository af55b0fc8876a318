/*
 * Checks that AmplitudeCalculator maps dB levels linearly onto 0..1 over -60..0, clamping outside
 * that range. It also checks that results are smoothed with the two stored values before them, and
 * that the history is capped.
 */
#include "talvo_native_tools/audio_recorder/amplitude_calculator.h"

#include <gtest/gtest.h>

#include <vector>

using talvo::AmplitudeCalculator;

TEST(AmplitudeCalculator, NormalisesThenSmoothesOverTheLastThreeValues) {
    AmplitudeCalculator calculator;
    EXPECT_DOUBLE_EQ(calculator.addValue(-80), 0.0);
    // With fewer than two earlier values, the level is returned unsmoothed: -30 dB gives 0.5.
    EXPECT_DOUBLE_EQ(calculator.addValue(-30), 0.5);
    // 0 dB normalises to 1.0, then 0.6 * 1.0 + 0.3 * 0.5 + 0.1 * 0.0 = 0.75.
    EXPECT_DOUBLE_EQ(calculator.addValue(0), 0.75);
    EXPECT_EQ(std::vector<double>(calculator.history().begin(), calculator.history().end()),
              (std::vector<double>{0.0, 0.5, 0.75}));
    // The smoothed value feeds the next one: 0.6 * 0.5 + 0.3 * 0.75 + 0.1 * 0.5.
    EXPECT_DOUBLE_EQ(calculator.addValue(-30), 0.575);
}

TEST(AmplitudeCalculator, LevelsAboveFullScaleCountAsFullScaleAndTheFloorAsZero) {
    struct Case {
        double level;
        double expected;
    };
    // Every case uses a fresh calculator, so no smoothing applies.
    for (const auto& c : {Case{3.0, 1.0}, Case{0.0, 1.0}, Case{-60.0, 0.0}, Case{-160.0, 0.0}, Case{-15.0, 0.75}}) {
        AmplitudeCalculator calculator;
        EXPECT_DOUBLE_EQ(calculator.addValue(c.level), c.expected) << "level " << c.level;
    }
}

TEST(AmplitudeCalculator, HistoryNeverHoldsMoreThanTwoHundredValues) {
    AmplitudeCalculator calculator;
    for (int i = 0; i < 250; ++i) {
        // After 249 zeros, 0 dB gives 0.6 * 1.0 = 0.6, which shows the newest value sits at the
        // back.
        calculator.addValue(i == 249 ? 0.0 : -60.0);
    }
    EXPECT_EQ(calculator.history().size(), 200u);
    EXPECT_DOUBLE_EQ(calculator.history().back(), 0.6);
}
