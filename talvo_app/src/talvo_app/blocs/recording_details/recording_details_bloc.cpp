/*
 * Loads one recording's details controller at a time and publishes it. A load counter makes any
 * older load that is still running discard its result.
 */
#include "talvo_app/blocs/recording_details/recording_details_bloc.h"

namespace talvo {

std::shared_ptr<RecordingDetailsBloc> RecordingDetailsBloc::create(std::shared_ptr<AppDatabase> database,
                                                                   std::shared_ptr<TalvoBackendBloc> backendBloc,
                                                                   std::shared_ptr<RecordingFileStore> fileStore) {
    return std::shared_ptr<RecordingDetailsBloc>(
        new RecordingDetailsBloc(std::move(database), std::move(backendBloc), std::move(fileStore)));
}

QCoro::Task<> RecordingDetailsBloc::loadRecording(RecordingId id) {
    auto self = shared_from_this();
    clearData();
    // clearData has already bumped the counter: with loads_ at 4 it becomes 5 and this load is 6.
    // A newer load or clearData in between leaves loads_ above 6, so this controller is closed
    // unused.
    const quint64 load = ++loads_;
    auto creating = RecordingDetailsController::create(database_, backendBloc_, fileStore_, std::move(id));
    // An unknown id throws here, leaving the controller empty as clearData set it.
    auto controller = co_await std::move(creating);
    if (load != loads_) {
        // The user opened another recording (or left) meanwhile.
        controller->close();
        co_return;
    }
    controller_.add(std::move(controller));
}

void RecordingDetailsBloc::clearData() {
    ++loads_;
    if (auto current = controller_.value()) {
        current->close();
    }
    controller_.add(nullptr);
}

} // namespace talvo
