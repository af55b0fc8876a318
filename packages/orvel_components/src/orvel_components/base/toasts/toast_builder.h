#pragma once

// Deliberately free of widgets: logic shows feedback through this header only.
#include <QString>

#include <chrono>
#include <optional>
#include <vector>

namespace orvel {

enum class ToastType { success, info, error, warning };

constexpr std::chrono::milliseconds kDefaultToastDuration{3000};

struct ToastRequest {
    QString title;
    std::optional<QString> subtitle;
    ToastType type = ToastType::info;
    std::optional<std::chrono::milliseconds> autoClose; // empty: stays until the user closes it
};

// Handed back by the builder; it offers no operations.
struct ToastReference {};

// What draws toasts: the toast host of the UI, installed while it exists.
class ToastPresenter {
public:
    virtual ~ToastPresenter() = default;
    virtual void present(const ToastRequest& request) = 0;
};

struct AutoCloseToastOptions {
    std::chrono::milliseconds autoCloseDuration = kDefaultToastDuration;
    std::optional<QString> subtitle;
    ToastType type = ToastType::info;
};

class ToastBuilder {
public:
    static ToastReference showAutoCloseToast(const QString& title, AutoCloseToastOptions options = {});
    // An error-style toast that stays until the user closes it.
    static ToastReference showSimpleToast(const QString& title, std::optional<QString> subtitle = std::nullopt);

    // The most recently installed presenter draws; without one, toasts go to the ToastRecorder.
    static void installPresenter(ToastPresenter* presenter);
    static void uninstallPresenter(ToastPresenter* presenter);
};

// Every toast shown while no presenter was installed, for tests of logic.
class ToastRecorder {
public:
    static const std::vector<ToastRequest>& shown();
    static void clear();
    static void record(const ToastRequest& request);
};

} // namespace orvel
