#pragma once

#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/blocs/hid/hid_bloc.h"
#include "talvo_app/blocs/hotkey/hotkey_bloc.h"
#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/blocs/pending/pending_takes_bloc.h"
#include "talvo_app/blocs/recording_details/recording_details_bloc.h"
#include "talvo_app/core/app_core.h"
#include "talvo_app/core/server_core.h"

#include "talvo_db/app/app_database.h"
#include "talvo_db/models/data/recording.h"
#include "talvo_db/recording_file_store/recording_file_store.h"
#include "talvo_server/user_bloc.h"

namespace talvo {

// Everything of one signed-in session. Building it empties the local history, so the history always
// belongs to the current sign-in.
struct AuthenticatedCore {
    std::shared_ptr<NavigationBloc> navigationBloc;
    std::shared_ptr<DictationBloc> dictationBloc;
    std::shared_ptr<HotkeyBloc> hotkeyBloc;
    std::shared_ptr<HidBloc> hidBloc;
    std::shared_ptr<UserBloc> userBloc;
    std::shared_ptr<RecordingDetailsBloc> recordingDetailsBloc;
    std::shared_ptr<PendingTakesBloc> pendingTakesBloc;
    // What the dictation and history blocs are built on.
    std::shared_ptr<AppDatabase> database;
    std::optional<AppSession> appSession;
    std::shared_ptr<RecordingFileStore> recordingFileStore;

    // NavigationBloc, DictationBloc, HotkeyBloc, HidBloc, UserBloc, RecordingDetailsBloc, PendingTakesBloc.
    std::vector<orvel::BlocDefiner> blocDefiners() const;
};

inline const QString kAppDatabaseName = QStringLiteral("app_db_v1");
inline const QString kRecordingFileStoreBasePath = QStringLiteral("recording_file_store");

QCoro::Task<std::shared_ptr<AuthenticatedCore>> buildAuthenticatedCore(std::shared_ptr<AppCore> appCore,
                                                                       std::shared_ptr<ServerCore> serverCore);

} // namespace talvo
