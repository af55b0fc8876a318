#pragma once

#include "orvel_utils/data_subject/subscription.h"

#include <QWidget>

#include <memory>

namespace talvo {

class AudioRecordButton;
class DictationBloc;

// The record bar: (the history button,) the instruction or the take's progress, and the record button.
// The status in the middle is rebuilt whenever recording starts or stops.
class RecordingContainer : public QWidget {
    Q_OBJECT

public:
    // `parent` must sit below the signed-in core's providers.
    RecordingContainer(bool showHistoryButton, QWidget* parent);
    bool isRecording() const { return recording_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void rebuild(bool recording);

    std::shared_ptr<DictationBloc> bloc_;
    bool recording_ = false;
    bool drawn_ = false;
    AudioRecordButton* button_ = nullptr;
    QWidget* status_ = nullptr;
    orvel::Subscription active_;
};

} // namespace talvo
