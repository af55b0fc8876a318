#pragma once

#include "orvel_utils/data_subject/data_subject_builder.h"

#include <QMap>

namespace talvo {

// "Diktiergerät": whether a supported dictation device is connected, after the device keys the HID bloc
// marks connected. No action.
class SupportedDevicesTile : public orvel::DataSubjectBuilder<QMap<QString, bool>> {
public:
    SupportedDevicesTile(orvel::DataSubject<QMap<QString, bool>>& connectedDevices, QWidget* parent);
};

} // namespace talvo
