/*
 * Declares the settings enumerations and their stored names. Each EnumNames specialization pairs
 * every value with the string that toData writes and enumByName looks up. parseNullable and
 * toLocale turn stored choices into values the app uses.
 */
#pragma once

#include "orvel_utils/utils/enum_names.h"

#include <QLocale>

namespace talvo {

// The first value of each enum here is the default that AppSettings gives its field.
enum class AppThemeMode { system, light, dark };
// en and de map to English and German in toLocale.
enum class AppLocale { system, en, de };
enum class HomePageType { expanded, small };
// cursorViaClipboard is also what parseNullable returns for an absent or unknown name.
enum class AutoPasteType { cursorViaClipboard, clipboard, none, cursorLegacy };
enum class LanguageMode { all, german };

namespace AutoPasteTypes {
// The value with that name; an absent or unknown name gives cursorViaClipboard.
AutoPasteType parseNullable(const std::optional<QString>& name);
} // namespace AutoPasteTypes

// `system` gives the platform's locale, the others a locale of that language.
QLocale toLocale(AppLocale locale, const QLocale& platformLocale);

} // namespace talvo

// These strings are the stored form, so renaming one makes older stored settings throw on decode,
// or fall back to cursorViaClipboard for auto_paste_type.
template <>
struct orvel::EnumNames<talvo::AppThemeMode> {
    static constexpr std::array values{std::pair{talvo::AppThemeMode::system, "system"},
                                       std::pair{talvo::AppThemeMode::light, "light"},
                                       std::pair{talvo::AppThemeMode::dark, "dark"}};
};
template <>
struct orvel::EnumNames<talvo::AppLocale> {
    static constexpr std::array values{std::pair{talvo::AppLocale::system, "system"},
                                       std::pair{talvo::AppLocale::en, "en"},
                                       std::pair{talvo::AppLocale::de, "de"}};
};
template <>
struct orvel::EnumNames<talvo::HomePageType> {
    static constexpr std::array values{std::pair{talvo::HomePageType::expanded, "expanded"},
                                       std::pair{talvo::HomePageType::small, "small"}};
};
template <>
struct orvel::EnumNames<talvo::AutoPasteType> {
    static constexpr std::array values{std::pair{talvo::AutoPasteType::cursorViaClipboard, "cursorViaClipboard"},
                                       std::pair{talvo::AutoPasteType::clipboard, "clipboard"},
                                       std::pair{talvo::AutoPasteType::none, "none"},
                                       std::pair{talvo::AutoPasteType::cursorLegacy, "cursorLegacy"}};
};
template <>
struct orvel::EnumNames<talvo::LanguageMode> {
    static constexpr std::array values{std::pair{talvo::LanguageMode::all, "all"},
                                       std::pair{talvo::LanguageMode::german, "german"}};
};
