#pragma once

#include "orvel_auth/orvel_auth_bloc.h"
#include "orvel_utils/bloc/bloc_base.h"
#include "orvel_utils/bloc/bloc_provider.h"
#include "talvo_server/api/talvo_backend_api.h"
#include "talvo_server/gateway/backend_manual_gateway.h"
#include "talvo_server/models/server_config.h"

#include <memory>

namespace talvo {

// The backend of one resolved server: its configuration, the authentication bloc and the client.
class TalvoBackendBloc : public orvel::BlocBase {
public:
    static QCoro::Task<std::shared_ptr<TalvoBackendBloc>> create(std::shared_ptr<orvel::OrvelAuthBloc> authBloc,
                                                                 ServerConfig serverConfig,
                                                                 orvel::HttpTimeouts timeouts = {});
    static std::shared_ptr<TalvoBackendBloc> of(const QWidget* context) {
        return orvel::BlocProvider::of<TalvoBackendBloc>(context);
    }

    const ServerConfig& serverConfig() const { return serverConfig_; }
    const std::shared_ptr<orvel::OrvelAuthBloc>& authBloc() const { return authBloc_; }
    const std::shared_ptr<TalvoBackendApi>& client() const { return client_; }
    BackendManualGateway manualGateway() const { return BackendManualGateway(client_, authBloc_); }

private:
    TalvoBackendBloc(ServerConfig config, std::shared_ptr<orvel::OrvelAuthBloc> authBloc, std::shared_ptr<TalvoBackendApi> client)
        : serverConfig_(std::move(config)), authBloc_(std::move(authBloc)), client_(std::move(client)) {}

    ServerConfig serverConfig_;
    std::shared_ptr<orvel::OrvelAuthBloc> authBloc_;
    std::shared_ptr<TalvoBackendApi> client_;
};

} // namespace talvo
