/*
 * Decides whether an API address would be used over unencrypted http and, if so, supplies a
 * destructive alert naming the address. unencryptedConnectionWarningFor returns null when no
 * warning is needed.
 */
#include "talvo_app/widgets/login/unencrypted_connection_warning.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QUrl>

namespace talvo {

bool sendsInClearText(const QString& apiUrl) {
    const QUrl url(apiUrl.trimmed());
    // Only the http scheme, in any letter case, can warn; https gives false.
    if (url.scheme().compare(QStringLiteral("http"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    const QString host = url.host();
    if (host.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0) {
        return false;
    }
    // A host that is not an IP literal gives a null address and so warns, e.g. any host name other
    // than localhost. A loopback IP literal does not warn.
    const QHostAddress address(host);
    return address.isNull() || !address.isLoopback();
}

QString UnencryptedConnectionWarning::description(const QString& apiUrl) {
    return QCoreApplication::translate(
               "UnencryptedConnectionWarning",
               "Diese Instanz (%1) wird über http ohne Verschlüsselung angesprochen. Ihr Passwort, Ihr "
               "Anmelde-Token und Ihre Diktate würden unverschlüsselt über das Netzwerk übertragen und "
               "könnten unterwegs mitgelesen werden. Melden Sie sich nur an, wenn Sie dem Netzwerk "
               "vertrauen, oder verwenden Sie eine https-Adresse.")
        .arg(apiUrl);
}

UnencryptedConnectionWarning::UnencryptedConnectionWarning(const QString& apiUrl, QWidget* parent)
    : orvel::Alert(title(), description(apiUrl), orvel::AlertStyle::destructive, parent) {}

QWidget* unencryptedConnectionWarningFor(const QString& apiUrl) {
    return sendsInClearText(apiUrl) ? new UnencryptedConnectionWarning(apiUrl) : nullptr;
}

} // namespace talvo
