#pragma once

#include "orvel_utils/data_subject/selected_value.h"
#include "talvo_db/app_settings/app_settings_enums.h"
#include "talvo_db/app_settings/logical_key.h"
#include "orvel_utils/utils/ordered_json.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace talvo {

// Stored settings that break a decoding rule; there is never a partial record.
class AppSettingsFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The fields copyWith may change; every field left empty keeps the current value. The input device is
// wrapped in a SelectedValue so that it can be set explicitly to absent.
struct AppSettingsChanges {
    std::optional<AppThemeMode> themeMode;
    std::optional<AppLocale> locale;
    std::optional<HomePageType> homePageType;
    std::optional<AutoPasteType> autoPasteType;
    std::optional<LanguageMode> languageMode;
    std::optional<bool> floating;
    std::optional<bool> translucent;
    std::optional<QList<LogicalKey>> hotkeys;
    std::optional<orvel::SelectedValue<QString>> inputDeviceId;
    std::optional<bool> enablePostProcessing;
    std::optional<bool> acceptedAppTerms;
};

// The user's device-local preferences.
struct AppSettings {
    AppThemeMode themeMode = AppThemeMode::system;
    AppLocale locale = AppLocale::system;
    HomePageType homePageType = HomePageType::expanded;
    AutoPasteType autoPasteType = AutoPasteType::cursorViaClipboard;
    LanguageMode languageMode = LanguageMode::all;
    bool floating = false;
    bool translucent = true;
    QList<LogicalKey> hotkeys{LogicalKey::metaRight()};
    std::optional<QString> inputDeviceId;
    bool enablePostProcessing = true;
    bool acceptedAppTerms = false;

    bool operator==(const AppSettings&) const = default;

    static const AppSettings& defaults();

    // All eleven keys, in their fixed order.
    orvel::OrderedJsonObject toData() const;
    // Undefined or null data gives the defaults; any rule broken throws AppSettingsFormatError.
    static AppSettings fromData(const QJsonValue& data);

    AppSettings copyWith(const AppSettingsChanges& changes) const;
};

} // namespace talvo
