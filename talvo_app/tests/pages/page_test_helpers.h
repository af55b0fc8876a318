/*
 * Small helpers that page tests share to find visible texts and buttons under a root widget and to
 * click a control once it is laid out. They look only at widgets visible relative to the given
 * root.
 */
#pragma once

#include "orvel_components/base/buttons/button.h"
#include "orvel_testing/event_loop.h"

#include <QLabel>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace talvo::testing {

// Only labels visible relative to root and with non-empty text are collected, in findChildren
// order.
inline QStringList labelTexts(QWidget* root) {
    QStringList texts;
    for (auto* label : root->findChildren<QLabel*>()) {
        if (label->isVisibleTo(root) && !label->text().isEmpty()) {
            texts << label->text();
        }
    }
    return texts;
}

// Exact match against a whole label text; partial text does not count.
inline bool showsText(QWidget* root, const QString& text) { return labelTexts(root).contains(text); }

// Returns the first visible button with exactly that label, or nullptr.
inline orvel::Button* buttonLabelled(QWidget* root, const QString& label) {
    for (auto* button : root->findChildren<orvel::Button*>()) {
        if (button->label() == label && button->isVisibleTo(root)) {
            return button;
        }
    }
    return nullptr;
}

inline void click(QWidget* widget) {
    // On null the ASSERT fails the test and returns from click before anything is dereferenced.
    ASSERT_NE(widget, nullptr);
    // A control in a modal that was just opened is laid out in a later turn.
    orvel::testing::runUntil([widget] { return widget->isVisible() && !widget->size().isEmpty(); });
    QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

} // namespace talvo::testing
