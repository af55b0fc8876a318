/*
 * Picks the interface locale from the user's choice and installs the matching built-in
 * translation. State in a function-local static keeps at most one translator of this file
 * installed at a time.
 */
#include "talvo_app/i18n/ui_language.h"

#include <QCoreApplication>
#include <QTranslator>

#include <memory>
#include <optional>
#include <stdexcept>

namespace talvo {
namespace {

struct InstalledLanguage {
    std::optional<QLocale::Language> language; // none until the first install
    std::unique_ptr<QTranslator> translator;
};

InstalledLanguage& installed() {
    static InstalledLanguage state;
    return state;
}

} // namespace

QLocale uiLocale(AppLocale choice, const QLocale& platformLocale) {
    switch (choice) {
    case AppLocale::de:
        return QLocale(QLocale::German, QLocale::Germany);
    case AppLocale::en:
        return QLocale(QLocale::English, QLocale::UnitedStates);
    case AppLocale::system:
        break;
    }
    // The system choice keeps a German or English platform locale with its country; any other
    // language falls back to US English.
    if (platformLocale.language() == QLocale::German) {
        return platformLocale;
    }
    return platformLocale.language() == QLocale::English ? platformLocale
                                                         : QLocale(QLocale::English, QLocale::UnitedStates);
}

bool installUiLanguage(const QLocale& locale) {
    // Every language other than German is treated as English, so only two translation files are
    // ever loaded.
    const QLocale::Language language =
        locale.language() == QLocale::German ? QLocale::German : QLocale::English;
    InstalledLanguage& state = installed();
    // The language that is already installed returns false and changes nothing.
    if (state.language == language) {
        return false;
    }
    if (state.translator) {
        // The old translator is removed from the application before it is freed.
        QCoreApplication::removeTranslator(state.translator.get());
        state.translator.reset();
    }
    // The source texts are German; the German translation only adds plural forms, the English one
    // every text. Both are built into the program.
    auto translator = std::make_unique<QTranslator>();
    const QString file = language == QLocale::English ? QStringLiteral(":/i18n/talvo_en.qm")
                                                      : QStringLiteral(":/i18n/talvo_de.qm");
    // A translation missing from the resources throws, and by then the previous translator has
    // already been removed.
    if (!translator->load(file)) {
        throw std::runtime_error("A translation is missing from the program's resources: " +
                                 file.toStdString());
    }
    QCoreApplication::installTranslator(translator.get());
    state.translator = std::move(translator);
    state.language = language;
    return true;
}

QLocale::Language installedUiLanguage() {
    // Before the first install this reports German.
    return installed().language.value_or(QLocale::German);
}

} // namespace talvo
