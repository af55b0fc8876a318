#pragma once

#include "orvel_utils/data_subject/subscription.h"
#include "talvo_app/blocs/recording_details/submit_for_training_modal.h"
#include "talvo_db/models/data/recording_enums.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace talvo {

class RecordingDetailsController;

// The training section's content for the modal's current state: "Absenden", progress, the success
// message with "Fertig", or the failure with "Erneut versuchen".
QWidget* buildSubmitForTrainingBody(const std::shared_ptr<SubmitForTrainingModal>& modal, SubmitForTrainingModalState state,
                                    std::function<void()> onDone, QWidget* context);

// The training part of the details screen, by the recording's training status: the submission while it
// waits, otherwise what became of it. Rebuilt only when the status changes.
class TrainingSection : public QWidget {
public:
    TrainingSection(std::shared_ptr<RecordingDetailsController> controller, std::function<void()> onDone,
                    QWidget* parent = nullptr);
    std::optional<RecordingStatus> shownStatus() const { return status_; }
    const std::function<void()>& doneAction() const { return onDone_; }

private:
    void showStatus(RecordingStatus status);

    std::shared_ptr<RecordingDetailsController> controller_;
    std::function<void()> onDone_;
    std::optional<RecordingStatus> status_;
    QWidget* content_ = nullptr;
    orvel::Subscription subscription_;
};

} // namespace talvo
