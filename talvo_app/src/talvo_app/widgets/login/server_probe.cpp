/*
 * Checks whether a server address answers at all and turns a failed check into the text shown to
 * the user. probeServer sends one GET with the given timeout and maps only transport errors to a
 * problem. serverNotAnsweringText picks a sentence per problem and appends the advice that the
 * address can be kept anyway.
 */
#include "talvo_app/widgets/login/server_probe.h"

#include "orvel_auth/http/http_sender.h"
#include "orvel_utils/utils/log.h"

#include <QCoreApplication>

namespace talvo {

QCoro::Task<std::optional<orvel::TransportProblem>> probeServer(QUrl url, std::chrono::milliseconds timeout) {
    // The same duration is passed for both timeouts.
    orvel::HttpSender sender(orvel::HttpTimeouts{timeout, timeout});
    try {
        orvel::HttpRequest request{QByteArrayLiteral("GET"), url, {}, std::nullopt};
        co_await sender.send(std::move(request));
        // Any HTTP answer counts as reachable. Exceptions other than HttpTransportError are not
        // caught and reach the caller.
        co_return std::nullopt;
    } catch (const orvel::HttpTransportError& error) {
        orvel::logLine(QStringLiteral("Server address %1 does not answer: %2")
                           .arg(error.url().toString(), error.message()));
        co_return error.problem();
    }
}

QString serverNotAnsweringText(const QString& address, orvel::TransportProblem problem) {
    QString why;
    switch (problem) {
    case orvel::TransportProblem::timeout:
        why =
            QCoreApplication::translate("ServerProbe", "Unter „%1“ hat kein Server rechtzeitig geantwortet.");
        break;
    case orvel::TransportProblem::tls:
        why = QCoreApplication::translate("ServerProbe", "Mit „%1“ ist keine sichere Verbindung möglich.");
        break;
    case orvel::TransportProblem::unreachable:
    // Unreachable and other share one message.
    case orvel::TransportProblem::other:
        why = QCoreApplication::translate("ServerProbe", "Unter „%1“ antwortet kein Server.");
        break;
    }
    return why.arg(address) +
           QCoreApplication::translate("ServerProbe",
                                       " Bitte Adresse und Verbindung prüfen. Sie können die Adresse "
                                       "trotzdem verwenden, zum Beispiel "
                                       "wenn der Server gerade nicht läuft.");
}

} // namespace talvo
