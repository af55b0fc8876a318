#pragma once

#include <QCoreApplication>

#include "talvo_db/app_settings/app_settings.h"
#include "talvo_server/models/server_config.h"

#include "orvel_utils/data_subject/data_subject_builder.h"

#include <QWidget>

#include <optional>

namespace orvel {
class Tile;
}

namespace talvo {

// The line on the server card: the preset's name, or the key of a custom address.
QString serverCardTitle(const ServerConfig& config);
// The API address, shown only for custom servers.
std::optional<QString> serverCardUrl(const ServerConfig& config);

// The one-time acceptance of the terms; "Akzeptieren" is the only way forward.
class AcceptTermsPage : public QWidget {
public:
    static QString prompt() {
        return QCoreApplication::translate("AcceptTermsPage",
                                           "Wenn Sie mit der Nutzung von Talvo unter den beschriebenen "
                                           "Bedingungen einverstanden sind, klicken Sie bitte "
                                           "auf „Akzeptieren“.");
    }
    explicit AcceptTermsPage(QWidget* context);
};

// The overview content once the terms are accepted: welcome, server card, sign-in routes.
class LoginOverviewContent : public QWidget {
public:
    static QString chooseServerText() {
        return QCoreApplication::translate("LoginOverviewContent",
                                           "Wählen Sie Ihre Talvo-Instanz aus. Dies ist der Talvo-Server, "
                                           "mit dem sich Ihre App verbinden soll.");
    }
    explicit LoginOverviewContent(QWidget* context);
    orvel::Tile* serverCard() const { return serverCard_; }

private:
    orvel::Tile* serverCard_;
};

// The overview state: a progress indicator until the settings are known, then the terms until they are
// accepted, then the overview content.
class LoginOverviewPage : public orvel::DataSubjectBuilder<std::optional<AppSettings>> {
public:
    explicit LoginOverviewPage(QWidget* context);
};

} // namespace talvo
