/*
 * Tests NavigationBloc together with a real AppSettingsBloc that is backed by a preferences store
 * under a fresh random name. A size recorder is installed as the desktop window utils to capture
 * resizes. SetUp installs the recorder, creates the settings bloc and then the navigation bloc,
 * draining events after each, and clears the recorded sizes so that each test sees only its own
 * resizes. The tests cover back navigation through the history and resizing when the home page
 * type or other settings change.
 */
#include "orvel_testing/event_loop.h"
#include "orvel_utils/store/key_value_store/preferences_key_value_store.h"
#include "talvo_app/blocs/navigation_bloc.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

#include <QUuid>

#include <gtest/gtest.h>

using namespace talvo;
using orvel::testing::await;
using orvel::testing::drainEvents;

namespace {

// Records the sizes asked for; the other window operations are not used by navigation.
class SizeRecorder : public WindowlessDesktopWindowUtils {
public:
    // Appends the size as a (height, width) pair, height first.
    QCoro::Task<> resize(double height, double width) override {
        sizes.append({height, width});
        co_return;
    }
    QList<QPair<double, double>> sizes;
};

class NavigationBlocTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Installed before the blocs are created, so any resize they request is recorded.
        DesktopWindowUtils::install(windows);
        // A UUID in the store name gives every test its own settings, so stored values never carry
        // over between tests.
        settings = AppSettingsBloc::create(std::make_shared<orvel::PreferencesKeyValueStore>(
            QStringLiteral("test_") + QUuid::createUuid().toString(QUuid::Id128)));
        drainEvents();
        navigation = NavigationBloc::create(settings);
        drainEvents();
        windows->sizes.clear();
    }
    void TearDown() override { DesktopWindowUtils::install(nullptr); }
    // Checks only which variant alternative is active, by the argument's type; the argument's
    // value is ignored.
    bool on(auto state) { return std::holds_alternative<decltype(state)>(navigation->state().value()); }
    // Requires at least one recorded resize, because last() is called on the list.
    QPair<double, double> lastSize() { return windows->sizes.last(); }

    std::shared_ptr<SizeRecorder> windows = std::make_shared<SizeRecorder>();
    std::shared_ptr<AppSettingsBloc> settings;
    std::shared_ptr<NavigationBloc> navigation;
};

} // namespace

TEST_F(NavigationBlocTest, BackHistory) {
    navigation->goBack();
    // goBack with an empty history lands on home.
    EXPECT_TRUE(on(HomeNavigationState{})) << "empty history shows home";

    navigation->changeState(SettingsNavigationState{});
    navigation->goBack();
    EXPECT_TRUE(on(HomeNavigationState{})) << "first page opened from home goes back home";

    navigation->changeState(HistoryNavigationState{});
    navigation->changeState(SettingsNavigationState{});
    navigation->goBack();
    EXPECT_TRUE(on(HistoryNavigationState{}));
    navigation->goBack();
    EXPECT_TRUE(on(HomeNavigationState{}));
    // After going back to home, nothing is left in the history.
    EXPECT_TRUE(navigation->history().isEmpty());
}

TEST_F(NavigationBlocTest, CompactHomeResizesOnlyOnHome) {
    navigation->changeState(SettingsNavigationState{});
    // Leaving home applies the standard 600 by 450 size.
    EXPECT_EQ(lastSize(), qMakePair(600.0, 450.0));
    await(settings->updateAppSettings(settings->appSettings().value()->copyWith({.homePageType = HomePageType::small})));
    drainEvents();
    EXPECT_EQ(lastSize(), qMakePair(600.0, 450.0)) << "the settings page keeps the standard size";
    navigation->goBack();
    // Returning home with the small home type applies the compact 120 by 320 size.
    EXPECT_EQ(lastSize(), qMakePair(120.0, 320.0));
    // The count is saved so the next check can tell whether any resize was added.
    const auto count = windows->sizes.size();
    await(settings->updateAppSettings(settings->appSettings().value()->copyWith({.floating = true})));
    drainEvents();
    EXPECT_EQ(windows->sizes.size(), count) << "an unrelated settings change does not resize";
}
