#pragma once

#include <QAccessibleWidget>

namespace orvel {

class Tappable;

// What assistive technology sees of a Tappable: its role, a name (the accessible name, else its
// tooltip, else the texts on it), the tooltip as description, the disabled, focused and checked states
// and the press action.
class TappableAccessible : public QAccessibleWidget {
public:
    explicit TappableAccessible(Tappable* tappable);

    QAccessible::Role role() const override;
    QString text(QAccessible::Text t) const override;
    QAccessible::State state() const override;
    QStringList actionNames() const override;
    void doAction(const QString& actionName) override;
    QStringList keyBindingsForAction(const QString& actionName) const override;

    // Makes every Tappable answer with this interface; idempotent.
    static void install();

private:
    Tappable* tappable() const;
};

} // namespace orvel
