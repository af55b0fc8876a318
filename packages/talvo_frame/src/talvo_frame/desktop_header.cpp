/*
 * Builds the window header: a brand tappable with logo and name, optional trailing content, an
 * optional settings button, and the minimise and close buttons, all in a row that starts a native
 * window drag when a press on its free area moves far enough. The header and each HeaderTappable
 * keep their own brightness; colours are set at construction, and followTheme resets them when a
 * palette or parent change brings a different App theme. Window actions go to the
 * DesktopWindowUtils singleton and their results are handed to fireAndForget rather than awaited.
 */
#include "talvo_frame/desktop_header.h"

#include "talvo_frame/app_logo.h"

#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app.h"
#include "orvel_utils/async/fire_and_forget.h"
#include "talvo_native_tools/desktop_window_utils/desktop_window_utils.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

namespace talvo {

QColor headerForeground(orvel::Brightness brightness) {
    return brightness == orvel::Brightness::light ? QColor(Qt::black) : QColor(Qt::white);
}

// The content is centred between 8 px side margins; a positive width fixes the width and drops
// those margins (32 by 32 by default), while a width of 0 or less lets the button size itself to
// its content plus margins.
HeaderTappable::HeaderTappable(orvel::Brightness brightness, const QString& tooltip, std::function<void()> action,
                               QWidget* content, int width, QWidget* parent)
    : orvel::Tappable(parent), brightness_(brightness) {
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 8, 0);
    layout->setSpacing(6);
    layout->addWidget(content, 0, Qt::AlignCenter);
    setFixedHeight(32);
    if (width > 0) {
        setFixedWidth(width);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    setRadius(8);
    setTooltipText(tooltip);
    setOnTap(std::move(action));
    // Header buttons keep their pointing hand even when they have nothing to do.
    setCursor(Qt::PointingHandCursor);
}

QColor HeaderTappable::buttonBackground() const {
    QColor grey = brightness_ == orvel::Brightness::light ? QColor(0xFFEEEEEE) : QColor(0xFF424242);
    // The alpha of the grey is overwritten: 0.7 while isTapEnabled() holds, 1.0 otherwise.
    grey.setAlphaF(isTapEnabled() ? 0.7f : 1.0f);
    return grey;
}

// Only the background follows this; icon and label colours are reset separately by
// DesktopHeader::followTheme.
void HeaderTappable::setBrightness(orvel::Brightness brightness) {
    brightness_ = brightness;
    update();
}

void HeaderTappable::paintSurface(QPainter& painter) {
    painter.setPen(Qt::NoPen);
    painter.setBrush(buttonBackground());
    painter.drawRoundedRect(QRectF(rect()), radius(), radius());
}

namespace {
// The 16 px icon gets its colour once here; followTheme recolours it after a theme change.
HeaderTappable* iconButton(orvel::Brightness brightness, const QString& icon, const QString& tooltip,
                           std::function<void()> action) {
    auto view = new orvel::IconView(icon, 16);
    view->setColor(headerForeground(brightness));
    return new HeaderTappable(brightness, tooltip, std::move(action), view);
}
} // namespace

HeaderTappable* SettingsButton(orvel::Brightness brightness, std::function<void()> action) {
    // The tooltip is translated in the "DesktopHeader" context when the button is created, not
    // when it is shown.
    return iconButton(brightness, QStringLiteral("settings"),
                      QCoreApplication::translate("DesktopHeader", "Einstellungen"), std::move(action));
}

HeaderTappable* MinimizeButton(orvel::Brightness brightness) {
    return iconButton(brightness, QStringLiteral("remove"),
                      QCoreApplication::translate("DesktopHeader", "Minimieren"),
                      [] { orvel::fireAndForget(DesktopWindowUtils::instance()->minimize()); });
}

HeaderTappable* CloseButton(orvel::Brightness brightness) {
    return iconButton(brightness, QStringLiteral("close"),
                      QCoreApplication::translate("DesktopHeader", "Schließen"),
                      [] { orvel::fireAndForget(DesktopWindowUtils::instance()->close()); });
}

// The row fills the handle with zero margins, so every free pixel of the row can start a drag.
WindowsDraggableHeader::WindowsDraggableHeader(QWidget* row, QWidget* parent) : QWidget(parent) {
    auto layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(row);
}

// Buttons accept their presses, so only presses on the free parts of the row arrive here.
void WindowsDraggableHeader::mousePressEvent(QMouseEvent* event) {
    // Only the left button arms a drag; the press point is kept in local coordinates for the
    // distance check.
    if (event->button() == Qt::LeftButton) {
        pressed_ = true;
        pressedAt_ = event->position().toPoint();
    }
}

void WindowsDraggableHeader::mouseMoveEvent(QMouseEvent* event) {
    // The drag starts once the Manhattan distance from the press reaches the platform drag
    // distance: with a distance of 10, a move of 6 right and 4 down starts it. pressed_ is cleared
    // first, so one press hands the window over only once.
    if (pressed_ && (event->position().toPoint() - pressedAt_).manhattanLength() >= QApplication::startDragDistance()) {
        pressed_ = false;
        orvel::fireAndForget(DesktopWindowUtils::instance()->enableWindowDrag());
    }
}

// A release before the threshold disarms the drag, so a plain click moves nothing.
void WindowsDraggableHeader::mouseReleaseEvent(QMouseEvent*) { pressed_ = false; }

DesktopHeader::DesktopHeader(orvel::Brightness brightness, DesktopHeaderOptions options, QWidget* parent)
    : QWidget(parent), brightness_(brightness) {
    auto row = new QWidget;
    auto layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->setSpacing(6);

    auto brandContent = new QWidget;
    auto brandLayout = new QHBoxLayout(brandContent);
    brandLayout->setContentsMargins(4, 0, 6, 0);
    brandLayout->setSpacing(6);
    brandLayout->addWidget(new AppLogo(10));
    auto name = new QLabel(QStringLiteral("Talvo"));
    QFont font = name->font();
    font.setPixelSize(14);
    font.setBold(true);
    name->setFont(font);
    QPalette palette = name->palette();
    palette.setColor(QPalette::WindowText, headerForeground(brightness));
    name->setPalette(palette);
    brandLayout->addWidget(name);
    orvel::SimpleTappable::Options brandOptions;
    brandOptions.padding = QMargins(2, 4, 2, 4);
    // The brand has a tooltip only when it has a home action to go with it.
    brandOptions.tooltip =
        options.homeAction ? QCoreApplication::translate("DesktopHeader", "Zur Startseite") : QString();
    brand_ = new orvel::SimpleTappable(brandContent, options.homeAction, brandOptions);
    brand_->setAccessibleName(QStringLiteral("Talvo"));
    layout->addWidget(brand_);

    // Trailing content takes stretch 1 and fills the space between brand and buttons; without it a
    // bare stretch pushes the buttons to the right.
    if (options.trailing) {
        layout->addWidget(options.trailing, 1);
    } else {
        layout->addStretch(1);
    }
    if (options.settingsAction) {
        layout->addWidget(SettingsButton(brightness, options.settingsAction));
    }
    // Minimise and close are always present, whatever the options hold.
    layout->addWidget(MinimizeButton(brightness));
    layout->addWidget(CloseButton(brightness));

    auto outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(new WindowsDraggableHeader(row));
    setFixedHeight(kDesktopHeaderHeight);
}

void DesktopHeader::changeEvent(QEvent* event) {
    // ParentChange matters because a header is often built before it sits under an App;
    // PaletteChange covers a theme switch while the screen is open.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange) {
        followTheme();
    }
    QWidget::changeEvent(event);
}

void DesktopHeader::followTheme() {
    const orvel::Brightness brightness = orvel::AppTheme::of(this).brightness;
    // Returns early when the brightness is unchanged or no App is above the header yet, so a
    // header outside any App keeps its construction colours.
    if (brightness == brightness_ || !orvel::App::of(this)) {
        return;
    }
    brightness_ = brightness;
    const QColor foreground = headerForeground(brightness);
    // findChildren searches recursively, so buttons nested in the drag row, and any inside the
    // trailing content, are reached too.
    for (auto button : findChildren<HeaderTappable*>()) {
        button->setBrightness(brightness);
    }
    // IconView has no meta-object of its own: findChildren<IconView*> would match every widget.
    for (QWidget* child : findChildren<QWidget*>()) {
        if (auto icon = dynamic_cast<orvel::IconView*>(child)) {
            icon->setColor(foreground);
        }
    }
    // This recolours every label below the header, the brand name as well as any labels inside the
    // trailing content.
    for (auto label : findChildren<QLabel*>()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, foreground);
        label->setPalette(palette);
    }
}

} // namespace talvo
