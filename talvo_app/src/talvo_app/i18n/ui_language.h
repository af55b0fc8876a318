#pragma once

#include "talvo_db/app_settings/app_settings_enums.h"

#include <QLocale>

namespace talvo {

// The language of the user interface: German or English, nothing else. `system` follows the desktop:
// German for any German locale (de_DE, de_AT, de_CH...), English for every other one.
QLocale uiLocale(AppLocale choice, const QLocale& platformLocale);

// Makes `locale`'s language the one every translated text is shown in from now on (the German source
// texts, or the embedded English translation). Returns whether the language changed.
bool installUiLanguage(const QLocale& locale);

// The language whose texts are shown now.
QLocale::Language installedUiLanguage();

} // namespace talvo
