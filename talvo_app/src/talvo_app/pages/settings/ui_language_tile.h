#pragma once

#include "talvo_db/app_settings/app_settings_bloc.h"

namespace talvo {

// "Sprache": the language of the user interface (System, Deutsch, English). A choice applies at once.
class UiLanguageTile : public AppSettingsBuilder {
public:
    explicit UiLanguageTile(QWidget* parent);

    static QString choiceText(AppLocale locale);
};

} // namespace talvo
