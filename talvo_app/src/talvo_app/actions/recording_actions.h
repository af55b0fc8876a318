#pragma once

#include <QCoreApplication>

#include "talvo_db/app/app_database.h"
#include "talvo_db/models/data/recording.h"
#include "talvo_db/recording_file_store/recording_file_store.h"

#include <QCoroTask>
#include <QWidget>

#include <memory>

namespace talvo {

// What the user can do with one take of the history.
class RecordingActions {
public:
    static QString noTextRecognised() {
        return QCoreApplication::translate("RecordingActions", "(kein Text erkannt)");
    }

    // The edited text when there is one (even an empty one), otherwise the generated text.
    static QString text(const Recording& recording);
    // The text as the history shows it: a take in which nothing was recognised says so instead of
    // appearing as an empty card.
    static QString displayedText(const Recording& recording);

    // Puts the text on the clipboard and says so in a one-second toast.
    static void copyToClipboard(const Recording& recording);

    // Asks first; on confirmation deletes the row, then its audio file. True when deleted. The database
    // and file store are the signed-in core's, found through the dictation bloc above `context`.
    static QCoro::Task<bool> deleteRecording(QWidget* context, Recording recording);
    static QCoro::Task<bool> deleteRecording(QWidget* context, Recording recording, std::shared_ptr<AppDatabase> database,
                                             std::shared_ptr<RecordingFileStore> fileStore);

    static QString deleteConfirmationText(const Recording& recording);
};

} // namespace talvo
