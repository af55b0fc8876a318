#pragma once

#include "orvel_components/themes/app.h"
#include "orvel_utils/data_subject/subscription.h"
#include "orvel_utils/utils/routing.h"
#include "talvo_db/app_settings/app_settings_bloc.h"

#include <functional>
#include <memory>

namespace talvo {

// The frame of every shell: the kit's App with a brightness, a language and the home content. Pages
// opened with Routing::openPage are shown over the home content of the newest TalvoApp.
class TalvoApp : public orvel::App {
public:
    TalvoApp(orvel::Brightness brightness, const QLocale& locale, QWidget* home, QWidget* parent = nullptr);
    ~TalvoApp() override;

    // Pages shown over the home content, the newest last.
    QList<QWidget*> openPages() const;

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Transparent: the window background below (translucent or not, by the settings) shows through.
    void paintEvent(QPaintEvent* event) override;

private:
    std::shared_ptr<orvel::PageNavigator> navigator_;
};

// The brightness the settings ask for; "system" (and no record) follows the platform.
orvel::Brightness brightnessFor(const std::optional<AppSettings>& settings);
// The language the settings ask for, resolved against the platform's.
QLocale localeFor(const std::optional<AppSettings>& settings);

// A TalvoApp that follows the application settings: brightness and the native window's brightness change
// in place; a new language rebuilds the home content given as a builder (its texts are set when built).
class SettingsTalvoApp : public TalvoApp {
public:
    SettingsTalvoApp(std::shared_ptr<AppSettingsBloc> settings, QWidget* home, bool setsDefaultLocale = false,
                     QWidget* parent = nullptr);

    // Builds the home content now, and again after each change of the interface language.
    void setHomeBuilder(std::function<QWidget*()> build);

private:
    void apply(const std::optional<AppSettings>& settings);
    void rebuildForLanguage();
    bool setsDefaultLocale_;
    std::function<QWidget*()> homeBuilder_;
    QLocale::Language builtLanguage_ = QLocale::German;
    orvel::Subscription subscription_;
};

} // namespace talvo
