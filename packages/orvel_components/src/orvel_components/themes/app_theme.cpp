/*
 * Defines the light and dark themes as statics built on first use, picks one by brightness or by
 * the App above a widget, and converts a theme into a QPalette for Qt's own widgets. The colour
 * lists are filled in by position, so their order follows the field order of ColorScheme and
 * ComponentPalette.
 */
#include "orvel_components/themes/app_theme.h"

#include "orvel_components/themes/app.h"

#include <QWidget>

namespace orvel {

// Each call builds a new QColor from a fixed ARGB value.
QColor standardGreen() { return QColor(0xFF4CAF50); }
QColor standardBlue() { return QColor(0xFF2196F3); }
QColor standardRed() { return QColor(0xFFF44336); }
QColor standardOrange() { return QColor(0xFFFE6100); }

namespace {
AppTheme makeLight() {
    AppTheme t;
    t.brightness = Brightness::light;
    // The eight values follow ColorScheme's field order, primary through outline.
    t.scheme = {QColor(0xFF0061A4), QColor(0xFFFFFFFF), QColor(0xFFD1E4FF), QColor(0xFF001D36),
                QColor(0xFFFDFCFF), QColor(0xFF1A1C1E), QColor(0xFFDFE2EB), QColor(0xFF73777F)};
    // The ten values follow ComponentPalette's field order, background through border.
    t.palette = {QColor(0xFFFFFFFF), QColor(0xFF09090B), standardBlue(), QColor(0xFFFFFFFF),
                 QColor(0xFFF4F4F5), QColor(0xFF18181B), QColor(0xFF71717A), QColor(0xFFEF4444),
                 QColor(0xFFFFFFFF), QColor(0xFFE4E4E7)};
    t.card = QColor(0xFFF2F2F7);
    t.pagePrimary = QColor(0xFF000000);
    t.tappableGrey = QColor(0xFFBDBDBD);
    t.divider = QColor(0xFFC3C7CF);
    t.headerButton = QColor(0xFFEEEEEE);
    return t;
}
AppTheme makeDark() {
    AppTheme t;
    t.brightness = Brightness::dark;
    t.scheme = {QColor(0xFF9ECAFF), QColor(0xFF003258), QColor(0xFF00497D), QColor(0xFFD1E4FF),
                QColor(0xFF1A1C1E), QColor(0xFFE2E2E6), QColor(0xFF43474E), QColor(0xFF8D9199)};
    t.palette = {QColor(0xFF09090B), QColor(0xFFFAFAFA), standardBlue(), QColor(0xFFFFFFFF),
                 QColor(0xFF27272A), QColor(0xFFFAFAFA), QColor(0xFFA1A1AA), QColor(0xFF7F1D1D),
                 QColor(0xFFFAFAFA), QColor(0xFF27272A)};
    t.card = QColor(0xFF1C1C1E);
    t.pagePrimary = QColor(0xFFFFFFFF);
    t.tappableGrey = QColor(0xFF9E9E9E);
    t.divider = QColor(0xFF43474E);
    t.headerButton = QColor(0xFF424242);
    return t;
}
} // namespace

const AppTheme& AppTheme::light() {
    // The theme is built on the first call and shared after that, so callers hold references to
    // this one instance.
    static const AppTheme theme = makeLight();
    return theme;
}
const AppTheme& AppTheme::dark() {
    static const AppTheme theme = makeDark();
    return theme;
}
const AppTheme& AppTheme::of(Brightness brightness) { return brightness == Brightness::light ? light() : dark(); }

const AppTheme& AppTheme::of(const QWidget* widget) {
    // The nearest App above the widget decides; a null widget or one outside any App gets the
    // light theme.
    if (const App* app = App::of(widget)) {
        return of(app->brightness());
    }
    return light();
}

QPalette AppTheme::toPalette() const {
    QPalette p;
    // The same roles go into the active, inactive and disabled groups, so a window looks the same
    // when it loses focus.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        p.setColor(group, QPalette::Window, palette.background);
        p.setColor(group, QPalette::WindowText, palette.foreground);
        p.setColor(group, QPalette::Base, palette.background);
        p.setColor(group, QPalette::AlternateBase, card);
        p.setColor(group, QPalette::Text, palette.foreground);
        p.setColor(group, QPalette::Button, palette.secondary);
        p.setColor(group, QPalette::ButtonText, palette.foreground);
        p.setColor(group, QPalette::Highlight, palette.primary);
        p.setColor(group, QPalette::HighlightedText, palette.primaryForeground);
        p.setColor(group, QPalette::PlaceholderText, palette.mutedForeground);
        // Tooltip colours are fixed values chosen by isDark(), not taken from the component
        // palette.
        p.setColor(group, QPalette::ToolTipBase, isDark() ? QColor(0xFFE4E4E7) : QColor(0xFF27272A));
        p.setColor(group, QPalette::ToolTipText, isDark() ? QColor(0xFF09090B) : QColor(0xFFFAFAFA));
        p.setColor(group, QPalette::Link, palette.primary);
        p.setColor(group, QPalette::Mid, palette.border);
    }
    // These come after the loop, which would otherwise overwrite them, so disabled text shows in
    // mutedForeground.
    p.setColor(QPalette::Disabled, QPalette::WindowText, palette.mutedForeground);
    p.setColor(QPalette::Disabled, QPalette::Text, palette.mutedForeground);
    return p;
}

} // namespace orvel
