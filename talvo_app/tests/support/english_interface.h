#pragma once

#include "talvo_app/i18n/ui_language.h"

#include <QLabel>
#include <QLocale>
#include <QWidget>

namespace talvo::testing {

// The English interface for one test; the German one (which the other tests assert) again afterwards.
class EnglishInterface {
public:
    EnglishInterface() { installUiLanguage(QLocale(QLocale::English, QLocale::UnitedStates)); }
    ~EnglishInterface() { installUiLanguage(QLocale(QLocale::German, QLocale::Germany)); }
    EnglishInterface(const EnglishInterface&) = delete;
    EnglishInterface& operator=(const EnglishInterface&) = delete;
};

// Every text a user (or a screen reader) meets below `root`: the visible labels and the accessible names.
inline QStringList interfaceTexts(const QWidget* root) {
    QStringList texts;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (!widget->isVisible()) {
            continue;
        }
        if (auto label = qobject_cast<QLabel*>(widget); label && !label->text().isEmpty()) {
            texts << label->text();
        }
        if (!widget->accessibleName().isEmpty()) {
            texts << widget->accessibleName();
        }
    }
    return texts;
}

// Whether some text below `root` starts with `start` ("Click the record button or hold …").
inline bool showsTextStarting(const QWidget* root, const QString& start) {
    for (const QString& text : interfaceTexts(root)) {
        if (text.startsWith(start)) {
            return true;
        }
    }
    return false;
}

} // namespace talvo::testing
