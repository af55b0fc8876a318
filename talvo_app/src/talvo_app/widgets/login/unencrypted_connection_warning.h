#pragma once

#include <QCoreApplication>

#include "orvel_components/base/other/alert.h"

namespace talvo {

// True when talking to this API address would send passwords, tokens and dictations readable by anyone
// on the way: plain http to anything but this machine.
bool sendsInClearText(const QString& apiUrl);

// Shown on the signed-out screens before anyone types a password for such a server.
class UnencryptedConnectionWarning : public orvel::Alert {
public:
    static QString title() {
        return QCoreApplication::translate("UnencryptedConnectionWarning", "Unverschlüsselte Verbindung");
    }
    static QString description(const QString& apiUrl);

    explicit UnencryptedConnectionWarning(const QString& apiUrl, QWidget* parent = nullptr);
};

// The warning when the address needs it, otherwise nothing.
QWidget* unencryptedConnectionWarningFor(const QString& apiUrl);

} // namespace talvo
