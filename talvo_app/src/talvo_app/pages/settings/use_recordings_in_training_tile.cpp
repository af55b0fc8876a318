/*
 * Builds the training consent switch and the call that changes it. The tile follows the user
 * bloc's settings subject, showing a spinner while the subject is empty and then a switch. A
 * toggle sends the new value to the server, throws on a non-success status, and only then reloads
 * the user data, so the switch is redrawn from the server's state. The whole change runs under the
 * toast runner.
 */
#include "talvo_app/pages/settings/use_recordings_in_training_tile.h"

#include "talvo_app/pages/settings/app_tiles.h"

#include "orvel_components/base/other/progress_indicator.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_components/base/toasts/toast_runner.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"

#include <QCoreApplication>
#include <QHBoxLayout>

namespace talvo {
namespace {

// The reload runs only after a successful response. A refusal or request error skips it, so the
// settings subject keeps its previous value.
QCoro::Task<> sendConsentAndReload(std::shared_ptr<UserBloc> userBloc, bool value) {
    UserV1UpdateUserSettingsPostRequestBody body;
    body.useRecordingsForTraining = value;
    const auto response = co_await userBloc->backend()->client()->userV1UpdateUserSettingsPost(body);
    // A refused change must not be reported as a successful one.
    if (!response.isSuccessful) {
        // The message carries the HTTP status code in place of %1.
        throw orvel::Exception(
            QCoreApplication::translate("UseRecordingsInTrainingTile",
                                        "Der Server hat die Änderung abgelehnt (Status %1)")
                .arg(response.statusCode));
    }
    co_await userBloc->refreshData();
}

} // namespace

QCoro::Task<> changeTrainingConsent(std::shared_ptr<UserBloc> userBloc, bool useRecordingsForTraining) {
    // The change task is created here and awaited by the toast runner, so any error it throws,
    // including the refusal above, reaches the runner rather than the switch.
    QCoro::Task<> change = sendConsentAndReload(std::move(userBloc), useRecordingsForTraining);
    co_await orvel::ToastRunner::runFutureWithToast(std::move(change), std::chrono::milliseconds(1000));
}

UseRecordingsInTrainingTile::UseRecordingsInTrainingTile(QWidget* parent)
    : orvel::DataSubjectBuilder<std::optional<UserSettings>>(
          UserBloc::of(parent)->settings(),
          [userBloc = UserBloc::of(parent)](QWidget*, const std::optional<UserSettings>& settings) -> QWidget* {
              // An empty value means the user settings are not loaded yet. The holder's vertical
              // margins of 12 give the centred spinner some room.
              if (!settings) {
                  auto holder = new QWidget;
                  auto row = new QHBoxLayout(holder);
                  row->setContentsMargins(0, 12, 0, 12);
                  row->addWidget(new orvel::ProgressIndicator, 0, Qt::AlignCenter);
                  return holder;
              }
              // The switch starts from the loaded value, and each toggle starts a detached change.
              // When the reloaded settings arrive, the subject emits and the tile is rebuilt.
              auto tile = new orvel::SwitchTile(
                  QCoreApplication::translate("UseRecordingsInTrainingTile",
                                              "Automatische Nutzung für Qualitätsverbesserung"),
                  QCoreApplication::translate("UseRecordingsInTrainingTile",
                                              "Anonyme Sprachaufnahmen werden zur Optimierung verwendet. "
                                              "Kann jederzeit deaktiviert werden."),
                  settings->useRecordingsForTraining,
                  [userBloc](bool value) { orvel::fireAndForget(changeTrainingConsent(userBloc, value)); });
              useGreyDescription(tile);
              return tile;
          },
          parent) {}

} // namespace talvo
