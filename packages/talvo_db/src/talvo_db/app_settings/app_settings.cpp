/*
 * Decodes stored app settings from JSON and encodes them back. Per-key helpers turn a missing or
 * null value into a fallback, and throw AppSettingsFormatError on any other kind of mismatch.
 * fromData requires theme_mode and locale and reads every other key with a fallback. toData writes
 * every key as enum names, booleans, hotkey ids or null. copyWith builds a new record in which
 * each present change replaces the current value.
 */
#include "talvo_db/app_settings/app_settings.h"

#include <QJsonArray>

namespace talvo {
namespace {

// The message names the key and the rule it broke, e.g. "Invalid app settings: \"floating\" must
// be a boolean".
[[noreturn]] void fail(const QString& key, const char* rule) {
    throw AppSettingsFormatError(("Invalid app settings: \"" + key.toStdString() + "\" " + rule));
}

// An absent key and a key set to null are treated alike, so the null that toData writes for a
// missing input device reads back as absent.
bool isMissing(const QJsonValue& v) { return v.isUndefined() || v.isNull(); }

// A missing key fails here too, since undefined is not a string; the string must be one of the
// names listed in the enum's EnumNames.
template <typename E>
E requiredEnum(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (!v.isString()) {
        fail(key, "must be a string");
    }
    if (auto e = orvel::enumByName<E>(v.toString())) {
        return *e;
    }
    fail(key, "names no value of its enumeration");
}

// Only a missing or null key takes the fallback; a present string that names no value still
// throws.
template <typename E>
E enumOrDefault(const QJsonObject& o, const QString& key, E fallback) {
    return isMissing(o.value(key)) ? fallback : requiredEnum<E>(o, key);
}

bool boolOrDefault(const QJsonObject& o, const QString& key, bool fallback) {
    const QJsonValue v = o.value(key);
    if (isMissing(v)) {
        return fallback;
    }
    if (!v.isBool()) {
        fail(key, "must be a boolean");
    }
    return v.toBool();
}

std::optional<QString> optionalString(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (isMissing(v)) {
        return std::nullopt;
    }
    if (!v.isString()) {
        fail(key, "must be a string");
    }
    return v.toString();
}

// JSON numbers arrive as doubles, and a value counts as whole when it survives a round trip
// through qint64: 3.0 passes, while 3.5 fails because 3 != 3.5.
bool isWholeNumber(const QJsonValue& v) {
    if (!v.isDouble()) {
        return false;
    }
    const double d = v.toDouble();
    return d == static_cast<double>(static_cast<qint64>(d));
}

// Missing or null gives the single right-meta default, but an empty list stays empty; ids above
// 2^53 cannot be held exactly by a JSON double.
QList<LogicalKey> hotkeysOrDefault(const QJsonObject& o, const QString& key) {
    const QJsonValue v = o.value(key);
    if (isMissing(v)) {
        return {LogicalKey::metaRight()};
    }
    if (!v.isArray()) {
        fail(key, "must be a list");
    }
    QList<LogicalKey> keys;
    for (const QJsonValue& element : v.toArray()) {
        if (!isWholeNumber(element)) {
            fail(key, "must hold only integers");
        }
        keys.append(LogicalKey{element.toInteger()});
    }
    return keys;
}

} // namespace

// Unlike enumOrDefault, an unknown name falls back here instead of throwing; a non-string value
// still throws earlier, in optionalString.
AutoPasteType AutoPasteTypes::parseNullable(const std::optional<QString>& name) {
    if (name) {
        if (auto value = orvel::enumByName<AutoPasteType>(*name)) {
            return *value;
        }
    }
    return AutoPasteType::cursorViaClipboard;
}

// system leaves the switch and returns platformLocale unchanged.
QLocale toLocale(AppLocale locale, const QLocale& platformLocale) {
    switch (locale) {
    case AppLocale::en:
        return QLocale(QLocale::English);
    case AppLocale::de:
        return QLocale(QLocale::German);
    case AppLocale::system:
        break;
    }
    return platformLocale;
}

// Built once, on first use, from the member initializers; fromData returns it for undefined or
// null data.
const AppSettings& AppSettings::defaults() {
    static const AppSettings record;
    return record;
}

// Keys go in a fixed order, so the same record always gives the same JSON text.
orvel::OrderedJsonObject AppSettings::toData() const {
    QJsonArray keys;
    for (const LogicalKey& k : hotkeys) {
        keys.append(k.keyId);
    }
    orvel::OrderedJsonObject o;
    o.insert(QStringLiteral("theme_mode"), orvel::enumName(themeMode))
        .insert(QStringLiteral("locale"), orvel::enumName(locale))
        .insert(QStringLiteral("home_page_type"), orvel::enumName(homePageType))
        .insert(QStringLiteral("auto_paste_type"), orvel::enumName(autoPasteType))
        .insert(QStringLiteral("language_mode"), orvel::enumName(languageMode))
        .insert(QStringLiteral("floating"), floating)
        .insert(QStringLiteral("translucent"), translucent)
        .insert(QStringLiteral("hotkeys"), keys)
        .insert(QStringLiteral("input_device_id"), inputDeviceId ? QJsonValue(*inputDeviceId) : QJsonValue())
        .insert(QStringLiteral("enable_post_processing"), enablePostProcessing)
        .insert(QStringLiteral("accepted_app_terms"), acceptedAppTerms);
    return o;
}

// Each optional key falls back to the same value as its member initializer, so a sparse object
// decodes like the defaults.
AppSettings AppSettings::fromData(const QJsonValue& data) {
    if (isMissing(data)) {
        return defaults();
    }
    if (!data.isObject()) {
        throw AppSettingsFormatError("Invalid app settings: not a JSON object");
    }
    const QJsonObject o = data.toObject();
    AppSettings s;
    // A missing theme_mode or locale throws, which aborts the whole decode.
    s.themeMode = requiredEnum<AppThemeMode>(o, QStringLiteral("theme_mode"));
    s.locale = requiredEnum<AppLocale>(o, QStringLiteral("locale"));
    s.homePageType = enumOrDefault(o, QStringLiteral("home_page_type"), HomePageType::expanded);
    s.autoPasteType = AutoPasteTypes::parseNullable(optionalString(o, QStringLiteral("auto_paste_type")));
    s.languageMode = enumOrDefault(o, QStringLiteral("language_mode"), LanguageMode::all);
    s.floating = boolOrDefault(o, QStringLiteral("floating"), false);
    s.translucent = boolOrDefault(o, QStringLiteral("translucent"), true);
    s.hotkeys = hotkeysOrDefault(o, QStringLiteral("hotkeys"));
    s.inputDeviceId = optionalString(o, QStringLiteral("input_device_id"));
    s.acceptedAppTerms = boolOrDefault(o, QStringLiteral("accepted_app_terms"), false);
    s.enablePostProcessing = boolOrDefault(o, QStringLiteral("enable_post_processing"), true);
    return s;
}

AppSettings AppSettings::copyWith(const AppSettingsChanges& c) const {
    AppSettings s = *this;
    s.themeMode = c.themeMode.value_or(themeMode);
    s.locale = c.locale.value_or(locale);
    s.homePageType = c.homePageType.value_or(homePageType);
    s.autoPasteType = c.autoPasteType.value_or(autoPasteType);
    s.languageMode = c.languageMode.value_or(languageMode);
    s.floating = c.floating.value_or(floating);
    s.translucent = c.translucent.value_or(translucent);
    s.hotkeys = c.hotkeys.value_or(hotkeys);
    // The outer optional says whether the device changes at all; the inner value may itself be
    // absent, which clears the device.
    if (c.inputDeviceId) {
        s.inputDeviceId = c.inputDeviceId->value;
    }
    s.enablePostProcessing = c.enablePostProcessing.value_or(enablePostProcessing);
    s.acceptedAppTerms = c.acceptedAppTerms.value_or(acceptedAppTerms);
    return s;
}

} // namespace talvo
