#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

namespace talvo {

struct ErrorReporterOptions {
    // A DSN-style address: scheme://key@host[:port]/path. Empty: failures are only logged.
    QString dsn;
    QString release;
};

// Where a report goes: the address without its user part, and that part as the key.
struct ReportEndpoint {
    QUrl url;
    QString key;
};
std::optional<ReportEndpoint> parseDsn(const QString& dsn);

// The small JSON event of one failure: message, exception type, stack where there is one, release and
// operating system. The message is scrubbed of personal data and secrets.
QByteArray buildErrorEvent(std::exception_ptr error, const QString& release);

// Takes every failure nobody awaited: logs it and posts the event to the endpoint, both scrubbed.
class ErrorReporter : public std::enable_shared_from_this<ErrorReporter> {
public:
    static std::shared_ptr<ErrorReporter> create(ErrorReporterOptions options);

    // Becomes the process's uncaught-error handler.
    void install();
    void report(std::exception_ptr error);
    // Events posted and not yet answered.
    int pending() const { return pending_; }

private:
    explicit ErrorReporter(ErrorReporterOptions options);
    QCoro::Task<> post(QByteArray event);

    ErrorReporterOptions options_;
    std::optional<ReportEndpoint> endpoint_;
    QNetworkAccessManager network_;
    int pending_ = 0;
};

// The build's own options: TALVO_ERROR_REPORT_URL and the project version.
ErrorReporterOptions defaultErrorReporterOptions();

// Starts error reporting, then runs the application under it. Exceptions that reach the Qt event loop
// are caught by guardEventDelivery (see below) and reported the same way.
void runWithErrorReporting(ErrorReporterOptions options, const std::function<void()>& appRunner);

// For QApplication::notify overrides: delivers the event, reporting a failure instead of letting it
// unwind through the event loop (which Qt does not allow).
bool guardEventDelivery(const std::function<bool()>& deliver);

} // namespace talvo
