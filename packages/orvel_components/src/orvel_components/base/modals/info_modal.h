#pragma once

#include "orvel_components/base/modals/modal.h"

namespace orvel {

// A 16 pt text, then optionally an actions bar.
class InfoModalBody : public QWidget {
public:
    explicit InfoModalBody(const QString& text, QWidget* actionsBar = nullptr, QWidget* parent = nullptr);
};

// A titled modal whose content is padded by 16 pixels.
struct InfoModal {
    QString title;
    ModalSection content;
    ModalType type = ModalType::mobileBottomSheetAndDesktopDialog;

    QCoro::Task<QVariant> open(QWidget* position) const;
};

enum class ConfirmActionType { primary, destructive };

struct ConfirmAction {
    ConfirmActionType type = ConfirmActionType::primary;
    QString icon;
    QString text;

    // Destructive, delete icon, "Delete" / "Löschen".
    static ConfirmAction deleteAction(const QWidget* position);
};

// The outline cancel button beside a confirm control. Cancel closes with nothing unless a cancel
// callback is given.
class CancelConfirmModalActionsBar : public QWidget {
public:
    CancelConfirmModalActionsBar(QWidget* confirm, ModalCloser close, std::function<void()> onCancel = {},
                                 QWidget* parent = nullptr);

protected:
    void changeEvent(QEvent* event) override;

private:
    class Button* cancel_;
};

// One primary button, enabled only while `enabled` is set.
class OkModalActionsBar : public QWidget {
public:
    OkModalActionsBar(const QString& label, bool enabled, std::function<void()> onPressed, QWidget* parent = nullptr);
    class Button* button() const { return button_; }
    void setEnabledFlag(bool enabled);

private:
    class Button* button_;
    std::function<void()> onPressed_;
};

// Asks the user to confirm an action: true only when confirmed.
struct ConfirmModal {
    QString description;
    ConfirmAction action;

    QCoro::Task<bool> open(QWidget* position) const;
};

} // namespace orvel
