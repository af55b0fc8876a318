#pragma once

#include "talvo_db/app/app_database.h"
#include "talvo_db/app/pending/pending_take.h"
#include "talvo_db/app_settings/app_settings.h"
#include "talvo_db/recording_file_store/recording_file_store.h"

#include <QCoroTask>

#include <memory>

namespace talvo {

// Why a take found at start-up is pending: the program ended before it was sent.
inline const QString kInterruptedTakeReason =
    QStringLiteral("Programm wurde beendet, bevor die Aufnahme gesendet war");

// Empties the history for a new sign-in: every row goes with its audio file, while the takes that still
// wait for a transcript (of any account) keep theirs. A file with neither row nor pending entry is a take
// the program did not finish (killed while recording or sending): its FLAC file is repaired and it
// becomes a pending take of `account` with the `settings` of now; a file without any audio is removed.
QCoro::Task<> prepareHistoryForSignIn(std::shared_ptr<AppDatabase> database,
                                      std::shared_ptr<RecordingFileStore> recordingFileStore,
                                      PendingTakeAccount account, AppSettings settings);

} // namespace talvo
