#pragma once

#include "orvel_utils/utils/error_text.h"

#include <QVariant>

namespace talvo {

// An error reply of the native plugin, with its code, message and details.
class PlatformException : public orvel::Exception {
public:
    PlatformException(QString code, QString message, QVariant details = {});
    QString code;
    QString platformMessage;
    QVariant details;
};

// The plugin does not serve the channel or method (no library loaded, or an unknown method).
class MissingPluginException : public orvel::Exception {
public:
    MissingPluginException(const QString& channel, const QString& method);
};

} // namespace talvo
