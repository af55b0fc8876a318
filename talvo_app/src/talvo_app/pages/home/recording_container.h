#pragma once

#include "orvel_utils/data_subject/subscription.h"

#include <QWidget>

#include <memory>

namespace talvo {

class DictationBloc;

// The record bar: (the history button,) the instruction or the take's progress, and the record button.
// Rebuilt whenever recording starts or stops.
class RecordingContainer : public QWidget {
public:
    // `parent` must sit below the signed-in core's providers.
    RecordingContainer(bool showHistoryButton, QWidget* parent);
    bool isRecording() const { return recording_; }

private:
    void rebuild(bool recording);

    std::shared_ptr<DictationBloc> bloc_;
    bool showHistoryButton_;
    bool recording_ = false;
    QWidget* row_ = nullptr;
    orvel::Subscription active_;
};

} // namespace talvo
