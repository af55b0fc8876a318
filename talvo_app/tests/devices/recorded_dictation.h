#pragma once

#include "talvo_app/blocs/dictation/dictation_trigger.h"

#include <QStringList>

#include <utility>

namespace talvo::testing {

// Stands in for the dictation bloc where a test is about who starts and stops a take: writes down each
// request and is "recording" from a start to the next stop, as a take is.
class RecordedDictation : public DictationTrigger {
public:
    QCoro::Task<> startRecording() override {
        calls << QStringLiteral("start");
        recording = true;
        co_return;
    }
    QCoro::Task<> stopRecording(bool isKeyUpEvent) override {
        calls << (isKeyUpEvent ? QStringLiteral("stop key-up") : QStringLiteral("stop"));
        recording = false;
        co_return;
    }
    bool recordingActive() const override { return recording; }

    QStringList takeCalls() { return std::exchange(calls, {}); }

    QStringList calls;
    bool recording = false;
};

} // namespace talvo::testing
