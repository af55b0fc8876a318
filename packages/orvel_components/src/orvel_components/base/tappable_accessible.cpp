#include "orvel_components/base/tappable_accessible.h"

#include "orvel_components/base/tappable.h"

#include <QLabel>

namespace orvel {

namespace {
QAccessibleInterface* tappableFactory(const QString&, QObject* object) {
    if (auto tappable = qobject_cast<Tappable*>(object)) {
        return new TappableAccessible(tappable);
    }
    return nullptr;
}

// The texts shown on the control in reading order: the first is what a sighted user reads as its name
// (a tile's title), the others say more (its subtitle, its value).
QStringList shownTexts(const QWidget* widget) {
    QStringList parts;
    for (const QLabel* label : widget->findChildren<QLabel*>()) {
        if (label->isVisibleTo(widget) && !label->text().isEmpty()) {
            parts << label->text();
        }
    }
    return parts;
}
} // namespace

TappableAccessible::TappableAccessible(Tappable* tappable)
    : QAccessibleWidget(tappable, QAccessible::Button) {}

Tappable* TappableAccessible::tappable() const {
    return static_cast<Tappable*>(widget());
}

void TappableAccessible::install() {
    static const bool installed = [] {
        QAccessible::installFactory(tappableFactory);
        return true;
    }();
    (void)installed;
}

QAccessible::Role TappableAccessible::role() const {
    return tappable()->accessibleRole();
}

QString TappableAccessible::text(QAccessible::Text t) const {
    const Tappable* control = tappable();
    switch (t) {
    case QAccessible::Name:
        if (!control->accessibleName().isEmpty()) {
            return control->accessibleName();
        }
        // What it shows, else (an icon button) its tooltip.
        if (const QString shown = shownTexts(control).value(0); !shown.isEmpty()) {
            return shown;
        }
        return control->tooltipText();
    case QAccessible::Description: {
        if (!control->accessibleDescription().isEmpty()) {
            return control->accessibleDescription();
        }
        // The tooltip, unless it already is the name; else what the control shows besides its name.
        if (!control->tooltipText().isEmpty() && control->tooltipText() != text(QAccessible::Name)) {
            return control->tooltipText();
        }
        QStringList shown = shownTexts(control);
        shown.removeAll(text(QAccessible::Name));
        return shown.join(QLatin1Char(' '));
    }
    default:
        return QAccessibleWidget::text(t);
    }
}

QAccessible::State TappableAccessible::state() const {
    QAccessible::State state = QAccessibleWidget::state();
    const Tappable* control = tappable();
    // The chosen one of several choices has nothing more to do, yet it is not unavailable.
    const bool chosen =
        control->accessibleRole() == QAccessible::RadioButton && control->accessibleChecked().value_or(false);
    state.disabled = !control->isEnabled() || (!control->isTapEnabled() && !chosen);
    state.focusable = control->isTapEnabled();
    state.focused = control->hasFocus();
    if (const auto checked = control->accessibleChecked()) {
        state.checkable = true;
        state.checked = *checked;
    }
    return state;
}

QStringList TappableAccessible::actionNames() const {
    if (!tappable()->isTapEnabled()) {
        return {};
    }
    if (tappable()->accessibleChecked()) {
        return {pressAction(), toggleAction()};
    }
    return {pressAction()};
}

void TappableAccessible::doAction(const QString& actionName) {
    if (actionNames().contains(actionName)) {
        tappable()->tap();
    }
}

QStringList TappableAccessible::keyBindingsForAction(const QString& actionName) const {
    return actionNames().contains(actionName) ? QStringList{QStringLiteral("Space")} : QStringList{};
}

} // namespace orvel
