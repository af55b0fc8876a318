/*
 * Cleans the recording folder for a new sign-in. prepareHistoryForSignIn collects the ids of
 * pending takes and history rows, then walks every file in the take folder. It keeps pending
 * takes' files, deletes the files of rows and any file not named like a take, and passes the rest
 * to recoverTake to become pending takes. It deletes every history row last. A failure on one file
 * is logged and the loop goes on.
 */
#include "talvo_app/core/history_reset.h"

#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"
#include "talvo_app/blocs/dictation/transcript_request.h"
#include "talvo_db/app/dao/recordings_dao.h"
#include "talvo_db/app/pending/pending_takes_dao.h"
#include "talvo_native_tools/audio_backend/audio_backend_loader.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace talvo {
namespace {

void removeFile(const QFileInfo& file) {
    // A failed removal is only logged, so one locked file does not stop the reset; the file is met
    // again at the next sign-in.
    if (!QFile::remove(file.absoluteFilePath())) {
        orvel::logLine(QStringLiteral("Could not delete an old recording file: ") + file.fileName());
    }
}

// The interrupted take as a pending one, or nothing when its file holds no audio.
std::optional<PendingTake> recoverTake(const QFileInfo& file, const PendingTakeAccount& account,
                                       const AppSettings& settings) {
    const QString path = file.absoluteFilePath();
    // The repair returns the number of samples left in the file; zero means there is no audio to
    // keep.
    const std::uint64_t samples =
        callAudioBackend([&] { return requireAudioBackend().repairFlacFile(path); });
    if (samples == 0) {
        return std::nullopt;
    }
    // The file name without its extension becomes the take id, so the pending entry points back at
    // this same file.
    PendingTake take{RecordingId(file.completeBaseName())};
    take.account = account;
    // The multiplication comes before the division, so fractions of a second survive: 48000
    // samples at 16000 per second give 3000 ms.
    take.duration = std::chrono::milliseconds(samples * 1000 / kTakeSampleRate);
    // The file was last written when the take ended.
    take.createdAt = file.lastModified().addMSecs(-take.duration.count());
    take.enablePostProcessing = settings.enablePostProcessing;
    take.language = transcriptLanguage(settings);
    take.reason = kInterruptedTakeReason;
    return take;
}

} // namespace

QCoro::Task<> prepareHistoryForSignIn(std::shared_ptr<AppDatabase> database,
                                      std::shared_ptr<RecordingFileStore> recordingFileStore,
                                      PendingTakeAccount account, AppSettings settings) {
    QSet<QString> pending;
    auto listing = database->pendingTakesDao()->allPendingTakes();
    const QList<PendingTake> kept = co_await std::move(listing);
    for (const PendingTake& take : kept) {
        pending.insert(take.id.value());
    }
    auto rowListing = database->recordingsDao()->recordingIds();
    const QSet<QString> rows = co_await std::move(rowListing);
    const QDir folder = QFileInfo(recordingFileStore->recordingPath(
                                      {RecordingId(QStringLiteral("x")), RecordingFileType::flac}))
                            .absoluteDir();
    // Hidden files are listed too, so they are cleaned up as well.
    for (const QFileInfo& file : folder.entryInfoList(QDir::Files | QDir::Hidden)) {
        const RecordingId id(file.completeBaseName());
        // A pending take's file stays, whichever account the take belongs to.
        if (pending.contains(id.value())) {
            continue;
        }
        bool isTakeFile = file.suffix() == QStringLiteral("flac");
        try {
            // relativePath throws for a name a take cannot have; only its throwing matters here,
            // the path is discarded.
            RecordingFileStore::relativePath({id, RecordingFileType::flac});
        } catch (...) {
            isTakeFile = false; // not a name a take of ours has (a left-over of a repair, say)
        }
        // Files that are not takes, and files whose row is about to be deleted, go now.
        if (!isTakeFile || rows.contains(id.value())) {
            removeFile(file);
            continue;
        }
        try {
            if (auto take = recoverTake(file, account, settings)) {
                // The file is kept only once its pending entry is stored; if storing throws, the
                // catch leaves the file for the next start.
                co_await database->pendingTakesDao()->putPendingTake(*take);
                orvel::logLine(QStringLiteral("Kept an interrupted take: ") + file.fileName());
            } else {
                removeFile(file);
            }
        } catch (...) {
            // The file stays for the next start; nothing already stored is touched.
            orvel::logLine(QStringLiteral("Could not recover an interrupted take: ") +
                           orvel::errorText(std::current_exception()));
        }
    }
    // Rows are deleted after the loop, so the rows set above still matched every file it looked
    // at.
    co_await database->recordingsDao()->deleteAllRecordings();
}

} // namespace talvo
