#pragma once

#include <QCoroTask>

#include <memory>

namespace talvo {

class DictationBloc;

// What the hotkey and the dictation device may do to dictation: start a take, stop it, and ask whether
// one is being recorded. Keeps those blocs off the rest of the dictation bloc's surface.
class DictationTrigger {
public:
    virtual ~DictationTrigger() = default;
    virtual QCoro::Task<> startRecording() = 0;
    virtual QCoro::Task<> stopRecording(bool isKeyUpEvent) = 0;
    virtual bool recordingActive() const = 0;

    // The signed-in application's dictation bloc.
    static std::shared_ptr<DictationTrigger> of(std::shared_ptr<DictationBloc> dictationBloc);
};

} // namespace talvo
