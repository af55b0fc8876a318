/*
 * Shared setup for the history-screen page tests. Each case gets its own temporary directory
 * holding a real SQLite database, a recording file store and one app session. useBackend must run
 * before anything that needs the details bloc, because it creates the auth bloc, the backend bloc
 * and the details bloc together. show() then puts definers() into a provider tree, wraps it in an
 * App window and builds the page under it. insert() writes a FLAC tone and then the matching row,
 * and row() reads a row back.
 */
#pragma once

#include "orvel_auth/orvel_auth_bloc.h"
#include "orvel_components/themes/app.h"
#include "orvel_testing/event_loop.h"
#include "orvel_testing/memory_key_value_store.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/store/file_store/file_store.h"
#include "talvo_app/blocs/dictation/dictation_bloc.h"
#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_app/blocs/pending/pending_takes_bloc.h"
#include "talvo_app/blocs/recording_details/recording_details_bloc.h"
#include "talvo_db/app/app_database.h"
#include "talvo_db/app/dao/app_sessions_dao.h"
#include "talvo_db/app/dao/recordings_dao.h"
#include "talvo_db/sqlite/sqlite_connection.h"
#include "talvo_db/utils/db_utils.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"
#include "talvo_server/user_bloc.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace talvo::testing {

// Empty when the variable is unset; the local-server case then skips.
inline QString localServerUrl() { return qEnvironmentVariable("TALVO_LOCAL_SERVER_URL"); }

// A port nobody listens on: the discard service is never served here.
inline QString unreachableServerUrl() { return QStringLiteral("http://127.0.0.1:9"); }

// Screenshots go where scripts/test collects artifacts (the build directory otherwise).
inline void saveScreenshot(QWidget* widget, const QString& name) {
    QString dir = qEnvironmentVariable("TALVO_ARTIFACTS");
    if (dir.isEmpty()) {
        dir = QDir::currentPath() + QStringLiteral("/artifacts");
    }
    // The directory is created first. The result of saving the grabbed image is not checked.
    QDir().mkpath(dir);
    widget->grab().save(dir + QLatin1Char('/') + name + QStringLiteral(".png"));
}

// A sine tone of the given length as a 16 kHz mono FLAC file.
inline bool writeToneFlac(const QString& path, double seconds) {
    // Builds the tone with sox from no input: a 440 Hz sine at 16000 samples per second, 1
    // channel, 16 bits, lasting the given number of seconds. QProcess::execute returns -2 when sox
    // cannot be started, so a missing sox gives false.
    return QProcess::execute(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"),
                                                     QStringLiteral("-c"), QStringLiteral("1"), QStringLiteral("-b"),
                                                     QStringLiteral("16"), path, QStringLiteral("synth"),
                                                     QString::number(seconds), QStringLiteral("sine"),
                                                     QStringLiteral("440")}) == 0;
}

// The pieces of a signed-in core that the history screens use: a real database and file store in a
// temporary directory, navigation, the details bloc and a backend at `apiUrl`, published to a window.
class SignedInFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // An invalid temporary directory ends setup here, before anything tries to write into it.
        ASSERT_TRUE(dir.isValid());
        // The windowless utilities are installed for the whole case. TearDown removes them again.
        DesktopWindowUtils::install(windows);
        database = AppDatabase::create(DbUtils::openSqliteDatabaseAt(databasePath()));
        session = orvel::testing::await(database->appSessionsDao()->insertAppSession({}));
        orvel::CommonFileStoreOptions options;
        options.basePath = dir.filePath(QStringLiteral("recording_file_store"));
        fileStore = std::make_shared<RecordingFileStore>(orvel::getCommonFileStore(options));
        // The store's directory is created before any case asks it for a recording path.
        orvel::testing::await(fileStore->createDirectory());
        settings = AppSettingsBloc::create(std::make_shared<orvel::testing::MemoryKeyValueStore>());
        // Delivers the settings bloc's queued events before the navigation bloc is created from
        // it.
        orvel::testing::drainEvents();
        navigation = NavigationBloc::create(settings);
    }
    void TearDown() override {
        // The window and its providers are destroyed before the window utilities are uninstalled.
        window.reset();
        DesktopWindowUtils::install(nullptr);
    }

    // Signs nobody in; the backend bloc talks to `apiUrl`.
    void useBackend(const QString& apiUrl) {
        auth = orvel::OrvelAuthBloc::create(QUrl(apiUrl + QStringLiteral("/auth")),
                                            std::make_shared<orvel::testing::MemoryKeyValueStore>());
        // Waits until the auth bloc's session subject holds a value, even though nobody signs in.
        // The backend bloc is then created and awaited.
        ASSERT_TRUE(orvel::testing::runUntil([&] { return auth->apiController()->sessionSubject().value().has_value(); }));
        backend = orvel::testing::await(TalvoBackendBloc::create(auth, ServerConfig::custom(apiUrl)));
        // A new details bloc is made on every call, so useBackend must come before open and before
        // show.
        details = RecordingDetailsBloc::create(database, backend, fileStore);
    }

    // The dictation front of the signed-in core, recording from the default input.
    void useDictation() {
        if (!backend) {
            useBackend(unreachableServerUrl());
        }
        dictation = DictationBloc::create(database, session, settings, backend, fileStore);
        pending = PendingTakesBloc::create(database, session, fileStore, backend);
        // The dictation controller is given the pending-takes bloc, which is created with the same
        // database, session, store and backend.
        dictation->controller()->setPendingTakes(pending);
    }

    // Virtual so that derived fixtures can add blocs. The backend and user blocs are created
    // lazily here. Details, dictation and pending are added only when a case has created them.
    virtual std::vector<orvel::BlocDefiner> definers() {
        // The signed-in header shows the user's name; nobody is signed in here, so it stays "???".
        if (!backend) {
            useBackend(unreachableServerUrl());
        }
        if (!user) {
            user = UserBloc::create(backend);
        }
        std::vector<orvel::BlocDefiner> all{orvel::BlocDefiner(settings), orvel::BlocDefiner(navigation),
                                            orvel::BlocDefiner(user)};
        if (details) {
            all.emplace_back(details);
        }
        if (dictation) {
            all.emplace_back(dictation);
            all.emplace_back(pending);
        }
        return all;
    }

    // Builds `page(host)` below the providers in a shown window.
    template <typename Build>
    QWidget* show(Build page, orvel::Brightness brightness = orvel::Brightness::light, QSize size = QSize(450, 600)) {
        // Destroying the previous window first drops the old page and its providers.
        window.reset();
        auto host = new QWidget;
        auto layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        // Providers are parented to `host`, so the page built under `host` can reach every bloc
        // from definers().
        auto providers = orvel::MultiBlocProvider::build(definers(), host);
        window = std::make_unique<orvel::App>(brightness, locale, providers);
        window->resize(size);
        window->show();
        // The page is built after the window is shown and is then added to the host's layout. The
        // returned pointer is owned by `host`.
        QWidget* built = page(host);
        layout->addWidget(built);
        orvel::testing::drainEvents();
        return built;
    }

    Recording insert(QString text, std::optional<QString> edited = std::nullopt,
                     RecordingStatus status = RecordingStatus::waiting, double toneSeconds = 2.5,
                     std::optional<QDateTime> createdAt = std::nullopt) {
        const RecordingId id = RecordingId::generate();
        // The cloud id starts as the local id. The duration is the tone length in milliseconds, so
        // 2.5 gives 2500 ms. An outer optional that is present means the edited-text column is
        // written, even when the inner value is nullopt.
        auto companion = RecordingsTableCompanion::insert(
            CloudRecordingId(id.value()), session.id, QStringLiteral("local-model"), std::move(text), status,
            RecordingFileType::flac, std::chrono::milliseconds(static_cast<int>(toneSeconds * 1000)), id,
            std::optional<std::optional<QString>>(edited));
        const QString path = orvel::testing::await(fileStore->getRecordingPath({id, RecordingFileType::flac}));
        // With a length of 0 or less, no file is written, but the path is still requested and the
        // row still inserted.
        if (toneSeconds > 0) {
            EXPECT_TRUE(writeToneFlac(path, toneSeconds));
        }
        // The FLAC file is written before this insert, so it is already on disk when the row
        // appears.
        Recording stored = orvel::testing::await(database->recordingsDao()->insertRecording(companion));
        if (createdAt) {
            // The access object always stamps the insert with the current time; a take of another day is
            // written beside it.
            SqliteConnection(databasePath())
                .execute(QStringLiteral("UPDATE recordings SET created_at = %1 WHERE id = '%2'")
                             .arg(createdAt->toSecsSinceEpoch())
                             .arg(id.value()));
            // The row is read back so the returned Recording carries the rewritten creation time.
            stored = *row(id);
        }
        return stored;
    }

    // The DAO and the raw SqliteConnection in insert both open this same file.
    QString databasePath() const { return dir.filePath(QStringLiteral("app_db_v1.sqlite")); }

    // Returns nullopt when no row has this id.
    std::optional<Recording> row(const RecordingId& id) {
        return orvel::testing::await(database->recordingsDao()->getRecording(id));
    }

    QTemporaryDir dir;
    std::shared_ptr<WindowlessDesktopWindowUtils> windows = std::make_shared<WindowlessDesktopWindowUtils>();
    std::shared_ptr<AppDatabase> database;
    // Holds id 0 until SetUp inserts the real session.
    AppSession session{AppSessionId(0), {}, {}};
    std::shared_ptr<RecordingFileStore> fileStore;
    std::shared_ptr<AppSettingsBloc> settings;
    std::shared_ptr<NavigationBloc> navigation;
    std::shared_ptr<orvel::OrvelAuthBloc> auth;
    std::shared_ptr<UserBloc> user;
    std::shared_ptr<TalvoBackendBloc> backend;
    std::shared_ptr<RecordingDetailsBloc> details;
    std::shared_ptr<DictationBloc> dictation;
    std::shared_ptr<PendingTakesBloc> pending;
    // Replaced by each show() and reset in TearDown.
    std::unique_ptr<orvel::App> window;
    // The language the screens are shown in.
    QLocale locale{QLocale::German};
};

} // namespace talvo::testing
