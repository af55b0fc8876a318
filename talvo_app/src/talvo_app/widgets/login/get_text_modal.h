#pragma once

#include "orvel_components/base/modals/modal.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace talvo {

// Asks for one line of text. Completes with the text (possibly empty) or with nothing when cancelled.
struct GetTextModal {
    QString title;
    QString initialText;
    orvel::ModalType type = orvel::ModalType::dialog;
    // A non-empty answer is shown under the field and keeps the modal open.
    std::function<QString(const QString& text)> validate;
    // What the field asks for: its label, and its name for screen readers ("Text" when empty).
    QString fieldLabel;

    QCoro::Task<std::optional<QString>> open(QWidget* context) const;
};

} // namespace talvo
