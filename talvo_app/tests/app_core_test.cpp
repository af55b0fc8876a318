/*
 * Tests what building the app core does: stored settings reach the window, its blocs are published
 * in order, and storage opens under the standard folders. Each test starts from cleared QSettings
 * with a RecordingWindowUtils installed as the DesktopWindowUtils, so every floating change
 * becomes an entry in a vector instead of a window call. storeSettings writes settings as compact
 * JSON under the store prefix and key that AppSettingsBloc exposes, and must run before
 * buildAppCore for the core to load them.
 */
#include "orvel_testing/event_loop.h"
#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"
#include "talvo_app/core/app_core.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

#include <QDir>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::drainEvents;
using orvel::testing::runUntil;

namespace {

// Records the window calls instead of touching a window.
class RecordingWindowUtils : public WindowlessDesktopWindowUtils {
public:
    // Completes at once, so awaiting callers never wait on a window.
    QCoro::Task<> setWindowFloating(bool floating) override {
        floatingCalls.push_back(floating);
        co_return;
    }
    // One entry per call, in call order; the first test expects {false, true} after startup.
    std::vector<bool> floatingCalls;
};

class AppCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Clearing and syncing keeps settings written by an earlier test from reaching this test's
        // buildAppCore.
        QSettings().clear();
        QSettings().sync();
        // Installed before any core is built, so the core's startup calls already land in the
        // recorder.
        DesktopWindowUtils::install(window);
    }
    void TearDown() override {
        // Lets the blocs finish loading, so that nothing is left suspended when the test ends.
        drainEvents();
        // Uninstalled only after draining, so a bloc still loading cannot call into a recorder
        // that is being removed.
        DesktopWindowUtils::install(nullptr);
        QSettings().clear();
    }
    void storeSettings(const AppSettings& settings) {
        orvel::PreferencesKeyValueStore store(AppSettingsBloc::storePrefix);
        // Awaited so the value is written before buildAppCore reads it.
        await(store.setString(AppSettingsBloc::storeKey, QString::fromUtf8(settings.toData().toCompactJson())));
    }

    std::shared_ptr<RecordingWindowUtils> window = std::make_shared<RecordingWindowUtils>();
};

} // namespace

TEST_F(AppCoreTest, StoredFloatingMakesTheWindowFloatAfterStartingNotFloating) {
    AppSettings stored;
    stored.floating = true;
    storeSettings(stored);
    auto core = await(buildAppCore());
    // Two calls: the core first sets the window not floating, then applies the stored true.
    ASSERT_TRUE(runUntil([&] { return window->floatingCalls.size() == 2; }));
    EXPECT_EQ(window->floatingCalls, (std::vector<bool>{false, true}));

    // Same flag again, and a change of the theme only: no window call.
    await(core->appSettingsBloc->updateAppSettings(stored));
    AppSettings dark = stored;
    dark.themeMode = AppThemeMode::dark;
    await(core->appSettingsBloc->updateAppSettings(dark));
    drainEvents();
    // Updating with the same floating flag, or with only the theme changed, adds no call, so the
    // list is still two long.
    EXPECT_EQ(window->floatingCalls, (std::vector<bool>{false, true}));

    AppSettings grounded = dark;
    grounded.floating = false;
    await(core->appSettingsBloc->updateAppSettings(grounded));
    // Changing the flag to false makes a third call, and its value is false.
    ASSERT_TRUE(runUntil([&] { return window->floatingCalls.size() == 3; }));
    EXPECT_FALSE(window->floatingCalls.back());
}

TEST_F(AppCoreTest, DefinersPublishTheFourBlocsInOrderAndPermissionsStayAbsent) {
    auto core = await(buildAppCore());
    const auto definers = core->blocDefiners();
    // The order is checked by type name, index by index, so reordering the definers breaks this
    // test.
    ASSERT_EQ(definers.size(), 4u);
    EXPECT_EQ(definers[0].typeName(), QStringLiteral("AppSettingsBloc"));
    EXPECT_EQ(definers[1].typeName(), QStringLiteral("StorageProviderBloc"));
    EXPECT_EQ(definers[2].typeName(), QStringLiteral("PermissionBloc"));
    EXPECT_EQ(definers[3].typeName(), QStringLiteral("ServerConfigBloc"));

    auto* child = new QLabel;
    // Builds the provider tree above child, so the ::of lookups below find the core's own bloc
    // instances through it.
    std::unique_ptr<orvel::BlocProvider> tree(orvel::MultiBlocProvider::build(definers, child));
    EXPECT_EQ(PermissionBloc::of(child), core->permissionBloc);
    EXPECT_EQ(StorageProviderBloc::of(child), core->storageProvider);
    drainEvents();
    // After draining, both permission results are still empty: publishing the bloc requests no
    // permission.
    EXPECT_EQ(core->permissionBloc->windowsPermissionResult().value(), std::nullopt);
    EXPECT_EQ(core->permissionBloc->macosPermissionResult().value(), std::nullopt);
}

TEST_F(AppCoreTest, StorageProviderOpensUnderTheDocumentsAndLibraryDirectories) {
    auto core = await(buildAppCore());
    const auto connection = core->storageProvider->createDatabaseConnection(QStringLiteral("app_db_v1"));
    // The database lands in the Documents folder with ".sqlite" added, while the file store at 122
    // uses the app data folder with the name as given.
    EXPECT_EQ(connection->path(), QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                                      .filePath(QStringLiteral("app_db_v1.sqlite")));
    const auto files = core->storageProvider->createFileStore(QStringLiteral("recording_file_store"));
    EXPECT_EQ(files->basePath(), QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
                                     .filePath(QStringLiteral("recording_file_store")));
}
