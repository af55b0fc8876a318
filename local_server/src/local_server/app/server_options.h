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

    // Throws std::invalid_argument with a message for the user.
    static ServerOptions parse(const QStringList& arguments);
};

// "90", "90s", "15m", "12h", "7d".
std::chrono::seconds parseDuration(const QString& text);

} // namespace local_server
