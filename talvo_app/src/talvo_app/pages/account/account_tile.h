#pragma once

#include "orvel_utils/data_subject/data_subject_builder.h"
#include "talvo_server/user_bloc.h"

namespace talvo {

// The account row at the top of the settings: avatar, the user's name above the e-mail address (or
// "Benutzer wird geladen …" until the user is loaded) and an arrow; opens the account page.
class AccountTile : public orvel::DataSubjectBuilder<std::optional<AuthUser>> {
public:
    explicit AccountTile(QWidget* parent);
};

} // namespace talvo
