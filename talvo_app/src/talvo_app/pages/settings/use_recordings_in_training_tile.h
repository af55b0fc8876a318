#pragma once

#include "orvel_utils/data_subject/data_subject_builder.h"
#include "talvo_server/user_bloc.h"

#include <QCoroTask>

namespace talvo {

// The training consent: a progress indicator until the user settings are loaded, then a switch whose
// change goes to the server (and is reloaded from there) inside the toast runner.
class UseRecordingsInTrainingTile : public orvel::DataSubjectBuilder<std::optional<UserSettings>> {
public:
    explicit UseRecordingsInTrainingTile(QWidget* parent);
};

// Sends the consent and reloads the user data; shows the runner's toast for one second.
QCoro::Task<> changeTrainingConsent(std::shared_ptr<UserBloc> userBloc, bool useRecordingsForTraining);

} // namespace talvo
