/*
 * Declares the pages of the signed-in shell as a variant of empty structs. Also declares the bloc
 * that holds the current page as a stream, together with the list of pages pushed as history.
 */
#pragma once

#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "talvo_db/app_settings/app_settings_bloc.h"

#include <memory>
#include <variant>

namespace talvo {

// The pages of the signed-in shell; values of the same type are interchangeable.
struct HomeNavigationState { bool operator==(const HomeNavigationState&) const = default; };
struct HistoryNavigationState { bool operator==(const HistoryNavigationState&) const = default; };
struct SettingsNavigationState { bool operator==(const SettingsNavigationState&) const = default; };
struct AccountNavigationState { bool operator==(const AccountNavigationState&) const = default; };
struct FeedbackNavigationState { bool operator==(const FeedbackNavigationState&) const = default; };
struct RecordingDetailsNavigationState { bool operator==(const RecordingDetailsNavigationState&) const = default; };

using NavigationState = std::variant<HomeNavigationState, HistoryNavigationState, SettingsNavigationState,
                                     AccountNavigationState, FeedbackNavigationState, RecordingDetailsNavigationState>;

// The current page of the signed-in shell, its back history, and the window size that goes with it.
class NavigationBloc : public orvel::BlocBase, public std::enable_shared_from_this<NavigationBloc> {
public:
    static std::shared_ptr<NavigationBloc> create(std::shared_ptr<AppSettingsBloc> appSettingsBloc);

    orvel::DataSubject<NavigationState>& state() { return state_; }
    // Holds the pages pushed with addToHistory, oldest first. A page pushed this way is the last
    // entry, which goBack removes to reach the one before it.
    const QList<NavigationState>& history() const { return history_; }

    // Publishes the page and resizes the window, then appends the page to history; goBack passes
    // false so that going back does not grow the list.
    void changeState(const NavigationState& state, bool addToHistory = true);
    void goBack();

    static std::shared_ptr<NavigationBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<NavigationBloc>(context);
    }

private:
    // Private so that create() always runs, registering the settings listener and applying the
    // first resize.
    explicit NavigationBloc(std::shared_ptr<AppSettingsBloc> appSettingsBloc);
    void updateWindowSize();

    std::shared_ptr<AppSettingsBloc> appSettingsBloc_;
    // Cached so that settings updates resize the window only on a real change of type.
    HomePageType homePageType_ = HomePageType::expanded;
    orvel::DataSubject<NavigationState> state_{HomeNavigationState{}};
    QList<NavigationState> history_;
    // Holds the settings listener that create() registers.
    orvel::Subscription settings_;
};

} // namespace talvo
