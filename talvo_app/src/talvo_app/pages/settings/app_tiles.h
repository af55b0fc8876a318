#pragma once

#include "talvo_db/app_settings/app_settings_bloc.h"

namespace orvel {
class Tile;
}

namespace talvo {

// Gives a tile's description the grey of the switch descriptions (600 light, 400 dark), following the
// theme at every paint.
void useGreyDescription(orvel::Tile* tile);
QColor greyDescriptionColor(bool dark);

// The tiles of the "App" section; each one rebuilds with every settings record of the
// AppSettingsBloc above `parent`.
class ThemeModeToggleTile : public AppSettingsBuilder {
public:
    explicit ThemeModeToggleTile(QWidget* parent);
};

class HomePageTypeToggleTile : public AppSettingsBuilder {
public:
    explicit HomePageTypeToggleTile(QWidget* parent);
};

class FloatingWindowToggleTile : public AppSettingsBuilder {
public:
    explicit FloatingWindowToggleTile(QWidget* parent);
};

class TranslucentWindowToggleTile : public AppSettingsBuilder {
public:
    explicit TranslucentWindowToggleTile(QWidget* parent);
};

class TranscriptPostProcessingToggleTile : public AppSettingsBuilder {
public:
    explicit TranscriptPostProcessingToggleTile(QWidget* parent);
};

} // namespace talvo
