#pragma once

#include "orvel_components/themes/app_theme.h"

#include <QLocale>
#include <QWidget>

namespace orvel {

// The kit's root frame: the light or dark theme, the language and the kit's own texts for everything
// below it. Switching either takes effect at once for the whole tree.
class App : public QWidget {
    Q_OBJECT

public:
    App(Brightness brightness, const QLocale& locale, QWidget* home, QWidget* parent = nullptr);

    Brightness brightness() const { return brightness_; }
    void setBrightness(Brightness brightness);
    // Unsupported locales fall back to the first supported one, German.
    void setAppLocale(const QLocale& locale);
    QLocale appLocale() const { return locale(); }

    QWidget* home() const { return home_; }
    void setHome(QWidget* home);

    static const App* of(const QWidget* widget);
    static QList<QLocale> supportedLocales();
    static QLocale resolveLocale(const QLocale& requested);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void applyTheme();

    Brightness brightness_;
    QWidget* home_ = nullptr;
};

} // namespace orvel
