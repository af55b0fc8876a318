/*
 * Turns the exception of a failed transcription into the short reason the history shows, and tells
 * transport failures apart from all others so that a retry run can stop early. Both functions
 * rethrow the stored exception and sort it by type.
 */
#include "talvo_app/blocs/pending/pending_reason.h"

#include "orvel_auth/http/http_types.h"
#include "orvel_utils/utils/error_text.h"
#include "talvo_server/gateway/backend_manual_gateway.h"

#include <QCoreApplication>

namespace talvo {

QString pendingReason(std::exception_ptr failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const orvel::HttpTimeoutError&) {
        return QCoreApplication::translate("PendingReason", "Zeitüberschreitung");
    } catch (const orvel::HttpTransportError& e) {
        // A transport error can itself be a timeout and then reads the same as HttpTimeoutError.
        return e.problem() == orvel::TransportProblem::timeout
                   ? QCoreApplication::translate("PendingReason", "Zeitüberschreitung")
                   : QCoreApplication::translate("PendingReason", "Server nicht erreichbar");
    } catch (const TranscriptRefusedError& e) {
        if (e.statusCode == 401) {
            return QCoreApplication::translate("PendingReason", "Anmeldung abgelaufen");
        }
        // For statuses other than 401, the server's own message wins; a blank reason phrase then
        // falls back to, for example, "Serverfehler 503".
        if (!e.serverMessage.isEmpty()) {
            return e.serverMessage;
        }
        return e.reasonPhrase.trimmed().isEmpty()
                   ? QCoreApplication::translate("PendingReason", "Serverfehler %1").arg(e.statusCode)
                   : e.reasonPhrase;
    } catch (...) {
        // Any other exception reads as its generic error text.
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
