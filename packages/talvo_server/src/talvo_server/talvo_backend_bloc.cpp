#include "talvo_server/talvo_backend_bloc.h"

namespace talvo {

QCoro::Task<std::shared_ptr<TalvoBackendBloc>> TalvoBackendBloc::create(std::shared_ptr<orvel::OrvelAuthBloc> authBloc,
                                                                        ServerConfig serverConfig, orvel::HttpTimeouts timeouts) {
    orvel::RestClient::Interceptors interceptors{authBloc->apiController()->createAuthorizationInterceptor()};
    auto client = TalvoBackendApi::create(QUrl(serverConfig.apiUrl), std::move(interceptors), timeouts);
    co_return std::shared_ptr<TalvoBackendBloc>(new TalvoBackendBloc(std::move(serverConfig), std::move(authBloc), std::move(client)));
}

} // namespace talvo
