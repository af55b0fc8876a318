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

// The colour behind all content for the settings record and the platform's brightness.
QColor windowBackground(const AppSettings& settings, bool platformIsLight);

// Paints the translucent window background: black at 10 % for a dark theme, white at 40 % otherwise.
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
