/*
 * The root widget applies the theme palette, resolves the locale and hosts one home widget that is
 * kept at its full size. Descendants read the brightness through App::of and inherit the locale
 * and palette set here.
 */
#include "orvel_components/themes/app.h"

#include "orvel_components/base/utils/drag_scrolling.h"
#include "orvel_components/localizations/components_localizations.h"

#include <QPainter>
#include <QToolTip>

namespace orvel {

App::App(Brightness brightness, const QLocale& locale, QWidget* home, QWidget* parent)
    : QWidget(parent), brightness_(brightness) {
    setAutoFillBackground(false);
    DragScrolling::install();
    // Locale and palette are set before the home widget is added, so it picks both up when
    // reparented.
    setAppLocale(locale);
    applyTheme();
    setHome(home);
}

void App::setHome(QWidget* home) {
    // Setting the same widget again returns early instead of deleting the widget it would keep.
    if (home_ == home) {
        return;
    }
    // The App owns its home, so the previous one is deleted.
    delete home_;
    home_ = home;
    if (home_) {
        home_->setParent(this);
        home_->setGeometry(rect());
        // setParent hides a widget, hence the show; lowering keeps any other children above the
        // home.
        home_->lower();
        home_->show();
    }
}

void App::setBrightness(Brightness brightness) {
    if (brightness_ == brightness) {
        return;
    }
    brightness_ = brightness;
    applyTheme();
}

void App::setAppLocale(const QLocale& locale) { setLocale(resolveLocale(locale)); }

QList<QLocale> App::supportedLocales() {
    return {QLocale(QLocale::German), QLocale(QLocale::English)};
}

QLocale App::resolveLocale(const QLocale& requested) {
    // "en_GB" gives "en", which is supported, so the locale is returned with its region; "fr_FR"
    // matches nothing and becomes German.
    const QString language = ComponentsLocalizations::normalizedLanguageCode(requested.name().section(u'_', 0, 0));
    for (const QLocale& supported : supportedLocales()) {
        if (QLocale::languageToCode(supported.language()) == language) {
            return requested;
        }
    }
    return supportedLocales().constFirst();
}

const App* App::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto app = dynamic_cast<const App*>(w)) {
            return app;
        }
    }
    return nullptr;
}

void App::applyTheme() {
    const AppTheme& theme = AppTheme::of(brightness_);
    const QPalette palette = theme.toPalette();
    setPalette(palette);
    // Set separately because tooltips are not children of the App.
    QToolTip::setPalette(palette);
    // Custom-painted widgets read the theme when they paint: repaint the whole tree now.
    for (QWidget* child : findChildren<QWidget*>()) {
        child->update();
    }
    update();
}

void App::resizeEvent(QResizeEvent*) {
    if (home_) {
        home_->setGeometry(rect());
    }
}

void App::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), AppTheme::of(brightness_).palette.background);
}

} // namespace orvel
