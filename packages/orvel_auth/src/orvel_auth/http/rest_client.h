#pragma once

#include "orvel_auth/http/http_sender.h"
#include "orvel_auth/http/http_types.h"
#include "orvel_auth/http/json_converter.h"

#include <QList>

#include <memory>

namespace orvel {

// The stages every typed call goes through: request conversion, the interceptors in list order,
// sending, response conversion.
class RestClient {
public:
    using Interceptors = QList<std::shared_ptr<RequestInterceptor>>;

    RestClient(Interceptors interceptors, HttpTimeouts timeouts)
        : interceptors_(std::move(interceptors)), sender_(std::make_unique<HttpSender>(timeouts)) {}

    // A JSON body gets "content-type: application/json" unless the request names a content type.
    static HttpRequest jsonRequest(QByteArray method, QUrl url, std::optional<QByteArray> jsonBody);

    QCoro::Task<HttpResponse> send(HttpRequest request);

    template <typename T>
    QCoro::Task<Response<T>> call(HttpRequest request, const JsonReaderRegistry* registry) {
        const HttpResponse raw = co_await send(std::move(request));
        co_return convertResponse<T>(raw, *registry);
    }

    HttpSender& sender() { return *sender_; }

private:
    Interceptors interceptors_;
    std::unique_ptr<HttpSender> sender_;
};

} // namespace orvel
