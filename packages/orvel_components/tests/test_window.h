#pragma once

#include "orvel_components/themes/app.h"

#include <QImage>
#include <QWidget>

#include <memory>

namespace orvel::testing {

// A shown top-level App of the given size, for tests that need a window.
inline std::unique_ptr<App> makeWindow(QWidget* home, QSize size = QSize(900, 600),
                                       Brightness brightness = Brightness::light,
                                       const QLocale& locale = QLocale(QLocale::English)) {
    auto app = std::make_unique<App>(brightness, locale, home);
    app->resize(size);
    app->show();
    return app;
}

inline QColor pixelAt(QWidget* widget, QPoint point) {
    return widget->grab().toImage().pixelColor(point);
}

// Colours equal within a small tolerance (antialiasing, blending).
inline bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace orvel::testing
