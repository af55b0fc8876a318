#pragma once

#include <QCoreApplication>

#include "talvo_app/blocs/hotkey/hotkey_focus_handled.h"
#include "talvo_app/blocs/setup_hotkeys/setup_hotkeys_listener_bloc.h"

#include "orvel_components/base/tappable.h"
#include "orvel_utils/data_subject/subscription.h"

#include <QCoroTask>
#include <QVariantAnimation>

#include <optional>

class QVBoxLayout;

namespace talvo {

// An icon that pulses (scale 0.8 to 1.2 and back, 600 ms each way) while it is shown.
class PulsingIcon : public QWidget {
public:
    PulsingIcon(const QString& icon, const QColor& color, int size, QWidget* parent = nullptr);
    bool isPulsing() const { return animation_.state() == QAbstractAnimation::Running; }
    QSize sizeHint() const override { return QSize(size_ + 12, size_ + 12); }

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString icon_;
    QColor color_;
    int size_;
    qreal scale_ = 0.8;
    QVariantAnimation animation_;
};

// The capture card of the hotkey modal. It keeps the keyboard focus while listening and hands every key
// event to the bloc; a tap (or Enter/Space while not listening) toggles listening. While it is up, the
// window's hotkey stands aside, so a combination that shares keys with the current hotkey can be set.
class HotkeyInputArea : public orvel::Tappable {
public:
    HotkeyInputArea(std::shared_ptr<SetupHotkeysListenerBloc> bloc, QWidget* parent = nullptr);
    bool isListeningShown() const { return listeningShown_; }
    QString shownHotkey() const { return shownHotkey_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void paintSurface(QPainter& painter) override;

private:
    void rebuild();
    void forward(QKeyEvent* event, HotkeyKeyEventType type);

    std::shared_ptr<SetupHotkeysListenerBloc> bloc_;
    HotkeyFocusHandled::StandAside hotkeyStandsAside_;
    QVBoxLayout* column_;
    QWidget* content_ = nullptr;
    bool listeningShown_ = false;
    QString shownHotkey_;
    orvel::Subscription listening_;
    orvel::Subscription selected_;
};

// The modal "Tastenkürzel festlegen und Diktiergeräte testen": completes with the hotkey to save, or nothing
// when it was dismissed without "Speichern".
class ChangeHotkeysModal {
public:
    static QString title() {
        return QCoreApplication::translate("ChangeHotkeysModal",
                                           "Tastenkürzel festlegen und Diktiergeräte testen");
    }

    explicit ChangeHotkeysModal(QList<LogicalKey> hotkeys) : hotkeys_(std::move(hotkeys)) {}
    QCoro::Task<std::optional<QList<LogicalKey>>> open(QWidget* context) const;

private:
    QList<LogicalKey> hotkeys_;
};

} // namespace talvo
