#include "talvo_app/blocs/pending/pending_reason.h"

#include "orvel_auth/http/http_types.h"
#include "orvel_utils/utils/error_text.h"
#include "talvo_server/gateway/backend_manual_gateway.h"

namespace talvo {

QString pendingReason(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const orvel::HttpTimeoutError&) {
        return QStringLiteral("Zeitüberschreitung");
    } catch (const orvel::HttpTransportError& e) {
        return e.problem() == orvel::TransportProblem::timeout ? QStringLiteral("Zeitüberschreitung")
                                                               : QStringLiteral("Server nicht erreichbar");
    } catch (const TranscriptRefusedError& e) {
        if (e.statusCode == 401) {
            return QStringLiteral("Anmeldung abgelaufen");
        }
        if (!e.serverMessage.isEmpty()) {
            return e.serverMessage;
        }
        return e.reasonPhrase.trimmed().isEmpty() ? QStringLiteral("Serverfehler %1").arg(e.statusCode)
                                                  : e.reasonPhrase;
    } catch (...) {
        return orvel::errorText(std::current_exception());
    }
}

bool serverUnreachable(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const orvel::HttpTransportError&) {
        return true;
    } catch (...) {
        return false;
    }
}

} // namespace talvo
