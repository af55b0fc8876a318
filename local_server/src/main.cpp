/*
 * Starts the server: it raises the open-file limit, parses the command line, starts LocalServer
 * and prints its address, port and worker count. It then runs the Qt event loop until SIGTERM or
 * SIGINT ends it. Any std::exception during setup or the run prints a message to stderr and exits
 * with code 2.
 */
#include "local_server/app/local_server.h"
#include "local_server/app/server_options.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <unistd.h>

namespace {

int signalPipe[2] = {-1, -1};

// The handler only writes one byte to the pipe, which POSIX allows inside a signal handler. The
// notifier on the read end then calls quit() from the event loop.
void onSignal(int) {
    const char byte = 1;
    (void)!write(signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the database is closed cleanly.
void quitOnSignals(QCoreApplication& app) {
    // If the pipe cannot be made, the two signals keep their default behaviour.
    if (pipe(signalPipe) != 0) return;
    auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);
}

// Every connection takes a descriptor: allow as many as the system lets this process have.
void raiseDescriptorLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        (void)setrlimit(RLIMIT_NOFILE, &limit);
    }
}

} // namespace

int main(int argc, char* argv[]) {
    raiseDescriptorLimit();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("talvo-local-server"));
    try {
        const auto options = local_server::ServerOptions::parse(QCoreApplication::arguments());
        local_server::LocalServer server(options);
        const quint16 port = server.start();
        std::printf("talvo-local-server listening on %s:%u (%d transcription workers)\n",
                    qPrintable(options.address.toString()), port, options.workers);
        // Flushed at once, so a process that reads the piped output sees the line without waiting
        // for the buffer to fill.
        std::fflush(stdout);
        quitOnSignals(app);
        return app.exec();
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "talvo-local-server: %s\n", failure.what());
        return 2;
    }
}
