#pragma once

#include <QList>
#include <QWidget>

namespace talvo {

// "Erweiterte Einstellungen": only the post-processing switch; its back button closes the page.
class AdvancedSettingsPage : public QWidget {
public:
    explicit AdvancedSettingsPage(QWidget* parent);
};

// The tiles of "Weiteres" and "Updates". Each opens its page on the root navigator; `context` is the
// settings page (the bloc providers above it are found from there).
QList<QWidget*> furtherInformationTiles(QWidget* context);
QList<QWidget*> updateTiles(QWidget* context);

} // namespace talvo
