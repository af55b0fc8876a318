#include "talvo_app/utils/build_version.h"

#include <QCoreApplication>
#include <QVariant>

namespace talvo {

void applyBuildVersion() {
    QCoreApplication::setApplicationVersion(QStringLiteral(TALVO_VERSION));
    // The component kit reads the build number from this application property.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        application->setProperty("buildNumber", QStringLiteral(TALVO_BUILD_NUMBER));
    }
}

} // namespace talvo
