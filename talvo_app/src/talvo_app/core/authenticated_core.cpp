/*
 * Builds everything of one signed-in session on top of the app and server cores. The database and
 * recording file store are created first. The history is then reset for this sign-in, a new app
 * session row is inserted and the recording folder is created. Only after that are the blocs built
 * that use the session. The dictation controller is handed the pending-takes bloc, and the hotkey
 * and HID blocs share one dictation trigger.
 */
#include "talvo_app/core/authenticated_core.h"

#include "talvo_app/core/history_reset.h"

#include "talvo_db/app/dao/app_sessions_dao.h"
#include "talvo_db/app/dao/recordings_dao.h"

namespace talvo {

std::vector<orvel::BlocDefiner> AuthenticatedCore::blocDefiners() const {
    return {orvel::BlocDefiner(navigationBloc),  orvel::BlocDefiner(dictationBloc),
            orvel::BlocDefiner(hotkeyBloc),      orvel::BlocDefiner(hidBloc),
            orvel::BlocDefiner(userBloc),        orvel::BlocDefiner(recordingDetailsBloc),
            orvel::BlocDefiner(pendingTakesBloc)};
}

QCoro::Task<std::shared_ptr<AuthenticatedCore>> buildAuthenticatedCore(std::shared_ptr<AppCore> appCore,
                                                                       std::shared_ptr<ServerCore> serverCore) {
    auto core = std::make_shared<AuthenticatedCore>();
    core->userBloc = UserBloc::create(serverCore->backendBloc);
    core->navigationBloc = NavigationBloc::create(appCore->appSettingsBloc);

    core->database =
        AppDatabase::create(appCore->storageProvider->createDatabaseConnection(kAppDatabaseName));
    core->recordingFileStore =
        std::make_shared<RecordingFileStore>(appCore->storageProvider->createFileStore(kRecordingFileStoreBasePath));
    const auto& settings = appCore->appSettingsBloc->appSettings().value();
    // Named locals rather than braced temporaries inside co_await: g++ 12 destroys those twice (here the
    // server address's text was freed while the pending takes still used it).
    const PendingTakeAccount account{serverCore->backendBloc->serverConfig().apiUrl, QString()};
    // Falls back to the defaults when the settings have not loaded yet, so recovered takes still
    // get a language and post-processing flag.
    const AppSettings takeSettings = settings ? *settings : AppSettings::defaults();
    // Runs before the session row and the blocs exist, so no bloc is ever built over rows of an
    // earlier sign-in.
    co_await prepareHistoryForSignIn(core->database, core->recordingFileStore, account, takeSettings);
    const AppSessionsTableCompanion newSession;
    // The blocs below dereference appSession, so it must be set before they are created.
    core->appSession = co_await core->database->appSessionsDao()->insertAppSession(newSession);
    // The folder must exist for the next take.
    co_await core->recordingFileStore->createDirectory();

    core->dictationBloc = DictationBloc::create(core->database, *core->appSession, appCore->appSettingsBloc,
                                                serverCore->backendBloc, core->recordingFileStore);
    core->pendingTakesBloc = PendingTakesBloc::create(core->database, *core->appSession,
                                                      core->recordingFileStore, serverCore->backendBloc);
    // Pending takes follow the user subject from here on.
    core->pendingTakesBloc->followUser(core->userBloc->user());
    core->dictationBloc->controller()->setPendingTakes(core->pendingTakesBloc);
    // One trigger is passed to both the hotkey and the HID bloc, so both start and stop the same
    // dictation.
    const auto dictation = DictationTrigger::forBloc(core->dictationBloc);
    core->hotkeyBloc = HotkeyBloc::create(appCore->appSettingsBloc, dictation);
    core->hidBloc = HidBloc::create(dictation, core->navigationBloc);
    core->recordingDetailsBloc =
        RecordingDetailsBloc::create(core->database, serverCore->backendBloc, core->recordingFileStore);
    co_return core;
}

} // namespace talvo
