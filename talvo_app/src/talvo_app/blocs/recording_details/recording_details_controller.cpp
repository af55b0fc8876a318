/*
 * Backs the details screen of one recording. create reads the row, builds the controller and
 * starts init without waiting for it; init streams row updates into recording_ and later publishes
 * an audio player. Text edits are saved after a pause by a single-shot timer, and saveFile copies
 * the audio to a place the user chooses. close() ends the controller, and init checks closed_
 * after each wait so that nothing is published once it is closed.
 */
#include "talvo_app/blocs/recording_details/recording_details_controller.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"
#include "talvo_db/app/dao/recordings_dao.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>

namespace talvo {

namespace {
// Deleter of the shared player: it stops playback before the deferred delete.
void deletePlayer(TalvoAudioPlayer* player) {
    player->stop();
    // Signals of the player may be on their way to the screen; let them drain first.
    player->deleteLater();
}
} // namespace

QCoro::Task<std::shared_ptr<RecordingDetailsController>> RecordingDetailsController::create(
    std::shared_ptr<AppDatabase> database, std::shared_ptr<TalvoBackendBloc> backendBloc,
    std::shared_ptr<RecordingFileStore> fileStore, RecordingId id) {
    auto reading = database->recordingsDao()->getRecording(id);
    std::optional<Recording> row = co_await std::move(reading);
    if (!row) {
        throw orvel::Exception(
            QCoreApplication::translate("RecordingDetailsController", "Aufnahme nicht gefunden"));
    }
    auto training = SubmitForTrainingModal::create(database, fileStore, id, std::move(backendBloc));
    std::shared_ptr<RecordingDetailsController> controller(
        new RecordingDetailsController(std::move(database), std::move(fileStore), std::move(*row), std::move(training)));
    // Not awaited: the screen gets the controller at once, and the player arrives later through
    // player_.
    orvel::fireAndForget(controller->init());
    co_return controller;
}

RecordingDetailsController::RecordingDetailsController(std::shared_ptr<AppDatabase> database,
                                                       std::shared_ptr<RecordingFileStore> fileStore,
                                                       Recording recording,
                                                       std::shared_ptr<SubmitForTrainingModal> training)
    : database_(std::move(database)), fileStore_(std::move(fileStore)), id_(recording.id),
      text_(recording.editedText.value_or(recording.generatedText)), recording_(std::move(recording)),
      training_(std::move(training)) {
    saveTimer_.setSingleShot(true);
    saveTimer_.setTimerType(Qt::PreciseTimer);
    // Each onTextChanged restarts the timer, so typing is saved only once it pauses for saveDelay,
    // and then only the latest text_ is written.
    saveTimer_.setInterval(saveDelay);
    QObject::connect(&saveTimer_, &QTimer::timeout, [this] {
        // pendingSave_ kept the controller alive while a save was due. Moving it into a local
        // releases that hold once the lambda returns, and saveText takes its own reference for the
        // save.
        auto self = std::exchange(pendingSave_, nullptr);
        orvel::fireAndForget(saveText(text_));
    });
}

QCoro::Task<> RecordingDetailsController::init() {
    auto self = shared_from_this();
    std::weak_ptr<RecordingDetailsController> weak = self;
    // Captures a weak pointer because the subscription is owned by the controller. Missing rows,
    // and rows that arrive after close(), are ignored.
    subscription_ = database_->recordingsDao()->streamRecording(id_).listen([weak](const std::optional<Recording>& row) {
        auto controller = weak.lock();
        if (controller && row && !controller->closed_) {
            controller->recording_.add(*row);
        }
    });

    auto reading = database_->recordingsDao()->getRecording(id_);
    const std::optional<Recording> row = co_await std::move(reading);
    if (!row || closed_) {
        co_return;
    }
    auto locating = fileStore_->getRecordingPath(fileReference(*row));
    const QString path = co_await std::move(locating);
    if (closed_) {
        co_return;
    }
    // Uses deletePlayer, so releasing the last reference stops the player.
    std::shared_ptr<TalvoAudioPlayer> player(new TalvoAudioPlayer(), deletePlayer);
    auto loading = player->setSourceFile(path, mediaType(row->fileType));
    co_await std::move(loading);
    if (!closed_) {
        player_.add(std::move(player));
    }
}

void RecordingDetailsController::onTextChanged(const QString& text) {
    text_ = text;
    pendingSave_ = shared_from_this();
    saveTimer_.start();
}

QCoro::Task<> RecordingDetailsController::saveText(QString text) {
    auto self = shared_from_this();
    RecordingsTableCompanion change;
    change.id = id_;
    change.editedText = std::optional<QString>(std::move(text));
    try {
        auto updating = database_->recordingsDao()->updateRecording(std::move(change));
        co_await std::move(updating);
    } catch (const std::exception& error) {
        // The editor still holds the text; the next change tries again.
        orvel::logLine(QStringLiteral("Saving the transcript failed: ") + orvel::errorText(error));
    }
}

QString RecordingDetailsController::suggestedFileName() const {
    const Recording& row = recording_.value();
    // toString(Qt::ISODate) gives the date, a 'T', then the time, so left(10) keeps just the
    // year-month-day of the local creation time; '-' and the id follow.
    return QStringLiteral("talvo-recording-") + row.createdAt.toLocalTime().toString(Qt::ISODate).left(10) +
           QLatin1Char('-') + row.id.value();
}

QCoro::Task<> RecordingDetailsController::saveFile(SaveLocationChooser chooser) {
    auto self = shared_from_this();
    const Recording row = recording_.value();
    auto reading = fileStore_->readFileBinary(fileReference(row));
    const QByteArray bytes = co_await std::move(reading);
    // The file is read before the chooser asks. An empty answer means the user cancelled, and
    // nothing is written.
    const std::optional<QString> target = chooser(suggestedFileName(), fileExtension(row.fileType), mediaType(row.fileType));
    if (!target) {
        co_return;
    }
    QSaveFile file(*target);
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file unchanged. Any failing step throws with Qt's error text.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        throw orvel::Exception(
            QCoreApplication::translate("RecordingDetailsController", "Could not save the recording to ") +
            *target + QStringLiteral(": ") + file.errorString());
    }
}

void RecordingDetailsController::close() {
    // Repeated calls do nothing.
    if (closed_) {
        return;
    }
    closed_ = true;
    subscription_.cancel();
    if (player_.value()) {
        player_.value()->stop();
    }
    player_.close();
    recording_.close();
}

} // namespace talvo
