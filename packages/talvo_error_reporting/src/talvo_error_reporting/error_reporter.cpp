#include "talvo_error_reporting/error_reporter.h"

#include "orvel_utils/async/fire_and_forget.h"
#include "orvel_utils/utils/error_text.h"
#include "orvel_utils/utils/log.h"
#include "orvel_utils/utils/type_name.h"
#include "talvo_error_reporting/scrub.h"

#include <QCoroNetworkReply>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkReply>
#include <QSysInfo>
#include <QUuid>

#include <typeinfo>

namespace talvo {
namespace {

QString exceptionType(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return orvel::unqualifiedTypeName(typeid(e));
    } catch (const QString&) {
        return QStringLiteral("String");
    } catch (...) {
        return QStringLiteral("Unknown");
    }
}

} // namespace

std::optional<ReportEndpoint> parseDsn(const QString& dsn) {
    QUrl url(dsn, QUrl::StrictMode);
    if (dsn.isEmpty() || !url.isValid() || url.host().isEmpty() ||
        (url.scheme() != QLatin1String("https") && url.scheme() != QLatin1String("http"))) {
        return std::nullopt;
    }
    ReportEndpoint endpoint;
    endpoint.key = url.userName();
    url.setUserInfo(QString());
    endpoint.url = url;
    return endpoint;
}

QByteArray buildErrorEvent(std::exception_ptr error, const QString& release) {
    const QString message = scrubErrorText(orvel::errorText(error));
    QJsonObject exception{{QStringLiteral("type"), exceptionType(error)}, {QStringLiteral("value"), message}};
    // C++ exceptions carry no stack of where they were thrown; the event says so rather than guess.
    QJsonObject event{
        {QStringLiteral("event_id"), QUuid::createUuid().toString(QUuid::Id128)},
        {QStringLiteral("timestamp"), QDateTime::currentDateTimeUtc().toString(Qt::ISODate)},
        {QStringLiteral("level"), QStringLiteral("error")},
        {QStringLiteral("platform"), QStringLiteral("native")},
        {QStringLiteral("message"), message},
        {QStringLiteral("exception"), exception},
        {QStringLiteral("release"), release},
        {QStringLiteral("os"),
         QJsonObject{{QStringLiteral("name"), QSysInfo::productType()},
                     {QStringLiteral("version"), QSysInfo::productVersion()},
                     {QStringLiteral("kernel"), QSysInfo::kernelVersion()}}},
    };
    return QJsonDocument(event).toJson(QJsonDocument::Compact);
}

std::shared_ptr<ErrorReporter> ErrorReporter::create(ErrorReporterOptions options) {
    return std::shared_ptr<ErrorReporter>(new ErrorReporter(std::move(options)));
}

ErrorReporter::ErrorReporter(ErrorReporterOptions options)
    : options_(std::move(options)), endpoint_(parseDsn(options_.dsn)) {
    network_.setTransferTimeout(15000);
    if (!options_.dsn.isEmpty() && !endpoint_) {
        orvel::logLine(QStringLiteral("Error reporting: unusable endpoint address; failures are only logged"));
    }
}

void ErrorReporter::install() {
    std::weak_ptr<ErrorReporter> weak = weak_from_this();
    orvel::setUncaughtErrorHandler([weak](std::exception_ptr error) {
        if (auto self = weak.lock()) {
            self->report(error);
        } else {
            orvel::logLine(QStringLiteral("Uncaught error: ") + orvel::errorText(error));
        }
    });
}

void ErrorReporter::report(std::exception_ptr error) {
    orvel::logLine(QStringLiteral("Uncaught error: ") + scrubErrorText(orvel::errorText(error)));
    if (!endpoint_) {
        return;
    }
    orvel::fireAndForget(post(buildErrorEvent(error, options_.release)));
}

QCoro::Task<> ErrorReporter::post(QByteArray event) {
    auto self = shared_from_this();
    QNetworkRequest request(endpoint_->url);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    if (!endpoint_->key.isEmpty()) {
        request.setRawHeader("X-Report-Key", endpoint_->key.toUtf8());
    }
    ++pending_;
    // A failed report is only logged: reporting it as a failure again would loop.
    try {
        std::unique_ptr<QNetworkReply> reply(network_.post(request, event));
        co_await reply.get();
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status > 299) {
            orvel::logLine(QStringLiteral("Error report not delivered: ") + reply->errorString());
        }
    } catch (...) {
        orvel::logLine(QStringLiteral("Error report not delivered: ") + orvel::errorText(std::current_exception()));
    }
    --pending_;
}

ErrorReporterOptions defaultErrorReporterOptions() {
    return ErrorReporterOptions{QStringLiteral(TALVO_ERROR_REPORT_URL), QStringLiteral(TALVO_APP_VERSION)};
}

namespace {
std::shared_ptr<ErrorReporter>& reporterSlot() {
    static std::shared_ptr<ErrorReporter> reporter;
    return reporter;
}
} // namespace

void runWithErrorReporting(ErrorReporterOptions options, const std::function<void()>& appRunner) {
    reporterSlot() = ErrorReporter::create(std::move(options));
    reporterSlot()->install();
    try {
        appRunner();
    } catch (...) {
        orvel::reportUncaughtError(std::current_exception());
    }
}

bool guardEventDelivery(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (...) {
        orvel::reportUncaughtError(std::current_exception());
        return false;
    }
}

} // namespace talvo
