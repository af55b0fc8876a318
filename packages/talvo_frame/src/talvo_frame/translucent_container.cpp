#include "talvo_frame/translucent_container.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

namespace talvo {
namespace {
bool themeIsLight(AppThemeMode mode, bool platformIsLight) {
    switch (mode) {
    case AppThemeMode::light: return true;
    case AppThemeMode::dark: return false;
    case AppThemeMode::system: return platformIsLight;
    }
    return platformIsLight;
}

QColor translucentColor(const AppSettings& settings, bool platformIsLight) {
    return themeIsLight(settings.themeMode, platformIsLight) ? QColor(255, 255, 255, qRound(0.4 * 255))
                                                             : QColor(0, 0, 0, qRound(0.1 * 255));
}

void fill(QWidget* widget, const QColor& color) {
    QPainter painter(widget);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(widget->rect(), color);
}

void adopt(QWidget* container, QWidget* child) {
    auto layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        layout->addWidget(child);
    }
}
} // namespace

bool platformBrightnessIsLight() { return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128; }

QColor windowBackground(const AppSettings& settings, bool platformIsLight) {
    if (settings.translucent) {
        return translucentColor(settings, platformIsLight);
    }
    return themeIsLight(settings.themeMode, platformIsLight) ? QColor(Qt::white) : QColor(Qt::black);
}

PlatformTranslucentContainer::PlatformTranslucentContainer(const AppSettings& settings, QWidget* child, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    adopt(this, child);
}

void PlatformTranslucentContainer::setSettings(const AppSettings& settings) {
    settings_ = settings;
    update();
}

QColor PlatformTranslucentContainer::background() const { return translucentColor(settings_, platformBrightnessIsLight()); }

void PlatformTranslucentContainer::paintEvent(QPaintEvent*) { fill(this, background()); }

SettingsTranslucentContainer::SettingsTranslucentContainer(std::shared_ptr<AppSettingsBloc> settings, QWidget* child,
                                                           QWidget* parent)
    : QWidget(parent) {
    adopt(this, child);
    subscription_ = settings->appSettings().listen([this](const std::optional<AppSettings>& record) {
        current_ = record;
        update();
    });
}

QColor SettingsTranslucentContainer::background() const {
    return windowBackground(current_.value_or(AppSettings::defaults()), platformBrightnessIsLight());
}

void SettingsTranslucentContainer::paintEvent(QPaintEvent*) { fill(this, background()); }

} // namespace talvo
