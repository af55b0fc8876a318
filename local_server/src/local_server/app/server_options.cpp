/*
 * Turns command-line arguments into ServerOptions, starting from the struct's defaults and
 * replacing only the options that were given. Every bad value, a help request, and a non-loopback
 * address without TLS throw std::invalid_argument carrying a message meant for the user.
 * parseListen splits address and port, parseDuration reads a number with an optional unit, and a
 * local helper range-checks each numeric option. The TLS requirement is checked last, once both
 * the address and the certificate are known.
 */
#include "local_server/app/server_options.h"

#include <QCommandLineParser>
#include <QStandardPaths>
#include <QThread>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace local_server {
namespace {

// Marked noreturn, so callers can continue as if the value were valid.
[[noreturn]] void refuse(const QString& message) { throw std::invalid_argument(message.toStdString()); }

// Splits at the last colon so IPv6 colons stay in the host: "[::1]:8765" gives host "::1" and port
// 8765. A colon at position 0 or none at all, as in ":8765" or "8765", is refused.
void parseListen(const QString& text, ServerOptions& options) {
    const auto colon = text.lastIndexOf(u':');
    if (colon <= 0) refuse(u"--listen wants <address>:<port>, for example 127.0.0.1:8765"_s);
    QString host = text.left(colon);
    if (host.startsWith(u'[') && host.endsWith(u']')) host = host.mid(1).chopped(1);
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    // toUInt fails on an empty or non-numeric port. 0 passes, letting the system pick a port.
    if (!ok || port > 65535) refuse(u"--listen: invalid port in %1"_s.arg(text));
    options.port = static_cast<quint16>(port);
    // setAddress takes only literal addresses, so the one name accepted is mapped here.
    if (host == u"localhost"_s) host = u"127.0.0.1"_s;
    if (!options.address.setAddress(host)) refuse(u"--listen: invalid address %1"_s.arg(host));
}

} // namespace

// Strips one trailing unit letter. "90" and "90s" both mean 90 seconds, and "7d" becomes 7 ×
// 86400. Input is trimmed first, and an uppercase unit such as "7D" fails toLongLong. The bound is
// ten years in the chosen unit: at most 3650 for "d" and at most 5256000 for "m". Checking before
// multiplying keeps value * factor from overflowing. Zero and negative values are refused.
std::chrono::seconds parseDuration(const QString& text) {
    static const QList<std::pair<QChar, qint64>> units{{u's', 1}, {u'm', 60}, {u'h', 3600}, {u'd', 86400}};
    QString number = text.trimmed();
    qint64 factor = 1;
    for (const auto& [unit, seconds] : units) {
        if (number.endsWith(unit)) {
            number.chop(1);
            factor = seconds;
            break;
        }
    }
    bool ok = false;
    const qint64 value = number.toLongLong(&ok);
    if (!ok || value <= 0 || value > 3650ll * 86400 / factor) refuse(u"invalid duration: %1"_s.arg(text));
    return std::chrono::seconds(value * factor);
}

ServerOptions ServerOptions::parse(const QStringList& arguments) {
    QCommandLineParser parser;
    parser.setApplicationDescription(u"Self-hosted Talvo server with offline transcription."_s);
    parser.addHelpOption();
    const QCommandLineOption listen(u"listen"_s, u"Address and port to listen on (default 127.0.0.1:8765; port 0 picks a free one)."_s, u"address:port"_s);
    const QCommandLineOption dataDir(u"data-dir"_s, u"Directory for the database and stored audio."_s, u"dir"_s);
    const QCommandLineOption ttl(u"session-ttl"_s, u"Session lifetime, e.g. 3600, 90m, 12h, 7d (default 7d)."_s, u"duration"_s);
    const QCommandLineOption cert(u"tls-cert"_s, u"PEM certificate; required to listen on a non-loopback address."_s, u"file"_s);
    const QCommandLineOption key(u"tls-key"_s, u"PEM private key for --tls-cert."_s, u"file"_s);
    const QCommandLineOption workers(u"workers"_s, u"Transcription workers (default: number of cores)."_s, u"n"_s);
    const QCommandLineOption queue(u"max-queued"_s, u"Transcriptions that may wait before 503 (default 64)."_s, u"n"_s);
    const QCommandLineOption model(u"model-dir"_s, u"Speech model directory."_s, u"dir"_s);
    const QCommandLineOption portFile(u"port-file"_s, u"Write the bound port to this file once listening."_s, u"file"_s);
    // Has no value name, so it is a plain flag read with isSet.
    const QCommandLineOption rebuildQuery(
        u"rebuild-callback-query"_s,
        u"Send sign-on results in a new callback query, dropping the callback's own."_s);
    const QCommandLineOption maxAge(
        u"session-max-age"_s,
        u"Longest life of a session from sign-in, however often refreshed (default 90d)."_s, u"duration"_s);
    const QCommandLineOption connections(
        u"max-connections"_s, u"Open connections before new ones get 503 (default 512)."_s, u"n"_s);
    const QCommandLineOption budget(
        u"memory-budget"_s, u"MiB of request bodies held in memory at once (default 256)."_s, u"MiB"_s);
    const QCommandLineOption signIns(
        u"sign-in-limit"_s, u"Sign-in attempts per client address and minute (default 30)."_s, u"n"_s);
    const QCommandLineOption accountSignIns(
        u"sign-in-account-limit"_s,
        u"Sign-in attempts per client address and account and minute (default 10)."_s, u"n"_s);
    const QCommandLineOption signUps(u"sign-up-limit"_s,
                                     u"Sign-ups per client address and hour (default 20)."_s, u"n"_s);
    const QCommandLineOption quotaSamples(u"training-quota"_s,
                                          u"Training recordings per user (default 10000)."_s, u"n"_s);
    const QCommandLineOption quotaMiB(u"training-quota-mb"_s,
                                      u"MiB of training audio per user (default 2048)."_s, u"MiB"_s);
    const QCommandLineOption clock(u"test-clock-offset-file"_s,
                                   u"For tests: a file holding seconds to add to the clock."_s, u"file"_s);
    const QCommandLineOption headerTimeout(
        u"header-timeout"_s, u"Time for a request's line and headers (default 10s)."_s, u"duration"_s);
    const QCommandLineOption bodyTimeout(
        u"body-timeout"_s, u"Longest pause within a request body (default 30s)."_s, u"duration"_s);
    const QCommandLineOption idleTimeout(u"idle-timeout"_s,
                                         u"Kept-alive connections idle this long are closed (default 60s)."_s,
                                         u"duration"_s);
    parser.addOptions({listen,        dataDir,        ttl,        cert,         key,         workers,
                       queue,         model,          portFile,   maxAge,       connections, budget,
                       signIns,       accountSignIns, signUps,    quotaSamples, quotaMiB,    clock,
                       headerTimeout, bodyTimeout,    idleTimeout,    rebuildQuery});
    if (!parser.parse(arguments)) refuse(parser.errorText());
    // The help text travels as the exception message, so the caller prints it the same way as an
    // error.
    if (parser.isSet(u"help"_s)) refuse(parser.helpText());

    ServerOptions options;
    if (parser.isSet(listen)) parseListen(parser.value(listen), options);
    options.dataDir = parser.isSet(dataDir)
        ? parser.value(dataDir)
        : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/talvo/local-server"_s;
    if (parser.isSet(ttl)) options.sessionTtl = parseDuration(parser.value(ttl));
    options.rebuildCallbackQuery = parser.isSet(rebuildQuery);
    options.tlsCert = parser.value(cert);
    options.tlsKey = parser.value(key);
    // Refuses exactly one of the two given; both or neither pass.
    if (options.tlsCert.isEmpty() != options.tlsKey.isEmpty()) refuse(u"--tls-cert and --tls-key go together"_s);
    // The core count replaces the struct default before count() may apply --workers;
    // idealThreadCount can report less than 1, hence the floor.
    options.workers = std::max(1, QThread::idealThreadCount());
    // An unset option keeps its current value. A set one must parse as an int in 1..most, or the
    // call refuses naming the option's first name. For example, "--workers 0" and "--workers 300"
    // are both refused.
    const auto count = [&](const QCommandLineOption& option, int& target, int most) {
        if (!parser.isSet(option))
            return;
        bool ok = false;
        target = parser.value(option).toInt(&ok);
        if (!ok || target < 1 || target > most) {
            refuse(u"--%1 wants a number from 1 to %2"_s.arg(option.names().first()).arg(most));
        }
    };
    count(workers, options.workers, 256);
    count(queue, options.maxQueued, 256);
    count(connections, options.maxConnections, 100000);
    count(budget, options.memoryBudgetMiB, 65536);
    count(signIns, options.signInsPerAddress, 1000000);
    count(accountSignIns, options.signInsPerAccount, 1000000);
    count(signUps, options.signUpsPerAddress, 1000000);
    count(quotaSamples, options.trainingQuotaSamples, 100000000);
    count(quotaMiB, options.trainingQuotaMiB, 100000000);

    // value() is empty when the option is unset, and LocalServer treats empty as no offset file.
    options.clockOffsetFile = parser.value(clock);
    const auto duration = [&](const QCommandLineOption& option, std::chrono::seconds& target) {
        if (parser.isSet(option))
            target = parseDuration(parser.value(option));
    };
    duration(maxAge, options.sessionMaxAge);
    duration(headerTimeout, options.headerTimeout);
    duration(bodyTimeout, options.bodyTimeout);
    duration(idleTimeout, options.idleTimeout);
    // Without --model-dir, the path fixed at build time by LOCAL_SERVER_MODEL_DIR is used.
    options.modelDir = parser.isSet(model) ? parser.value(model) : QStringLiteral(LOCAL_SERVER_MODEL_DIR);
    options.portFile = parser.value(portFile);
    // Bearer tokens and dictations never cross a network in clear.
    if (!options.address.isLoopback() && options.tlsCert.isEmpty()) {
        refuse(u"listening on %1 needs --tls-cert and --tls-key; without TLS only loopback addresses are allowed"_s
                   .arg(options.address.toString()));
    }
    return options;
}

} // namespace local_server
