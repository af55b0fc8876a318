#pragma once

#include "local_server/app/server_options.h"
#include "local_server/auth/account_service.h"
#include "local_server/http/http_connection.h"
#include "local_server/http/http_router.h"
#include "local_server/routes/server_context.h"
#include "local_server/speech/transcription_pool.h"
#include "local_server/store/account_store.h"
#include "local_server/store/content_store.h"
#include "local_server/store/database.h"

#include <QTcpServer>

#include <memory>

namespace local_server {

// The whole server: storage, speech workers and the HTTP routes, listening once start() returns.
class LocalServer {
public:
    explicit LocalServer(const ServerOptions& options);
    ~LocalServer();

    // The bound port. Throws std::runtime_error when it cannot listen.
    quint16 start();

private:
    ServerOptions options_;
    std::unique_ptr<Database> database_;
    std::unique_ptr<AccountStore> accounts_;
    std::unique_ptr<AccountService> accountService_;
    std::unique_ptr<ContentStore> content_;
    std::unique_ptr<TranscriptionPool> transcriptions_;
    std::unique_ptr<ServerContext> context_;
    std::unique_ptr<HttpRouter> router_;
    std::unique_ptr<MemoryBudget> budget_;
    std::unique_ptr<HttpShared> http_;
    std::unique_ptr<QTcpServer> listener_;
};

} // namespace local_server
