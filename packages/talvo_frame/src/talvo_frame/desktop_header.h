#pragma once

#include "orvel_components/base/tappable.h"
#include "orvel_components/themes/app_theme.h"

#include <functional>

namespace talvo {

constexpr int kDesktopHeaderHeight = 36;

// One header button: 32 high, radius 8, on grey 200 (light) or 800 (dark), at 70 % with an action and
// opaque without one.
class HeaderTappable : public orvel::Tappable {
    Q_OBJECT

public:
    HeaderTappable(orvel::Brightness brightness, const QString& tooltip, std::function<void()> action, QWidget* content,
                   int width = 32, QWidget* parent = nullptr);
    QColor buttonBackground() const;
    void setBrightness(orvel::Brightness brightness);

protected:
    void paintSurface(QPainter& painter) override;

private:
    orvel::Brightness brightness_;
};

// Black on the light theme, white on the dark one.
QColor headerForeground(orvel::Brightness brightness);

HeaderTappable* SettingsButton(orvel::Brightness brightness, std::function<void()> action);
HeaderTappable* MinimizeButton(orvel::Brightness brightness);
HeaderTappable* CloseButton(orvel::Brightness brightness);

// Makes a header row a window drag handle: a drag that starts on it and is not claimed by a button
// moves the window.
class WindowsDraggableHeader : public QWidget {
    Q_OBJECT

public:
    explicit WindowsDraggableHeader(QWidget* row, QWidget* parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPoint pressedAt_;
    bool pressed_ = false;
};

struct DesktopHeaderOptions {
    QWidget* trailing = nullptr;
    std::function<void()> settingsAction;
    std::function<void()> homeAction;
};

// The 36-high header of every screen: brand button, trailing content, settings, minimise, close.
class DesktopHeader : public QWidget {
    Q_OBJECT

public:
    DesktopHeader(orvel::Brightness brightness, DesktopHeaderOptions options, QWidget* parent = nullptr);
    orvel::Tappable* brandButton() const { return brand_; }

protected:
    void changeEvent(QEvent* event) override;

private:
    // The theme may change while the screen is open: the header's black or white follows it.
    void followTheme();

    orvel::Tappable* brand_;
    orvel::Brightness brightness_;
};

} // namespace talvo
