#pragma once

#include <QString>

#include <functional>

namespace talvo {

// The family a font request for a family name ends up drawn with.
using FontResolver = std::function<QString(const QString& family)>;

// The interface font's family: the system's own when it is drawn as itself, else the first common sans
// family that is (a system without its interface font, or with only a substitute name for it, would
// otherwise draw every text in a serif fallback), else the system's own after all.
QString installedSansFamily(const QString& systemFamily, const FontResolver& resolve);

// Gives the application that family (call it before the first widget exists).
void useInstalledSansFont();

} // namespace talvo
