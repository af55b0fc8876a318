/*
 * Builds the exception texts from their parts. For example, code E1 and message bad give
 * "PlatformException(E1, bad)".
 */
#include "talvo_native_tools/plugin_host/platform_exception.h"

namespace talvo {

// The base class is built before the fields move code and message, so the text sees them intact.
PlatformException::PlatformException(QString code, QString message, QVariant details)
    : orvel::Exception(QStringLiteral("PlatformException(%1, %2)").arg(code, message)), code(std::move(code)),
      platformMessage(std::move(message)), details(std::move(details)) {}

MissingPluginException::MissingPluginException(const QString& channel, const QString& method)
    : orvel::Exception(QStringLiteral("No implementation found for method %1 on channel %2").arg(method, channel)) {}

} // namespace talvo
