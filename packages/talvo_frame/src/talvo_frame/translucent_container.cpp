/*
 * Chooses and paints the window background: a white or black tint that is translucent when the
 * settings ask for it and a compositor runs, and otherwise the opaque colour. Two containers wrap
 * a single child in a margin-free layout and repaint whenever the CompositorWatch state changes.
 * One holds a copy of settings set by its caller; the other follows an AppSettingsBloc stream and
 * uses the defaults until a record arrives.
 */
#include "talvo_frame/translucent_container.h"

#include "talvo_frame/compositor_watch.h"
#include "talvo_frame/contrast.h"

#include "orvel_components/themes/app_theme.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QVBoxLayout>

namespace talvo {
namespace {
// System mode follows the platform flag; the return after the switch covers values outside the
// enum's cases.
bool themeIsLight(AppThemeMode mode, bool platformIsLight) {
    switch (mode) {
    case AppThemeMode::light: return true;
    case AppThemeMode::dark: return false;
    case AppThemeMode::system: return platformIsLight;
    }
    return platformIsLight;
}

// The tint is as see-through as the design wants, but never so thin that the theme's text falls below
// 4.5:1 against it, whatever lies behind the window (black behind the white tint, white behind the black).
QColor translucentColor(const AppSettings& settings, bool platformIsLight) {
    const bool light = themeIsLight(settings.themeMode, platformIsLight);
    const QColor tint = light ? QColor(Qt::white) : QColor(Qt::black);
    // Designed alphas: 0.4 × 255 = 102 for the white tint, and 0.1 × 255 = 25.5, rounded to 26,
    // for the black one; tintAlphaFor may raise them.
    const int designed = light ? qRound(0.4 * 255) : qRound(0.1 * 255);
    const QColor text = (light ? orvel::AppTheme::light() : orvel::AppTheme::dark()).palette.foreground;
    QColor color = tint;
    color.setAlpha(tintAlphaFor(tint, designed, text, light ? QColor(Qt::black) : QColor(Qt::white),
                                kMinimumTextContrast));
    return color;
}

QColor opaqueColor(const AppSettings& settings, bool platformIsLight) {
    return themeIsLight(settings.themeMode, platformIsLight) ? QColor(Qt::white) : QColor(Qt::black);
}

// Source mode writes the colour with its alpha straight into the window instead of blending it
// over what was there, so the tint's alpha becomes the window's.
void fill(QWidget* widget, const QColor& color) {
    QPainter painter(widget);
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(widget->rect(), color);
}

// A null child leaves the container with an empty layout.
void adopt(QWidget* container, QWidget* child) {
    auto layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    if (child) {
        layout->addWidget(child);
    }
}
} // namespace

// The platform counts as light when its window colour has a lightness of 128 or more on the 0 to
// 255 scale.
bool platformBrightnessIsLight() { return QGuiApplication::palette().color(QPalette::Window).lightness() >= 128; }

QColor windowBackground(const AppSettings& settings, bool platformIsLight, bool compositing) {
    // Translucent only when both the setting and a running compositor hold; otherwise opaque white
    // or black.
    if (settings.translucent && compositing) {
        return translucentColor(settings, platformIsLight);
    }
    return opaqueColor(settings, platformIsLight);
}

PlatformTranslucentContainer::PlatformTranslucentContainer(const AppSettings& settings, QWidget* child, QWidget* parent)
    : QWidget(parent), settings_(settings) {
    adopt(this, child);
    // qOverload picks the argument-free update, so the bool carried by changed is dropped and the
    // next paint reads the state again.
    connect(&CompositorWatch::instance(), &CompositorWatch::changed, this, qOverload<>(&QWidget::update));
}

void PlatformTranslucentContainer::setSettings(const AppSettings& settings) {
    settings_ = settings;
    update();
}

QColor PlatformTranslucentContainer::background() const {
    // Platform brightness is read again on every paint, so a system theme switch shows at the next
    // repaint.
    if (!CompositorWatch::instance().active()) {
        return opaqueColor(settings_, platformBrightnessIsLight());
    }
    return translucentColor(settings_, platformBrightnessIsLight());
}

void PlatformTranslucentContainer::paintEvent(QPaintEvent*) { fill(this, background()); }

SettingsTranslucentContainer::SettingsTranslucentContainer(std::shared_ptr<AppSettingsBloc> settings, QWidget* child,
                                                           QWidget* parent)
    : QWidget(parent) {
    adopt(this, child);
    connect(&CompositorWatch::instance(), &CompositorWatch::changed, this, qOverload<>(&QWidget::update));
    // The record may be empty; current_ keeps it as it comes, and background falls back to the
    // defaults for an empty one.
    subscription_ = settings->appSettings().listen([this](const std::optional<AppSettings>& record) {
        current_ = record;
        update();
    });
}

QColor SettingsTranslucentContainer::background() const {
    return windowBackground(current_.value_or(AppSettings::defaults()), platformBrightnessIsLight(),
                            CompositorWatch::instance().active());
}

void SettingsTranslucentContainer::paintEvent(QPaintEvent*) { fill(this, background()); }

} // namespace talvo
