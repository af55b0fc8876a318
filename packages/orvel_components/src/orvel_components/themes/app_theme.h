#pragma once

#include <QColor>
#include <QPalette>

class QWidget;

namespace orvel {

enum class Brightness { light, dark };

// The kit's own palette; every colour a component paints with comes from here or from the scheme.
struct ComponentPalette {
    QColor background;
    QColor foreground;
    QColor primary;
    QColor primaryForeground;
    QColor secondary;
    QColor secondaryForeground;
    QColor mutedForeground;
    QColor destructive;
    QColor destructiveForeground;
    QColor border;
};

// A colour scheme derived from the blue seed (tonal values of the seed for one brightness).
struct ColorScheme {
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;
    QColor surface;
    QColor onSurface;
    QColor surfaceVariant;
    QColor outline;
};

// General, component and page theme of one brightness.
struct AppTheme {
    Brightness brightness = Brightness::light;
    ColorScheme scheme;
    ComponentPalette palette;
    QColor card;          // cards: no elevation, no margin, radius 8
    QColor pagePrimary;   // navigation bars and page titles
    QColor tappableGrey;  // press/hover overlay and chip background
    QColor divider;
    QColor headerButton;  // header buttons (grey 200 / grey 800)

    bool isDark() const { return brightness == Brightness::dark; }
    QPalette toPalette() const;

    static const AppTheme& light();
    static const AppTheme& dark();
    static const AppTheme& of(Brightness brightness);
    // The theme of the App the widget sits in (the light one outside any App).
    static const AppTheme& of(const QWidget* widget);
};

constexpr int kCardRadius = 8;
constexpr int kMaxContentWidth = 800;

// The toast and status colours.
QColor standardGreen();
QColor standardBlue();
QColor standardRed();
QColor standardOrange();

} // namespace orvel
