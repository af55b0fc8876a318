/*
 * Routes toasts to the most recently installed presenter, or to an in-memory recorder when none is
 * installed. Both lists are function-local statics shared by every caller in the process and
 * created on first use.
 */
#include "orvel_components/base/toasts/toast_builder.h"

#include <algorithm>

namespace orvel {
namespace {
std::vector<ToastPresenter*>& presenters() {
    static std::vector<ToastPresenter*> installed;
    return installed;
}
std::vector<ToastRequest>& recorded() {
    static std::vector<ToastRequest> requests;
    return requests;
}
ToastReference present(const ToastRequest& request) {
    if (presenters().empty()) {
        ToastRecorder::record(request);
    } else {
        presenters().back()->present(request);
    }
    // The returned reference is empty whichever path was taken.
    return {};
}
} // namespace

ToastReference ToastBuilder::showAutoCloseToast(const QString& title, AutoCloseToastOptions options) {
    return present({title, std::move(options.subtitle), options.type, options.autoCloseDuration});
}

ToastReference ToastBuilder::showSimpleToast(const QString& title, std::optional<QString> subtitle) {
    return present({title, std::move(subtitle), ToastType::error, std::nullopt});
}

void ToastBuilder::installPresenter(ToastPresenter* presenter) { presenters().push_back(presenter); }

void ToastBuilder::uninstallPresenter(ToastPresenter* presenter) {
    auto& installed = presenters();
    // Searching from the end removes the newest entry for this presenter; std::next(it).base() is
    // the forward iterator of that same element. A presenter that is not in the list is ignored.
    if (auto it = std::find(installed.rbegin(), installed.rend(), presenter); it != installed.rend()) {
        installed.erase(std::next(it).base());
    }
}

const std::vector<ToastRequest>& ToastRecorder::shown() { return recorded(); }
void ToastRecorder::clear() { recorded().clear(); }
void ToastRecorder::record(const ToastRequest& request) { recorded().push_back(request); }

} // namespace orvel
