#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>

#include <chrono>

namespace local_server {

struct ServerOptions {
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    quint16 port = 8765; // 0: the system picks one (see portFile)
    QString dataDir;
    std::chrono::seconds sessionTtl = std::chrono::hours(24 * 7);
    QString tlsCert;
    QString tlsKey;
    int workers = 1;
    int maxQueued = 64;
    QString modelDir;
    QString portFile; // the bound port is written here once the server listens
    // Sign-on results go back in a query of their own, dropping the callback's query, as some providers do.
    bool rebuildCallbackQuery = false;
    std::chrono::seconds sessionMaxAge = std::chrono::days(90); // from sign-in, across refreshes
    int maxConnections = 512;
    int memoryBudgetMiB = 256;              // request bodies held in memory, all connections together
    int signInsPerAddress = 30;             // per minute, every account
    int signInsPerAccount = 10;             // per minute, one account from one address
    int signUpsPerAddress = 20;             // per hour
    int trainingQuotaSamples = 10000;       // per user
    int trainingQuotaMiB = 2048;            // per user
    QString clockOffsetFile;                // tests: seconds added to the clock, read each time
    std::chrono::seconds headerTimeout{10}; // for a request's line and headers
    std::chrono::seconds bodyTimeout{30};   // between pieces of a body
    std::chrono::seconds idleTimeout{60};   // of a kept-alive connection between requests

    // Throws std::invalid_argument with a message for the user.
    static ServerOptions parse(const QStringList& arguments);
};

// "90", "90s", "15m", "12h", "7d".
std::chrono::seconds parseDuration(const QString& text);

} // namespace local_server
