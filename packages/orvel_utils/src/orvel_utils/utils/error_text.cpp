/*
 * Turns any caught failure into display text: Exception gets an "Exception: " prefix, other
 * std::exception types their what() text, a thrown QString itself, and anything else a fixed
 * fallback.
 */
#include "orvel_utils/utils/error_text.h"

namespace orvel {

Exception::Exception(const QString& message) : std::runtime_error(message.toStdString()) {}

QString errorText(const std::exception& error) {
    if (dynamic_cast<const Exception*>(&error)) {
        return QStringLiteral("Exception: ") + QString::fromUtf8(error.what());
    }
    return QString::fromUtf8(error.what());
}

QString errorText(std::exception_ptr error) {
    if (!error) {
        return QStringLiteral("null");
    }
    try {
        // Rethrowing is the only way to learn the type held inside an exception_ptr.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return errorText(e);
    } catch (const QString& text) {
        return text;
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace orvel
