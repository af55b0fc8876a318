#pragma once

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"

#include <QString>

#include <memory>
#include <optional>

namespace talvo {

// Operating-system permission results. Nothing produces them yet; they carry what a notice would show.
struct MacosPermissionResult {
    bool microphoneGranted = false;
    bool accessibilityGranted = false;
    bool operator==(const MacosPermissionResult&) const = default;
};
struct WindowsPermissionResult {
    bool microphoneGranted = false;
    bool operator==(const WindowsPermissionResult&) const = default;
};

// Holds the permission results for the screens; both stay absent unless a platform publishes one.
class PermissionBloc : public orvel::BlocBase {
public:
    static std::shared_ptr<PermissionBloc> create() { return std::shared_ptr<PermissionBloc>(new PermissionBloc); }

    orvel::DataSubject<std::optional<MacosPermissionResult>>& macosPermissionResult() { return macos_; }
    orvel::DataSubject<std::optional<WindowsPermissionResult>>& windowsPermissionResult() { return windows_; }

    static std::shared_ptr<PermissionBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<PermissionBloc>(context);
    }

private:
    PermissionBloc() = default;
    orvel::DataSubject<std::optional<MacosPermissionResult>> macos_{std::nullopt};
    orvel::DataSubject<std::optional<WindowsPermissionResult>> windows_{std::nullopt};
};

} // namespace talvo
