/*
 * Runs the hotkey capture modal. `open` creates a SetupHotkeysListenerBloc seeded with hotkeys_,
 * starts it listening, shows the modal and yields the keys saved, or nullopt. HotkeyInputArea is
 * the capture card: a tap toggles listening, key presses and releases go to the bloc while it
 * listens, and the card rebuilds from the bloc's isListening and selectedHotkeys subjects. Save
 * copies the bloc's selection into a shared optional before closing; any other close leaves it
 * empty. PulsingIcon's animation runs only while the icon is shown.
 */
#include "talvo_app/pages/settings/change_hotkeys_modal.h"

#include "talvo_app/utils/hotkey_parser.h"
#include "talvo_app/utils/logical_key_from_event.h"

#include "orvel_components/base/buttons/button.h"
#include "orvel_components/base/modals/adaptive_cupertino_modal.h"
#include "orvel_components/icons/material_icons.h"
#include "orvel_components/themes/app_theme.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

namespace talvo {
namespace {

// Returns a centred label in the given size and weight. An invalid (default) colour keeps the
// label's palette.
QLabel* text(const QString& value, int pixelSize, QFont::Weight weight, const QColor& color = QColor()) {
    auto label = new QLabel(value);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setWeight(weight);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    if (color.isValid()) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    }
    return label;
}

// The box that shows the hotkey text (`_HotKeyTile`): blue while listening, grey otherwise.
class HotkeyBox : public QWidget {
public:
    // An empty hotkey shows a dash instead of leaving the box blank. The text takes the accent
    // colour only while highlighted.
    HotkeyBox(const QString& hotkey, bool highlighted, const QColor& accent) : highlighted_(highlighted), accent_(accent) {
        auto row = new QHBoxLayout(this);
        row->setContentsMargins(16, 10, 16, 10);
        auto label = text(hotkey.isEmpty() ? QStringLiteral("–") : hotkey, 16, QFont::DemiBold,
                          highlighted ? accent : QColor());
        label->setObjectName(QStringLiteral("hotkeyText"));
        row->addWidget(label);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The fill uses the border colour at 12% opacity. The pen is 2 px when highlighted and 1
        // px otherwise, and the rectangle is inset by 1 px so the stroke stays inside the widget.
        QColor border = highlighted_ ? accent_ : QColor(0xFF9E9E9E);
        QColor fill = border;
        fill.setAlphaF(0.12f);
        painter.setPen(QPen(border, highlighted_ ? 2 : 1));
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
    }

private:
    bool highlighted_;
    QColor accent_;
};

// `saved` is shared between the Save closure and the caller, which reads it after the modal has
// closed. The returned value is whatever the modal closed with.
QCoro::Task<QVariant> showHotkeyModal(QWidget* context, std::shared_ptr<SetupHotkeysListenerBloc> bloc,
                                      std::shared_ptr<std::optional<QList<LogicalKey>>> saved) {
    std::function<QWidget*(bool, const orvel::ModalCloser&)> builder = [bloc, saved](bool, const orvel::ModalCloser& close) {
        auto body = new QWidget;
        auto column = new QVBoxLayout(body);
        column->setContentsMargins(24, 8, 24, 24);
        column->setSpacing(16);
        auto area = new HotkeyInputArea(bloc);
        column->addWidget(area);
        auto actions = new QHBoxLayout;
        actions->setSpacing(12);
        auto reset = new orvel::Button(
            QCoreApplication::translate("ChangeHotkeysModal", "Zurücksetzen"),
            [bloc] { bloc->resetToDefault(); }, orvel::ButtonType::outline, QStringLiteral("restart_alt"));
        auto save = new orvel::Button(
            QCoreApplication::translate("ChangeHotkeysModal", "Speichern"),
            [bloc, saved, close] {
                *saved = bloc->selectedHotkeys().value();
                // The selection is copied into `saved` before closing, so open sees it once the
                // await returns.
                close(true);
            },
            orvel::ButtonType::primary, QStringLiteral("save"));
        actions->addWidget(reset, 1);
        actions->addWidget(save, 1);
        column->addLayout(actions);
        column->addStretch(1);
        // The capture card has the keyboard as soon as the modal is up.
        QTimer::singleShot(0, area, [area] { area->setFocus(Qt::OtherFocusReason); });
        return new orvel::CupertinoModalPageContainer(ChangeHotkeysModal::title(), body,
                                                      [close] { close(QVariant()); });
    };
    // Provides the bloc to the modal's widget tree.
    std::vector<orvel::BlocDefiner> blocs{orvel::BlocDefiner(bloc)};
    const QVariant closed = co_await orvel::AdaptiveCupertinoModal::show(context, builder, blocs);
    co_return closed;
}

} // namespace

// The scale goes 0.8 to 1.2 and back to 0.8 every 1200 ms, and a loop count of -1 repeats it
// forever. Each new value repaints the widget.
PulsingIcon::PulsingIcon(const QString& icon, const QColor& color, int size, QWidget* parent)
    : QWidget(parent), icon_(icon), color_(color), size_(size) {
    animation_.setStartValue(0.8);
    animation_.setKeyValueAt(0.5, 1.2);
    animation_.setEndValue(0.8);
    animation_.setDuration(1200);
    animation_.setLoopCount(-1);
    QObject::connect(&animation_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        scale_ = value.toReal();
        update();
    });
    setFixedSize(sizeHint());
}

// The animation starts each time the icon is shown.
void PulsingIcon::showEvent(QShowEvent* event) {
    animation_.start();
    QWidget::showEvent(event);
}

// Stopping on hide means a hidden icon does not keep repainting.
void PulsingIcon::hideEvent(QHideEvent* event) {
    animation_.stop();
    QWidget::hideEvent(event);
}

void PulsingIcon::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Moving the origin to the centre before scaling makes the icon grow and shrink around its
    // middle. The drawing box is centred on that origin.
    painter.translate(width() / 2.0, height() / 2.0);
    painter.scale(scale_, scale_);
    const QRectF box(-size_ / 2.0, -size_ / 2.0, size_, size_);
    orvel::paintIcon(painter, box, icon_, color_, size_);
}

// A tap stops listening, or starts it and takes the focus so the following key events reach this
// widget.
HotkeyInputArea::HotkeyInputArea(std::shared_ptr<SetupHotkeysListenerBloc> bloc, QWidget* parent)
    : orvel::Tappable(parent), bloc_(std::move(bloc)) {
    setRadius(12);
    setScaleOnPress(false);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(16, 16, 16, 16);
    setOnTap([this] {
        if (bloc_->isListening().value()) {
            bloc_->stopListening();
        } else {
            bloc_->startListening();
            setFocus(Qt::OtherFocusReason);
        }
    });
    // The first build uses the bloc's values right away instead of waiting for a delivery.
    rebuild();
    // Deliveries come a turn later; both rebuild from the bloc's current values.
    listening_ = bloc_->isListening().listen([this](bool) { rebuild(); });
    selected_ = bloc_->selectedHotkeys().listen([this](const QList<LogicalKey>&) { rebuild(); });
}

// Nothing is rebuilt when the listening flag and the parsed hotkey text match what is shown.
// Comparing the text means key lists that print the same are not rebuilt.
void HotkeyInputArea::rebuild() {
    const bool listening = bloc_->isListening().value();
    const QString hotkey = parseHotkey(bloc_->selectedHotkeys().value());
    if (content_ && listening == listeningShown_ && hotkey == shownHotkey_) {
        return;
    }
    listeningShown_ = listening;
    shownHotkey_ = hotkey;
    // The old content is hidden now and deleted later by the event loop.
    if (content_) {
        content_->hide();
        content_->deleteLater();
    }
    const orvel::AppTheme& theme = orvel::AppTheme::of(this);
    const QColor blue = theme.palette.primary;
    content_ = new QWidget(this);
    // The content lets mouse events pass through, so taps reach the Tappable underneath.
    content_->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto column = new QVBoxLayout(content_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    if (listening) {
        // `_NewHotKeyTile`
        column->addWidget(new PulsingIcon(QStringLiteral("mic"), blue, 36), 0, Qt::AlignHCenter);
        column->addWidget(text(QCoreApplication::translate("ChangeHotkeysModal", "Auf Hotkey lauschen..."),
                               16, QFont::DemiBold, blue));
        column->addWidget(
            text(QCoreApplication::translate("ChangeHotkeysModal", "Drücken Sie eine Tastenkombination"), 13,
                 QFont::Normal));
    } else {
        // `_CurrentHotkeyTile`
        column->addWidget(new orvel::IconView(QStringLiteral("keyboard"), 36), 0, Qt::AlignHCenter);
        column->addWidget(text(
            QCoreApplication::translate("ChangeHotkeysModal", "Klicken, um das Tastenkürzel festzulegen"), 16,
            QFont::DemiBold));
    }
    column->addWidget(new HotkeyBox(hotkey, listening, blue));
    column_->addWidget(content_);
    // The accessible name follows the headline of the current mode.
    setAccessibleName(listening ? QCoreApplication::translate("ChangeHotkeysModal", "Auf Hotkey lauschen...")
                                : QCoreApplication::translate("ChangeHotkeysModal",
                                                              "Klicken, um das Tastenkürzel festzulegen"));
    update();
}

// Fills the card with the theme's card colour, using the Tappable's corner radius.
void HotkeyInputArea::paintSurface(QPainter& painter) {
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(orvel::AppTheme::of(this).card);
    painter.drawRoundedRect(QRectF(rect()), radius(), radius());
}

// Keys that logicalKeyFromEvent cannot map are dropped. Auto-repeated events are sent as "repeat"
// whatever `type` says, so holding a key sends one "down" and then repeats.
void HotkeyInputArea::forward(QKeyEvent* event, HotkeyKeyEventType type) {
    if (const auto key = logicalKeyFromEvent(*event)) {
        bloc_->handleRawKeyEvent({event->isAutoRepeat() ? HotkeyKeyEventType::repeat : type, *key});
    }
}

// While not listening, keys get the Tappable's normal handling.
void HotkeyInputArea::keyPressEvent(QKeyEvent* event) {
    if (!bloc_->isListening().value()) {
        orvel::Tappable::keyPressEvent(event);
        return;
    }
    forward(event, HotkeyKeyEventType::down);
    // Escape still closes the modal, so the keyboard never gets stuck in the capture.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
    } else {
        event->accept();
    }
}

// While listening, releases are sent as "up" and consumed; otherwise they get the Tappable's
// normal handling.
void HotkeyInputArea::keyReleaseEvent(QKeyEvent* event) {
    if (bloc_->isListening().value()) {
        forward(event, HotkeyKeyEventType::up);
        event->accept();
        return;
    }
    orvel::Tappable::keyReleaseEvent(event);
}

// The modal opens already listening. The result is nullopt unless Save was pressed before the
// modal closed.
QCoro::Task<std::optional<QList<LogicalKey>>> ChangeHotkeysModal::open(QWidget* context) const {
    auto bloc = SetupHotkeysListenerBloc::create(hotkeys_);
    bloc->startListening();
    auto saved = std::make_shared<std::optional<QList<LogicalKey>>>();
    co_await showHotkeyModal(context, bloc, saved);
    co_return *saved;
}

} // namespace talvo
