#pragma once

#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "orvel_utils/data_subject/data_subject.h"
#include "talvo_app/blocs/recording_details/recording_details_controller.h"

#include <QCoroTask>

#include <memory>

namespace talvo {

// The recording that the details screen shows; one controller at a time.
class RecordingDetailsBloc : public orvel::BlocBase, public std::enable_shared_from_this<RecordingDetailsBloc> {
public:
    static std::shared_ptr<RecordingDetailsBloc> create(std::shared_ptr<AppDatabase> database,
                                                        std::shared_ptr<TalvoBackendBloc> backendBloc,
                                                        std::shared_ptr<RecordingFileStore> fileStore);

    // Empty while nothing is loaded.
    orvel::DataSubject<std::shared_ptr<RecordingDetailsController>>& controller() { return controller_; }

    // Closes what was shown, then shows the recording; fails with "Aufnahme nicht gefunden" for an unknown
    // id.
    QCoro::Task<> loadRecording(RecordingId id);
    void clearData();

    static std::shared_ptr<RecordingDetailsBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<RecordingDetailsBloc>(context);
    }

private:
    RecordingDetailsBloc(std::shared_ptr<AppDatabase> database, std::shared_ptr<TalvoBackendBloc> backendBloc,
                         std::shared_ptr<RecordingFileStore> fileStore)
        : database_(std::move(database)), backendBloc_(std::move(backendBloc)), fileStore_(std::move(fileStore)) {}

    std::shared_ptr<AppDatabase> database_;
    std::shared_ptr<TalvoBackendBloc> backendBloc_;
    std::shared_ptr<RecordingFileStore> fileStore_;
    orvel::DataSubject<std::shared_ptr<RecordingDetailsController>> controller_{nullptr};
    // Counts loads, so that a slow load finishing after a newer one does not replace it.
    quint64 loads_ = 0;
};

} // namespace talvo
