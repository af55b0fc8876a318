#pragma once

#include "talvo_app/pages/settings/settings_section.h"

#include "orvel_components/container/page_container.h"

#include <QWidget>

#include <functional>
#include <optional>

namespace talvo {

class DesktopContainer;

struct SettingsPageOptions {
    orvel::PageHeaderBackAction backAction;
    // The brand button's action.
    std::function<void()> homeAction;
    std::optional<SettingsSectionSpec> firstExtraSection;
    std::optional<SettingsSectionSpec> secondExtraSection;
    bool signedIn = false;
};

// Every preference on one scrolling page of titled sections. Made with its parent so the tiles find
// the blocs above it.
class SettingsPage : public QWidget {
public:
    SettingsPage(SettingsPageOptions options, QWidget* parent);

    // The page of the signed-in shell: back goes back, the brand button goes home, with the account
    // and the training consent sections.
    static SettingsPage* signedIn(QWidget* parent);
    // The page of the login shell: both the back and the brand button run `toOverview`.
    static SettingsPage* signedOut(std::function<void()> toOverview, QWidget* parent);

    DesktopContainer* container() const { return container_; }
    QList<SettingsSection*> sections() const;

private:
    DesktopContainer* container_;
};

// The tiles of "Diktieren" (signed in only).
QList<QWidget*> dictationTiles(QWidget* context);

} // namespace talvo
