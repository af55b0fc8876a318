/*
 * Picks the interface font family that will actually be drawn and puts it into the application
 * font. The resolver reports which family a request ends up drawn with. installedSansFamily tries
 * the system family first and then a fixed list of sans families.
 */
#include "talvo_app/utils/interface_font.h"

#include "orvel_utils/utils/log.h"

#include <QApplication>
#include <QFontInfo>

namespace talvo {
namespace {
// Windows' own interface fonts first, then the sans families a Linux system (and Wine on it) has.
const char* const kSansFamilies[] = {"Segoe UI",        "Tahoma",      "Arial",
                                     "Liberation Sans", "DejaVu Sans", "Noto Sans"};

// Compared without regard to case, so a resolver that gives back a different spelling of the same
// name still counts as a match.
bool drawnAsItself(const QString& family, const FontResolver& resolve) {
    return resolve(family).compare(family, Qt::CaseInsensitive) == 0;
}
} // namespace

QString installedSansFamily(const QString& systemFamily, const FontResolver& resolve) {
    if (drawnAsItself(systemFamily, resolve)) {
        return systemFamily;
    }
    for (const char* family : kSansFamilies) {
        if (drawnAsItself(QLatin1String(family), resolve)) {
            return QString::fromLatin1(family);
        }
    }
    // If no candidate resolves to itself, the system family is kept, and useInstalledSansFont then
    // changes nothing.
    return systemFamily;
}

void useInstalledSansFont() {
    QFont font = QApplication::font();
    // The resolver asks QFontInfo about a copy of the application font with only the family
    // changed, so size and style stay as the system set them.
    const QString family = installedSansFamily(font.family(), [&font](const QString& name) {
        QFont request = font;
        request.setFamily(name);
        return QFontInfo(request).family();
    });
    // The font is only replaced and logged when the chosen family differs from the current one.
    if (family != font.family()) {
        orvel::logLine(
            QStringLiteral("Interface font %1 is not installed, using %2").arg(font.family(), family));
        font.setFamily(family);
        QApplication::setFont(font);
    }
}

} // namespace talvo
