/*
 * Carries out what the history offers for one recording: choosing its text, copying it and
 * deleting it after confirmation. The text helpers feed both the clipboard copy and the
 * confirmation question. Deletion waits for the modal, then removes the database row and after it
 * the audio file.
 */
#include "talvo_app/actions/recording_actions.h"

#include "orvel_components/base/modals/info_modal.h"
#include "orvel_components/base/toasts/toast_builder.h"
#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/i18n/locale_format.h"
#include "talvo_db/app/dao/recordings_dao.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

namespace talvo {

QString RecordingActions::text(const Recording& recording) {
    // An edited text wins even when empty.
    return recording.editedText.value_or(recording.generatedText);
}

QString RecordingActions::displayedText(const Recording& recording) {
    const QString shown = text(recording);
    // Trimming only decides emptiness: whitespace-only text shows the placeholder, anything else
    // is returned untrimmed.
    return shown.trimmed().isEmpty() ? noTextRecognised() : shown;
}

void RecordingActions::copyToClipboard(const Recording& recording) {
    QGuiApplication::clipboard()->setText(text(recording));
    orvel::AutoCloseToastOptions options;
    options.autoCloseDuration = std::chrono::seconds(1);
    options.type = orvel::ToastType::info;
    orvel::ToastBuilder::showAutoCloseToast(
        QCoreApplication::translate("RecordingActions", "Aufzeichnung in die Zwischenablage kopiert"),
        options);
}

QString RecordingActions::deleteConfirmationText(const Recording& recording) {
    return QCoreApplication::translate(
               "RecordingActions",
               "Sind Sie sicher, dass Sie diese Aufzeichnung mit dem Transkript: \"%1\" vom %2 "
               "löschen möchten?")
        .arg(displayedText(recording), dateText(recording.createdAt.toLocalTime().date(), QLocale()));
}

QCoro::Task<bool> RecordingActions::deleteRecording(QWidget* context, Recording recording) {
    // Looks up the signed-in database and file store, then defers to the overload below.
    const auto bloc = DictationBloc::of(context);
    return deleteRecording(context, std::move(recording), bloc->database(), bloc->recordingFileStore());
}

QCoro::Task<bool> RecordingActions::deleteRecording(QWidget* context, Recording recording,
                                                    std::shared_ptr<AppDatabase> database,
                                                    std::shared_ptr<RecordingFileStore> fileStore) {
    // The dialog belongs to the window: the tile that asked may be rebuilt while it is open.
    QWidget* window = context->window();
    orvel::ConfirmModal modal{deleteConfirmationText(recording), orvel::ConfirmAction::deleteAction(context)};
    auto asking = modal.open(window);
    // A refusal returns false before anything is touched.
    const bool confirmed = co_await std::move(asking);
    if (!confirmed) {
        co_return false;
    }
    RecordingsTableCompanion change;
    change.id = recording.id;
    // The row goes first and the file second; an exception from either await leaves the task, so a
    // failed row deletion keeps the file.
    auto deleting = database->recordingsDao()->deleteRecording(std::move(change));
    co_await std::move(deleting);
    auto removing = fileStore->deleteRecording(fileReference(recording));
    co_await std::move(removing);
    co_return true;
}

} // namespace talvo
