#pragma once

#include "orvel_utils/data_subject/data_subject.h"
#include "orvel_utils/data_subject/data_subject_builder.h"
#include "talvo_db/app_settings/app_settings_bloc.h"
#include "talvo_native_tools/audio_recorder/audio_models.h"

#include <QCoroTask>

#include <memory>

namespace talvo {

class AutoPasteTypeToggleTile : public AppSettingsBuilder {
public:
    explicit AutoPasteTypeToggleTile(QWidget* parent);
};

class LanguageModeToggleTile : public AppSettingsBuilder {
public:
    explicit LanguageModeToggleTile(QWidget* parent);
};

// Where the microphone tile gets its devices from (the dictation bloc in the application).
struct InputDeviceSource {
    std::shared_ptr<void> owner; // keeps the subjects alive
    orvel::DataSubject<QList<InputDevice>>* inputDevices = nullptr;
    orvel::DataSubject<std::optional<QString>>* selectedInputDeviceId = nullptr;
    std::function<QCoro::Task<>()> reloadInputDevices;
};

// "Mikrofon": the chosen device's label, or "Standard" when none of the listed devices is chosen; opens
// the microphone modal.
class InputDeviceToggleTile
    : public orvel::CombinedDataSubjectBuilder<QList<InputDevice>, std::optional<QString>> {
public:
    InputDeviceToggleTile(InputDeviceSource source, QWidget* parent);
    static QString valueText(const QList<InputDevice>& devices, const std::optional<QString>& selectedId);
};

// The microphone modal: reloads the devices, lists them as they arrive, offers reset and refresh, and
// stores the chosen device.
QCoro::Task<> openInputDeviceModal(QWidget* position, std::shared_ptr<AppSettingsBloc> settingsBloc,
                                   InputDeviceSource source);

} // namespace talvo
