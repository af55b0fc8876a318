#pragma once

#include "talvo_db/app_settings/app_settings.h"
#include "talvo_db/app_settings/app_settings_bloc.h"

#include "orvel_utils/data_subject/subscription.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace talvo {

// Qt 6.4 has no colour-scheme query: the platform counts as light when its window colour is light.
bool platformBrightnessIsLight();

// The least contrast of the theme's text against the translucent tint.
inline constexpr double kMinimumTextContrast = 4.5;

// The colour behind all content for the settings record and the platform's brightness; opaque whenever
// nothing composes the window onto the desktop.
QColor windowBackground(const AppSettings& settings, bool platformIsLight, bool compositing = true);

// Paints the translucent window background: a black tint for a dark theme, a white one otherwise (opaque
// without a compositor).
class PlatformTranslucentContainer : public QWidget {
public:
    PlatformTranslucentContainer(const AppSettings& settings, QWidget* child, QWidget* parent = nullptr);
    void setSettings(const AppSettings& settings);
    QColor background() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AppSettings settings_;
};

// Follows the settings: the translucent background when `translucent` is on, otherwise opaque white for
// a light brightness and black for a dark one.
class SettingsTranslucentContainer : public QWidget {
public:
    SettingsTranslucentContainer(std::shared_ptr<AppSettingsBloc> settings, QWidget* child, QWidget* parent = nullptr);
    QColor background() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<AppSettings> current_;
    orvel::Subscription subscription_;
};

} // namespace talvo
