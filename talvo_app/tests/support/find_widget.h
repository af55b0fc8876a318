#pragma once

#include <QWidget>

namespace talvo::testing {

// findChild for widget classes without Q_OBJECT (qobject_cast needs the macro; dynamic_cast does not).
template <typename T>
QList<T*> findWidgets(const QWidget* root) {
    QList<T*> found;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (auto match = dynamic_cast<T*>(widget)) {
            found.append(match);
        }
    }
    return found;
}

template <typename T>
T* findWidget(const QWidget* root) {
    const QList<T*> found = findWidgets<T>(root);
    return found.isEmpty() ? nullptr : found.first();
}

} // namespace talvo::testing
