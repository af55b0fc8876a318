/*
 * Adapts a DictationBloc to the DictationTrigger interface, so code that only knows triggers can
 * start and stop takes and ask whether one is recording. Each call goes straight to the bloc.
 */
#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/blocs/dictation/dictation_trigger.h"

namespace talvo {
namespace {

class DictationBlocTrigger : public DictationTrigger {
public:
    explicit DictationBlocTrigger(std::shared_ptr<DictationBloc> bloc) : bloc(std::move(bloc)) {}
    QCoro::Task<> startRecording() override { return bloc->startRecording(); }
    QCoro::Task<> stopRecording(bool isKeyUpEvent) override { return bloc->stopRecording(isKeyUpEvent); }
    bool recordingActive() const override { return bloc->recordingActive(); }

private:
    // Shared ownership keeps the bloc alive as long as the trigger.
    std::shared_ptr<DictationBloc> bloc;
};

} // namespace

std::shared_ptr<DictationTrigger> DictationTrigger::of(std::shared_ptr<DictationBloc> dictationBloc) {
    return std::make_shared<DictationBlocTrigger>(std::move(dictationBloc));
}

} // namespace talvo
