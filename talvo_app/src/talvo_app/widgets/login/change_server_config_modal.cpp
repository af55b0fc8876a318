/*
 * Offers the server presets and a custom address in a modal and returns the choice as
 * ServerConfigSettings. Each tile closes the selection modal with the settings as a JSON string.
 * open decodes that string, starts the bloc update without awaiting it and returns the choice. The
 * custom tile opens a text entry checked by customApiUrlProblem, then probes the server; if the
 * server does not answer, it asks whether to keep the address anyway.
 */
#include "talvo_app/widgets/login/change_server_config_modal.h"

#include "talvo_app/widgets/login/get_text_modal.h"
#include "talvo_app/widgets/login/server_probe.h"

#include "orvel_components/base/modals/info_modal.h"
#include "orvel_components/base/tiles/tile.h"
#include "orvel_utils/async/fire_and_forget.h"

#include <QCoreApplication>
#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

namespace talvo {

QString customApiUrlProblem(const QString& text) {
    // An empty text is not reported as a problem; askForCustomUrl then ignores the empty entry.
    if (text.isEmpty()) {
        return QString();
    }
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QStringLiteral("http") && scheme != QStringLiteral("https")) ||
        url.host().isEmpty()) {
        return QCoreApplication::translate(
                   "ChangeServerConfigModal",
                   "„%1“ ist keine gültige Adresse. Geben Sie die API-URL der Instanz mit http:// oder "
                   "https:// ein, zum Beispiel https://talvo.example.org/api.")
            .arg(text);
    }
    return QString();
}

namespace {

QCoro::Task<> askForCustomUrl(QPointer<QWidget> position, orvel::ModalCloser closeSelection) {
    GetTextModal entry{ChangeServerConfigModal::customUrlTitle(), QString(), orvel::ModalType::dialog,
                       customApiUrlProblem,
                       QCoreApplication::translate("ChangeServerConfigModal", "Server-Adresse")};
    const std::optional<QString> text = co_await entry.open(position);
    // An empty or cancelled entry leaves the selection open.
    if (text && !text->isEmpty()) {
        // A typo is found now rather than at the first sign-in; a server that is down for the moment may
        // still be the right one, so the user decides.
        const auto problem = co_await probeServer(QUrl(*text));
        if (problem) {
            // The widget may be destroyed while the probe is awaited; without it there is nowhere
            // to show the question, so the entry is dropped.
            if (!position) {
                co_return;
            }
            orvel::ConfirmModal question;
            question.description = serverNotAnsweringText(*text, *problem);
            question.action.text = ChangeServerConfigModal::keepAnywayText();
            question.action.icon = QStringLiteral("check");
            if (!co_await question.open(position)) {
                co_return;
            }
        }
        const ServerConfigSettings settings{QStringLiteral("custom"), *text};
        // Closing the selection modal with the JSON string makes the await in open return it, as
        // the preset tiles do.
        closeSelection(QVariant(settings.toJsonString()));
    }
}

QWidget* selectionList(QWidget* context, const orvel::ModalCloser& close) {
    auto list = new QWidget;
    auto column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    for (const ServerConfig& preset : ServerPresets::all()) {
        orvel::TileOptions options;
        options.title = preset.name;
        options.showArrow = true;
        const ServerConfigSettings settings{preset.key, std::nullopt};
        options.onTap = [close, settings] { close(QVariant(settings.toJsonString())); };
        column->addWidget(new orvel::TileCard(options));
    }
    orvel::TileOptions custom;
    custom.title = ChangeServerConfigModal::customTileTitle();
    custom.showArrow = true;
    // The widget is held in a QPointer, so the coroutine started later can tell whether it has
    // been destroyed.
    QPointer<QWidget> position(context);
    custom.onTap = [position, close] { orvel::fireAndForget(askForCustomUrl(position, close)); };
    column->addWidget(new orvel::TileCard(custom));
    return list;
}

} // namespace

QCoro::Task<std::optional<ServerConfigSettings>> ChangeServerConfigModal::open(QWidget* context) const {
    // The bloc is taken into a local before the first co_await, so the code after it does not read
    // the member through this.
    auto bloc = serverConfigBloc_;
    orvel::InfoModal modal;
    modal.title = title();
    modal.type = orvel::ModalType::mobileBottomSheetAndDesktopDialog;
    modal.content = [context](const orvel::ModalCloser& close) { return selectionList(context, close); };
    const QVariant result = co_await modal.open(context);
    // An invalid result means the modal closed without a selection; the settings stay unchanged.
    if (!result.isValid()) {
        co_return std::nullopt;
    }
    ServerConfigSettings chosen = ServerConfigSettings::fromJsonString(result.toString());
    // The update is not awaited, so the choice is returned at once, before the update finishes.
    orvel::fireAndForget(bloc->updateSettings(chosen));
    co_return chosen;
}

} // namespace talvo
