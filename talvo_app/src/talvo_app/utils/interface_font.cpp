#include "talvo_app/utils/interface_font.h"

#include "orvel_utils/utils/log.h"

#include <QApplication>
#include <QFontDatabase>

namespace talvo {
namespace {
// Windows' own interface fonts first, then the sans families a Linux system (and Wine on it) has.
const char* const kSansFamilies[] = {"Segoe UI", "Tahoma", "Arial", "Liberation Sans", "DejaVu Sans", "Noto Sans"};
} // namespace

QString installedSansFamily(const QString& systemFamily, const QStringList& installedFamilies) {
    if (installedFamilies.contains(systemFamily, Qt::CaseInsensitive)) {
        return systemFamily;
    }
    for (const char* family : kSansFamilies) {
        if (installedFamilies.contains(QLatin1String(family), Qt::CaseInsensitive)) {
            return QString::fromLatin1(family);
        }
    }
    return systemFamily;
}

void useInstalledSansFont() {
    QFont font = QApplication::font();
    const QString family = installedSansFamily(font.family(), QFontDatabase::families());
    if (family != font.family()) {
        orvel::logLine(QStringLiteral("Interface font %1 is not installed, using %2").arg(font.family(), family));
        font.setFamily(family);
        QApplication::setFont(font);
    }
}

} // namespace talvo
