#pragma once

#include <QString>
#include <QStringList>

namespace talvo {

// The interface font's family: the system's own when it is installed, else the first installed of the
// common sans families (a system without its interface font would otherwise draw every text in a serif
// fallback), else the system's own after all.
QString installedSansFamily(const QString& systemFamily, const QStringList& installedFamilies);

// Gives the application that family (call it before the first widget exists).
void useInstalledSansFont();

} // namespace talvo
