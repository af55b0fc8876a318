/*
 * Sets up the worker pool with at least one thread, and on destruction waits for running jobs to
 * finish.
 */
#include "local_server/auth/password_workers.h"

namespace local_server {

PasswordWorkers::PasswordWorkers(int threads, int maxWaiting) : maxWaiting_(maxWaiting) {
    threads_.setMaxThreadCount(std::max(1, threads));
}

PasswordWorkers::~PasswordWorkers() {
    threads_.waitForDone();
}

} // namespace local_server
