#pragma once

#include "audio_test_support.h"
#include "e2e_app.h"

#include <gtest/gtest.h>

namespace talvo::e2e {

enum class Microphone { notNeeded, needed };

// What every flow shares: it skips with the reason where the test services are missing, and it starts
// without a session in the keyring (the whole run shares one) and leaves none behind.
template <typename Base = ::testing::Test, Microphone microphone = Microphone::notNeeded>
class E2eTest : public Base {
protected:
    void SetUp() override {
        if (auto reason = E2eApp::skipReason()) {
            GTEST_SKIP() << reason->toStdString();
        }
        if (microphone == Microphone::needed && !talvo::testing::haveTestAudioServer()) {
            GTEST_SKIP() << "needs the PulseAudio pipe microphone of scripts/test";
        }
        E2eApp::forgetStoredSession();
    }
    void TearDown() override {
        if (!this->IsSkipped()) {
            E2eApp::forgetStoredSession();
        }
    }
};

} // namespace talvo::e2e
