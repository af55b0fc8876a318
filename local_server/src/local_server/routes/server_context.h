/*
 * Bundles references to the stores and services, plus two settings, that each add*Routes function
 * captures in its handlers. The referenced objects must outlive the router's handlers.
 */
#pragma once

#include "local_server/auth/account_service.h"
#include "local_server/http/http_router.h"
#include "local_server/speech/transcription_pool.h"
#include "local_server/store/account_store.h"
#include "local_server/store/content_store.h"

namespace local_server {

// What the route handlers share; owned by LocalServer, used on the HTTP thread.
struct ServerContext {
    AccountStore& accounts;
    AccountService& accountService;
    ContentStore& content;
    TranscriptionPool& transcriptions;
    QString modelName;
    // When true, the SSO redirects replace the callback's own query instead of appending to it.
    bool rebuildCallbackQuery = false;
};

void addAuthRoutes(HttpRouter& router, ServerContext& context);
void addSsoRoutes(HttpRouter& router, ServerContext& context);
void addUserRoutes(HttpRouter& router, ServerContext& context);
void addTranscriptionRoutes(HttpRouter& router, ServerContext& context);

} // namespace local_server
