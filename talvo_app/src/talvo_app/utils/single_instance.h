#pragma once

#include <QString>

#include <functional>
#include <memory>

class QLocalServer;
class QLocalSocket;

namespace talvo {

// One running application per user, so the global hotkey and the dictation device are never served
// twice. The first start listens on a local socket that only its user can reach (in the user's runtime
// directory on Unix); a later start finds it, asks it to come to the front and ends.
class SingleInstance {
public:
    enum class Role {
        // This process serves the user; later starts call the activation handler.
        primary,
        // Another instance runs and has been asked to come to the front: end with exit code 0.
        secondary,
    };

    // "<runtime directory>/talvo-instance" on Unix; a per-user pipe name on Windows.
    static QString defaultServerName();

    explicit SingleInstance(QString serverName = defaultServerName());
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Blocks for at most a few seconds: meant for the start of main, before the window exists.
    Role claim();

    // Runs on the event loop whenever a later start asks for the window.
    void setActivationHandler(std::function<void()> handler);

    const QString& serverName() const { return name; }

private:
    bool listen();
    QString lockFilePath() const;
    bool activateRunningInstance();
    void serve(QLocalSocket* client);

    QString name;
    std::unique_ptr<QLocalServer> server;
    std::function<void()> onActivation;
};

} // namespace talvo
