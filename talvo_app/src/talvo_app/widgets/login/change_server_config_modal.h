#pragma once

#include <QCoreApplication>

#include "talvo_server/server_config_bloc.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace talvo {

// Why a custom API address cannot be used, or nothing when it can: an http(s) URL with a host.
QString customApiUrlProblem(const QString& text);

// The choice of server instance: the built-in presets and a custom API address. The choice is applied
// through the server config bloc, which rebuilds the server core.
class ChangeServerConfigModal {
public:
    static QString title() {
        return QCoreApplication::translate("ChangeServerConfigModal", "Server-Instanz auswählen");
    }
    static QString customTileTitle() {
        return QCoreApplication::translate("ChangeServerConfigModal", "Benutzerdefinierter Server");
    }
    static QString customUrlTitle() {
        return QCoreApplication::translate("ChangeServerConfigModal", "API-URL eingeben");
    }
    static QString keepAnywayText() {
        return QCoreApplication::translate("ChangeServerConfigModal", "Trotzdem verwenden");
    }

    explicit ChangeServerConfigModal(std::shared_ptr<ServerConfigBloc> serverConfigBloc)
        : serverConfigBloc_(std::move(serverConfigBloc)) {}

    // Completes with the applied choice, or nothing when the modal was dismissed.
    QCoro::Task<std::optional<ServerConfigSettings>> open(QWidget* context) const;

private:
    std::shared_ptr<ServerConfigBloc> serverConfigBloc_;
};

} // namespace talvo
